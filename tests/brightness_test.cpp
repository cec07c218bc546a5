// "Brightness" as a game meets it: the sample rasterizer's gamma calls and
// window opens go through the library, and the stand-in runtime records
// every gamma it receives, in order, among the opens and closes.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/display_calls.h"
#include "tests/support/glide_session.h"
#include "tests/support/test_environment.h"

namespace {
uint32_t wordOf(float value) {
    uint32_t word;
    memcpy(&word, &value, sizeof word);
    return word;
}

float floatOf(uint32_t word) {
    float value;
    memcpy(&value, &word, sizeof value);
    return value;
}

// The host loaded beside a Glide.ini with this override and "Brightness"
// line (no line for null).
HMODULE hostWithBrightness(const char* brightness, int overrideValue) {
    enterFreshCurrentDirectory();
    std::string ini = "[Glide]\r\nVarn Override=" + std::to_string(overrideValue) + "\r\nResolution=12\r\n";
    if (brightness != nullptr) ini += std::string("Brightness=") + brightness + "\r\n";
    writeGlideIni(ini);
    HMODULE host = loadHost();
    EXPECT_NE(host, nullptr);
    return host;
}

// What reached the runtime of its gamma, opens and closes, in order: each
// gamma as its value to four digits, "open" and "close".
std::string gammaOpensAndCloses() {
    std::string seen;
    for (const StandInCall& call : runtimeCalls()) {
        std::string item;
        if (call.entry == ep_grSstWinOpen) item = "open";
        if (call.entry == ep_grSstWinClose) item = "close";
        if (call.entry == ep_grGammaCorrectionValue) {
            char text[32];
            snprintf(text, sizeof text, "%.4g", static_cast<double>(floatOf(call.words[0])));
            item = text;
        }
        if (!item.empty()) seen += (seen.empty() ? "" : " ") + item;
    }
    return seen;
}

struct SessionCase {
    const char* name;
    const char* brightness;  // the "Brightness" line's value; null: no line
    int overrideValue;
    // The game's calls, in order: "s<value>" its gamma through the
    // rasterizer's import slot, "e<value>" through the library's export,
    // "o" an open, "f" an open the runtime refuses, "c" a close.
    const char* game;
    const char* runtimeSaw;  // gammaOpensAndCloses() afterwards
};

// clang-format off
const SessionCase sessionCases[] = {
    // Off: every value passes as it is, and an open adds none.
    {"OffWithoutTheKey",            nullptr, 1, "s1.5 o s2",       "1.5 open 2"},
    {"OffAtAHundred",               "100",   0, "o e1.2 c o",      "open 1.2 close open"},
    {"OffOutOfRange",               "301",   1, "e2.5 o",          "2.5 open"},
    // On: each value times the share, and after the open the last one (1.0
    // before the game sets any) times the share.
    {"NoGameValueGivesTheShareOfOne", "130", 1, "o",               "open 1.3"},
    {"GameValueBeforeTheOpen",      "130",   1, "s1.5 o",          "1.95 open 1.95"},
    {"GameValuesAfterTheOpen",      "170",   1, "o s2 e1.1",       "open 1.7 3.4 1.87"},
    {"BelowAHundredDarkens",        "50",    1, "e2 o s1",         "1 open 1 0.5"},
    {"ClampedToTwenty",             "300",   0, "s10 o s6",        "20 open 20 18"},
    // The window the override keeps open is not opened again.
    {"OverrideOnCloseAndReopen",    "130",   1, "o s2 c o s1",     "open 1.3 2.6 1.3"},
    // A real close and a real open again: the game's last value again.
    {"OverrideOffCloseAndReopen",   "130",   0, "o s2 c o",        "open 1.3 2.6 close open 2.6"},
    {"ARefusedOpenGivesNothing",    "130",   0, "s1.5 f o",        "1.95 open open 1.95"},
};
// clang-format on

class BrightnessSession : public testing::TestWithParam<SessionCase> {};
}  // namespace

TEST_P(BrightnessSession, TheRuntimeGetsTheGamesGammaTimesTheShare) {
    const SessionCase& c = GetParam();
    HMODULE host = hostWithBrightness(c.brightness, c.overrideValue);
    ASSERT_NE(host, nullptr);
    auto slotGamma = procAddress<RastGammaFn>(host, "rastGamma");
    auto open = procAddress<RastOpenFn>(host, "rastOpen");
    auto close = procAddress<RastCloseFn>(host, "rastClose");
    ASSERT_TRUE(slotGamma && open && close);
    StandInClient standIn = connectedStandIn();
    ASSERT_TRUE(standIn.reset);
    standIn.reset();

    std::istringstream steps(c.game);
    for (std::string step; steps >> step;) {
        switch (step[0]) {
            case 's':
                slotGamma(std::stof(step.substr(1)));
                break;
            case 'e':
                callLibraryExport(ep_grGammaCorrectionValue, {wordOf(std::stof(step.substr(1)))});
                break;
            case 'o':
                EXPECT_EQ(open(7), 1);
                break;
            case 'f':
                standIn.setWordResult(ep_grSstWinOpen, 0);
                EXPECT_EQ(open(7), 0);
                standIn.setWordResult(ep_grSstWinOpen, 1);
                break;
            case 'c':
                close();
                break;
            default:
                FAIL() << "no such step: " << step;
        }
    }
    EXPECT_EQ(gammaOpensAndCloses(), c.runtimeSaw) << c.game;
}

INSTANTIATE_TEST_SUITE_P(Settings, BrightnessSession, testing::ValuesIn(sessionCases),
                         [](const testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

namespace {
struct WordCase {
    uint32_t game;     // the word the game passes
    uint32_t runtime;  // the word the runtime must receive
};

struct ValueCase {
    const char* name;
    const char* brightness;
    std::vector<WordCase> words;  // through the export, in order
    uint32_t afterOpen;           // what an open then gives: the last usable value times the share
};

// clang-format off
const ValueCase valueCases[] = {
    {"OneAndAHalf", "150", {
        {0x3F800000u, 0x3FC00000u},  // 1.0: 1.5
        {0x00000000u, 0x00000000u},  // +0: not above 0, unchanged
        {0x80000000u, 0x80000000u},  // -0
        {0xBF800000u, 0xBF800000u},  // -1.0
        {0x7F800000u, 0x7F800000u},  // +infinity
        {0x7FC00000u, 0x7FC00000u},  // a quiet NaN
        {0x7F800001u, 0x7F800001u},  // a signalling NaN, bit for bit
        {0xFFC00000u, 0xFFC00000u},  // a negative NaN
        {0x41600000u, 0x41A00000u},  // 14.0: 21, clamped to 20
        {0x7F7FFFFFu, 0x41A00000u},  // the largest float: 20
        {0x00000002u, 0x00000003u},  // a denormal is a number above 0 too
        {0x41500000u, 0x419C0000u},  // 13.0: 19.5, the last usable one
        {0xFF800000u, 0xFF800000u},  // -infinity: passed on, not remembered
        {0x7FC00000u, 0x7FC00000u}}, 0x419C0000u},
    {"Half", "50", {
        {0x40000000u, 0x3F800000u},  // 2.0: 1.0
        {0x42240000u, 0x41A00000u},  // 41.0: 20.5, clamped to 20
        {0x00000001u, 0x00000001u},  // the least denormal: its half rounds to 0, so the game's own
        {0x00000003u, 0x00000002u},  // 1.5 of the least rounds to even: 2
        {0x00800000u, 0x00400000u},  // the least normal: a denormal
        {0x3FC00000u, 0x3F400000u},  // 1.5: 0.75, the last usable one
        {0x00000000u, 0x00000000u}}, 0x3F400000u},
};
// clang-format on

class BrightnessValues : public testing::TestWithParam<ValueCase> {};
}  // namespace

TEST_P(BrightnessValues, OnlyFiniteValuesAboveZeroAreScaledAndRemembered) {
    const ValueCase& c = GetParam();
    ASSERT_NE(hostWithBrightness(c.brightness, 0), nullptr);
    StandInClient standIn = connectedStandIn();
    ASSERT_TRUE(standIn.reset);
    standIn.reset();
    for (const WordCase& w : c.words) callLibraryExport(ep_grGammaCorrectionValue, {w.game});
    EXPECT_EQ(openWindow(7), 1u);

    const std::vector<StandInCall> gammas = runtimeCallsOf(ep_grGammaCorrectionValue);
    ASSERT_EQ(gammas.size(), c.words.size() + 1);
    for (size_t i = 0; i < c.words.size(); ++i) {
        EXPECT_EQ(gammas[i].words[0], c.words[i].runtime)
            << std::hex << "0x" << c.words[i].game << " (" << floatOf(c.words[i].game) << ") reached the runtime as 0x"
            << gammas[i].words[0] << " (" << floatOf(gammas[i].words[0]) << ")";
    }
    EXPECT_EQ(gammas.back().words[0], c.afterOpen) << std::hex << "after the open: 0x" << gammas.back().words[0];
}

INSTANTIATE_TEST_SUITE_P(Shares, BrightnessValues, testing::ValuesIn(valueCases),
                         [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });
