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
#include "findings/translated_text.h"
#include "platform/paths.h"

namespace {

const char SystemRuntimeName[] = "Glide2x.dll";

// The longest system directory for which the library can build its path.
const size_t LongestRuntimeDirectory = PathBufferLength - 1 - 1 - (sizeof SystemRuntimeName - 1);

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
        lines.push_back(translated(IDS_FIND_HAS_ALL_ENTRY_POINTS, {std::to_string(count)}));
        return missing;
    }
    const unsigned long missingCount = static_cast<unsigned long>(lacking);
    lines.push_back(translatedCount(IDS_FIND_HAS_SOME_ENTRY_POINTS, missingCount,
                                    {std::to_string(count - missingCount), std::to_string(count),
                                     std::to_string(missingCount)}));
    // Each list under the line that says what its names' lack means.
    const struct {
        const std::vector<const char*>& names;
        UINT meaning;
    } lists[] = {{missing.called, IDS_FIND_RASTERIZER_CALLS},
                 {missing.notCalled, IDS_FIND_RASTERIZER_DOES_NOT_CALL},
                 {missing.unknown, IDS_FIND_STILL_ATTACHES}};
    for (const auto& list : lists) {
        if (list.names.empty()) continue;
        const unsigned long listed = static_cast<unsigned long>(list.names.size());
        lines.push_back(translatedCount(list.meaning, listed, {std::to_string(listed)}));
        addNames(lines, list.names);
    }
    if (!missing.notExported.empty()) {
        lines.push_back(translatedCount(IDS_FIND_NOT_EXPORTED, static_cast<unsigned long>(missing.notExported.size()),
                                        {listedNames(missing.notExported)}));
    }
    return missing;
}

// The path on a line of its own, and on 64-bit Windows what it is on the
// next: a path runs to the end of its line, so nothing may follow it there.
void addSystemFolderLines(std::vector<std::string>& lines, const SystemFolder& folder) {
    lines.push_back(translated(IDS_FIND_SYSTEM_FOLDER_LINE, {utf8(folder.path)}));
    if (folder.isWow64) lines.push_back(translated(IDS_FIND_SYSTEM_FOLDER_WOW64_NOTE));
}

}  // namespace

FindingsSection runtimeSection(const RasterizerImports& rasterizer, Obstacle& obstacle, RuntimeFindings& runtime) {
    FindingsSection section;
    section.heading = translated(IDS_FIND_RUNTIME_HEADING);
    std::vector<std::string>& lines = section.lines;
    obstacle = {false, "", ""};
    runtime = {SystemRuntimeKind::NoRuntime, L"", readVersionInfo(nullptr, 0), {}};
    auto stop = [&obstacle, &section](UINT reason, const std::string& insert = std::string()) {
        obstacle = obstacleBecause([reason, &insert] { return translated(reason, {insert}); });
        return section;
    };

    const SystemFolder folder = playersSystemFolder();
    addSystemFolderLines(lines, folder);
    // The library's own rule for building the runtime's path.
    char libraryPath[PathBufferLength];
    if (!systemDirectoryFilePath(libraryPath, SystemRuntimeName)) {
        lines.push_back(translated(IDS_FIND_SYSTEM_PATH_TOO_LONG,
                                   {std::to_string(folder.path.size()), std::to_string(LongestRuntimeDirectory)}));
        return stop(IDS_FIND_REASON_SYSTEM_PATH_TOO_LONG);
    }
    const std::wstring file = folder.path + L"\\" + utf16(SystemRuntimeName);
    const std::string directory = utf8(folder.path);
    runtime.file = file;

    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        runtime.kind = SystemRuntimeKind::NotThere;
        lines.push_back(translated(IDS_FIND_RUNTIME_NOT_THERE));
        return stop(IDS_FIND_REASON_RUNTIME_NOT_THERE, directory);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        lines.push_back(translated(IDS_FIND_RUNTIME_IS_FOLDER));
        return stop(IDS_FIND_REASON_RUNTIME_IS_FOLDER);
    }

    const DllFile dll = readDllFile(file);
    switch (dll.kind) {
        case DllFileKind::Unreadable:
            lines.push_back(translated(IDS_FIND_RUNTIME_UNREADABLE, {std::to_string(dll.readError)}));
            return stop(IDS_FIND_REASON_RUNTIME_UNREADABLE);
        case DllFileKind::NotPeFile:
            lines.push_back(translated(IDS_FIND_RUNTIME_NOT_PE));
            return stop(IDS_FIND_REASON_RUNTIME_NOT_PE);
        case DllFileKind::OtherMachine:
            lines.push_back(translated(IDS_FIND_RUNTIME_OTHER_MACHINE, {machineDescription(dll.machine)}));
            return stop(IDS_FIND_REASON_RUNTIME_OTHER_MACHINE);
        case DllFileKind::NotDll:
            // Windows loads a program like a DLL, without starting it: the
            // library would attach, and find none of its entry points.
            lines.push_back(translated(IDS_FIND_RUNTIME_PROGRAM));
            break;
        case DllFileKind::Dll32:
            lines.push_back(translated(IDS_FIND_RUNTIME_DLL));
            break;
    }

    // A copy of this library in the system folder would load itself as its
    // own runtime, and it refuses to.
    const LibraryIdentity identity = identifyLibrary(dll.version);
    if (identity.isThisLibrary) {
        runtime.kind = SystemRuntimeKind::ThisLibrary;
        lines.push_back(translated(IDS_FIND_RUNTIME_IS_COPY, {identity.how}));
        return stop(IDS_FIND_REASON_RUNTIME_IS_COPY);
    }
    lines.push_back(translated(IDS_FIND_RUNTIME_NOT_COPY));
    if (dll.kind == DllFileKind::Dll32) {
        runtime.kind = SystemRuntimeKind::Runtime;
        runtime.version = dll.version;
        // Which runtime it is: the first thing to know when the game does not
        // look right. A program in its place is no runtime at all.
        const std::vector<std::string> version = runtimeVersionLines(dll.version);
        lines.insert(lines.end(), version.begin(), version.end());
    }
    runtime.missing = addEntryPoints(lines, dll.exportNames, rasterizer);
    return section;
}
