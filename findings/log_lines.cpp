// The log part of the findings: whether the library could create
// "Glide2xLog.txt" where the game's log goes (the current directory, or the
// VirtualStore where Windows virtualizes it), found out without emptying a
// log that is there and without leaving a new one behind.
#include <windows.h>

#include <string>
#include <vector>

#include "core/log_file.h"
#include "findings/sections.h"
#include "findings/text.h"

namespace {

struct LogCheck {
    FindingsSection& section;
    Obstacle& obstacle;
    const std::wstring& path;
    const char* where;  // "in this folder" or "in your VirtualStore"

    void cannotCreate(const std::string& why) {
        addLine(section.lines, "  %s: cannot be created: %s", LogFileName, why.c_str());
        obstacle = {true, formatted("%s cannot be created %s: %s", LogFileName, where, why.c_str())};
    }
};

std::string describe(DWORD error, bool existing) {
    switch (error) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return "another program has it open (is a copy of the game still running from this folder?)";
        case ERROR_ACCESS_DENIED:
            return existing ? "Windows does not allow writing to it"
                            : "this folder cannot be written to (install the game in a folder you can write to)";
        case ERROR_WRITE_PROTECT:
            return "the disk cannot be written to (a CD, or a write-protected disk)";
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILENAME_EXCED_RANGE:
            return "the path of this folder is too long";
        case ERROR_DISK_FULL:
            return "the disk is full";
        default:
            return formatted("Windows error %lu", error);
    }
}

// "read-only", "hidden and a system file", "read-only, hidden and a system
// file": every mark the file has, so that the player clears them at once.
std::string marksOf(DWORD attributes) {
    std::vector<std::string> marks;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) marks.push_back("read-only");
    if ((attributes & FILE_ATTRIBUTE_HIDDEN) != 0) marks.push_back("hidden");
    if ((attributes & FILE_ATTRIBUTE_SYSTEM) != 0) marks.push_back("a system file");
    std::string text;
    for (size_t i = 0; i < marks.size(); ++i) {
        if (i > 0) text += i + 1 == marks.size() ? " and " : ", ";
        text += marks[i];
    }
    return text;
}

// The one command that clears all three marks, whichever the file has: the
// file's Properties can clear read-only and hidden, but not system.
std::string clearingCommand(const LogCheck& check) {
    if (check.path == utf16(LogFileName)) {
        return formatted("attrib -r -h -s %s in a command prompt in this folder", LogFileName);
    }
    return formatted("attrib -r -h -s \"%s\" in a command prompt", utf8(check.path).c_str());
}

void checkExisting(LogCheck& check, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        check.cannotCreate("there is a folder of that name here");
        return;
    }
    // Windows never lets a read-only file be emptied; the library creates the
    // log with FILE_ATTRIBUTE_NORMAL, and Windows refuses that over an
    // existing hidden or system file.
    const DWORD marks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if ((attributes & marks) != 0) {
        const std::string command = clearingCommand(check);
        addLine(check.section.lines, "  %s: cannot be created: the %s of an earlier run is %s, and Windows does not "
                "let the game replace it", LogFileName, LogFileName, marksOf(attributes).c_str());
        addLine(check.section.lines, "    Clear its marks with %s, or delete the file.", command.c_str());
        check.obstacle = {true, formatted("the %s of an earlier run %s is %s; clear its marks with %s, or delete "
                                          "the file", LogFileName, check.where, marksOf(attributes).c_str(),
                                          command.c_str())};
        return;
    }
    // The library empties it with the same rights and sharing; opened and
    // closed without a byte written, it stays as it is.
    HANDLE file = CreateFileW(check.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        check.cannotCreate(describe(GetLastError(), true));
        return;
    }
    CloseHandle(file);
    addLine(check.section.lines, "  %s: there from an earlier run; it can be replaced (it was left as it is)",
            LogFileName);
}

}  // namespace

FindingsSection logSection(const GameFileAccess& access, Obstacle& obstacle) {
    FindingsSection section;
    obstacle = {false, ""};
    const bool virtualized = access.logPlace != GameFilePlace::Folder;
    if (access.logPath.empty()) {
        section.heading = formatted("The log, %s:", LogFileName);
        addLine(section.lines, "  %s: Windows puts it in your VirtualStore, but where that is, it does not say",
                LogFileName);
        return section;
    }
    if (access.logPlace == GameFilePlace::Unknown) {
        // Not probed: where the log goes is what could not be found out.
        section.heading = formatted("The log, %s:", LogFileName);
        addLine(section.lines, "  %s: in this folder if Windows lets the game write it here, else in your "
                "VirtualStore; which of the two cannot be found out (%s):", LogFileName, access.unknownBecause.c_str());
        addLine(section.lines, "    %s", utf8(access.logPath).c_str());
        return section;
    }
    if (virtualized) {
        section.heading = formatted("The log, %s, which Windows puts in your VirtualStore:",
                                    LogFileName);
        addLine(section.lines, "  %s", utf8(access.logPath).c_str());
    } else {
        section.heading = formatted("The log, %s in this folder:", LogFileName);
    }
    LogCheck check = {section, obstacle, access.logPath, virtualized ? "in your VirtualStore" : "in this folder"};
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
            addLine(section.lines, "  %s: not there yet; Windows creates it, and its folder, when the game starts",
                    LogFileName);
        } else {
            check.cannotCreate(describe(error, false));
        }
        return section;
    }
    CloseHandle(file);
    addLine(section.lines, "  %s: not there yet; it can be created (this check left none behind)", LogFileName);
    return section;
}
