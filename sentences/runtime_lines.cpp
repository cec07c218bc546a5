// The runtime part of the findings: the Glide2x.dll in Glide2x-runtime\ of
// the game's folder, or else the one in the system folder, found the way the
// library finds them and read from disk, never loaded.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "driver/entry_point_table.h"
#include "file_reading/dll_file.h"
#include "file_reading/library_identity.h"
#include "file_reading/rasterizer_imports.h"
#include "file_reading/runtime_version.h"
#include "platform/paths.h"
#include "sentences/lines.h"
#include "sentences/runtime_lines.h"
#include "strings/utf.h"
#include "texts/translated_text.h"
#include "windows_queries/current_directory.h"
#include "windows_queries/system_folder.h"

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
    lines.push_back(
        translatedCount(IDS_FIND_HAS_SOME_ENTRY_POINTS, missingCount,
                        {std::to_string(count - missingCount), std::to_string(count), std::to_string(missingCount)}));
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

// The reasons a Glide2x.dll in one place gives for stopping the game, and
// the advice each of them ends with, if any.
struct PlaceReasons {
    UINT isFolder, unreadable, notPe, otherMachine, isCopy;
    UINT advice = 0;  // 0: none
};

const PlaceReasons SystemFolderReasons = {IDS_FIND_REASON_RUNTIME_IS_FOLDER, IDS_FIND_REASON_RUNTIME_UNREADABLE,
                                          IDS_FIND_REASON_RUNTIME_NOT_PE, IDS_FIND_REASON_RUNTIME_OTHER_MACHINE,
                                          IDS_FIND_REASON_RUNTIME_IS_COPY};
// While it is there the library looks nowhere else, which each says.
const PlaceReasons BesideReasons = {IDS_FIND_REASON_BESIDE_IS_FOLDER, IDS_FIND_REASON_BESIDE_UNREADABLE,
                                    IDS_FIND_REASON_BESIDE_NOT_PE, IDS_FIND_REASON_BESIDE_OTHER_MACHINE,
                                    IDS_FIND_REASON_BESIDE_IS_COPY};

// Their advice offers the system folder's runtime only where it holds one
// the game could use: without one, removing the folder brings the same box.
PlaceReasons besideReasons(RuntimeKind systemKind) {
    PlaceReasons reasons = BesideReasons;
    reasons.advice = systemKind == RuntimeKind::Runtime ? IDS_FIND_ADVICE_FIX_BESIDE_OR_USE_SYSTEM
                                                        : IDS_FIND_ADVICE_FIX_BESIDE_NONE_IN_SYSTEM;
    return reasons;
}

Obstacle obstacleOf(UINT reason, const std::string& insert = std::string()) {
    return obstacleBecause([reason, &insert] { return translated(reason, {insert}); });
}

// A place's reason, its advice put in, both in the language being made.
Obstacle placeObstacle(UINT reason, const PlaceReasons& reasons) {
    if (reasons.advice == 0) return obstacleOf(reason);
    const UINT advice = reasons.advice;
    return obstacleBecause([reason, advice] { return translated(reason, {translated(advice)}); });
}

// What the Glide2x.dll at `file`, which exists, is, in lines under the
// place's own; the dll's exports are left for the entry points' lines.
RuntimeKind describeRuntimeFile(const std::wstring& file, const PlaceReasons& reasons, std::vector<std::string>& lines,
                                Obstacle& obstacle, DllFile& dll) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        lines.push_back(translated(IDS_FIND_RUNTIME_IS_FOLDER));
        obstacle = placeObstacle(reasons.isFolder, reasons);
        return RuntimeKind::NoRuntime;
    }
    dll = readDllFile(file);
    switch (dll.kind) {
        case DllFileKind::Unreadable:
            lines.push_back(translated(IDS_FIND_RUNTIME_UNREADABLE, {std::to_string(dll.readError)}));
            obstacle = placeObstacle(reasons.unreadable, reasons);
            return RuntimeKind::NoRuntime;
        case DllFileKind::NotPeFile:
            lines.push_back(translated(IDS_FIND_RUNTIME_NOT_PE));
            obstacle = placeObstacle(reasons.notPe, reasons);
            return RuntimeKind::NoRuntime;
        case DllFileKind::OtherMachine:
            lines.push_back(translated(IDS_FIND_RUNTIME_OTHER_MACHINE, {machineDescription(dll.machine)}));
            obstacle = placeObstacle(reasons.otherMachine, reasons);
            return RuntimeKind::NoRuntime;
        case DllFileKind::NotDll:
            // Windows loads a program like a DLL, without starting it: the
            // library would attach, and find none of its entry points.
            lines.push_back(translated(IDS_FIND_RUNTIME_PROGRAM));
            break;
        case DllFileKind::Dll32:
            lines.push_back(translated(IDS_FIND_RUNTIME_DLL));
            break;
    }

    // A copy of this library in the runtime's place would load itself as its
    // own runtime, and it refuses to.
    const LibraryIdentity identity = identifyLibrary(dll.version);
    if (identity.isThisLibrary) {
        lines.push_back(translated(IDS_FIND_RUNTIME_IS_COPY, {identity.how}));
        obstacle = placeObstacle(reasons.isCopy, reasons);
        return RuntimeKind::ThisLibrary;
    }
    lines.push_back(translated(IDS_FIND_RUNTIME_NOT_COPY));
    if (dll.kind != DllFileKind::Dll32) return RuntimeKind::NoRuntime;
    // Which runtime it is: the first thing to know when the game does not
    // look right. A program in its place is no runtime at all.
    const std::vector<std::string> version = runtimeVersionLines(dll.version);
    lines.insert(lines.end(), version.begin(), version.end());
    return RuntimeKind::Runtime;
}

// The system folder's Glide2x.dll, found the way the library finds it. Its
// lines go under `lines`; `dll` is read where it is there.
RuntimeKind systemFolderRuntime(std::vector<std::string>& lines, Obstacle& obstacle, std::wstring& file, DllFile& dll) {
    const SystemFolder folder = playersSystemFolder();
    addSystemFolderLines(lines, folder);
    // The library's own rule for building the runtime's path.
    char libraryPath[PathBufferLength];
    if (!systemDirectoryFilePath(libraryPath, SystemRuntimeName)) {
        lines.push_back(translated(IDS_FIND_SYSTEM_PATH_TOO_LONG,
                                   {std::to_string(folder.path.size()), std::to_string(LongestRuntimeDirectory)}));
        obstacle = obstacleOf(IDS_FIND_REASON_SYSTEM_PATH_TOO_LONG);
        return RuntimeKind::NoRuntime;
    }
    file = folder.path + L"\\" + utf16(SystemRuntimeName);
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
        lines.push_back(translated(IDS_FIND_RUNTIME_NOT_THERE));
        obstacle = obstacleOf(IDS_FIND_REASON_NO_RUNTIME_ANYWHERE, utf8(folder.path));
        return RuntimeKind::NotThere;
    }
    return describeRuntimeFile(file, SystemFolderReasons, lines, obstacle, dll);
}

// Glide2x-runtime\Glide2x.dll of the game's folder, by the library's own
// rules: its path where the library can build it and something of that name
// is there, else empty.
std::wstring besideRuntimeFile(const std::wstring& gameFolder) {
    wchar_t path[PathBufferLength];
    if (gameFolder.empty() || gameFolder.size() >= PathBufferLength) return L"";
    size_t length = gameFolder.copy(path, PathBufferLength - 1);
    if (path[length - 1] == L'\\') --length;  // a drive's root
    path[length] = 0;
    if (!appendFileNameToDirectory(path, BesideRuntimePathW)) return L"";
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return L"";
    }
    return path;
}

}  // namespace

FindingsSection runtimeSection(const std::wstring& gameFolder, const RasterizerImports& rasterizer, Obstacle& obstacle,
                               RuntimeFindings& runtime) {
    FindingsSection section;
    std::vector<std::string>& lines = section.lines;
    obstacle = {false, "", ""};
    runtime = {RuntimeKind::NoRuntime,     false, L"", readVersionInfo(nullptr, 0), {}, RuntimeKind::NoRuntime, L"",
               readVersionInfo(nullptr, 0)};
    DllFile dll = {DllFileKind::Unreadable, 0, 0, {}, readVersionInfo(nullptr, 0), {}, false};

    const std::wstring beside = besideRuntimeFile(gameFolder);
    if (!beside.empty()) {
        // The library loads this one and looks nowhere else.
        section.heading = translated(IDS_FIND_RUNTIME_HEADING_BESIDE);
        runtime.beside = true;
        runtime.file = beside;
        lines.push_back(
            translated(IDS_FIND_RUNTIME_FOLDER_LINE, {utf8(fileInFolder(gameFolder, BesideRuntimeFolderW))}));
        std::vector<std::string> systemLines;
        Obstacle systemObstacle;
        DllFile systemDll = {DllFileKind::Unreadable, 0, 0, {}, readVersionInfo(nullptr, 0), {}, false};
        runtime.systemKind = systemFolderRuntime(systemLines, systemObstacle, runtime.systemFile, systemDll);
        runtime.systemVersion = systemDll.version;
        runtime.kind = describeRuntimeFile(beside, besideReasons(runtime.systemKind), lines, obstacle, dll);
    } else {
        section.heading = translated(IDS_FIND_RUNTIME_HEADING);
        runtime.kind = systemFolderRuntime(lines, obstacle, runtime.file, dll);
        runtime.systemKind = runtime.kind;
        runtime.systemFile = runtime.file;
        runtime.systemVersion = dll.version;
    }
    if (runtime.kind == RuntimeKind::Runtime) runtime.version = dll.version;
    const bool readable = dll.kind == DllFileKind::Dll32 || dll.kind == DllFileKind::NotDll;
    if (readable && runtime.kind != RuntimeKind::ThisLibrary) {
        runtime.missing = addEntryPoints(lines, dll.exportNames, rasterizer);
    }
    // Last, so that no line about this one's entry points follows it.
    if (runtime.beside && runtime.systemKind != RuntimeKind::NotThere) {
        lines.push_back(translated(IDS_FIND_SYSTEM_RUNTIME_NOT_USED));
    }
    return section;
}
