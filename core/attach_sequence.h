#pragma once
#include <windows.h>

// The whole attach, stages 1 to 9; false (after one message box) when the
// runtime cannot be loaded or the log cannot be created.
bool onProcessAttach(HINSTANCE ownModule);

// Detach after a successful attach: close the real window, log, close the log.
void onProcessDetach();
