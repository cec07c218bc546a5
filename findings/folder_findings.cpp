// All the findings of the current directory, and the verdict the player
// reads last: would Glide2x.dll attach, and if not, which box would show.
#include "findings/folder_findings.h"

#include <windows.h>

#include "findings/current_directory.h"
#include "findings/rasterizer_imports.h"
#include "findings/sections.h"
#include "findings/text.h"

namespace {

const char RuntimeFailureBox[] = "Unable to load old DLL";
const char LogFailureBox[] = "Unable to open logging output file";

// One thing between the player and a start, in the order the player meets
// them: the game loads the folder's Glide2x.dll, which loads the runtime
// before it creates the log.
struct Stage {
    Obstacle obstacle;
    const char* box;    // the message box it brings, or null
    const char* fixed;  // "With <fixed> fixed, ..."
};

// The yes, and what the missing entry points mean for it.
std::string attachesLine(const MissingEntryPoints& missing, MissingEntryPointsEffect& effect) {
    effect = MissingEntryPointsEffect::None;
    const std::vector<const char*>& called = missing.called;
    if (!called.empty()) {
        effect = MissingEntryPointsEffect::PartsWillNotWork;
        if (called.size() <= 3) {
            return formatted("Glide2x.dll would attach: yes, but the runtime lacks %s, which the game's rasterizer "
                             "calls, so %s of the game will not work",
                             listedNames(called).c_str(), called.size() == 1 ? "that part" : "those parts");
        }
        return formatted("Glide2x.dll would attach: yes, but the runtime lacks %lu entry points that the game's "
                         "rasterizer calls, so those parts of the game will not work (they are listed under the "
                         "runtime)",
                         static_cast<unsigned long>(called.size()));
    }
    if (!missing.unknown.empty()) {
        effect = MissingEntryPointsEffect::MayNotShow;
        const unsigned long count = static_cast<unsigned long>(missing.unknown.size());
        return formatted("Glide2x.dll would attach: yes, but the runtime lacks %lu entry point%s, so the game may not "
                         "show (they are listed under the runtime)",
                         count, count == 1 ? "" : "s");
    }
    return "Glide2x.dll would attach: yes";
}

}  // namespace

FolderFindings findFolderFindings() {
    FolderFindings found;
    found.access = findGameFileAccess();
    found.folder = utf8(found.access.folder);
    const RasterizerImports rasterizer = readRasterizerImports(fileInFolder(found.access.folder, L"rast3dfx.dll"));
    RuntimeFindings runtime;
    GameFolderLibrary library;
    found.runtime = runtimeSection(rasterizer, found.runtimeObstacle, runtime);
    found.gameFolder = gameFolderSection(found.access, runtime, found.gameFolderObstacle, library);
    found.settings = settingsSection(findSettings(found.access));
    found.log = logSection(found.access, found.logObstacle);

    std::vector<Stage> stages = {{found.gameFolderObstacle, nullptr, "this folder's Glide2x.dll"},
                                 {found.runtimeObstacle, RuntimeFailureBox, "the runtime"},
                                 {found.logObstacle, LogFailureBox, "the log"}};
    if (library == GameFolderLibrary::NotThere && runtime.kind == SystemRuntimeKind::ThisLibrary) {
        // The game then loads the system folder's copy of this library
        // itself, which finds no runtime to load: that box comes first, and
        // one fix ends both.
        stages[0] = {{true, "there is no Glide2x.dll in this folder, so the game would load the system folder's "
                            "Glide2x.dll, which is a copy of this library, not the real 3dfx Glide 2.x runtime; put "
                            "the real one back there and extract all files of the release here"},
                     RuntimeFailureBox,
                     "the runtime and this folder's Glide2x.dll"};
        stages[1].obstacle.found = false;
    } else if (library == GameFolderLibrary::NotThere && runtime.kind == SystemRuntimeKind::NotThere) {
        // No Glide2x.dll anywhere: Windows cannot load the rasterizer, which
        // imports it, and no box of the library's comes first.
        stages[0].obstacle.reason =
            "there is no Glide2x.dll in this folder nor in the system folder, so the game finds no Glide "
            "runtime at all and cannot load its rasterizer; extract all files of the release here";
    } else if (library == GameFolderLibrary::AnotherRuntime) {
        // Its advice puts a runtime into the system folder, or keeps the
        // one there.
        stages[1].obstacle.found = false;
    }

    if (runtime.kind == SystemRuntimeKind::NotThere && library != GameFolderLibrary::AnotherRuntime) {
        // A store's release, or a player, may have put a runtime next to the
        // game's .exe, where the release's Glide2x.dll took its place.
        addLine(found.verdict, "If a Glide runtime was next to the game's .exe before you extracted this release, the "
                "release's Glide2x.dll has replaced it: install that runtime into the system folder again. A "
                "store's \"verify files\" puts it back next to the game's .exe, replacing this library: then move "
                "it into the system folder and extract this release again.");
    }
    const Stage* first = nullptr;
    for (const Stage& stage : stages) {
        if (!stage.obstacle.found) continue;
        if (first == nullptr) {
            first = &stage;
        } else if (stage.box != nullptr) {
            addLine(found.verdict, "With %s fixed, the game would still show \"%s\", because %s.", first->fixed,
                    stage.box, stage.obstacle.reason.c_str());
        }
    }
    found.wouldAttach = first == nullptr;
    found.missingEntryPoints = MissingEntryPointsEffect::None;
    if (found.wouldAttach) {
        found.verdict.push_back(attachesLine(runtime.missing, found.missingEntryPoints));
    } else if (first->box == nullptr) {
        addLine(found.verdict, "Glide2x.dll would attach: no: %s.", first->obstacle.reason.c_str());
    } else {
        addLine(found.verdict, "Glide2x.dll would attach: no: the game would show \"%s\", because %s.", first->box,
                first->obstacle.reason.c_str());
    }
    return found;
}
