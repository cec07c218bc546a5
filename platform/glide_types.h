#pragma once
// The Glide 2.x values the library handles. Every argument and result of a
// Glide entry point travels as one 32-bit word.
#include <stdint.h>

typedef uint32_t FxU32;
typedef int32_t FxI32;
typedef FxI32 FxBool;
typedef FxI32 GrScreenResolution_t;
typedef FxI32 GrBuffer_t;
typedef FxI32 GrLfbSrcFmt_t;

enum : FxBool { FXFALSE = 0, FXTRUE = 1 };

enum : GrBuffer_t {
    GR_BUFFER_FRONTBUFFER = 0,
    GR_BUFFER_BACKBUFFER = 1,
    GR_BUFFER_AUXBUFFER = 2,
};

enum : GrLfbSrcFmt_t { GR_LFB_SRC_FMT_8888 = 5 };

enum : GrScreenResolution_t {
    GR_RESOLUTION_320x200 = 0,
    GR_RESOLUTION_320x240 = 1,
    GR_RESOLUTION_400x256 = 2,
    GR_RESOLUTION_512x384 = 3,
    GR_RESOLUTION_640x200 = 4,
    GR_RESOLUTION_640x350 = 5,
    GR_RESOLUTION_640x400 = 6,
    GR_RESOLUTION_640x480 = 7,
    GR_RESOLUTION_800x600 = 8,
    GR_RESOLUTION_960x720 = 9,
    GR_RESOLUTION_856x480 = 10,
    GR_RESOLUTION_512x256 = 11,
    GR_RESOLUTION_1024x768 = 12,
    GR_RESOLUTION_1280x1024 = 13,
    GR_RESOLUTION_1600x1200 = 14,
    GR_RESOLUTION_400x300 = 15,
    GR_RESOLUTION_NONE = 0xff,
};
