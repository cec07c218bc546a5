#pragma once
// The demo's view of a session: the rasterizer's import slots after attach,
// and every call the stand-in runtime received.
#include <stdint.h>
#include <windows.h>

#include "driver/entry_point_table.h"

enum class SlotRoute : uint8_t { NotImported, Library, Runtime };

struct SessionReport {
    SlotRoute route[EntryPointCount];   // where rast3dfx.dll's slot for each row points
    uintptr_t libraryBase, libraryEnd;  // the Glide2x.dll the host is bound to
    bool connected;                     // the runtime is the recording stand-in
};

// Reads the slots now, right after the library attached.
void beginSessionReport(SessionReport* report, HMODULE host);

// Prints the slots' routes and the runtime's calls, in order.
void printSessionReport(const SessionReport& report);
