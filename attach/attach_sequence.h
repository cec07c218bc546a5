#pragma once
#include <windows.h>

// The whole attach, stages 1 to 9; false (after one message box) when the
// runtime cannot be loaded or the log cannot be created. False at once, with
// no box, for a copy that another copy of this library loads as its runtime.
bool onProcessAttach(HINSTANCE ownModule);

// Detach after a successful attach: close the real window, log, close the log.
void onProcessDetach();
