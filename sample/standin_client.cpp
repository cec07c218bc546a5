#include "sample/standin_client.h"

#include <stdio.h>

#include "sample/proc_address.h"

void systemRuntimePath(char* path, size_t capacity) {
    char directory[MAX_PATH];
    GetSystemDirectoryA(directory, MAX_PATH);
    snprintf(path, capacity, "%s\\Glide2x.dll", directory);
}

static bool connectTo(HMODULE module, StandInClient* client) {
    client->module = module;
    if (module == nullptr) return false;
    client->callCount = procAddress<StandInCallCountFn>(module, "StandInCallCount");
    client->getCall = procAddress<StandInGetCallFn>(module, "StandInGetCall");
    client->setWordResult = procAddress<StandInSetWordResultFn>(module, "StandInSetWordResult");
    client->setFloatResult = procAddress<StandInSetFloatResultFn>(module, "StandInSetFloatResult");
    client->reset = procAddress<StandInResetFn>(module, "StandInReset");
    return client->callCount && client->getCall && client->setWordResult && client->setFloatResult && client->reset;
}

bool connectStandIn(StandInClient* client) {
    char path[MAX_PATH + 16];
    systemRuntimePath(path, sizeof path);
    return connectTo(GetModuleHandleA(path), client);
}
