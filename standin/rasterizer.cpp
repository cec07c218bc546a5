// A stand-in for the game's rasterizer as the checker reads it: a DLL that
// imports a chosen few Glide entry points from "Glide2x.dll" and does nothing
// else. Each variant of the build adds one import, by name or by ordinal, or
// takes them from "GLIDE2X", without the extension.
#include <stdint.h>

#define GLIDE_IMPORT extern "C" __declspec(dllimport)

GLIDE_IMPORT void __stdcall grGlideInit();
GLIDE_IMPORT void __stdcall grSstSelect(uint32_t board);
GLIDE_IMPORT void __stdcall grBufferSwap(uint32_t swapInterval);
GLIDE_IMPORT void __stdcall grDrawLine(const void* a, const void* b);
GLIDE_IMPORT void __stdcall grDrawPoint(const void* a);
#if defined(IMPORTS_DRAW_TRIANGLE)
GLIDE_IMPORT void __stdcall grDrawTriangle(const void* a, const void* b, const void* c);
#endif

extern "C" __declspec(dllexport) void rastDrawFrame(const void* vertices) {
    grGlideInit();
    grSstSelect(0);
    grDrawLine(vertices, vertices);
    grDrawPoint(vertices);
#if defined(IMPORTS_DRAW_TRIANGLE)
    grDrawTriangle(vertices, vertices, vertices);
#endif
    grBufferSwap(1);
}
