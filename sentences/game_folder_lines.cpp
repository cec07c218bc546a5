// The game's folder part of the findings: the Glide2x.dll the game would load
// from there (it looks next to its .exe first, so this library must be that
// file), its rasterizer, and whether Windows virtualizes the folder.
#include <windows.h>

#include <string>
#include <vector>

#include "file_reading/dll_file.h"
#include "file_reading/library_identity.h"
#include "file_reading/runtime_version.h"
#include "sentences/game_folder_lines.h"
#include "sentences/runtime_lines.h"
#include "sentences/virtual_store_lines.h"
#include "strings/utf.h"
#include "texts/translated_text.h"
#include "windows_queries/current_directory.h"
#include "windows_queries/system_folder.h"

namespace {

const char LibraryName[] = "Glide2x.dll";
const char RasterizerName[] = "rast3dfx.dll";

std::wstring inFolder(const GameFileAccess& access, const char* name) {
    return fileInFolder(access.folder, utf16(name));
}

// The system folder, named as Explorer shows it: empty when Windows does not
// say.
std::string systemFolderText() {
    const SystemFolder folder = playersSystemFolder();
    if (folder.path.empty() || !folder.isWow64) return utf8(folder.path);
    return translated(IDS_FIND_SYSTEM_FOLDER_WOW64, {utf8(folder.path)});
}

bool sameBytes(const std::wstring& one, const std::wstring& other) {
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    return readFileBytes(one, first) && readFileBytes(other, second) && first == second;
}

// The name of a runtime in a line: its product and version, or that it has
// no version information.
std::string runtimeName(const VersionInfo& version) {
    return version.found ? dllName(version) : translated(IDS_FIND_RUNTIME_UNVERSIONED);
}

// What to do with another runtime's Glide2x.dll in the game's folder: it
// belongs in Glide2x-runtime\ here, where it needs no administrator rights and
// changes no other game, unless the same file is where the library would
// find it already.
std::string anotherRuntimeAdvice(const std::wstring& path, const RuntimeFindings& runtime) {
    if (runtime.beside) {
        switch (runtime.kind) {
            case RuntimeKind::Runtime:
                if (sameBytes(path, runtime.file)) return translated(IDS_FIND_ADVICE_SAME_FILE_BESIDE);
                return translated(IDS_FIND_ADVICE_OTHER_BESIDE, {runtimeName(runtime.version)});
            case RuntimeKind::ThisLibrary:
                return translated(IDS_FIND_ADVICE_COPY_BESIDE);
            case RuntimeKind::NotThere:
            case RuntimeKind::NoRuntime:
                break;
        }
        return translated(IDS_FIND_ADVICE_MOVE_BESIDE);
    }
    if (runtime.systemKind == RuntimeKind::Runtime) {
        if (sameBytes(path, runtime.systemFile)) {
            const std::string systemFolder = systemFolderText();
            return translated(systemFolder.empty() ? IDS_FIND_ADVICE_SAME_FILE_SOMEWHERE
                                                   : IDS_FIND_ADVICE_SAME_FILE_THERE,
                              {systemFolder});
        }
        return translated(IDS_FIND_ADVICE_OTHER_SYSTEM_MOVE_BESIDE, {runtimeName(runtime.systemVersion)});
    }
    return translated(IDS_FIND_ADVICE_MOVE_BESIDE);
}

// An obstacle whose reason is one message without inserts.
Obstacle obstacleOf(UINT reason) {
    return obstacleBecause([reason] { return translated(reason); });
}

void addLibrary(FindingsSection& section, const GameFileAccess& access, const RuntimeFindings& runtime,
                Obstacle& obstacle, GameFolderLibrary& library) {
    const std::wstring path = inFolder(access, LibraryName);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    library = GameFolderLibrary::Unusable;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        section.lines.push_back(translated(IDS_FIND_LIBRARY_IS_FOLDER));
        obstacle = obstacleOf(IDS_FIND_REASON_LIBRARY_IS_FOLDER);
        return;
    }
    const DllFile dll = readDllFile(path);
    if (dll.kind == DllFileKind::Unreadable &&
        (dll.readError == ERROR_FILE_NOT_FOUND || dll.readError == ERROR_PATH_NOT_FOUND)) {
        library = GameFolderLibrary::NotThere;
        section.lines.push_back(translated(IDS_FIND_LIBRARY_NOT_THERE));
        obstacle = obstacleOf(IDS_FIND_REASON_LIBRARY_NOT_THERE);
        return;
    }
    if (dll.kind == DllFileKind::Dll32 && identifyLibrary(dll.version).isThisLibrary) {
        library = GameFolderLibrary::ThisLibrary;
        section.lines.push_back(translated(IDS_FIND_LIBRARY_THIS, {dll.version.fileVersionText}));
        return;
    }
    switch (dll.kind) {
        case DllFileKind::Unreadable:
            section.lines.push_back(translated(IDS_FIND_LIBRARY_UNREADABLE, {std::to_string(dll.readError)}));
            obstacle = obstacleOf(IDS_FIND_REASON_LIBRARY_UNREADABLE);
            return;
        case DllFileKind::NotPeFile:
            section.lines.push_back(translated(IDS_FIND_LIBRARY_NOT_PE));
            obstacle = obstacleOf(IDS_FIND_REASON_LIBRARY_NOT_PE);
            return;
        case DllFileKind::OtherMachine:
            section.lines.push_back(translated(IDS_FIND_LIBRARY_OTHER_MACHINE, {machineDescription(dll.machine)}));
            obstacle = obstacleOf(IDS_FIND_REASON_LIBRARY_OTHER_MACHINE);
            return;
        case DllFileKind::NotDll:
            section.lines.push_back(translated(IDS_FIND_LIBRARY_PROGRAM));
            obstacle = obstacleOf(IDS_FIND_REASON_LIBRARY_PROGRAM);
            return;
        case DllFileKind::Dll32:
            break;
    }
    // Another Glide runtime, most often one for modern cards whose guide
    // says to copy it next to the game's .exe: the game loads it, and this
    // library never runs.
    library = GameFolderLibrary::AnotherRuntime;
    section.lines.push_back(translated(IDS_FIND_LIBRARY_OTHER_RUNTIME, {dllName(dll.version)}));
    obstacle = obstacleBecause([&path, &runtime] {
        return translated(IDS_FIND_REASON_LIBRARY_OTHER_RUNTIME, {anotherRuntimeAdvice(path, runtime)});
    });
}

}  // namespace

FindingsSection gameFolderSection(const GameFileAccess& access, const RuntimeFindings& runtime, Obstacle& obstacle,
                                  GameFolderLibrary& library) {
    FindingsSection section;
    section.heading = translated(IDS_FIND_GAME_FOLDER_HEADING);
    obstacle = {false, "", ""};
    addLibrary(section, access, runtime, obstacle, library);

    const DWORD attributes = GetFileAttributesW(inFolder(access, RasterizerName).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        section.lines.push_back(translated(IDS_FIND_RASTERIZER_THERE));
    } else {
        section.lines.push_back(translated(IDS_FIND_RASTERIZER_NOT_THERE));
    }

    addVirtualStoreLines(section.lines, access);
    return section;
}
