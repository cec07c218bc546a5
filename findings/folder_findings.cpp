// All the findings of the current directory, and the verdict the player
// reads last: would Glide2x.dll attach, and if not, which box would show.
#include "findings/folder_findings.h"

#include <windows.h>

#include "findings/sections.h"
#include "findings/text.h"

namespace {

const char RuntimeFailureBox[] = "Unable to load old DLL";
const char LogFailureBox[] = "Unable to open logging output file";

std::string currentFolder() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return "";
    std::wstring folder(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, &folder[0]);
    folder.resize(length < size ? length : 0);
    return utf8(folder);
}

}  // namespace

FolderFindings findFolderFindings() {
    FolderFindings found;
    found.folder = currentFolder();
    found.settings = settingsSection(findSettings());
    found.runtime = runtimeSection(found.runtimeObstacle);
    found.log = logSection(found.logObstacle);

    // The library loads the runtime before it creates the log, so a missing
    // runtime is the box the player sees first.
    const Obstacle& first = found.runtimeObstacle.found ? found.runtimeObstacle : found.logObstacle;
    const char* box = found.runtimeObstacle.found ? RuntimeFailureBox : found.logObstacle.found ? LogFailureBox : nullptr;
    if (found.runtimeObstacle.found && found.logObstacle.found) {
        addLine(found.verdict, "With the runtime fixed, the game would still show \"%s\", because %s.", LogFailureBox,
                found.logObstacle.reason.c_str());
    }
    found.wouldAttach = box == nullptr;
    if (found.wouldAttach) {
        addLine(found.verdict, "Glide2x.dll would attach: yes");
    } else {
        addLine(found.verdict, "Glide2x.dll would attach: no: the game would show \"%s\", because %s.", box,
                first.reason.c_str());
    }
    return found;
}
