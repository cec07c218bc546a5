#include "setup/settings_save.h"

#include <windows.h>

#include "settings_and_log/settings.h"
#include "setup/file_replace.h"
#include "setup/sample_settings.h"
#include "texts/language.h"
#include "texts/translated_text.h"
#include "windows_queries/open_errors.h"

namespace {

bool isMissingError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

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

bool readAll(HANDLE file, std::string* bytes) {
    bytes->clear();
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) return false;
        if (got == 0) return true;
        bytes->append(buffer, got);
    }
}

bool writeAll(HANDLE file, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(bytes.size() - done > 65536 ? 65536 : bytes.size() - done);
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        done += written;
    }
    return true;
}

struct FileIdentity {
    DWORD volume, high, low;
    bool operator==(const FileIdentity& other) const {
        return volume == other.volume && high == other.high && low == other.low;
    }
};

bool identityOf(HANDLE file, FileIdentity* identity) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file, &information)) return false;
    *identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
    return true;
}

// A name beside Glide.ini that nothing else uses: the save creates it
// exclusively, so it never opens, overwrites or deletes a file it did not
// create. No longer than "Glide.ini", so that it fits wherever Glide.ini does.
HANDLE createNewFile(const std::wstring& folder, const SaveSteps* steps, std::wstring* path) {
    DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 12);
    for (int attempt = 0; attempt < 256; ++attempt) {
        seed = seed * 1103515245u + 12345u;
        wchar_t name[16];
        wsprintfW(name, L"G%04X.tmp", static_cast<unsigned>((seed >> 8) & 0xFFFF));
        *path = folder + (steps != nullptr && steps->newFileName != nullptr ? steps->newFileName(attempt) : name);
        // With the right to delete it, for a write that fails half way.
        HANDLE file = CreateFileW(path->c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        const DWORD error = GetLastError();
        const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                           (error == ERROR_ACCESS_DENIED &&
                            GetFileAttributesW(path->c_str()) != INVALID_FILE_ATTRIBUTES);
        if (!taken) {
            SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

// Deletes the new file through a handle of the save's own, so that a file
// another program has put under its name since stays.
void removeNewFile(HANDLE file) {
    FILE_DISPOSITION_INFO disposition = {TRUE};
    setFileInformation(file, FileDispositionInfo, &disposition, sizeof disposition);
    CloseHandle(file);
}

// The new file takes Glide.ini's place, by the save's own handle: it is the
// file checked that moves, never one put under its name since. The name is
// given in the form of the system call underneath ("\??\C:\..."), which
// takes no other.
bool replaceBy(HANDLE file, const std::wstring& target) {
    std::wstring name;
    if (target.compare(0, 4, L"\\\\?\\") == 0) {
        name = L"\\??\\" + target.substr(4);
    } else if (target.compare(0, 2, L"\\\\") == 0) {
        name = L"\\??\\UNC\\" + target.substr(2);  // a network share, \\server\share\...
    } else {
        name = L"\\??\\" + target;
    }
    const size_t nameBytes = name.size() * sizeof(wchar_t);
    std::string buffer(sizeof(FILE_RENAME_INFO) + nameBytes, '\0');
    FILE_RENAME_INFO* rename = reinterpret_cast<FILE_RENAME_INFO*>(&buffer[0]);
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    memcpy(rename->FileName, name.c_str(), nameBytes);
    return setFileInformation(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()));
}

// The chosen settings' lines that the new file does not give as chosen: as
// the library will read it once it is Glide.ini, and the resolution's own
// value where it was written, which the library skips while the override
// is off. Empty when the file reads as chosen.
std::vector<std::string> linesNotReadAsChosen(const std::wstring& path, const ChosenSettings& chosen,
                                              bool resolutionWritten) {
    enum { Override, Resolution, MirrorFrequency, FrameRateLimit, Brightness };
    readSettingsFrom(path.c_str());
    bool wrong[SettingsKeyCount] = {};
    wrong[Override] = wrapperSettings.overrideEnabled != (chosen.overrideOn ? 1 : 0);
    // With the override read wrong, the library's resolution says nothing
    // of the line: the reading of the line itself below does.
    wrong[Resolution] = !wrong[Override] && chosen.overrideOn &&
                        wrapperSettings.resolutionCode != chosen.resolutionCode;
    wrong[MirrorFrequency] = static_cast<uint32_t>(wrapperSettings.mirrorFrequency) != chosen.mirrorFrequency;
    wrong[FrameRateLimit] = wrapperSettings.frameRateLimit != chosen.frameRateLimit;
    wrong[Brightness] = wrapperSettings.brightnessPercent != chosen.brightnessPercent;
    if (resolutionWritten) {
        const UINT written = GetPrivateProfileIntW(SettingsSectionW, ResolutionKeyW, -1, path.c_str());
        wrong[Resolution] = wrong[Resolution] || static_cast<int32_t>(written) != chosen.resolutionCode;
    }
    std::vector<std::string> lines;
    for (int key = 0; key < SettingsKeyCount; ++key) {
        if (wrong[key]) lines.push_back(settingLine(key, chosen));
    }
    return lines;
}

// After the new file could not be held: removes it where it is still the
// save's own, the file created with the bytes written, even while another
// program has it open; another program's file, or one it changed, stays.
void removeNewFileIfUnchanged(const std::wstring& path, const FileIdentity& created, const std::string& written) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    FileIdentity identity = {0, 0, 0};
    std::string bytes;
    if (identityOf(file, &identity) && identity == created && readAll(file, &bytes) && bytes == written) {
        removeNewFile(file);
        return;
    }
    CloseHandle(file);
}

bool sameFile(const SettingsFileBytes& a, const SettingsFileBytes& b) {
    return a.state == b.state && (a.state != SettingsFileBytes::Read || a.bytes == b.bytes);
}

}  // namespace

SettingsFileBytes readSettingsFileBytes(const std::wstring& path) {
    SettingsFileBytes file = {SettingsFileBytes::Missing, std::string(), 0};
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return file;
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (!isMissingError(error)) file = {SettingsFileBytes::Unreadable, std::string(), error};
        return file;
    }
    if (readAll(handle, &file.bytes)) {
        file.state = SettingsFileBytes::Read;
    } else {
        file = {SettingsFileBytes::Unreadable, std::string(), GetLastError()};
    }
    CloseHandle(handle);
    return file;
}

SaveOutcome saveSettings(const std::wstring& path, const ChosenSettings& chosen, const ChosenSettings* shown,
                         const SettingsFileBytes* expected, const SaveSteps* steps, const std::wstring* startFrom) {
    const size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos) return {SaveFault::Other, ERROR_BAD_PATHNAME, false};
    const std::wstring folder = path.substr(0, slash + 1);

    const DWORD attributes = GetFileAttributesW(path.c_str());
    const DWORD lookError = GetLastError();
    if (attributes == INVALID_FILE_ATTRIBUTES && !isMissingError(lookError)) return failure(lookError, path, false);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {SaveFault::NameIsAFolder, 0, false};
    }
    // Checked first: Windows refuses to replace a read-only file, but not
    // every system that runs Windows programs does.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return {SaveFault::FileReadOnly, 0, true};
    }

    const SettingsFileBytes current = readSettingsFileBytes(path);
    if (current.state == SettingsFileBytes::Unreadable) return failure(current.error, path, true);
    // What the edit starts from: the file itself, or, while it is not there
    // yet, the one it is to shadow.
    SettingsFileBytes base = current;
    if (current.state == SettingsFileBytes::Missing && startFrom != nullptr) {
        base = readSettingsFileBytes(*startFrom);
        if (base.state == SettingsFileBytes::Unreadable) return failure(base.error, *startFrom, false);
    }
    const bool exists = base.state == SettingsFileBytes::Read;
    if (expected != nullptr && !sameFile(*expected, base)) return {SaveFault::ChangedOnDisk, 0, exists};

    // Without a file, the sample with every chosen value.
    const ChosenSettings* unchanged = exists ? shown : nullptr;
    const std::string intended = editedSettingsFile(exists ? base.bytes : sampleSettingsText(), chosen, unchanged);
    const bool resolutionWritten = unchanged == nullptr || unchanged->resolutionCode != chosen.resolutionCode;

    std::wstring newPath;
    HANDLE writing = createNewFile(folder, steps, &newPath);
    if (writing == INVALID_HANDLE_VALUE) return failure(GetLastError(), path, exists);
    FileIdentity created = {0, 0, 0};
    if (!writeAll(writing, intended) || !FlushFileBuffers(writing) || !identityOf(writing, &created)) {
        const DWORD error = GetLastError();
        removeNewFile(writing);
        return failure(error, path, exists);
    }
    CloseHandle(writing);
    if (steps != nullptr && steps->written != nullptr) steps->written(newPath);

    // The library's reader opens the file by its name; afterwards the save
    // holds it open against writers and deleters until it has replaced
    // Glide.ini, and checks that what it holds is still what it wrote.
    const std::vector<std::string> linesNotRead = linesNotReadAsChosen(newPath, chosen, resolutionWritten);
    HANDLE holding = CreateFileW(newPath.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (holding == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        removeNewFileIfUnchanged(newPath, created, intended);
        return {SaveFault::NewFileDisturbed, error, exists};
    }
    FileIdentity held = {0, 0, 0};
    std::string readBack;
    if (!identityOf(holding, &held) || !(held == created)) {
        CloseHandle(holding);  // not the save's file: it stays
        return {SaveFault::NewFileDisturbed, 0, exists};
    }
    if (!readAll(holding, &readBack) || readBack != intended) {
        // Changed, or another program's file under the name (a file system
        // may give a new file the number of one just deleted): it stays.
        CloseHandle(holding);
        return {SaveFault::NewFileDisturbed, 0, exists};
    }
    // The file is the save's own, as written: what the reader makes of it
    // is down to the form of the text, and the same at every try.
    if (!linesNotRead.empty()) {
        removeNewFile(holding);
        return {SaveFault::FormNotWritable, 0, exists, linesNotRead};
    }

    if (steps != nullptr && steps->beforeReplace != nullptr) steps->beforeReplace(newPath);
    if (!sameFile(current, readSettingsFileBytes(path))) {
        removeNewFile(holding);
        return {SaveFault::ChangedOnDisk, 0, exists};
    }
    if (!replaceBy(holding, path)) {
        const DWORD error = GetLastError();
        removeNewFile(holding);
        return failure(error, path, exists || GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES);
    }
    CloseHandle(holding);
    return {SaveFault::None, 0, exists};
}

// Windows' own words for an error, in the program's language where Windows
// has them in it, else in its own.
static std::wstring systemMessage(unsigned long error) {
    wchar_t* text = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length = FormatMessageW(flags, nullptr, error, currentLanguage().id, reinterpret_cast<wchar_t*>(&text), 0,
                                  nullptr);
    if (length == 0) {
        if (text != nullptr) LocalFree(text);
        text = nullptr;
        length = FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    }
    std::wstring message = length ? std::wstring(text, length) : std::wstring();
    if (text != nullptr) LocalFree(text);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
        message.pop_back();
    }
    const std::wstring number = std::to_wstring(error);
    return message.empty() ? wideTranslated(IDS_SETUP_WINDOWS_ERROR, {number})
                           : wideTranslated(IDS_SETUP_SYSTEM_MESSAGE, {message, number});
}

// The items as the language lists them: "a", "a and b", "a, b and c".
static std::wstring listed(const std::vector<std::wstring>& items) {
    std::wstring list;
    for (size_t i = 0; i < items.size(); ++i) {
        list = i == 0 ? items[i]
                      : wideTranslated(i + 1 == items.size() ? IDS_SETUP_LIST_LAST : IDS_SETUP_LIST_NEXT,
                                       {list, items[i]});
    }
    return list;
}

// Names each line the reader would not read as written, and the change
// to make by hand: the same save would fail the same way at every try.
static std::wstring formNotWritableMessage(const std::vector<std::string>& lines) {
    std::vector<std::wstring> quoted, bare;
    for (const std::string& line : lines) {
        const std::wstring wide(line.begin(), line.end());
        quoted.push_back(wideTranslated(IDS_SETUP_QUOTED_LINE, {wide}));
        bare.push_back(wide);
    }
    const std::wstring heading = L"[" + std::wstring(SettingsSectionW) + L"]";
    if (lines.size() == 1) {
        const std::string& line = lines[0];
        const std::wstring key(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(line.find('=')));
        return wideTranslated(IDS_SETUP_FAULT_FORM_ONE_LINE, {quoted[0], heading, key, bare[0]});
    }
    return wideTranslated(IDS_SETUP_FAULT_FORM_LINES, {listed(quoted), heading, listed(bare)});
}

// The message for a fault that leaves the file as it was, and says so.
static std::wstring withUnchanged(const std::wstring& message, bool fileExisted) {
    return message + L"\n\n" + wideTranslated(fileExisted ? IDS_SETUP_LEFT_AS_IT_WAS : IDS_SETUP_NOTHING_WRITTEN);
}

std::wstring saveFaultMessage(const SaveOutcome& outcome) {
    const bool existed = outcome.fileExisted;
    switch (outcome.fault) {
        case SaveFault::None:
            return L"";
        case SaveFault::FileReadOnly:
            return withUnchanged(wideTranslated(IDS_SETUP_FAULT_READ_ONLY), existed);
        case SaveFault::FileHeldOpen:
            return withUnchanged(wideTranslated(IDS_SETUP_FAULT_HELD_OPEN), existed);
        case SaveFault::FolderNotWritable:
            return withUnchanged(wideTranslated(IDS_SETUP_FAULT_FOLDER_NOT_WRITABLE), existed);
        case SaveFault::NameIsAFolder:
            return wideTranslated(IDS_SETUP_FAULT_NAME_IS_A_FOLDER);
        case SaveFault::DiskFull:
            return withUnchanged(wideTranslated(IDS_SETUP_FAULT_DISK_FULL), existed);
        case SaveFault::ChangedOnDisk:
            return withUnchanged(wideTranslated(IDS_SETUP_FAULT_CHANGED_ON_DISK), existed);
        case SaveFault::NewFileDisturbed:
            return withUnchanged(wideTranslated(IDS_SETUP_FAULT_NEW_FILE_DISTURBED), existed);
        case SaveFault::FormNotWritable:
            return withUnchanged(formNotWritableMessage(outcome.linesNotRead), existed);
        case SaveFault::Other:
            break;
    }
    return withUnchanged(wideTranslated(IDS_SETUP_NOT_SAVED_BECAUSE, {systemMessage(outcome.error)}), existed);
}
