// The log part of the findings: whether the library could create
// "Glide2xLog.txt" where the game's log goes (the current directory, or the
// VirtualStore where Windows virtualizes it), found out without emptying a
// log that is there and without leaving a new one behind.
#include <windows.h>

#include <string>
#include <vector>

#include "settings_and_log/log_file.h"
#include "sentences/lines.h"
#include "sentences/log_lines.h"
#include "strings/utf.h"
#include "texts/translated_text.h"

namespace {

struct LogCheck {
    FindingsSection& section;
    Obstacle& obstacle;
    const std::wstring& path;
    bool virtualized;  // in your VirtualStore, else in this folder

    // `why` says it in the chosen language.
    template <class Why>
    void cannotCreate(Why why) {
        section.lines.push_back(translated(IDS_FIND_LOG_CANNOT_CREATE, {LogFileName, why()}));
        const UINT reason = virtualized ? IDS_FIND_REASON_LOG_CANNOT_CREATE_VIRTUAL_STORE
                                        : IDS_FIND_REASON_LOG_CANNOT_CREATE_FOLDER;
        obstacle = obstacleBecause([reason, &why] { return translated(reason, {LogFileName, why()}); });
    }
};

std::string describe(DWORD error, bool existing) {
    switch (error) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return translated(IDS_FIND_LOG_OPEN_ELSEWHERE);
        case ERROR_ACCESS_DENIED:
            return translated(existing ? IDS_FIND_LOG_NOT_WRITABLE : IDS_FIND_LOG_FOLDER_NOT_WRITABLE);
        case ERROR_WRITE_PROTECT:
            return translated(IDS_FIND_LOG_WRITE_PROTECTED);
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILENAME_EXCED_RANGE:
            return translated(IDS_FIND_LOG_PATH_TOO_LONG);
        case ERROR_DISK_FULL:
            return translated(IDS_FIND_LOG_DISK_FULL);
        default:
            return translated(IDS_FIND_WINDOWS_ERROR, {std::to_string(error)});
    }
}

// "read-only", "hidden and a system file", "read-only, hidden and a system
// file": every mark the file has, so that the player clears them at once.
std::string marksOf(DWORD attributes) {
    std::vector<std::string> marks;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) marks.push_back(translated(IDS_FIND_MARK_READ_ONLY));
    if ((attributes & FILE_ATTRIBUTE_HIDDEN) != 0) marks.push_back(translated(IDS_FIND_MARK_HIDDEN));
    if ((attributes & FILE_ATTRIBUTE_SYSTEM) != 0) marks.push_back(translated(IDS_FIND_MARK_SYSTEM));
    return listedNames(marks);
}

// The one command that clears all three marks, whichever the file has, is
// attrib: the file's Properties can clear read-only and hidden, but not
// system. In this folder it names the file alone.
bool namedAlone(const LogCheck& check) { return check.path == utf16(LogFileName); }

void checkExisting(LogCheck& check, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        check.cannotCreate([] { return translated(IDS_FIND_LOG_FOLDER_OF_THAT_NAME); });
        return;
    }
    // Windows never lets a read-only file be emptied; the library creates the
    // log with FILE_ATTRIBUTE_NORMAL, and Windows refuses that over an
    // existing hidden or system file.
    const DWORD marks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if ((attributes & marks) != 0) {
        const std::string path = utf8(check.path);
        const bool alone = namedAlone(check);
        check.section.lines.push_back(translated(IDS_FIND_LOG_MARKED, {LogFileName, marksOf(attributes)}));
        check.section.lines.push_back(alone ? translated(IDS_FIND_LOG_CLEAR_MARKS_HERE, {LogFileName})
                                            : translated(IDS_FIND_LOG_CLEAR_MARKS_AT, {path}));
        const UINT reason = alone               ? IDS_FIND_REASON_LOG_MARKED_HERE
                            : check.virtualized ? IDS_FIND_REASON_LOG_MARKED_VIRTUAL_STORE_AT
                                                : IDS_FIND_REASON_LOG_MARKED_FOLDER_AT;
        check.obstacle = obstacleBecause([reason, attributes, &path] {
            return translated(reason, {LogFileName, marksOf(attributes), path});
        });
        return;
    }
    // The library empties it with the same rights and sharing; opened and
    // closed without a byte written, it stays as it is.
    HANDLE file = CreateFileW(check.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        check.cannotCreate([error] { return describe(error, true); });
        return;
    }
    CloseHandle(file);
    check.section.lines.push_back(translated(IDS_FIND_LOG_REPLACEABLE, {LogFileName}));
}

}  // namespace

FindingsSection logSection(const GameFileAccess& access, Obstacle& obstacle) {
    FindingsSection section;
    obstacle = {false, "", ""};
    const bool virtualized = access.logPlace != GameFilePlace::Folder;
    if (access.logPath.empty()) {
        section.heading = translated(IDS_FIND_LOG_HEADING, {LogFileName});
        section.lines.push_back(translated(IDS_FIND_LOG_NO_VIRTUAL_STORE, {LogFileName}));
        return section;
    }
    if (access.logPlace == GameFilePlace::Unknown) {
        // Not probed: where the log goes is what could not be found out.
        section.heading = translated(IDS_FIND_LOG_HEADING, {LogFileName});
        section.lines.push_back(translated(IDS_FIND_LOG_PLACE_UNKNOWN, {LogFileName, access.unknownBecause}));
        addLine(section.lines, "    %s", utf8(access.logPath).c_str());
        return section;
    }
    if (virtualized) {
        section.heading = translated(IDS_FIND_LOG_HEADING_VIRTUAL_STORE, {LogFileName});
        addLine(section.lines, "  %s", utf8(access.logPath).c_str());
    } else {
        section.heading = translated(IDS_FIND_LOG_HEADING_FOLDER, {LogFileName});
    }
    LogCheck check = {section, obstacle, access.logPath, virtualized};
    const wchar_t* path = access.logPath.c_str();

    DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        checkExisting(check, attributes);
        return section;
    }

    // Deleted again when closed, so no file is left behind.
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Someone made it meanwhile.
        attributes = GetFileAttributesW(path);
        if (error == ERROR_FILE_EXISTS && attributes != INVALID_FILE_ATTRIBUTES) {
            checkExisting(check, attributes);
        } else if (virtualized && error == ERROR_PATH_NOT_FOUND) {
            // The game's first write makes the VirtualStore's folders.
            section.lines.push_back(translated(IDS_FIND_LOG_CREATED_AT_START, {LogFileName}));
        } else {
            check.cannotCreate([error] { return describe(error, false); });
        }
        return section;
    }
    CloseHandle(file);
    section.lines.push_back(translated(IDS_FIND_LOG_CAN_BE_CREATED, {LogFileName}));
    return section;
}
