#pragma once
// Finds the runtime that the library loaded, from Glide2x-runtime\ beside it
// or from the system directory, and, when it is the recording stand-in, reads
// what reached it.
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

// Where the runtime the library loaded came from.
enum class RuntimePlace { None, BesideLibrary, SystemDirectory };

// The runtime the library loaded, among the process's modules: the
// Glide2x.dll in a folder named Glide2x-runtime (where the library looks
// first) or the system directory's; None while neither is loaded.
RuntimePlace loadedRuntime(HMODULE* module);

// Connects to the runtime the library loaded, if the process has it loaded;
// false otherwise, or when it is not the recording stand-in. Never loads it:
// a module named Glide2x.dll loaded ahead of the library would take the
// host's imports.
bool connectStandIn(StandInClient* client);
