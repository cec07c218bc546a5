#include "tests/support/windows_xp_exports.h"

#include <string.h>

namespace {

struct WindowsXpExport {
    const char* dll;
    const char* name;
};

// Kept by hand in each DLL's group, two names a line, so that adding one
// does not re-flow the rest.
// clang-format off
const WindowsXpExport windowsXpExportList[] = {
    // kernel32: Windows 2000's calls, and those XP added (vectored exception
    // handlers, the console's process list; IsWow64Process since SP2).
    {"kernel32.dll", "AddVectoredExceptionHandler"}, {"kernel32.dll", "CloseHandle"},
    {"kernel32.dll", "CopyFileW"}, {"kernel32.dll", "CreateDirectoryW"},
    {"kernel32.dll", "CreateEventA"}, {"kernel32.dll", "CreateEventW"},
    {"kernel32.dll", "CreateFileA"}, {"kernel32.dll", "CreateFileW"},
    {"kernel32.dll", "CreateProcessW"}, {"kernel32.dll", "CreateSemaphoreA"},
    {"kernel32.dll", "CreateThread"}, {"kernel32.dll", "DeleteCriticalSection"},
    {"kernel32.dll", "DeleteFileW"}, {"kernel32.dll", "DuplicateHandle"},
    {"kernel32.dll", "EnterCriticalSection"}, {"kernel32.dll", "ExitProcess"},
    {"kernel32.dll", "ExpandEnvironmentStringsW"}, {"kernel32.dll", "FindClose"},
    {"kernel32.dll", "FindFirstFileW"}, {"kernel32.dll", "FindNextFileW"},
    {"kernel32.dll", "FindResourceExW"}, {"kernel32.dll", "FindResourceW"}, {"kernel32.dll", "FlushFileBuffers"},
    {"kernel32.dll", "FormatMessageW"}, {"kernel32.dll", "FreeLibrary"},
    {"kernel32.dll", "GetACP"}, {"kernel32.dll", "GetCommandLineW"},
    {"kernel32.dll", "GetConsoleMode"}, {"kernel32.dll", "GetConsoleProcessList"},
    {"kernel32.dll", "GetCurrentDirectoryA"}, {"kernel32.dll", "GetCurrentDirectoryW"},
    {"kernel32.dll", "GetCurrentProcess"}, {"kernel32.dll", "GetCurrentProcessId"},
    {"kernel32.dll", "GetCurrentThread"}, {"kernel32.dll", "GetCurrentThreadId"},
    {"kernel32.dll", "GetEnvironmentVariableW"}, {"kernel32.dll", "GetExitCodeProcess"},
    {"kernel32.dll", "GetFileAttributesExW"}, {"kernel32.dll", "GetFileAttributesW"},
    {"kernel32.dll", "GetFileInformationByHandle"}, {"kernel32.dll", "GetFileSize"},
    {"kernel32.dll", "GetFileSizeEx"}, {"kernel32.dll", "GetFullPathNameW"},
    {"kernel32.dll", "GetHandleInformation"}, {"kernel32.dll", "GetLastError"},
    {"kernel32.dll", "GetLongPathNameW"}, {"kernel32.dll", "GetModuleFileNameA"},
    {"kernel32.dll", "GetModuleFileNameW"}, {"kernel32.dll", "GetModuleHandleA"},
    {"kernel32.dll", "GetModuleHandleExW"}, {"kernel32.dll", "GetModuleHandleW"},
    {"kernel32.dll", "GetPrivateProfileIntA"}, {"kernel32.dll", "GetPrivateProfileIntW"},
    {"kernel32.dll", "GetPrivateProfileSectionNamesW"}, {"kernel32.dll", "GetPrivateProfileSectionW"},
    {"kernel32.dll", "GetPrivateProfileStringW"}, {"kernel32.dll", "GetProcAddress"},
    {"kernel32.dll", "GetProcessAffinityMask"}, {"kernel32.dll", "GetProcessHeap"},
    {"kernel32.dll", "GetStartupInfoA"}, {"kernel32.dll", "GetStartupInfoW"},
    {"kernel32.dll", "GetStdHandle"}, {"kernel32.dll", "GetSystemDirectoryA"},
    {"kernel32.dll", "GetSystemDirectoryW"}, {"kernel32.dll", "GetSystemInfo"},
    {"kernel32.dll", "GetSystemTimeAsFileTime"}, {"kernel32.dll", "GetSystemWow64DirectoryW"},
    {"kernel32.dll", "GetTempPathW"}, {"kernel32.dll", "GetThreadContext"},
    {"kernel32.dll", "GetThreadPriority"}, {"kernel32.dll", "GetTickCount"}, {"kernel32.dll", "GetUserDefaultUILanguage"},
    {"kernel32.dll", "GetVersionExW"}, {"kernel32.dll", "GetWindowsDirectoryW"},
    {"kernel32.dll", "HeapAlloc"}, {"kernel32.dll", "HeapFree"},
    {"kernel32.dll", "InitializeCriticalSection"}, {"kernel32.dll", "IsDBCSLeadByte"},
    {"kernel32.dll", "IsDBCSLeadByteEx"}, {"kernel32.dll", "IsDebuggerPresent"}, {"kernel32.dll", "IsWow64Process"},
    {"kernel32.dll", "LeaveCriticalSection"}, {"kernel32.dll", "LoadLibraryA"},
    {"kernel32.dll", "LoadLibraryExW"}, {"kernel32.dll", "LoadLibraryW"},
    {"kernel32.dll", "LoadResource"}, {"kernel32.dll", "LocalFree"},
    {"kernel32.dll", "LockResource"}, {"kernel32.dll", "MoveFileExW"}, {"kernel32.dll", "MulDiv"},
    {"kernel32.dll", "MultiByteToWideChar"}, {"kernel32.dll", "OpenProcess"},
    {"kernel32.dll", "OutputDebugStringA"}, {"kernel32.dll", "QueryPerformanceCounter"},
    {"kernel32.dll", "QueryPerformanceFrequency"}, {"kernel32.dll", "RaiseException"},
    {"kernel32.dll", "ReadFile"}, {"kernel32.dll", "ReleaseSemaphore"},
    {"kernel32.dll", "RemoveVectoredExceptionHandler"}, {"kernel32.dll", "ReplaceFileW"},
    {"kernel32.dll", "ResetEvent"}, {"kernel32.dll", "ResumeThread"},
    {"kernel32.dll", "SetCurrentDirectoryW"}, {"kernel32.dll", "SetEnvironmentVariableW"},
    {"kernel32.dll", "SetEvent"}, {"kernel32.dll", "SetFileAttributesW"},
    {"kernel32.dll", "SetLastError"}, {"kernel32.dll", "SetProcessAffinityMask"},
    {"kernel32.dll", "SetThreadContext"}, {"kernel32.dll", "SetThreadPriority"},
    {"kernel32.dll", "SetUnhandledExceptionFilter"}, {"kernel32.dll", "SizeofResource"},
    {"kernel32.dll", "Sleep"}, {"kernel32.dll", "SuspendThread"},
    {"kernel32.dll", "TerminateProcess"}, {"kernel32.dll", "TlsAlloc"},
    {"kernel32.dll", "TlsFree"}, {"kernel32.dll", "TlsGetValue"},
    {"kernel32.dll", "TlsSetValue"}, {"kernel32.dll", "TryEnterCriticalSection"},
    {"kernel32.dll", "UnhandledExceptionFilter"}, {"kernel32.dll", "VirtualAlloc"},
    {"kernel32.dll", "VirtualFree"}, {"kernel32.dll", "VirtualProtect"},
    {"kernel32.dll", "VirtualQuery"}, {"kernel32.dll", "WaitForMultipleObjects"},
    {"kernel32.dll", "WaitForSingleObject"}, {"kernel32.dll", "WideCharToMultiByte"},
    {"kernel32.dll", "WriteConsoleW"}, {"kernel32.dll", "WriteFile"},
    {"kernel32.dll", "lstrcmpiA"}, {"kernel32.dll", "lstrcmpiW"},
    {"kernel32.dll", "lstrlenW"},
    // user32
    {"user32.dll", "AdjustWindowRectEx"}, {"user32.dll", "CheckDlgButton"},
    {"user32.dll", "CreateDialogParamW"}, {"user32.dll", "DestroyWindow"},
    {"user32.dll", "DialogBoxIndirectParamW"}, {"user32.dll", "DialogBoxParamW"},
    {"user32.dll", "DrawTextW"}, {"user32.dll", "EnableWindow"},
    {"user32.dll", "EndDialog"}, {"user32.dll", "EnumChildWindows"},
    {"user32.dll", "GetAncestor"}, {"user32.dll", "GetClassNameW"},
    {"user32.dll", "GetClientRect"}, {"user32.dll", "GetDC"},
    {"user32.dll", "GetDlgCtrlID"}, {"user32.dll", "GetDlgItem"},
    {"user32.dll", "GetDlgItemTextW"}, {"user32.dll", "GetFocus"},
    {"user32.dll", "GetMonitorInfoW"}, {"user32.dll", "GetParent"},
    {"user32.dll", "GetSysColor"}, {"user32.dll", "GetSystemMetrics"},
    {"user32.dll", "GetWindow"}, {"user32.dll", "GetWindowLongW"},
    {"user32.dll", "GetWindowRect"}, {"user32.dll", "GetWindowTextLengthW"},
    {"user32.dll", "GetWindowTextW"}, {"user32.dll", "InvalidateRect"},
    {"user32.dll", "IsDlgButtonChecked"}, {"user32.dll", "IsWindow"},
    {"user32.dll", "IsWindowEnabled"}, {"user32.dll", "IsWindowVisible"},
    {"user32.dll", "LoadIconW"}, {"user32.dll", "MapDialogRect"},
    {"user32.dll", "MapWindowPoints"}, {"user32.dll", "MessageBeep"},
    {"user32.dll", "MessageBoxW"}, {"user32.dll", "MonitorFromWindow"},
    {"user32.dll", "PostMessageW"}, {"user32.dll", "ReleaseDC"},
    {"user32.dll", "SendDlgItemMessageW"}, {"user32.dll", "SendMessageW"},
    {"user32.dll", "SetDlgItemTextW"}, {"user32.dll", "SetFocus"},
    {"user32.dll", "SetWindowLongW"}, {"user32.dll", "SetWindowPos"},
    {"user32.dll", "SetWindowTextW"}, {"user32.dll", "ShowScrollBar"},
    {"user32.dll", "ShowWindow"}, {"user32.dll", "SystemParametersInfoW"},
    {"user32.dll", "wsprintfW"},
    // gdi32
    {"gdi32.dll", "CreateFontIndirectW"}, {"gdi32.dll", "CreateFontW"},
    {"gdi32.dll", "DeleteObject"}, {"gdi32.dll", "GetDeviceCaps"},
    {"gdi32.dll", "GetStockObject"}, {"gdi32.dll", "GetTextExtentPoint32W"},
    {"gdi32.dll", "GetTextMetricsW"}, {"gdi32.dll", "SelectObject"},
    // comctl32 (no task dialog before Vista)
    {"comctl32.dll", "InitCommonControls"}, {"comctl32.dll", "InitCommonControlsEx"},
    // shell32
    {"shell32.dll", "CommandLineToArgvW"}, {"shell32.dll", "SHCreateDirectoryExW"},
    {"shell32.dll", "SHGetFolderPathW"}, {"shell32.dll", "ShellExecuteW"},
    // advapi32: tokens and access checks, Windows NT's and 2000's;
    // CreateWellKnownSid since XP.
    {"advapi32.dll", "AccessCheck"}, {"advapi32.dll", "CheckTokenMembership"},
    {"advapi32.dll", "CreateRestrictedToken"}, {"advapi32.dll", "CreateWellKnownSid"},
    {"advapi32.dll", "DuplicateTokenEx"}, {"advapi32.dll", "GetNamedSecurityInfoW"},
    {"advapi32.dll", "MapGenericMask"},
    {"advapi32.dll", "GetTokenInformation"}, {"advapi32.dll", "OpenProcessToken"},
    {"advapi32.dll", "RegCloseKey"}, {"advapi32.dll", "RegOpenKeyExW"},
    {"advapi32.dll", "RegQueryValueExW"},
    // msvcrt.dll as XP ships it: the C runtime the mingw startup code and
    // libstdc++ call.
    {"msvcrt.dll", "__dllonexit"}, {"msvcrt.dll", "__getmainargs"},
    {"msvcrt.dll", "__initenv"}, {"msvcrt.dll", "__mb_cur_max"},
    {"msvcrt.dll", "__p__acmdln"}, {"msvcrt.dll", "__p__commode"},
    {"msvcrt.dll", "__p__fmode"}, {"msvcrt.dll", "__p__wcmdln"},
    {"msvcrt.dll", "__set_app_type"}, {"msvcrt.dll", "__setusermatherr"},
    {"msvcrt.dll", "__wgetmainargs"}, {"msvcrt.dll", "__winitenv"},
    {"msvcrt.dll", "_amsg_exit"}, {"msvcrt.dll", "_beginthreadex"},
    {"msvcrt.dll", "_cexit"}, {"msvcrt.dll", "_close"},
    {"msvcrt.dll", "_endthreadex"}, {"msvcrt.dll", "_errno"},
    {"msvcrt.dll", "_exit"}, {"msvcrt.dll", "_fileno"},
    {"msvcrt.dll", "_initterm"}, {"msvcrt.dll", "_iob"},
    {"msvcrt.dll", "_lock"}, {"msvcrt.dll", "_onexit"},
    {"msvcrt.dll", "_read"}, {"msvcrt.dll", "_setjmp3"},
    {"msvcrt.dll", "_setmode"}, {"msvcrt.dll", "_snprintf"},
    {"msvcrt.dll", "_snwprintf"}, {"msvcrt.dll", "_strdup"},
    {"msvcrt.dll", "_stricmp"}, {"msvcrt.dll", "_ultoa"},
    {"msvcrt.dll", "_unlock"}, {"msvcrt.dll", "_vsnprintf"},
    {"msvcrt.dll", "_vsnwprintf"}, {"msvcrt.dll", "_wcsicmp"},
    {"msvcrt.dll", "_write"}, {"msvcrt.dll", "abort"},
    {"msvcrt.dll", "atoi"}, {"msvcrt.dll", "calloc"},
    {"msvcrt.dll", "exit"}, {"msvcrt.dll", "fclose"},
    {"msvcrt.dll", "fflush"}, {"msvcrt.dll", "fopen"},
    {"msvcrt.dll", "fprintf"}, {"msvcrt.dll", "fputc"},
    {"msvcrt.dll", "fputs"}, {"msvcrt.dll", "fputwc"},
    {"msvcrt.dll", "fread"}, {"msvcrt.dll", "free"},
    {"msvcrt.dll", "fwprintf"}, {"msvcrt.dll", "fwrite"},
    {"msvcrt.dll", "getchar"}, {"msvcrt.dll", "localeconv"},
    {"msvcrt.dll", "longjmp"}, {"msvcrt.dll", "malloc"},
    {"msvcrt.dll", "memchr"}, {"msvcrt.dll", "memcmp"},
    {"msvcrt.dll", "memcpy"}, {"msvcrt.dll", "memmove"},
    {"msvcrt.dll", "memset"}, {"msvcrt.dll", "printf"},
    {"msvcrt.dll", "putchar"}, {"msvcrt.dll", "puts"},
    {"msvcrt.dll", "qsort"}, {"msvcrt.dll", "realloc"},
    {"msvcrt.dll", "setlocale"}, {"msvcrt.dll", "signal"},
    {"msvcrt.dll", "sprintf"}, {"msvcrt.dll", "strchr"},
    {"msvcrt.dll", "strcmp"}, {"msvcrt.dll", "strerror"},
    {"msvcrt.dll", "strlen"}, {"msvcrt.dll", "strncmp"},
    {"msvcrt.dll", "strrchr"}, {"msvcrt.dll", "strstr"},
    {"msvcrt.dll", "strtol"}, {"msvcrt.dll", "strtoul"},
    {"msvcrt.dll", "tolower"}, {"msvcrt.dll", "toupper"},
    {"msvcrt.dll", "vfprintf"}, {"msvcrt.dll", "wcschr"},
    {"msvcrt.dll", "wcscmp"}, {"msvcrt.dll", "wcslen"},
    {"msvcrt.dll", "wcsncmp"}, {"msvcrt.dll", "wcsrchr"},
};
// clang-format on

}  // namespace

bool windowsXpExports(const char* dll, const char* name) {
    for (const WindowsXpExport& known : windowsXpExportList) {
        if (_stricmp(known.dll, dll) == 0 && strcmp(known.name, name) == 0) return true;
    }
    return false;
}
