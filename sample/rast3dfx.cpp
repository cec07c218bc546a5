// A small Glide rasterizer module under the name the library looks for. Its
// Glide functions are imported from "Glide2x.dll", so the real loader binds
// its import slots to whatever Glide2x.dll the game finds first.
#include <stdint.h>
#include <windows.h>

#define GLIDE_IMPORT extern "C" __declspec(dllimport)
typedef uint32_t FxU32;
typedef int32_t FxBool;

GLIDE_IMPORT void __stdcall grGlideInit();
GLIDE_IMPORT void __stdcall grGlideShutdown();
GLIDE_IMPORT FxBool __stdcall grSstQueryHardware(void* hardwareConfig);
GLIDE_IMPORT void __stdcall grSstSelect(FxU32 board);
GLIDE_IMPORT FxBool __stdcall grSstWinOpen(FxU32 window, FxU32 resolution, FxU32 refresh, FxU32 colorFormat,
                                           FxU32 origin, FxU32 colorBuffers, FxU32 auxBuffers);
GLIDE_IMPORT void __stdcall grSstWinClose();
GLIDE_IMPORT FxU32 __stdcall grSstScreenWidth();
GLIDE_IMPORT FxU32 __stdcall grSstScreenHeight();
GLIDE_IMPORT void __stdcall grBufferClear(FxU32 color, FxU32 alpha, FxU32 depth);
GLIDE_IMPORT void __stdcall grBufferSwap(FxU32 swapInterval);
GLIDE_IMPORT void __stdcall grClipWindow(FxU32 minX, FxU32 minY, FxU32 maxX, FxU32 maxY);
GLIDE_IMPORT void __stdcall grDisableAllEffects();
GLIDE_IMPORT void __stdcall grColorCombine(FxU32 function, FxU32 factor, FxU32 local, FxU32 other, FxBool invert);
GLIDE_IMPORT void __stdcall grAlphaBlendFunction(FxU32 rgbSource, FxU32 rgbDestination, FxU32 alphaSource,
                                                 FxU32 alphaDestination);
GLIDE_IMPORT void __stdcall grDepthBufferMode(FxU32 mode);
GLIDE_IMPORT void __stdcall grCullMode(FxU32 mode);
GLIDE_IMPORT void __stdcall grTexSource(FxU32 tmu, FxU32 startAddress, FxU32 evenOdd, void* info);
GLIDE_IMPORT void __stdcall grDrawTriangle(const void* a, const void* b, const void* c);
GLIDE_IMPORT void __stdcall grDrawLine(const void* a, const void* b);
GLIDE_IMPORT void __stdcall grDrawPoint(const void* a);
GLIDE_IMPORT FxBool __stdcall grLfbReadRegion(FxU32 buffer, FxU32 x, FxU32 y, FxU32 width, FxU32 height, FxU32 stride,
                                              void* destination);
GLIDE_IMPORT FxBool __stdcall grLfbWriteRegion(FxU32 buffer, FxU32 x, FxU32 y, FxU32 format, FxU32 width, FxU32 height,
                                               FxU32 stride, const void* source);
GLIDE_IMPORT float __stdcall guFogTableIndexToW(int index);
GLIDE_IMPORT void __stdcall grGammaCorrectionValue(float value);

namespace {
struct Vertex {
    float x, y, z, r, g, b, ooz, a, oow;
};
Vertex triangle[3] = {{10, 10, 0, 255, 0, 0, 1, 255, 1},
                      {200, 20, 0, 0, 255, 0, 1, 255, 1},
                      {100, 180, 0, 0, 0, 255, 1, 255, 1}};
uint8_t hardwareConfig[256];
uint8_t textureInfo[32];
}  // namespace

extern "C" __declspec(dllexport) int rastStartUp() {
    grGlideInit();
    if (!grSstQueryHardware(hardwareConfig)) return 0;
    grSstSelect(0);
    return 1;
}

extern "C" __declspec(dllexport) int rastOpen(uint32_t resolution) {
    // 60 Hz, ABGR, origin upper left, two colour buffers, one aux buffer.
    return grSstWinOpen(0, resolution, 0, 3, 0, 2, 1);
}

extern "C" __declspec(dllexport) void rastDrawFrame(uint32_t frame) {
    grColorCombine(2, 1, 1, 0, 0);
    grAlphaBlendFunction(4, 5, 4, 5);
    grDepthBufferMode(0);
    grCullMode(0);
    grTexSource(0, 0, 3, textureInfo);
    grBufferClear(frame * 0x00010101u, 0, 0xFFFF);
    grDrawTriangle(&triangle[0], &triangle[1], &triangle[2]);
    grDrawLine(&triangle[0], &triangle[1]);
    grDrawPoint(&triangle[2]);
    grBufferSwap(1);
}

// One frame shown and nothing drawn: a game that swaps as fast as it can.
extern "C" __declspec(dllexport) void rastSwap(uint32_t swapInterval) { grBufferSwap(swapInterval); }

extern "C" __declspec(dllexport) int rastReadBack(uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                                  void* destination, uint32_t stride) {
    return grLfbReadRegion(1, x, y, width, height, stride, destination);
}

extern "C" __declspec(dllexport) void rastClose() { grSstWinClose(); }

extern "C" __declspec(dllexport) void rastShutDown() { grGlideShutdown(); }

extern "C" __declspec(dllexport) float rastFogW(int index) { return guFogTableIndexToW(index); }

extern "C" __declspec(dllexport) void rastGamma(float value) { grGammaCorrectionValue(value); }

// Imported so that the module uses the same entries a game's rasterizer would
// when it restores its own clip and effects state, and draws its splash.
extern "C" __declspec(dllexport) void rastResetState(FxU32 width, FxU32 height, const void* pixels) {
    grDisableAllEffects();
    grClipWindow(0, 0, width, height);
    grLfbWriteRegion(1, 0, 0, 5, width, height, width * 4, pixels);
    (void)grSstScreenWidth();
    (void)grSstScreenHeight();
}
