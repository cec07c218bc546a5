#include "windows_queries/later_windows.h"

bool assumingWindowsXp() {
    // No allocation: the C++ runtime's thread library asks through this
    // (see tick_count_64.cpp), at any time.
    wchar_t value[4] = L"";
    const DWORD length = GetEnvironmentVariableW(L"GLIDE2X_ASSUME_WINDOWS_XP", value, 4);
    return length == 1 && value[0] == L'1';
}

FARPROC laterWindowsFunction(const wchar_t* dll, const char* name) {
    if (assumingWindowsXp()) return nullptr;
    HMODULE module = GetModuleHandleW(dll);
    return module != nullptr ? GetProcAddress(module, name) : nullptr;
}
