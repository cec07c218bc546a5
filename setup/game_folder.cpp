#include "setup/game_folder.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "texts/language.h"
#include "texts/translated_text.h"

static std::wstring programFolder() {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    std::wstring file(path.data(), length);
    const size_t slash = file.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash);
}

static std::wstring fullPathOf(const std::wstring& path) {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::vector<wchar_t> full(needed);
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    return length == 0 || length >= needed ? path : std::wstring(full.data(), length);
}

// The folder as the player typed it. The command-line rule reads a
// backslash before the closing quote as a quote of the name ("D:\" arrives
// as D:"), and no folder name holds a quote, so a quote at the end stands
// for that backslash. A bare drive ("D:") means its root, not the folder
// last current on that drive.
static std::wstring folderArgument(std::wstring argument) {
    if (!argument.empty() && argument.back() == L'"') argument.back() = L'\\';
    if (argument.size() == 2 && argument[1] == L':') argument += L'\\';
    return argument;
}

GameFolder chooseGameFolder() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    // The language's switch may stand before or after the folder.
    std::vector<std::wstring> folders;
    for (int index = 1; arguments != nullptr && index < count; ++index) {
        if (!isLanguageArgument(arguments[index])) folders.push_back(arguments[index]);
    }
    if (arguments != nullptr) LocalFree(arguments);
    GameFolder folder = {false, L"", L""};
    if (folders.empty()) {
        folder.path = programFolder();
        folder.chosen = !folder.path.empty();
        if (!folder.chosen) folder.problem = wideTranslated(IDS_SETUP_NO_OWN_FOLDER);
    } else if (folders.size() == 1) {
        folder.path = fullPathOf(folderArgument(folders[0]));
        const DWORD attributes = GetFileAttributesW(folder.path.c_str());
        folder.chosen = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!folder.chosen) folder.problem = wideTranslated(IDS_SETUP_NO_SUCH_FOLDER, {folder.path});
    } else {
        folder.problem = wideTranslated(IDS_SETUP_ONE_FOLDER);
    }
    return folder;
}
