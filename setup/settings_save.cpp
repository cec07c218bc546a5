#include "setup/settings_save.h"

#include <windows.h>

#include "core/settings.h"
#include "setup/game_folder.h"
#include "setup/sample_settings.h"

// No longer than "Glide.ini": wherever the library can read Glide.ini, the
// profile writer can write the copy.
const wchar_t SettingsCopyFileNameW[] = L"Glide.tmp";

namespace {

bool isHeldOpenError(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

// Whether another program has the file open: then no one, this program
// included, may open it without sharing.
bool heldOpenByAnotherProgram(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    return isHeldOpenError(GetLastError());
}

bool isReadOnlyFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Names the cause of a failed step. Windows answers "access denied" for
// several causes, so the file itself is looked at again.
SaveOutcome failure(DWORD error, const std::wstring& target, bool targetExists) {
    SaveOutcome outcome = {SaveFault::Other, error, targetExists};
    if (isHeldOpenError(error)) {
        outcome.fault = SaveFault::FileHeldOpen;
    } else if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) {
        if (targetExists && heldOpenByAnotherProgram(target)) {
            outcome.fault = SaveFault::FileHeldOpen;
        } else if (targetExists && isReadOnlyFile(target)) {
            outcome.fault = SaveFault::FileReadOnly;
        } else {
            outcome.fault = SaveFault::FolderNotWritable;
        }
    } else if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) {
        outcome.fault = SaveFault::DiskFull;
    }
    return outcome;
}

void removeCopy(const std::wstring& copy) {
    SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(copy.c_str());
}

bool writeNewFile(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD error = ERROR_SUCCESS;
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        error = GetLastError() != ERROR_SUCCESS ? GetLastError() : static_cast<DWORD>(ERROR_WRITE_FAULT);
    } else if (!FlushFileBuffers(file)) {
        error = GetLastError();
    }
    CloseHandle(file);
    SetLastError(error);
    return error == ERROR_SUCCESS;
}

bool writeKey(const std::wstring& path, const wchar_t* key, unsigned long value) {
    wchar_t text[16];
    wsprintfW(text, L"%lu", value);
    return WritePrivateProfileStringW(SettingsSectionW, key, text, path.c_str()) != FALSE;
}

// The copy as the library will read it once it is Glide.ini, and the
// resolution's own value, which the library skips while the override is off.
bool readsBackAsChosen(const std::wstring& path, const ChosenSettings& chosen) {
    readSettingsFrom(path.c_str());
    const int32_t expectedResolution = chosen.overrideOn ? chosen.resolutionCode : DefaultResolution;
    const UINT writtenResolution = GetPrivateProfileIntW(SettingsSectionW, ResolutionKeyW, -1, path.c_str());
    return wrapperSettings.overrideEnabled == (chosen.overrideOn ? 1 : 0) &&
           wrapperSettings.resolutionCode == expectedResolution &&
           static_cast<uint32_t>(wrapperSettings.mirrorFrequency) == chosen.mirrorFrequency &&
           static_cast<int32_t>(writtenResolution) == chosen.resolutionCode;
}

}  // namespace

SaveOutcome saveSettings(const ChosenSettings& chosen) {
    // The profile writer takes a name without a folder to mean the Windows
    // folder's file, so both paths are full.
    const std::wstring folder = currentDirectory();
    if (folder.empty()) return {SaveFault::Other, GetLastError(), false};
    const std::wstring separator = folder.back() == L'\\' ? L"" : L"\\";
    const std::wstring target = folder + separator + SettingsFileNameW;
    const std::wstring copy = folder + separator + SettingsCopyFileNameW;

    const DWORD attributes = GetFileAttributesW(target.c_str());
    const DWORD lookError = GetLastError();
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && lookError != ERROR_FILE_NOT_FOUND && lookError != ERROR_PATH_NOT_FOUND) {
        return failure(lookError, target, false);
    }
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {SaveFault::NameIsAFolder, 0, false};
    // Checked first: Windows refuses to replace a read-only file, but not
    // every system that runs Windows programs does.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return {SaveFault::FileReadOnly, 0, true};

    removeCopy(copy);  // what an interrupted save left
    const bool copied = exists ? CopyFileW(target.c_str(), copy.c_str(), TRUE) != FALSE
                               : writeNewFile(copy, sampleSettingsText());
    if (!copied) {
        const DWORD error = GetLastError();
        removeCopy(copy);
        return failure(error, target, exists);
    }

    const bool written = writeKey(copy, OverrideKeyW, chosen.overrideOn ? 1 : 0) &&
                         writeKey(copy, ResolutionKeyW, static_cast<unsigned long>(chosen.resolutionCode)) &&
                         writeKey(copy, MirrorFrequencyKeyW, chosen.mirrorFrequency);
    const DWORD writeError = GetLastError();
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, copy.c_str());  // leave nothing in a cache
    if (!written) {
        removeCopy(copy);
        return failure(writeError, target, exists);
    }
    if (!readsBackAsChosen(copy, chosen)) {
        removeCopy(copy);
        return {SaveFault::ReadBackDiffers, 0, exists};
    }

    const DWORD replace = exists ? MOVEFILE_REPLACE_EXISTING : 0;
    if (!MoveFileExW(copy.c_str(), target.c_str(), replace | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        removeCopy(copy);
        return failure(error, target, exists || GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES);
    }
    return {SaveFault::None, 0, exists};
}

static std::wstring systemMessage(unsigned long error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : std::wstring();
    if (text != nullptr) LocalFree(text);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
        message.pop_back();
    }
    wchar_t number[32];
    wsprintfW(number, L"Windows error %lu", error);
    return message.empty() ? std::wstring(number) : message + L" (" + number + L")";
}

std::wstring saveFaultMessage(const SaveOutcome& outcome) {
    const std::wstring unchanged =
        outcome.fileExisted ? L"\n\nGlide.ini was left as it was." : L"\n\nNothing was written.";
    switch (outcome.fault) {
        case SaveFault::None:
            return L"";
        case SaveFault::FileReadOnly:
            return L"Glide.ini was not saved: the file is read-only.\n\n"
                   L"Clear its read-only mark (right-click Glide.ini in the game's folder, choose Properties and "
                   L"untick \"Read-only\"), then press Save again." +
                   unchanged;
        case SaveFault::FileHeldOpen:
            return L"Glide.ini was not saved: another program has the file open.\n\n"
                   L"Close that program (an editor, or the game itself), then press Save again." +
                   unchanged;
        case SaveFault::FolderNotWritable:
            return L"Glide.ini was not saved: Windows does not let this program write in the game's folder.\n\n"
                   L"The folder is protected (as folders under Program Files are) or read-only. Close this window, "
                   L"then right-click glide2x-setup.exe and choose \"Run as administrator\", or install the game in "
                   L"a folder you can write to." +
                   unchanged;
        case SaveFault::NameIsAFolder:
            return L"Glide.ini was not saved: there is a folder named Glide.ini in the game's folder.\n\n"
                   L"Rename or remove that folder, then press Save again.";
        case SaveFault::DiskFull:
            return L"Glide.ini was not saved: the disk is full.\n\nFree some space, then press Save again." +
                   unchanged;
        case SaveFault::ReadBackDiffers:
            return L"Glide.ini was not saved: the new file did not read back with the values chosen.\n\n"
                   L"Press Save again." +
                   unchanged;
        case SaveFault::Other:
            break;
    }
    return L"Glide.ini was not saved: " + systemMessage(outcome.error) + L"." + unchanged;
}
