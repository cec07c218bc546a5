/*
 * Builds the entry point table from entry_point_rows.inc, the same list that yields the
 * EntryPointId values, so that an id indexes its own row.
 */
#include "driver/entry_point_table.h"

// The name is joined at compile time: grBufferSwap with 4 gives "_grBufferSwap@4". The last field,
// realAddress, starts null.
#define ENTRY_POINT(glideName, argumentBytes, exportKind, remapClass, resultKind) \
    {"_" #glideName "@" #argumentBytes,                                           \
     argumentBytes,                                                               \
     ExportKind::exportKind != ExportKind::No,                                    \
     ExportKind::exportKind,                                                      \
     RemapClass::remapClass,                                                      \
     ResultKind::resultKind,                                                      \
     nullptr},
EntryPointRow EntryPointTable[EntryPointCount] = {
#include "entry_point_rows.inc"
};
#undef ENTRY_POINT

static_assert(EntryPointCount == 132, "the library knows 132 Glide 2.x entry points");
