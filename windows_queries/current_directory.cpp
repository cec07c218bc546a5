/*
 * Asks Windows for the current directory and joins folder and file names.
 */
#include "windows_queries/current_directory.h"

#include <windows.h>

#include <vector>

std::wstring currentDirectory() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return std::wstring();
    std::vector<wchar_t> path(needed);
    const DWORD length = GetCurrentDirectoryW(needed, path.data());
    // Success returns the length without the terminator, so a value of needed or more means the
    // directory changed between the calls.
    return length == 0 || length >= needed ? std::wstring() : std::wstring(path.data(), length);
}

std::wstring fileInFolder(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty() || folder.back() == L'\\') return folder + name;
    return folder + L"\\" + name;
}
