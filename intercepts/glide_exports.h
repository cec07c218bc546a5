#pragma once
// The library's own Glide exports that its code calls directly: the three
// intercepts, and the pass-throughs the screen clear goes through.
#include "platform/glide_types.h"

extern "C" {
FxBool __stdcall grSstWinOpen(FxU32 windowHandle, GrScreenResolution_t resolution, FxU32 refreshRate, FxU32 colorFormat,
                              FxU32 originLocation, FxU32 colorBuffers, FxU32 auxBuffers);
void __stdcall grSstWinClose();
FxBool __stdcall grLfbReadRegion(GrBuffer_t sourceBuffer, FxU32 sourceX, FxU32 sourceY, FxU32 width, FxU32 height,
                                 FxU32 destinationStride, void* destination);

// Pass-through thunks generated from the entry-point table.
void __stdcall grDisableAllEffects();
void __stdcall grClipWindow(FxU32 minX, FxU32 minY, FxU32 maxX, FxU32 maxY);
FxBool __stdcall grLfbWriteRegion(GrBuffer_t destinationBuffer, FxU32 destinationX, FxU32 destinationY,
                                  GrLfbSrcFmt_t sourceFormat, FxU32 width, FxU32 height, FxI32 sourceStride,
                                  const void* source);
}
