#pragma once
// The system folder as a player finds it in Explorer. A 32-bit program on
// 64-bit Windows is told system32 but reads SysWOW64, which is where the
// game's runtime lies.
#include <string>

struct SystemFolder {
    std::wstring path;
    bool isWow64;  // SysWOW64: the system folder of 32-bit programs
};

SystemFolder playersSystemFolder();
