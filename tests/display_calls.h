#pragma once
// Calls of the library's three display exports as a host's compiler would
// make them, and the settings text the tests that use them start from.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/glide_session.h"
#include "tests/support/stdcall_call.h"

// Calls the library's export of a row with these argument words; the export
// must exist and remove exactly its own arguments.
inline uint32_t callLibraryExport(EntryPointId id, std::initializer_list<uint32_t> words) {
    const void* function = libraryExport(id);
    EXPECT_NE(function, nullptr) << EntryPointTable[id].decoratedName;
    if (function == nullptr) return 0xBADC0DEu;
    const std::vector<uint32_t> block(words);
    int32_t imbalance = 0;
    const uint32_t result = callStdcallWords(function, block.data(), static_cast<uint32_t>(block.size()), &imbalance);
    EXPECT_EQ(imbalance, 0) << EntryPointTable[id].decoratedName;
    return result;
}

// grSstWinOpen with recognisable words around the resolution code.
enum : uint32_t {
    HostWindow = 0x00C0FFEE,
    HostRefresh = 0x11,
    HostColorFormat = 0x22,
    HostOrigin = 0x33,
    HostColorBuffers = 0x44,
    HostAuxBuffers = 0x55,
};
inline uint32_t openWindow(uint32_t resolution) {
    return callLibraryExport(ep_grSstWinOpen, {HostWindow, resolution, HostRefresh, HostColorFormat, HostOrigin,
                                               HostColorBuffers, HostAuxBuffers});
}

inline void closeWindow() { callLibraryExport(ep_grSstWinClose, {}); }

inline uint32_t readBack(uint32_t buffer, uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t stride,
                         void* destination) {
    const uint32_t destinationWord = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(destination));
    return callLibraryExport(ep_grLfbReadRegion, {buffer, x, y, width, height, stride, destinationWord});
}

// A read-back of the back buffer into nothing: the stand-in fills only a
// destination it is given, so any width and height are safe.
inline uint32_t readBackSized(uint32_t width, uint32_t height) { return readBack(1, 0, 0, width, height, 0, nullptr); }

inline std::string glideIni(int overrideValue, int resolution, const std::string& mirrorFrequency) {
    return "[Glide]\r\nVarn Override=" + std::to_string(overrideValue) +
           "\r\nResolution=" + std::to_string(resolution) + "\r\nMirror Frequency=" + mirrorFrequency + "\r\n";
}

inline size_t runtimeCallCount(EntryPointId id) { return runtimeCallsOf(id).size(); }
