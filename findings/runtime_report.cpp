// The runtime part of the check: the Glide2x.dll in the system directory,
// found the way the library finds it and read from disk, never loaded.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "findings/dll_file.h"
#include "findings/library_identity.h"
#include "findings/report.h"
#include "driver/entry_point_table.h"
#include "platform/paths.h"

namespace {

// An array rather than a pointer, because the length below takes its sizeof: 12 with the NUL, so
// 11 characters. The limit then leaves room for those 11, the backslash before them and the NUL at
// the end.
const char SystemRuntimeName[] = "Glide2x.dll";

// The longest system directory for which the library can build its path.
const size_t LongestRuntimeDirectory = PathBufferLength - 1 - 1 - (sizeof SystemRuntimeName - 1);

// Callers print their own line first and then return this. The reason is a clause without a
// capital or full stop, so that it can be set into a longer sentence.
Obstacle stop(const std::string& reason) { return {true, reason}; }

// Answers a phrase that reads on after "it is", as reportRuntime prints it.
std::string machineName(uint16_t machine) {
    switch (machine) {
        case IMAGE_FILE_MACHINE_AMD64:
            return "a 64-bit file";
        case IMAGE_FILE_MACHINE_IA64:
            return "a file for Itanium processors";
        case IMAGE_FILE_MACHINE_ARMNT:
        case 0xAA64:  // ARM64
            return "a file for ARM processors";
        default: {
            // The longest text is 53 characters and a NUL, as a 16-bit machine number never needs
            // more than four hex digits: 0x1F0 is shown as 0x01F0.
            char text[64];
            snprintf(text, sizeof text, "a file for another kind of processor (machine 0x%04X)", machine);
            return text;
        }
    }
}

// Every row of the table is looked for, whether or not the library exports it, and the missing
// ones are listed in the table's order. The list holds the table's own string pointers, not
// copies.
void reportEntryPoints(const std::vector<std::string>& exportNames) {
    const std::set<std::string> exported(exportNames.begin(), exportNames.end());
    std::vector<const char*> missing;
    for (const EntryPointRow& row : EntryPointTable) {
        // Looked up by exact, case-sensitive name, as GetProcAddress does.
        if (exported.count(row.decoratedName) == 0) missing.push_back(row.decoratedName);
    }
    // Held as unsigned long to match %lu. The subtraction below relies on this being the table's
    // number of rows: with 100 rows and 3 missing it prints 97 of 100.
    const unsigned long count = EntryPointCount;
    if (missing.empty()) {
        printf("  It has all %lu Glide entry points the library looks for.\n", count);
        return;
    }
    printf("  It has %lu of the %lu Glide entry points the library looks for; these %lu are missing:\n",
           count - static_cast<unsigned long>(missing.size()), count, static_cast<unsigned long>(missing.size()));
    for (const char* name : missing) printf("    %s\n", name);
    printf("  The game can still start, but whatever it asks of a missing one is not done.\n");
}

}  // namespace

// Goes from the cheapest question to the dearest: the path, what is there, the file's kind, whose
// it is, its exports. The first answer that would stop the library ends the report, so later steps
// can rely on the earlier ones.
Obstacle reportRuntime() {
    printf("The Glide runtime, %s in the system folder:\n", SystemRuntimeName);

    char path[PathBufferLength];
    if (!systemDirectoryFilePath(path, SystemRuntimeName)) {
        // The folder is asked for again, into 1040 bytes, so that a path too long for the library
        // can still be shown. The length returned for a path that fits leaves out the NUL, as
        // LongestRuntimeDirectory does, so the two numbers compare.
        char directory[MAX_PATH * 4] = "";
        const UINT length = GetSystemDirectoryA(directory, sizeof directory);
        printf("  System folder: %s\n", directory);
        printf("  Its path is too long (%u characters; at most %lu fit), so %s cannot be found there.\n", length,
               static_cast<unsigned long>(LongestRuntimeDirectory), SystemRuntimeName);
        return stop("the path of the system folder is too long");
    }
    const std::string file = path;
    // The folder is what stands before the last backslash: "C:\Windows\system32\Glide2x.dll" gives
    // "C:\Windows\system32".
    const std::string directory = file.substr(0, file.find_last_of('\\'));
    printf("  System folder: %s\n", directory.c_str());

    const DWORD attributes = GetFileAttributesA(path);
    // Must come before the folder test: INVALID_FILE_ATTRIBUTES has all its bits set, so it would
    // pass for a folder.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        printf("  %s: not there\n", SystemRuntimeName);
        return stop("there is no " + std::string(SystemRuntimeName) + " in the system folder (" + directory +
                    "); the real 3dfx Glide 2.x runtime must be installed there");
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        printf("  %s: there, but it is a folder\n", SystemRuntimeName);
        return stop("the system folder's " + std::string(SystemRuntimeName) + " is a folder, not the runtime");
    }

    const DllFile dll = readDllFile(file);
    // The first three kinds end the report. Only a 32-bit program or a 32-bit DLL goes on to the
    // identity and entry point checks.
    switch (dll.kind) {
        case DllFileKind::Unreadable:
            printf("  %s: there, but it could not be read (Windows error %lu)\n", SystemRuntimeName, dll.readError);
            return stop("the system folder's " + std::string(SystemRuntimeName) + " could not be read");
        case DllFileKind::NotPeFile:
            printf("  %s: there, but it is not a Windows DLL at all\n", SystemRuntimeName);
            return stop("the system folder's " + std::string(SystemRuntimeName) + " is not a Windows DLL");
        case DllFileKind::OtherMachine:
            printf("  %s: there, but it is %s; the game needs a 32-bit DLL\n", SystemRuntimeName,
                   machineName(dll.machine).c_str());
            return stop("the system folder's " + std::string(SystemRuntimeName) + " is not a 32-bit DLL");
        case DllFileKind::NotDll:
            // Windows loads a program like a DLL, without starting it: the
            // library would attach, and find none of its entry points.
            printf("  %s: there, but it is a 32-bit program, not a DLL: Windows can still load it,\n"
                   "    but it is no Glide runtime\n",
                   SystemRuntimeName);
            break;
        case DllFileKind::Dll32:
            printf("  %s: there, a 32-bit DLL\n", SystemRuntimeName);
            break;
    }

    // A copy of this library in the system folder would load itself as its
    // own runtime, and it refuses to.
    const LibraryIdentity identity = identifyLibrary(file);
    if (identity.isThisLibrary) {
        printf("  It is a copy of this library, not the real runtime: %s.\n", identity.how.c_str());
        return stop("the system folder's " + std::string(SystemRuntimeName) +
                    " is a copy of this library, not the real 3dfx Glide 2.x runtime; put the real one back there");
    }
    printf("  It is not a copy of this library.\n");
    reportEntryPoints(dll.exportNames);
    // Missing entry points are reported but are no obstacle, even when the runtime lacks all of
    // them.
    return {false, ""};
}
