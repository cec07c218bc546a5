#pragma once
// The settings window of the current directory: the four settings as the
// library reads them, what glide2x-check would report there, Save and Close.
#include <windows.h>

// Shows the window until the player closes it.
void runSettingsWindow(HINSTANCE instance);

// The window's caption, also the caption of its message boxes, in the
// player's language (chosen before the first call).
const wchar_t* settingsWindowTitle();
