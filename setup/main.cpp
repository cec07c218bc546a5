// glide2x-setup.exe: the settings of one game's folder in a window, for
// players who would otherwise type codes into Glide.ini.
#include <windows.h>
#include <commctrl.h>

#include "setup/game_folder.h"
#include "setup/settings_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);

    // The library reads Glide.ini from the game's current directory, and so
    // does everything this window shows.
    const GameFolder folder = chooseGameFolder();
    if (!folder.chosen || !SetCurrentDirectoryW(folder.path.c_str())) {
        const std::wstring problem =
            folder.chosen ? L"The folder " + folder.path + L" cannot be opened." : folder.problem;
        MessageBoxW(nullptr, problem.c_str(), SettingsWindowTitle, MB_OK | MB_ICONERROR);
        return 2;
    }
    runSettingsWindow(instance);
    return 0;
}
