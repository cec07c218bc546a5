#pragma once
// The Glide 2.x entry points the library knows, one row each, in ascending
// byte order of their decorated names. The rows come from
// driver/entry_points.tbl; only realAddress changes, once, at attach.
#include <stdint.h>

enum class RemapClass : uint8_t {
    Always,
    Never,
    WhenMirrorFrequencyIsOne,
    WhenFrameRateLimitIsOff,
    WhenBrightnessIsOff
};

enum class ExportKind : uint8_t {
    Pass,       // exported; one jump to the real entry
    Intercept,  // exported; handled in intercepts/
    No,         // not exported, only looked up
};

enum class ResultKind : uint8_t { Word, Float };

// A row's fixed identity, known when the library is built: no entry point is
// ever found by searching names at run time.
enum EntryPointId : uint32_t {
#define ENTRY_POINT(glideName, argumentBytes, exportKind, remapClass, resultKind) ep_##glideName,
#include "entry_point_rows.inc"
#undef ENTRY_POINT
    EntryPointCount
};

struct EntryPointRow {
    const char* decoratedName;  // "_grSstWinOpen@28": export and lookup name
    uint32_t argumentBytes;     // stdcall argument block the callee removes
    bool exported;              // whether the library exports the name
    ExportKind exportKind;      // pass-through, intercept, or not exported
    RemapClass remapClass;      // the host remap pass's rule for the row
    ResultKind resultKind;      // where a result travels (eax or st(0))
    void* realAddress;          // the runtime's entry; null until attach, or when it lacks the name
};

extern EntryPointRow EntryPointTable[EntryPointCount];

// Where each pass-through export jumps: the runtime's entry once it has been
// found, a stub that answers 0 until then. Derived from realAddress so that
// the export is one indirect jump that can never go through null.
extern "C" void* passThroughTarget[EntryPointCount];
