/*
 * Under WOW64 this gives the SysWOW64 path, and if that fails the plain system directory.
 */
#include "windows_queries/system_folder.h"

#include <windows.h>

SystemFolder playersSystemFolder() {
    wchar_t folder[MAX_PATH * 4] = L"";
    BOOL wow64 = FALSE;
    if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64) {
        const UINT length = GetSystemWow64DirectoryW(folder, MAX_PATH * 4);
        if (length != 0 && length < MAX_PATH * 4) return {folder, true};
    }
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH * 4);
    // A length not below the buffer's is the size needed, not a path.
    return {length < MAX_PATH * 4 ? folder : L"", false};
}
