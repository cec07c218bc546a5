// The game folder's lines on where Windows puts the game's log and Glide.ini
// in a folder it virtualizes for the game: in the VirtualStore only what the
// game may not write in the folder (or what has a copy there already).
#include <string>
#include <vector>

#include "core/log_file.h"
#include "findings/sections.h"
#include "findings/text.h"

namespace {

// Turns the access result for the game folder into findings lines, appended to the caller's list.
// The cases are tried from the one that needs no path to those that do: nothing virtualized, both
// files kept in the folder, VirtualStore path not known, both files redirected, and last the mixed
// cases. Each case that gets past the early returns ends in a line with a colon, which the path
// added last completes.
const char SettingsName[] = "Glide.ini";

bool inVirtualStore(GameFilePlace place) {
    return place == GameFilePlace::VirtualStore || place == GameFilePlace::VirtualStoreCopy;
}

// The line for one file that goes to the VirtualStore while the other does
// not (or may not).
void addOneFileLine(std::vector<std::string>& lines, bool isLog, GameFilePlace place) {
    const char* name = isLog ? LogFileName : SettingsName;
    // Tested before the kind of file, because an existing copy is used for the log and the
    // settings alike.
    if (place == GameFilePlace::VirtualStoreCopy) {
        addLine(lines, "  Windows virtualizes %s in this folder for the game (UAC is on, the game runs as a standard "
                       "user, and your VirtualStore has a copy of it): the game uses that copy:", name);
    } else if (isLog) {
        addLine(lines, "  Windows virtualizes %s in this folder for the game (UAC is on, the game runs as a standard "
                       "user, and it may not write that file here): the game's log goes to your VirtualStore:", name);
    } else {
        addLine(lines, "  Windows virtualizes %s in this folder for the game (UAC is on, the game runs as a standard "
                       "user, and it may not write that file here): a %s saved for the game goes to your "
                       "VirtualStore, and the game reads it from there first:", name, name);
    }
}

}  // namespace

void addVirtualStoreLines(std::vector<std::string>& lines, const GameFileAccess& access) {
    if (!access.virtualized) return;
    const GameFilePlace log = access.logPlace;
    const GameFilePlace settings = access.settingsPlace;
    if (log == GameFilePlace::Folder && settings == GameFilePlace::Folder) {
        addLine(lines, "  The game may write %s and %s in this folder, so Windows keeps them here, not in your "
                       "VirtualStore (UAC is on and the game runs as a standard user).", LogFileName, SettingsName);
        return;
    }
    // Has to come before the lines that end with a colon, since they would otherwise introduce an
    // empty path.
    if (access.virtualStoreFolder.empty()) {
        addLine(lines, "  Windows virtualizes this folder for the game (UAC is on and the game runs as a standard "
                       "user), but where your VirtualStore is, it does not say.");
        return;
    }
    // One file may be VirtualStore and the other VirtualStoreCopy; that pair gets this joint line
    // too.
    if (inVirtualStore(log) && inVirtualStore(settings)) {
        addLine(lines, "  Windows virtualizes this folder for the game (UAC is on and the game runs as a standard "
                       "user): what the game writes here goes to your VirtualStore, and it reads a file from there "
                       "first:");
    } else {
        if (log == GameFilePlace::Unknown || settings == GameFilePlace::Unknown) {
            // At least one place is Unknown here, so equal places mean that both are.
            const std::string unknown = log == settings ? formatted("%s and %s", LogFileName, SettingsName)
                                                        : log == GameFilePlace::Unknown ? LogFileName : SettingsName;
            addLine(lines, "  Windows virtualizes this folder for the game (UAC is on and the game runs as a standard "
                           "user) where the game may not write, but whether it may write %s here cannot be found "
                           "out (%s).", unknown.c_str(), access.unknownBecause.c_str());
        }
        // At most one of these two calls runs, as both files in the VirtualStore took the branch
        // above.
        if (inVirtualStore(log)) addOneFileLine(lines, true, log);
        if (inVirtualStore(settings)) addOneFileLine(lines, false, settings);
        // Both in the folder returned earlier, so one is Unknown here. With the log in Folder and
        // the settings Unknown, the line above names Glide.ini and this one leads to the path.
        if (!inVirtualStore(log) && !inVirtualStore(settings)) {
            addLine(lines, "  What the game may not write goes to your VirtualStore, and it reads a file from there "
                           "first:");
        }
    }
    // Passed as an argument, not as the format, so a percent sign in the path prints as it stands.
    addLine(lines, "    %s", utf8(access.virtualStoreFolder).c_str());
}
