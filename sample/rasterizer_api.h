#pragma once
// What the sample rasterizer "rast3dfx.dll" offers its game: a few steps of a
// Glide session, each a handful of real Glide calls.
#include <stdint.h>

extern "C" {
typedef int (*RastStartUpFn)();                     // init, query, select
typedef int (*RastOpenFn)(uint32_t resolution);     // grSstWinOpen at this code
typedef void (*RastDrawFrameFn)(uint32_t frame);    // state, clear, draw, swap
typedef void (*RastSwapFn)(uint32_t swapInterval);  // grBufferSwap alone
typedef int (*RastReadBackFn)(uint32_t x, uint32_t y, uint32_t width, uint32_t height, void* destination,
                              uint32_t stride);  // grLfbReadRegion of the back buffer
typedef void (*RastCloseFn)();                   // grSstWinClose
typedef void (*RastShutDownFn)();                // grGlideShutdown
typedef float (*RastFogWFn)(int index);          // guFogTableIndexToW
typedef void (*RastGammaFn)(float value);        // grGammaCorrectionValue
typedef void (*RastResetStateFn)(uint32_t width, uint32_t height, const void* pixels);  // effects, clip, write
}
