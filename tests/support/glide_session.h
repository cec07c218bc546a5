#pragma once
// Loading the library the way the game does, through the sample rasterizer,
// or on its own, and reaching its exports and the runtime behind it.
#include <windows.h>

#include <string>
#include <vector>

#include "driver/entry_point_table.h"
#include "sample/proc_address.h"
#include "sample/rasterizer_api.h"
#include "sample/standin_client.h"

// LoadLibraryA of the build's rast3dfx.dll (the real loader binds it to the
// build's Glide2x.dll); null when the library's attach failed.
HMODULE loadHost();

// The same module with a read-only import section, from readonly-host\.
HMODULE loadReadOnlyHost();

// LoadLibraryA of the build's Glide2x.dll by full path, with no host.
HMODULE loadLibraryAlone();

// The Glide2x.dll the process has from the build folder (not the runtime).
HMODULE libraryModule();

// The rows whose exports pass the call straight on, in table order.
std::vector<EntryPointId> passThroughRows();

// The argument words of a row.
inline uint32_t wordCountOf(EntryPointId id) { return EntryPointTable[id].argumentBytes / 4; }

// The library's export for a row, by its decorated name.
const void* libraryExport(EntryPointId id);

// The runtime's own entry for a row (null when it lacks it).
const void* runtimeEntry(EntryPointId id);

// The stand-in runtime the library loaded; fails the test when there is none.
StandInClient connectedStandIn();

// Every call the stand-in recorded, in order.
std::vector<StandInCall> runtimeCalls();
// Only the calls of one row.
std::vector<StandInCall> runtimeCallsOf(EntryPointId id);
