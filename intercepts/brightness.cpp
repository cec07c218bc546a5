// grGammaCorrectionValue under "Brightness". A runtime shows a colour c as
// (c/255)^(1/gamma), so a share above 100 % lightens the mid-tones and one
// below darkens them. Runtimes set a gamma of their own when they open the
// window, so each real open gets the game's choice times the share again.
//
// The game's value is handled as its word: only a finite number above 0 is
// scaled and remembered; anything else passes on exactly as the game gave it.
// No lock: the host does not set its gamma and open its window at once.
#include "intercepts/brightness.h"

#include <string.h>

#include "settings_and_log/settings.h"
#include "driver/entry_point_table.h"

typedef FxU32(__stdcall* GammaEntry)(FxU32);

enum : FxU32 {
    GammaOfOne = 0x3F800000u,  // 1.0f: the runtime's gamma until the game sets one
    // The words of the finite floats above 0 run from the least denormal to
    // the largest finite value, with nothing else between them.
    LeastPositiveWord = 0x00000001u,
    LargestFiniteWord = 0x7F7FFFFFu,
};
// The highest gamma the call takes.
static const double HighestGamma = 20.0;

struct Brightness {
    int32_t percent;       // 0: off
    GammaEntry realGamma;  // null: off
    FxU32 lastGameWord;    // the game's last usable gamma, GammaOfOne until it sets one
};

static Brightness brightness = {0, nullptr, GammaOfOne};

static bool isUsableGamma(FxU32 word) { return word >= LeastPositiveWord && word <= LargestFiniteWord; }

// The word the runtime gets for a gamma the game set.
static FxU32 scaledGammaWord(FxU32 gameWord) {
    if (!isUsableGamma(gameWord)) return gameWord;
    float game;
    memcpy(&game, &gameWord, sizeof game);
    double product = static_cast<double>(game) * brightness.percent / 100.0;
    if (product > HighestGamma) product = HighestGamma;
    const float scaled = static_cast<float>(product);
    FxU32 scaledWord;
    memcpy(&scaledWord, &scaled, sizeof scaledWord);
    // A value so small that its product rounds to 0 stays the game's own:
    // the runtime is never given 0 for a value above it.
    return scaledWord == 0 ? gameWord : scaledWord;
}

extern "C" FxU32 __stdcall scaledGammaCorrectionValue(FxU32 gammaWord) {
    if (isUsableGamma(gammaWord)) brightness.lastGameWord = gammaWord;
    return brightness.realGamma(scaledGammaWord(gammaWord));
}

void giveGammaAfterOpen() {
    if (brightness.realGamma == nullptr) return;
    brightness.realGamma(scaledGammaWord(brightness.lastGameWord));
}

bool startBrightnessAt(int32_t percent, void* realGamma) {
    const bool on = percent > 0 && realGamma != nullptr;
    brightness.percent = on ? percent : 0;
    brightness.realGamma = on ? reinterpret_cast<GammaEntry>(realGamma) : nullptr;
    brightness.lastGameWord = GammaOfOne;
    return on;
}

void startBrightness() {
    // A runtime without grGammaCorrectionValue keeps the export's fallback:
    // there is nothing to scale, and nothing is given after an open.
    if (startBrightnessAt(wrapperSettings.brightnessPercent, EntryPointTable[ep_grGammaCorrectionValue].realAddress)) {
        passThroughTarget[ep_grGammaCorrectionValue] = reinterpret_cast<void*>(&scaledGammaCorrectionValue);
    }
}
