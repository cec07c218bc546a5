// The runtime part of the findings: the Glide2x.dll in the system folder,
// found the way the library finds it and read from disk, never loaded.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "driver/entry_point_table.h"
#include "findings/dll_file.h"
#include "findings/library_identity.h"
#include "findings/rasterizer_imports.h"
#include "findings/runtime_version.h"
#include "findings/sections.h"
#include "findings/system_folder.h"
#include "findings/text.h"
#include "platform/paths.h"

namespace {

const char SystemRuntimeName[] = "Glide2x.dll";

// The longest system directory for which the library can build its path.
const size_t LongestRuntimeDirectory = PathBufferLength - 1 - 1 - (sizeof SystemRuntimeName - 1);

// "this one" or "these 7".
std::string thisOrThese(size_t count) {
    return count == 1 ? "this one" : formatted("these %lu", static_cast<unsigned long>(count));
}

void addNames(std::vector<std::string>& lines, const std::vector<const char*>& names) {
    for (const char* name : names) addLine(lines, "    %s", name);
}

// Sorts the entry points the runtime lacks by what their lack means for the
// game, lists them, and says what it means.
MissingEntryPoints addEntryPoints(std::vector<std::string>& lines, const std::vector<std::string>& exportNames,
                                  const RasterizerImports& rasterizer) {
    const std::set<std::string> exported(exportNames.begin(), exportNames.end());
    MissingEntryPoints missing;
    size_t lacking = 0;
    for (const EntryPointRow& row : EntryPointTable) {
        // Looked up by exact, case-sensitive name, as GetProcAddress does.
        if (exported.count(row.decoratedName) != 0) continue;
        ++lacking;
        // A module that imports a name the library does not export cannot
        // load beside it, so no one reaches those through the library.
        if (!row.exported) {
            missing.notExported.push_back(row.decoratedName);
        } else if (!rasterizer.known) {
            missing.unknown.push_back(row.decoratedName);
        } else if (rasterizer.names.count(row.decoratedName) != 0) {
            missing.called.push_back(row.decoratedName);
        } else {
            missing.notCalled.push_back(row.decoratedName);
        }
    }
    const unsigned long count = EntryPointCount;
    if (lacking == 0) {
        addLine(lines, "  It has all %lu Glide entry points the library looks for.", count);
        return missing;
    }
    addLine(lines, "  It has %lu of the %lu Glide entry points the library looks for; %lu %s missing.",
            count - static_cast<unsigned long>(lacking), count, static_cast<unsigned long>(lacking),
            lacking == 1 ? "is" : "are");
    if (!missing.called.empty()) {
        const bool one = missing.called.size() == 1;
        addLine(lines, "  The game's rasterizer calls %s, so %s of the game will not work:",
                thisOrThese(missing.called.size()).c_str(), one ? "that part" : "those parts");
        addNames(lines, missing.called);
    }
    if (!missing.notCalled.empty()) {
        const bool one = missing.notCalled.size() == 1;
        addLine(lines, "  The game's rasterizer does not call %s; other parts of the game may, and then what they ask "
                "of %s is not done:", thisOrThese(missing.notCalled.size()).c_str(), one ? "it" : "them");
        addNames(lines, missing.notCalled);
    }
    if (!missing.unknown.empty()) {
        addLine(lines, "  The library still attaches, but whatever the game asks of %s is not done:",
                thisOrThese(missing.unknown.size()).c_str());
        addNames(lines, missing.unknown);
    }
    if (!missing.notExported.empty()) {
        const bool one = missing.notExported.size() == 1;
        addLine(lines, "  Of no matter: %s, which this library does not export, so nothing can reach %s through the "
                "library.", listedNames(missing.notExported).c_str(), one ? "it" : "them");
    }
    return missing;
}

std::string systemFolderLine(const SystemFolder& folder) {
    std::string line = "  System folder: " + utf8(folder.path);
    if (folder.isWow64) line += " (the system folder of 32-bit programs on 64-bit Windows)";
    return line;
}

}  // namespace

FindingsSection runtimeSection(const RasterizerImports& rasterizer, Obstacle& obstacle, RuntimeFindings& runtime) {
    FindingsSection section;
    section.heading = formatted("The Glide runtime, %s in the system folder:", SystemRuntimeName);
    std::vector<std::string>& lines = section.lines;
    obstacle = {false, ""};
    runtime = {SystemRuntimeKind::NoRuntime, L"", "", {}};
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
    runtime.file = file;

    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        runtime.kind = SystemRuntimeKind::NotThere;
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
                    machineDescription(dll.machine).c_str());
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
        runtime.kind = SystemRuntimeKind::ThisLibrary;
        addLine(lines, "  It is a copy of this library, not the real runtime: %s.", identity.how.c_str());
        return stop("the system folder's " + std::string(SystemRuntimeName) +
                    " is a copy of this library, not the real 3dfx Glide 2.x runtime; put the real one back there");
    }
    addLine(lines, "  It is not a copy of this library.");
    if (dll.kind == DllFileKind::Dll32) {
        runtime.kind = SystemRuntimeKind::Runtime;
        runtime.name = dll.version.found ? dllName(dll.version) : "one without version information";
        // Which runtime it is: the first thing to know when the game does not
        // look right. A program in its place is no runtime at all.
        const std::vector<std::string> version = runtimeVersionLines(dll.version);
        lines.insert(lines.end(), version.begin(), version.end());
    }
    runtime.missing = addEntryPoints(lines, dll.exportNames, rasterizer);
    return section;
}
