// The log part of the check: whether the library could create
// "Glide2xLog.txt" in the current directory, found out without emptying a log
// that is there and without leaving a new one behind.
#include <stdio.h>
#include <windows.h>

#include <string>

#include "findings/report.h"
#include "core/log_file.h"

namespace {

Obstacle cannotCreate(const std::string& why) {
    printf("  %s: cannot be created: %s\n", LogFileName, why.c_str());
    return {true, std::string(LogFileName) + " cannot be created in this folder: " + why};
}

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
        default: {
            char text[48];
            snprintf(text, sizeof text, "Windows error %lu", error);
            return text;
        }
    }
}

Obstacle checkExisting(DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return cannotCreate("there is a folder of that name here");
    }
    // Windows never lets a read-only file be emptied.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return cannotCreate("the " + std::string(LogFileName) + " of an earlier run is read-only");
    }
    // The library empties it with the same rights and sharing; opened and
    // closed without a byte written, it stays as it is.
    HANDLE file = CreateFileA(LogFileName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return cannotCreate(describe(GetLastError(), true));
    CloseHandle(file);
    printf("  %s: there from an earlier run; it can be replaced (it was left as it is)\n", LogFileName);
    return {false, ""};
}

}  // namespace

Obstacle reportLog() {
    printf("The log, %s in this folder:\n", LogFileName);
    DWORD attributes = GetFileAttributesA(LogFileName);
    if (attributes != INVALID_FILE_ATTRIBUTES) return checkExisting(attributes);

    // Deleted again when closed, so no file is left behind.
    HANDLE file = CreateFileA(LogFileName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Someone made it meanwhile.
        attributes = GetFileAttributesA(LogFileName);
        if (error == ERROR_FILE_EXISTS && attributes != INVALID_FILE_ATTRIBUTES) return checkExisting(attributes);
        return cannotCreate(describe(error, false));
    }
    CloseHandle(file);
    printf("  %s: not there yet; it can be created (this check left none behind)\n", LogFileName);
    return {false, ""};
}
