// glide2x-setup.exe: the settings of one game's folder in a window, for
// players who would otherwise type codes into Glide.ini.
#include <windows.h>
#include <commctrl.h>

#include "setup/game_folder.h"
#include "setup/settings_window.h"
#include "texts/language.h"
#include "texts/translated_text.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    chooseLanguage();

    // The library reads Glide.ini from the game's current directory, and so
    // does everything this window shows.
    const GameFolder folder = chooseGameFolder();
    if (!folder.chosen || !SetCurrentDirectoryW(folder.path.c_str())) {
        const std::wstring problem = folder.chosen ? wideTranslated(IDS_SETUP_FOLDER_CANNOT_OPEN, {folder.path})
                                                   : folder.problem;
        MessageBoxW(nullptr, problem.c_str(), settingsWindowTitle(), MB_OK | MB_ICONERROR);
        return 2;
    }
    runSettingsWindow(instance);
    return 0;
}
