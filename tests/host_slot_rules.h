#pragma once
// What each Glide import slot of the host rasterizer should hold once the
// library has attached, written out here on its own rather than read from the
// library's table, so that a wrong row shows as a wrong slot.
#include <windows.h>

#include <string>
#include <vector>

struct HostSlotSurvey {
    int glideImports = 0;       // slots the host takes from Glide2x.dll
    int onRuntime = 0;          // slots that hold the runtime's entry
    int onLibrary = 0;          // slots that hold the library's export
    int neverRemappedSeen = 0;  // of the seven that always stay on the library
    bool readBackSeen = false;  // the host imports grLfbReadRegion
    bool swapSeen = false;      // the host imports grBufferSwap
    bool gammaSeen = false;     // the host imports grGammaCorrectionValue
    std::vector<std::string> mismatches;
};

// The seven entries whose host slots always keep the library's export.
bool isNeverRemapped(const std::string& decoratedName);

// Checks every Glide import slot of host: it holds the runtime's entry of the
// same name when the entry may be remapped and the runtime has it, and the
// library's export otherwise. readBackRemapped: "Mirror Frequency" is 1;
// swapRemapped: "Frame Rate Limit" is off; gammaRemapped: "Brightness" is off.
HostSlotSurvey surveyHostGlideSlots(HMODULE host, bool readBackRemapped, bool swapRemapped = true,
                                    bool gammaRemapped = true);

// The address range of a loaded module's image.
struct ModuleRange {
    uintptr_t begin;
    uintptr_t end;
    bool holds(const void* address) const {
        const uintptr_t value = reinterpret_cast<uintptr_t>(address);
        return value >= begin && value < end;
    }
};
ModuleRange moduleRange(HMODULE module);
