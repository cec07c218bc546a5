#include "tests/support/message_box_watch.h"

#include <string.h>

namespace {
std::vector<ShownMessageBox> shown;

int WINAPI recordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    shown.push_back({owner, text ? text : "", caption == nullptr, caption ? caption : "", type});
    return IDOK;
}
}  // namespace

void watchMessageBoxes() {
    static bool watching = false;
    if (watching) return;
    // Overwrite the entry of the real function with a jump here: every caller,
    // whatever import slot it went through, lands in the recorder.
    uint8_t* entry =
        reinterpret_cast<uint8_t*>(reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("user32.dll"), "MessageBoxA")));
    DWORD previous = 0;
    VirtualProtect(entry, 5, PAGE_EXECUTE_READWRITE, &previous);
    int32_t offset =
        static_cast<int32_t>(reinterpret_cast<uintptr_t>(&recordMessageBox) - (reinterpret_cast<uintptr_t>(entry) + 5));
    entry[0] = 0xE9;
    memcpy(entry + 1, &offset, sizeof offset);
    VirtualProtect(entry, 5, previous, &previous);
    FlushInstructionCache(GetCurrentProcess(), entry, 5);
    watching = true;
}

const std::vector<ShownMessageBox>& shownMessageBoxes() { return shown; }
