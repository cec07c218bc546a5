/*
 * Loads modules from the build folder and finds a row's function in the library or the runtime by
 * the same decorated name, so that tests can compare the two. The lookups find only modules
 * already loaded and take no reference to them. The recorded calls are read through a client
 * connected afresh each time.
 */
#include "tests/support/glide_session.h"

#include <gtest/gtest.h>

#include "tests/support/test_environment.h"

HMODULE loadHost() { return LoadLibraryA((buildDirectory() + "\\rast3dfx.dll").c_str()); }

HMODULE loadReadOnlyHost() { return LoadLibraryA((buildDirectory() + "\\readonly-host\\rast3dfx.dll").c_str()); }

HMODULE loadLibraryAlone() { return LoadLibraryA((buildDirectory() + "\\Glide2x.dll").c_str()); }

HMODULE libraryModule() { return GetModuleHandleA((buildDirectory() + "\\Glide2x.dll").c_str()); }

std::vector<EntryPointId> passThroughRows() {
    std::vector<EntryPointId> rows;
    for (uint32_t id = 0; id < EntryPointCount; ++id) {
        if (EntryPointTable[id].exportKind == ExportKind::Pass) rows.push_back(static_cast<EntryPointId>(id));
    }
    return rows;
}

// Null both when the library is not loaded and when it lacks the export.
const void* libraryExport(EntryPointId id) {
    HMODULE library = libraryModule();
    if (library == nullptr) return nullptr;
    return reinterpret_cast<const void*>(GetProcAddress(library, EntryPointTable[id].decoratedName));
}

const void* runtimeEntry(EntryPointId id) {
    HMODULE runtime = GetModuleHandleA(systemRuntimeFile().c_str());
    if (runtime == nullptr) return nullptr;
    return reinterpret_cast<const void*>(GetProcAddress(runtime, EntryPointTable[id].decoratedName));
}

StandInClient connectedStandIn() {
    StandInClient client = {};
    // A failed expectation does not end the test, so the client is returned even when connecting
    // failed.
    EXPECT_TRUE(connectStandIn(&client)) << "the recording stand-in runtime is not loaded";
    return client;
}

std::vector<StandInCall> runtimeCalls() {
    std::vector<StandInCall> calls;
    StandInClient client = {};
    if (!connectStandIn(&client)) return calls;
    const uint32_t count = client.callCount();
    for (uint32_t index = 0; index < count; ++index) {
        StandInCall call;
        // The first call that cannot be read ends the list, keeping those before it.
        if (!client.getCall(index, &call)) break;
        calls.push_back(call);
    }
    return calls;
}

std::vector<StandInCall> runtimeCallsOf(EntryPointId id) {
    std::vector<StandInCall> calls;
    for (const StandInCall& call : runtimeCalls()) {
        if (call.entry == id) calls.push_back(call);
    }
    return calls;
}
