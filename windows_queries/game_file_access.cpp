#include "windows_queries/game_file_access.h"

#include <string.h>
#include <windows.h>

#include <vector>

#include "settings_and_log/log_file.h"
#include "settings_and_log/settings.h"
#include "texts/translated_text.h"
#include "windows_queries/current_directory.h"
#include "windows_queries/write_permission.h"

namespace {

// The library's own name of its log, as the wide calls take it.
std::wstring logFileName() { return std::wstring(LogFileName, LogFileName + strlen(LogFileName)); }

std::wstring environmentVariable(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return L"";
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, &value[0], size);
    value.resize(length < size ? length : 0);
    return value;
}

// Whether the token the game would get allows virtualization: UAC is on and
// the token is a standard user's or an administrator's filtered one. An
// elevated token, and Windows without UAC, never allow it.
bool tokenAllowsVirtualization() {
    if (environmentVariable(L"GLIDE2X_ASSUME_STANDARD_USER") == L"1") return true;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    DWORD allowed = 0;
    DWORD length = 0;
    const bool known = GetTokenInformation(token, TokenVirtualizationAllowed, &allowed, sizeof allowed, &length) != 0;
    CloseHandle(token);
    return known && allowed != 0;
}

// The path with every part in its long form, as Windows names the folders
// it virtualizes ("C:\PROGRA~2" is "C:\Program Files (x86)"); as it is when
// that cannot be had.
std::wstring longPath(const std::wstring& path) {
    const DWORD size = GetLongPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetLongPathNameW(path.c_str(), &full[0], size);
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return full;
}

std::wstring withoutTrailingBackslash(std::wstring path) {
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

// `folder` is `root` or lies inside it, letter case aside.
bool isInside(const std::wstring& folder, std::wstring root) {
    root = withoutTrailingBackslash(root);
    if (root.size() < 3 || folder.size() < root.size()) return false;
    if (lstrcmpiW(folder.substr(0, root.size()).c_str(), root.c_str()) != 0) return false;
    return folder.size() == root.size() || folder[root.size()] == L'\\' || root.back() == L'\\';
}

// The folders Windows virtualizes: Program Files (both of 64-bit Windows)
// and the Windows folder with everything in them.
bool isVirtualizedFolder(const std::wstring& folder) {
    std::vector<std::wstring> roots = {environmentVariable(L"ProgramFiles"), environmentVariable(L"ProgramFiles(x86)"),
                                       environmentVariable(L"ProgramW6432")};
    wchar_t windows[MAX_PATH * 2] = L"";
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH * 2);
    if (length != 0 && length < MAX_PATH * 2) roots.push_back(windows);
    const std::wstring folderPath = longPath(folder);
    for (const std::wstring& root : roots) {
        if (!root.empty() && isInside(folderPath, longPath(root))) return true;
    }
    return false;
}

bool isFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Where the game opens `name` in a folder that Windows virtualizes for it:
// a copy in the VirtualStore (`stored`, empty when unknown) first; else the
// folder's, unless the game may not write it there.
GameFilePlace placeOf(HANDLE token, const std::wstring& folder, const std::wstring& name, const std::wstring& stored,
                      std::string& unknownBecause) {
    if (!stored.empty() && isFile(stored)) return GameFilePlace::VirtualStoreCopy;
    const WriteCheck check = checkMayWrite(token, folder, name);
    if (check.answer == WriteAnswer::Allowed) return GameFilePlace::Folder;
    if (check.answer == WriteAnswer::Refused) return GameFilePlace::VirtualStore;
    if (unknownBecause.empty()) {
        unknownBecause = check.unknownBecause;
    } else if (unknownBecause != check.unknownBecause) {
        unknownBecause += "; " + check.unknownBecause;
    }
    return GameFilePlace::Unknown;
}

}  // namespace

GameFileAccess findGameFileAccess() {
    GameFileAccess access = {false,
                             GameFilePlace::Folder,
                             GameFilePlace::Folder,
                             "",
                             currentDirectory(),
                             L"",
                             logFileName(),
                             L"",
                             false,
                             L"",
                             ""};
    if (access.folder.empty()) {
        access.cannotSaveBecause = translated(IDS_FIND_FOLDER_PATH_UNKNOWN);
        return access;
    }
    const std::wstring folderFile = fileInFolder(access.folder, SettingsFileNameW);
    access.settingsPath = folderFile;
    access.saveTarget = folderFile;

    // A drive letter's folders only: Windows virtualizes no network path.
    const bool onDrive = access.folder.size() >= 3 && access.folder[1] == L':' && access.folder[2] == L'\\';
    if (!onDrive || !isVirtualizedFolder(access.folder) || !tokenAllowsVirtualization()) return access;
    access.virtualized = true;

    std::wstring storedLog;
    std::wstring storedSettings;
    const std::wstring localAppData = withoutTrailingBackslash(environmentVariable(L"LOCALAPPDATA"));
    if (!localAppData.empty()) {
        access.virtualStoreFolder =
            withoutTrailingBackslash(localAppData + L"\\VirtualStore" + longPath(access.folder).substr(2));
        storedLog = access.virtualStoreFolder + L"\\" + logFileName();
        storedSettings = access.virtualStoreFolder + L"\\" + SettingsFileNameW;
    }
    HANDLE token = openGameToken();
    access.logPlace = placeOf(token, access.folder, logFileName(), storedLog, access.unknownBecause);
    access.settingsPlace = placeOf(token, access.folder, SettingsFileNameW, storedSettings, access.unknownBecause);
    if (token != nullptr) CloseHandle(token);

    if (access.logPlace != GameFilePlace::Folder) access.logPath = storedLog;
    if (access.settingsPlace == GameFilePlace::VirtualStoreCopy) {
        access.settingsPath = storedSettings;
        access.settingsFromVirtualStore = true;
    }
    if (access.settingsPlace != GameFilePlace::Folder) {
        access.saveTarget = storedSettings;
        if (storedSettings.empty()) {
            access.cannotSaveBecause = translated(IDS_FIND_VIRTUAL_STORE_UNKNOWN);
        }
    }
    return access;
}
