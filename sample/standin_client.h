#pragma once
// Finds the stand-in runtime that the library loaded from the system
// directory, and reads what reached it.
#include <windows.h>

#include "standin/standin_control.h"

struct StandInClient {
    HMODULE module;  // the runtime in the system directory
    StandInCallCountFn callCount;
    StandInGetCallFn getCall;
    StandInSetWordResultFn setWordResult;
    StandInSetFloatResultFn setFloatResult;
    StandInResetFn reset;
};

// The full path of "Glide2x.dll" in the system directory.
void systemRuntimePath(char* path, size_t capacity);

// Connects to the runtime if the process has it loaded; false otherwise, or
// when it is not the recording stand-in. Never loads it: a module named
// Glide2x.dll loaded ahead of the library would take the host's imports.
bool connectStandIn(StandInClient* client);
