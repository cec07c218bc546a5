// The log part of the findings: whether the library could create
// "Glide2xLog.txt" in the current directory, found out without emptying a log
// that is there and without leaving a new one behind.
#include <windows.h>

#include <string>

#include "core/log_file.h"
#include "findings/sections.h"
#include "findings/text.h"

namespace {

struct LogCheck {
    FindingsSection& section;
    Obstacle& obstacle;

    void cannotCreate(const std::string& why) {
        addLine(section.lines, "  %s: cannot be created: %s", LogFileName, why.c_str());
        obstacle = {true, std::string(LogFileName) + " cannot be created in this folder: " + why};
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

// "hidden", "a system file" or "hidden and a system file".
std::string hiddenOrSystem(DWORD attributes) {
    const bool hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    const bool system = (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    if (hidden && system) return "hidden and a system file";
    return hidden ? "hidden" : "a system file";
}

void checkExisting(LogCheck& check, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        check.cannotCreate("there is a folder of that name here");
        return;
    }
    // Windows never lets a read-only file be emptied.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        check.cannotCreate("the " + std::string(LogFileName) + " of an earlier run is read-only");
        return;
    }
    // The library creates the log with FILE_ATTRIBUTE_NORMAL, and Windows
    // refuses that over an existing hidden or system file.
    if ((attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) {
        check.cannotCreate("the " + std::string(LogFileName) + " of an earlier run is " + hiddenOrSystem(attributes) +
                           ", and Windows does not let the game replace it");
        addLine(check.section.lines,
                "    (clear that in a command prompt in this folder with: attrib -h -s %s,\n"
                "    or untick Hidden in the file's Properties; or delete the file)",
                LogFileName);
        return;
    }
    // The library empties it with the same rights and sharing; opened and
    // closed without a byte written, it stays as it is.
    HANDLE file = CreateFileA(LogFileName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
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

FindingsSection logSection(Obstacle& obstacle) {
    FindingsSection section;
    section.heading = formatted("The log, %s in this folder:", LogFileName);
    obstacle = {false, ""};
    LogCheck check = {section, obstacle};

    DWORD attributes = GetFileAttributesA(LogFileName);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        checkExisting(check, attributes);
        return section;
    }

    // Deleted again when closed, so no file is left behind.
    HANDLE file = CreateFileA(LogFileName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Someone made it meanwhile.
        attributes = GetFileAttributesA(LogFileName);
        if (error == ERROR_FILE_EXISTS && attributes != INVALID_FILE_ATTRIBUTES) {
            checkExisting(check, attributes);
        } else {
            check.cannotCreate(describe(error, false));
        }
        return section;
    }
    CloseHandle(file);
    addLine(section.lines, "  %s: not there yet; it can be created (this check left none behind)", LogFileName);
    return section;
}
