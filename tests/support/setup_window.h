#pragma once
// glide2x-setup.exe's window, started on a game's folder and driven from the
// test as a player drives it, and what its tests check the files against.
#include <stdint.h>
#include <windows.h>

#include <string>
#include <vector>

#include "settings_and_log/settings.h"
#include "tests/support/window_driver.h"

// Every wait of these tests.
const DWORD WindowBound = 20000;

extern const char SettingsFile[];   // "Glide.ini"
extern const char UnsavedStatus[];  // the status line after a change
extern const char SavedStatus[];    // after a save

struct SetupWindow {
    StartedProgram program;
    HWND dialog = nullptr;

    HWND control(int id) const { return GetDlgItem(dialog, id); }
    std::string text(int id) const { return windowText(control(id)); }
    std::string details() const;
    bool enabled(int id) const { return IsWindowEnabled(control(id)) != FALSE; }
    bool overrideTicked() const;
};

// The details box's text as the findings have it: each line that the box's
// wrapping continues joined back to its first, lines ended by "\r\n".
std::string detailsOf(HWND dialog);

// Starts the window on a folder, as a shortcut with the folder as its
// argument does, and waits until it shows.
void openSetupWindow(SetupWindow& window, const std::string& folder);
// The same with the command line's arguments as they stand.
void openSetupWindowWith(SetupWindow& window, const std::string& arguments);

// The text field of the Frame Rate Limit drop-down, where a player types.
HWND frameRateField(const SetupWindow& window);
// The same of the Brightness drop-down.
HWND brightnessField(const SetupWindow& window);

// Moves the drop-down list with the arrow keys until it shows `size`.
void chooseResolution(const SetupWindow& window, const std::string& size);

// Waits until the status line says `status`; the last text seen otherwise.
std::string waitForStatus(const SetupWindow& window, const std::string& status);

// Fails the test if the program shows a message box.
void expectNoMessageBox(const SetupWindow& window);

// What the library itself reads from the file at this full path (the
// profile reader takes a bare name for a file in the Windows folder).
WrapperSettings libraryReading(const std::string& file);

// "800 x 600" for an accepted code.
std::string resolutionSize(int32_t code);

// The window's controls show what the library reads from the folder's file.
void expectWindowShowsLibraryReading(const SetupWindow& window, const std::string& folder);

// The current directory's full path.
std::string currentDirectoryPath();

// The names in the current directory other than Glide.ini: a save that
// worked or failed leaves none of its own behind.
std::vector<std::string> filesBesideGlideIni();

bool contains(const std::string& text, const std::string& part);
bool startsWith(const std::string& text, const std::string& start);
std::vector<std::string> linesOf(const std::string& text);
bool hasLine(const std::string& text, const std::string& line);

// A player's own Glide.ini: comments, a key of their own and another
// section, which a save must keep.
extern const char PlayersFile[];
void expectPlayersOtherLinesKept(const std::string& file);
