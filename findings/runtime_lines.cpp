// The runtime part of the findings: the Glide2x.dll in the system folder,
// found the way the library finds it and read from disk, never loaded.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "driver/entry_point_table.h"
#include "findings/dll_file.h"
#include "findings/library_identity.h"
#include "findings/runtime_version.h"
#include "findings/sections.h"
#include "findings/system_folder.h"
#include "findings/text.h"
#include "platform/paths.h"

namespace {

const char SystemRuntimeName[] = "Glide2x.dll";

// The longest system directory for which the library can build its path.
const size_t LongestRuntimeDirectory = PathBufferLength - 1 - 1 - (sizeof SystemRuntimeName - 1);

std::string machineName(uint16_t machine) {
    switch (machine) {
        case IMAGE_FILE_MACHINE_AMD64:
            return "a 64-bit file";
        case IMAGE_FILE_MACHINE_IA64:
            return "a file for Itanium processors";
        case IMAGE_FILE_MACHINE_ARMNT:
        case 0xAA64:  // ARM64
            return "a file for ARM processors";
        default:
            return formatted("a file for another kind of processor (machine 0x%04X)", machine);
    }
}

// Lists the entry points the runtime lacks; answers how many.
size_t addEntryPoints(std::vector<std::string>& lines, const std::vector<std::string>& exportNames) {
    const std::set<std::string> exported(exportNames.begin(), exportNames.end());
    std::vector<const char*> missing;
    for (const EntryPointRow& row : EntryPointTable) {
        // Looked up by exact, case-sensitive name, as GetProcAddress does.
        if (exported.count(row.decoratedName) == 0) missing.push_back(row.decoratedName);
    }
    const unsigned long count = EntryPointCount;
    if (missing.empty()) {
        addLine(lines, "  It has all %lu Glide entry points the library looks for.", count);
        return 0;
    }
    const unsigned long lacking = static_cast<unsigned long>(missing.size());
    addLine(lines, "  It has %lu of the %lu Glide entry points the library looks for; %s missing:", count - lacking,
            count, lacking == 1 ? "this one is" : formatted("these %lu are", lacking).c_str());
    for (const char* name : missing) addLine(lines, "    %s", name);
    addLine(lines, "  The library still attaches, but whatever the game asks of a missing one is not done.");
    return missing.size();
}

std::string systemFolderLine(const SystemFolder& folder) {
    std::string line = "  System folder: " + utf8(folder.path);
    if (folder.isWow64) line += " (the system folder of 32-bit programs on 64-bit Windows)";
    return line;
}

}  // namespace

FindingsSection runtimeSection(Obstacle& obstacle, size_t& missingEntryPoints) {
    FindingsSection section;
    section.heading = formatted("The Glide runtime, %s in the system folder:", SystemRuntimeName);
    std::vector<std::string>& lines = section.lines;
    obstacle = {false, ""};
    missingEntryPoints = 0;
    auto stop = [&obstacle, &section](const std::string& reason) {
        obstacle = {true, reason};
        return section;
    };

    const SystemFolder folder = playersSystemFolder();
    lines.push_back(systemFolderLine(folder));
    // The library's own rule for building the runtime's path.
    char libraryPath[PathBufferLength];
    if (!systemDirectoryFilePath(libraryPath, SystemRuntimeName)) {
        addLine(lines, "  Its path is too long (%lu characters; at most %lu fit), so %s cannot be found there.",
                static_cast<unsigned long>(folder.path.size()),
                static_cast<unsigned long>(LongestRuntimeDirectory), SystemRuntimeName);
        return stop("the path of the system folder is too long");
    }
    const std::wstring file = folder.path + L"\\" + utf16(SystemRuntimeName);
    const std::string directory = utf8(folder.path);

    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        addLine(lines, "  %s: not there", SystemRuntimeName);
        return stop("there is no " + std::string(SystemRuntimeName) + " in the system folder (" + directory +
                    "); the real 3dfx Glide 2.x runtime must be installed there");
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        addLine(lines, "  %s: there, but it is a folder", SystemRuntimeName);
        return stop("the system folder's " + std::string(SystemRuntimeName) + " is a folder, not the runtime");
    }

    const DllFile dll = readDllFile(file);
    switch (dll.kind) {
        case DllFileKind::Unreadable:
            addLine(lines, "  %s: there, but it could not be read (Windows error %lu)", SystemRuntimeName,
                    dll.readError);
            return stop("the system folder's " + std::string(SystemRuntimeName) + " could not be read");
        case DllFileKind::NotPeFile:
            addLine(lines, "  %s: there, but it is not a Windows DLL at all", SystemRuntimeName);
            return stop("the system folder's " + std::string(SystemRuntimeName) + " is not a Windows DLL");
        case DllFileKind::OtherMachine:
            addLine(lines, "  %s: there, but it is %s; the game needs a 32-bit DLL", SystemRuntimeName,
                    machineName(dll.machine).c_str());
            return stop("the system folder's " + std::string(SystemRuntimeName) + " is not a 32-bit DLL");
        case DllFileKind::NotDll:
            // Windows loads a program like a DLL, without starting it: the
            // library would attach, and find none of its entry points.
            addLine(lines, "  %s: there, but it is a 32-bit program, not a DLL: Windows can still load it, but it is "
                    "no Glide runtime", SystemRuntimeName);
            break;
        case DllFileKind::Dll32:
            addLine(lines, "  %s: there, a 32-bit DLL", SystemRuntimeName);
            break;
    }

    // A copy of this library in the system folder would load itself as its
    // own runtime, and it refuses to.
    const LibraryIdentity identity = identifyLibrary(dll.version);
    if (identity.isThisLibrary) {
        addLine(lines, "  It is a copy of this library, not the real runtime: %s.", identity.how.c_str());
        return stop("the system folder's " + std::string(SystemRuntimeName) +
                    " is a copy of this library, not the real 3dfx Glide 2.x runtime; put the real one back there");
    }
    addLine(lines, "  It is not a copy of this library.");
    if (dll.kind == DllFileKind::Dll32) {
        // Which runtime it is: the first thing to know when the game does not
        // look right. A program in its place is no runtime at all.
        const std::vector<std::string> version = runtimeVersionLines(dll.version);
        lines.insert(lines.end(), version.begin(), version.end());
    }
    missingEntryPoints = addEntryPoints(lines, dll.exportNames);
    return section;
}
