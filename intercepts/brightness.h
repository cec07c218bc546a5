#pragma once
// "Brightness": while it is on, every gamma the game sets reaches the runtime
// times the setting's share, and every window the runtime really opens gets
// the game's last gamma (or 1.0) times the share.
#include "platform/glide_types.h"

// Attach, once the runtime's entries are known and before the remap pass:
// with the setting on and the runtime's grGammaCorrectionValue found, the
// library's export of it jumps to scaledGammaCorrectionValue instead of the
// runtime. With it off nothing changes: the export stays the plain
// pass-through.
void startBrightness();

// The same for a given share and gamma entry; the settings' share is already
// normalised (50 to 300 but 100, else 0: off). Answers whether it is on, and
// forgets any gamma the game set before.
bool startBrightnessAt(int32_t percent, void* realGamma);

// grGammaCorrectionValue while the setting is on. The game's float travels as
// its 32-bit word, so that a value passed on unchanged keeps every bit.
extern "C" FxU32 __stdcall scaledGammaCorrectionValue(FxU32 gammaWord);

// After a grSstWinOpen that reached the runtime and succeeded; nothing while
// the setting is off or the runtime lacks the entry.
void giveGammaAfterOpen();
