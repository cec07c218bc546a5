// The game folder's lines on where Windows puts the game's log and Glide.ini
// in a folder it virtualizes for the game: in the VirtualStore only what the
// game may not write in the folder (or what has a copy there already).
#include <string>
#include <vector>

#include "settings_and_log/log_file.h"
#include "sentences/lines.h"
#include "sentences/virtual_store_lines.h"
#include "strings/utf.h"
#include "texts/translated_text.h"

namespace {

const char SettingsName[] = "Glide.ini";

bool inVirtualStore(GameFilePlace place) {
    return place == GameFilePlace::VirtualStore || place == GameFilePlace::VirtualStoreCopy;
}

// The line for one file that goes to the VirtualStore while the other does
// not (or may not).
void addOneFileLine(std::vector<std::string>& lines, bool isLog, GameFilePlace place) {
    const char* name = isLog ? LogFileName : SettingsName;
    const UINT line = place == GameFilePlace::VirtualStoreCopy ? IDS_FIND_VS_FILE_COPY
                      : isLog                                  ? IDS_FIND_VS_FILE_LOG
                                                               : IDS_FIND_VS_FILE_SETTINGS;
    lines.push_back(translated(line, {name}));
}

}  // namespace

void addVirtualStoreLines(std::vector<std::string>& lines, const GameFileAccess& access) {
    if (!access.virtualized) return;
    const GameFilePlace log = access.logPlace;
    const GameFilePlace settings = access.settingsPlace;
    if (log == GameFilePlace::Folder && settings == GameFilePlace::Folder) {
        lines.push_back(translated(IDS_FIND_VS_KEPT_HERE, {LogFileName, SettingsName}));
        return;
    }
    if (access.virtualStoreFolder.empty()) {
        lines.push_back(translated(IDS_FIND_VS_NOWHERE));
        return;
    }
    if (inVirtualStore(log) && inVirtualStore(settings)) {
        lines.push_back(translated(IDS_FIND_VS_FOLDER));
    } else {
        if (log == GameFilePlace::Unknown || settings == GameFilePlace::Unknown) {
            if (log == settings) {
                lines.push_back(
                    translated(IDS_FIND_VS_BOTH_UNKNOWN, {LogFileName, SettingsName, access.unknownBecause}));
            } else {
                const char* unknown = log == GameFilePlace::Unknown ? LogFileName : SettingsName;
                lines.push_back(translated(IDS_FIND_VS_ONE_UNKNOWN, {unknown, access.unknownBecause}));
            }
        }
        if (inVirtualStore(log)) addOneFileLine(lines, true, log);
        if (inVirtualStore(settings)) addOneFileLine(lines, false, settings);
        if (!inVirtualStore(log) && !inVirtualStore(settings)) {
            lines.push_back(translated(IDS_FIND_VS_NOT_WRITABLE));
        }
    }
    addLine(lines, "    %s", utf8(access.virtualStoreFolder).c_str());
}
