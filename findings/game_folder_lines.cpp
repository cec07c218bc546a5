// The game's folder part of the findings: the Glide2x.dll the game would load
// from there (it looks next to its .exe first, so this library must be that
// file), its rasterizer, and whether Windows virtualizes the folder.
#include <windows.h>

#include <string>
#include <vector>

#include "findings/current_directory.h"
#include "findings/dll_file.h"
#include "findings/library_identity.h"
#include "findings/runtime_version.h"
#include "findings/sections.h"
#include "findings/system_folder.h"
#include "findings/text.h"

namespace {

const char LibraryName[] = "Glide2x.dll";
const char RasterizerName[] = "rast3dfx.dll";

// Both files are looked up through a wide path, so a folder name outside the ANSI code page
// reaches the W functions unchanged.
std::wstring inFolder(const GameFileAccess& access, const char* name) { return fileInFolder(access.folder, utf16(name)); }

// Where another runtime's Glide2x.dll belongs, named as Explorer shows it.
std::string systemFolderText() {
    const SystemFolder folder = playersSystemFolder();
    // Without a path the phrase still fits into the advice sentences, just without the
    // parentheses.
    if (folder.path.empty()) return "the system folder";
    std::string text = "the system folder (" + utf8(folder.path);
    // For C:\Windows\SysWOW64 with isWow64 set, the result reads "the system folder
    // (C:\Windows\SysWOW64, the system folder of 32-bit programs on 64-bit Windows)".
    if (folder.isWow64) text += ", the system folder of 32-bit programs on 64-bit Windows";
    return text + ")";
}

bool sameBytes(const std::wstring& one, const std::wstring& other) {
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    // A file that cannot be read makes the answer false, so "could not compare" counts as
    // "different" and the player is never told to delete a file on the strength of a failed read.
    return readFileBytes(one, first) && readFileBytes(other, second) && first == second;
}

// What to do with another runtime's Glide2x.dll in the game's folder, as fits
// what the system folder already holds: it belongs there, unless the same
// file is there already.
std::string anotherRuntimeAdvice(const std::wstring& path, const RuntimeFindings& runtime) {
    // The answers are lower-case clauses without a full stop, because addLibrary puts them after a
    // semicolon in the obstacle's reason.
    const std::string extract = "extract all files of the release here";
    const std::string systemFolder = systemFolderText();
    // The kind comes from runtimeSection, so that section has to be built before this one;
    // runtime.file is sure to name a runtime only when the kind is Runtime.
    switch (runtime.kind) {
        case SystemRuntimeKind::Runtime: {
            if (sameBytes(path, runtime.file)) {
                return formatted("%s already holds the same file, so delete this one and %s", systemFolder.c_str(),
                                 extract.c_str());
            }
            return formatted("%s holds another runtime, %s: to have the game use this one, move it there in its "
                             "place, or else delete this one; then %s",
                             systemFolder.c_str(), runtime.name.c_str(), extract.c_str());
        }
        case SystemRuntimeKind::ThisLibrary:
            return formatted("move it into %s, in place of the copy of this library there, and %s",
                             systemFolder.c_str(), extract.c_str());
        case SystemRuntimeKind::NotThere:
        // runtimeSection starts with NoRuntime and keeps it when the file there is unreadable, no
        // PE file, for another machine or a program, so there is no runtime to weigh against this
        // one and the plain advice below applies.
        case SystemRuntimeKind::NoRuntime:
            break;
    }
    return formatted("move it into %s and %s", systemFolder.c_str(), extract.c_str());
}

// Works from the most basic failure to the most specific: a folder, no file, this library, an
// unusable file, and last another runtime. Each outcome adds its line and sets library; each but
// "this library" also sets obstacle.
void addLibrary(FindingsSection& section, const GameFileAccess& access, const RuntimeFindings& runtime,
                Obstacle& obstacle, GameFolderLibrary& library) {
    const std::string extract = "extract all files of the release here";
    const std::wstring path = inFolder(access, LibraryName);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // The folder case and the four failing kinds in the switch return with this value; the other
    // outcomes overwrite it.
    library = GameFolderLibrary::Unusable;
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would
    // pass for a folder.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        addLine(section.lines, "  %s: there, but it is a folder", LibraryName);
        obstacle = {true, formatted("this folder's %s is a folder, which the game cannot load; move it away and %s",
                                    LibraryName, extract.c_str())};
        return;
    }
    const DllFile dll = readDllFile(path);
    // Only these two errors mean that the file is absent. Any other, such as ERROR_ACCESS_DENIED
    // (5), goes on to the switch and is shown there by its number.
    if (dll.kind == DllFileKind::Unreadable && (dll.readError == ERROR_FILE_NOT_FOUND ||
                                                dll.readError == ERROR_PATH_NOT_FOUND)) {
        library = GameFolderLibrary::NotThere;
        addLine(section.lines, "  %s: not there", LibraryName);
        obstacle = {true, formatted("there is no %s in this folder, so the game would load the runtime in the "
                                    "system folder directly, and none of these settings would apply; %s",
                                    LibraryName, extract.c_str())};
        return;
    }
    // This has to come before the switch, after which a Dll32 is taken for another runtime. The
    // obstacle stays as the caller cleared it.
    if (dll.kind == DllFileKind::Dll32 && identifyLibrary(dll.version).isThisLibrary) {
        library = GameFolderLibrary::ThisLibrary;
        addLine(section.lines, "  %s: this library, version %s", LibraryName, dll.version.fileVersionText.c_str());
        return;
    }
    switch (dll.kind) {
        case DllFileKind::Unreadable:
            addLine(section.lines, "  %s: there, but it could not be read (Windows error %lu)", LibraryName,
                    dll.readError);
            obstacle = {true, formatted("this folder's %s could not be read; %s", LibraryName, extract.c_str())};
            return;
        case DllFileKind::NotPeFile:
            addLine(section.lines, "  %s: there, but it is not a Windows DLL at all", LibraryName);
            obstacle = {true, formatted("this folder's %s is not a Windows DLL, so the game cannot load it; %s",
                                        LibraryName, extract.c_str())};
            return;
        case DllFileKind::OtherMachine:
            addLine(section.lines, "  %s: there, but it is %s, not this library", LibraryName,
                    machineDescription(dll.machine).c_str());
            obstacle = {true, formatted("this folder's %s is not a 32-bit DLL, so the game cannot load it; %s",
                                        LibraryName, extract.c_str())};
            return;
        case DllFileKind::NotDll:
            addLine(section.lines, "  %s: there, but it is a program, not this library", LibraryName);
            obstacle = {true, formatted("this folder's %s is a program, not this library; %s", LibraryName,
                                        extract.c_str())};
            return;
        // What gets here is a 32-bit DLL that identifyLibrary did not recognise, which includes
        // one without any version information.
        case DllFileKind::Dll32:
            break;
    }
    // Another Glide runtime, most often one for modern cards whose guide
    // says to copy it next to the game's .exe: the game loads it, and this
    // library never runs.
    library = GameFolderLibrary::AnotherRuntime;
    addLine(section.lines, "  %s: another runtime, not this library: %s", LibraryName, dllName(dll.version).c_str());
    obstacle = {true, formatted("this folder's %s is another Glide runtime, not this library, so the game would "
                                "load it directly, and none of these settings would apply; %s",
                                LibraryName, anotherRuntimeAdvice(path, runtime).c_str())};
}

}  // namespace

FindingsSection gameFolderSection(const GameFileAccess& access, const RuntimeFindings& runtime, Obstacle& obstacle,
                                  GameFolderLibrary& library) {
    FindingsSection section;
    section.heading = "The game's folder:";
    // Cleared first because addLibrary leaves it alone when it finds this library; an obstacle
    // from an earlier call would otherwise survive.
    obstacle = {false, ""};
    addLibrary(section, access, runtime, obstacle, library);

    const DWORD attributes = GetFileAttributesW(inFolder(access, RasterizerName).c_str());
    // A folder of that name counts as not there. Either way this adds only a line and no obstacle,
    // since a missing rasterizer is a hint about the wrong folder and not proof of it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        addLine(section.lines, "  %s: there, the game's rasterizer", RasterizerName);
    } else {
        addLine(section.lines,
                "  %s: not there, so this may not be the game's folder (unless the game keeps its rasterizer "
                "elsewhere): run this where the game's .exe is",
                RasterizerName);
    }

    addVirtualStoreLines(section.lines, access);
    return section;
}
