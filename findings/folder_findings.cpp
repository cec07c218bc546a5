// All the findings of the current directory, and the verdict the player
// reads last: would Glide2x.dll attach, and if not, which box would show.
#include "findings/folder_findings.h"

#include <windows.h>

#include "findings/sections.h"
#include "findings/text.h"

namespace {

const char RuntimeFailureBox[] = "Unable to load old DLL";
const char LogFailureBox[] = "Unable to open logging output file";

}  // namespace

FolderFindings findFolderFindings() {
    FolderFindings found;
    found.access = findGameFileAccess();
    found.folder = utf8(found.access.folder);
    found.gameFolder = gameFolderSection(found.access, found.gameFolderObstacle);
    found.settings = settingsSection(findSettings(found.access));
    found.runtime = runtimeSection(found.runtimeObstacle, found.missingEntryPoints);
    found.log = logSection(found.access, found.logObstacle);

    // In the order the player meets them: the game loads the folder's
    // Glide2x.dll, which loads the runtime before it creates the log.
    struct Stage {
        const Obstacle& obstacle;
        const char* box;    // the message box it brings, or null
        const char* fixed;  // "With <fixed> fixed, ..."
    };
    const Stage stages[] = {{found.gameFolderObstacle, nullptr, "this folder's Glide2x.dll"},
                            {found.runtimeObstacle, RuntimeFailureBox, "the runtime"},
                            {found.logObstacle, LogFailureBox, "the log"}};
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
    if (found.wouldAttach && found.missingEntryPoints > 0) {
        const unsigned long missing = static_cast<unsigned long>(found.missingEntryPoints);
        addLine(found.verdict, "Glide2x.dll would attach: yes, but the runtime lacks %lu entry point%s, so the game "
                "may not show (they are listed under the runtime)", missing, missing == 1 ? "" : "s");
    } else if (found.wouldAttach) {
        addLine(found.verdict, "Glide2x.dll would attach: yes");
    } else if (first->box == nullptr) {
        addLine(found.verdict, "Glide2x.dll would attach: no: %s.", first->obstacle.reason.c_str());
    } else {
        addLine(found.verdict, "Glide2x.dll would attach: no: the game would show \"%s\", because %s.", first->box,
                first->obstacle.reason.c_str());
    }
    return found;
}
