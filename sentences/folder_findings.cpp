// All the findings of the current directory, and the verdict the player
// reads last: would Glide2x.dll attach, and if not, which box would show.
#include "sentences/folder_findings.h"

#include <windows.h>

#include "file_reading/rasterizer_imports.h"
#include "sentences/game_folder_lines.h"
#include "sentences/lines.h"
#include "sentences/log_lines.h"
#include "sentences/runtime_lines.h"
#include "sentences/settings_lines.h"
#include "strings/utf.h"
#include "texts/translated_text.h"
#include "windows_queries/current_directory.h"

namespace {

const char RuntimeFailureBox[] = "Unable to load old DLL";
const char LogFailureBox[] = "Unable to open logging output file";

// One thing between the player and a start, in the order the player meets
// them: the game loads the folder's Glide2x.dll, which loads the runtime
// before it creates the log.
struct Stage {
    Obstacle obstacle;
    const char* box;  // the message box it brings, or null
    UINT stillAfter;  // "With <this> fixed, the game would still show ..."
};

// The yes, and what the missing entry points mean for it.
std::string attachesLine(const MissingEntryPoints& missing, MissingEntryPointsEffect& effect) {
    effect = MissingEntryPointsEffect::None;
    const std::vector<const char*>& called = missing.called;
    if (!called.empty()) {
        effect = MissingEntryPointsEffect::PartsWillNotWork;
        const unsigned long count = static_cast<unsigned long>(called.size());
        if (called.size() <= 3) return translatedCount(IDS_FIND_ATTACH_YES_LACKS_CALLED, count, {listedNames(called)});
        return translatedCount(IDS_FIND_ATTACH_YES_LACKS_MANY_CALLED, count, {std::to_string(count)});
    }
    if (!missing.unknown.empty()) {
        effect = MissingEntryPointsEffect::MayNotShow;
        const unsigned long count = static_cast<unsigned long>(missing.unknown.size());
        return translatedCount(IDS_FIND_ATTACH_YES_MAY_NOT_SHOW, count, {std::to_string(count)});
    }
    return translated(IDS_FIND_ATTACH_YES);
}

// The no: the first obstacle, and the box it brings.
std::string attachesNotLine(const Stage& first, const std::string& reason) {
    if (first.box == nullptr) return translated(IDS_FIND_ATTACH_NO, {reason});
    return translated(IDS_FIND_ATTACH_NO_BOX, {first.box, reason});
}

}  // namespace

FolderFindings findFolderFindings() {
    FolderFindings found;
    found.access = findGameFileAccess();
    found.folder = utf8(found.access.folder);
    const RasterizerImports rasterizer = readRasterizerImports(fileInFolder(found.access.folder, L"rast3dfx.dll"));
    RuntimeFindings runtime;
    GameFolderLibrary library;
    found.runtime = runtimeSection(found.access.folder, rasterizer, found.runtimeObstacle, runtime);
    found.gameFolder = gameFolderSection(found.access, runtime, found.gameFolderObstacle, library);
    found.settings = settingsSection(findSettings(found.access));
    found.log = logSection(found.access, found.logObstacle);

    std::vector<Stage> stages = {{found.gameFolderObstacle, nullptr, IDS_FIND_STILL_AFTER_LIBRARY},
                                 {found.runtimeObstacle, RuntimeFailureBox, IDS_FIND_STILL_AFTER_RUNTIME},
                                 {found.logObstacle, LogFailureBox, 0}};
    // Without a Glide2x.dll of its own here the game loads the system
    // folder's, whatever Glide2x-runtime\ holds.
    if (library == GameFolderLibrary::NotThere && runtime.systemKind == RuntimeKind::ThisLibrary) {
        // The game then loads the system folder's copy of this library
        // itself, which finds no runtime to load: that box comes first, and
        // one fix ends both.
        stages[0] = {obstacleBecause([] { return translated(IDS_FIND_REASON_COPY_IN_SYSTEM_FOLDER); }),
                     RuntimeFailureBox, IDS_FIND_STILL_AFTER_BOTH};
        stages[1].obstacle.found = false;
    } else if (library == GameFolderLibrary::NotThere && runtime.systemKind == RuntimeKind::NotThere) {
        // No Glide2x.dll anywhere: Windows cannot load the rasterizer, which
        // imports it, and no box of the library's comes first.
        stages[0].obstacle = obstacleBecause([] { return translated(IDS_FIND_REASON_NO_LIBRARY_ANYWHERE); });
    } else if (library == GameFolderLibrary::AnotherRuntime) {
        // Its advice puts a runtime into Glide2x-runtime\ here, or keeps
        // the one there or in the system folder.
        stages[1].obstacle.found = false;
    }

    if (runtime.kind == RuntimeKind::NotThere && library == GameFolderLibrary::ThisLibrary) {
        // A store's release, or a player, may have put a runtime next to the
        // game's .exe, where the release's Glide2x.dll took its place.
        found.verdict.push_back(translated(IDS_FIND_REPLACED_RUNTIME_BESIDE));
    } else if (runtime.kind == RuntimeKind::NotThere && library == GameFolderLibrary::NotThere) {
        // Nothing of the release is here to have replaced one, but a runtime
        // that came with the game next to its .exe is gone all the same.
        found.verdict.push_back(translated(IDS_FIND_GAMES_RUNTIME_NOT_HERE));
    }
    const Stage* first = nullptr;
    for (const Stage& stage : stages) {
        if (!stage.obstacle.found) continue;
        if (first == nullptr) {
            first = &stage;
        } else if (stage.box != nullptr) {
            found.verdict.push_back(translated(first->stillAfter, {stage.box, stage.obstacle.reason}));
        }
    }
    found.wouldAttach = first == nullptr;
    found.missingEntryPoints = MissingEntryPointsEffect::None;
    if (found.wouldAttach) {
        found.verdict.push_back(attachesLine(runtime.missing, found.missingEntryPoints));
        MissingEntryPointsEffect same;
        found.englishVerdict = inEnglish([&] { return attachesLine(runtime.missing, same); });
    } else {
        found.verdict.push_back(attachesNotLine(*first, first->obstacle.reason));
        found.englishVerdict = inEnglish([&] { return attachesNotLine(*first, first->obstacle.englishReason); });
    }
    return found;
}
