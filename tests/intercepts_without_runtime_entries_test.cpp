// The three display exports in front of a runtime that lacks grSstWinOpen,
// grSstWinClose and grLfbReadRegion ("partial"): nothing is called through a
// missing entry, an open answers failure and is tried again next time, a
// read-back that would pass answers failure, and the clear still happens.
// And "Brightness" in front of one that lacks only grGammaCorrectionValue
// ("gammaless"): nothing is called in its place, and nothing fails.
#include <gtest/gtest.h>

#include "sample/import_slots.h"
#include "tests/display_calls.h"
#include "tests/support/glide_session.h"
#include "tests/support/test_environment.h"

namespace {
// Installs the "partial" runtime and writes the ini file before loading the host, because the
// library attaches during that load. The three null checks prove that the entries really are
// missing, and the write entry must be present or the clear would have nothing to call. A failed
// load is recorded here but still returned, so each caller asserts on the result.
HMODULE loadHostInFrontOfPartialRuntime(int overrideValue, const std::string& mirrorFrequency) {
    installRuntime("partial");
    enterFreshCurrentDirectory();
    writeGlideIni(glideIni(overrideValue, 12, mirrorFrequency));
    HMODULE host = loadHost();
    EXPECT_NE(host, nullptr);
    EXPECT_EQ(runtimeEntry(ep_grSstWinOpen), nullptr);
    EXPECT_EQ(runtimeEntry(ep_grSstWinClose), nullptr);
    EXPECT_EQ(runtimeEntry(ep_grLfbReadRegion), nullptr);
    EXPECT_NE(runtimeEntry(ep_grLfbWriteRegion), nullptr);
    return host;
}

// An ASSERT in a helper leaves only the helper, so the caller carries on after a failed unload.
// The second log line is the evidence that the detach code ran to the point of writing it.
void unloadAndExpectDetachRan(HMODULE host) {
    ASSERT_TRUE(FreeLibrary(host));
    EXPECT_EQ(libraryModule(), nullptr);
    EXPECT_EQ(currentLog(), "Glide remapped\r\nGlide unmapped\r\n");
}
}  // namespace

// The parameter is the "Varn Override" value, 0 or 1, so the missing open is tried on both paths.
class OpenWithoutRuntimeEntry : public testing::TestWithParam<int> {};

TEST_P(OpenWithoutRuntimeEntry, AnswersFailureEveryTimeAndNeverTheLatch) {
    HMODULE host = loadHostInFrontOfPartialRuntime(GetParam(), "3");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(openWindow(7), 0u);
    // A success remembered from the first call would show up here as a nonzero answer.
    EXPECT_EQ(openWindow(7), 0u) << "no window was opened, so nothing may answer for one";
    // The same open made from inside the host, so it goes through the host's own import.
    EXPECT_EQ(procAddress<RastOpenFn>(host, "rastOpen")(12), 0);
    EXPECT_TRUE(runtimeCalls().empty());
    unloadAndExpectDetachRan(host);
    // Checked again after the unload, since a detach that believed a window was open would try to
    // close it.
    EXPECT_TRUE(runtimeCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(Override, OpenWithoutRuntimeEntry, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "On" : "Off"; });

TEST(CloseWithoutRuntimeEntry, OverrideOffDoesNothingAndDetachDoesNothing) {
    HMODULE host = loadHostInFrontOfPartialRuntime(0, "3");
    ASSERT_NE(host, nullptr);
    closeWindow();
    procAddress<RastCloseFn>(host, "rastClose")();
    EXPECT_TRUE(runtimeCalls().empty());
    unloadAndExpectDetachRan(host);
    EXPECT_TRUE(runtimeCalls().empty());
}

TEST(CloseWithoutRuntimeEntry, OverrideOnStillClearsAndDetachClosesNothing) {
    HMODULE host = loadHostInFrontOfPartialRuntime(1, "3");
    ASSERT_NE(host, nullptr);
    // The real close has no entry to call, yet the work before it still runs: effects off, the
    // clip window, then three buffer writes.
    procAddress<RastCloseFn>(host, "rastClose")();
    const EntryPointId expected[5] = {ep_grDisableAllEffects, ep_grClipWindow, ep_grLfbWriteRegion, ep_grLfbWriteRegion,
                                      ep_grLfbWriteRegion};
    std::vector<StandInCall> calls = runtimeCalls();
    ASSERT_EQ(calls.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(calls[i].entry, expected[i]) << "call " << i + 1;
    // The first argument of grLfbWriteRegion is the destination buffer, so the three writes must
    // reach buffers 1, 0 and 2 in that order.
    EXPECT_EQ(calls[2].words[0], 1u);
    EXPECT_EQ(calls[3].words[0], 0u);
    EXPECT_EQ(calls[4].words[0], 2u);
    // Each write has to supply a whole 1024 by 768 picture at four bytes a pixel, 3,145,728 bytes
    // that the runtime can read.
    for (int i = 2; i < 5; ++i) EXPECT_EQ(calls[i].sourceBytesRead, 1024u * 768u * 4u) << "call " << i + 1;

    unloadAndExpectDetachRan(host);
    // Still five calls after the unload: the detach neither closes nor clears a second time.
    EXPECT_EQ(runtimeCalls().size(), 5u);
}

TEST(ReadBackWithoutRuntimeEntry, AnswersFailureAndTouchesNothingWhetherRefusedOrPassing) {
    HMODULE host = loadHostInFrontOfPartialRuntime(1, "2");
    ASSERT_NE(host, nullptr);
    RastReadBackFn rastReadBack = procAddress<RastReadBackFn>(host, "rastReadBack");
    ASSERT_NE(rastReadBack, nullptr);

    const uint32_t width = 64, height = 8, stride = 128;
    // 128 * 8 = 1024 bytes of one filler value, so a single byte written by any of the calls below
    // makes the final comparison fail.
    std::vector<uint8_t> destination(stride * height, 0xC3);
    const std::vector<uint8_t> original = destination;
    // Partial ones alternate refused / would pass; full-screen (height 0
    // before any open) and narrow ones would always pass.
    for (int i = 0; i < 6; ++i) {
        // With a mirror frequency of 2, six rounds bring three refused and three passing partial
        // reads. Both kinds must answer 0, since a passing one has no runtime entry to go to.
        EXPECT_EQ(rastReadBack(0, 0, width, height, destination.data(), stride), 0) << "partial " << i + 1;
        EXPECT_EQ(readBack(1, 0, 0, width, 0, stride, destination.data()), 0u) << "full-screen " << i + 1;
        EXPECT_EQ(readBack(1, 0, 0, 50, height, stride, destination.data()), 0u) << "narrow " << i + 1;
    }
    EXPECT_EQ(destination, original);
    EXPECT_TRUE(runtimeCalls().empty());
    unloadAndExpectDetachRan(host);
}

// The parameter is the text after "Brightness=", or null for an ini file without that key.
class GammaWithoutRuntimeEntry : public testing::TestWithParam<const char*> {};

TEST_P(GammaWithoutRuntimeEntry, NothingIsCalledAndOpensStillSucceed) {
    installRuntime("gammaless");
    enterFreshCurrentDirectory();
    std::string ini = "[Glide]\r\nVarn Override=0\r\n";
    if (GetParam() != nullptr) ini += std::string("Brightness=") + GetParam() + "\r\n";
    writeGlideIni(ini);
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(runtimeEntry(ep_grGammaCorrectionValue), nullptr);
    ASSERT_NE(runtimeEntry(ep_grSstWinOpen), nullptr);
    // The host's import must lead to the library's own export even though the runtime has no such
    // entry, otherwise the host's gamma call would not arrive in the library.
    const uint32_t* slot = findImportSlot(host, "Glide2x.dll",
                                          EntryPointTable[ep_grGammaCorrectionValue].decoratedName);
    ASSERT_NE(slot, nullptr);
    // The slot is a 32-bit value, so it is widened through uintptr_t before it is compared as a
    // pointer.
    EXPECT_EQ(reinterpret_cast<const void*>(static_cast<uintptr_t>(*slot)), libraryExport(ep_grGammaCorrectionValue));

    procAddress<RastGammaFn>(host, "rastGamma")(1.5f);
    // 0x40000000 is the bit pattern of the float 2.0, passed as a raw word; the line above sends
    // 1.5 through the host.
    EXPECT_EQ(callLibraryExport(ep_grGammaCorrectionValue, {0x40000000u}), 0u);
    EXPECT_EQ(openWindow(7), 1u);
    closeWindow();
    EXPECT_EQ(openWindow(7), 1u);
    std::vector<uint32_t> entries;
    // Only the entry numbers are kept, so one comparison checks the number of calls and their
    // order, and a stray gamma call would appear as an extra element.
    for (const StandInCall& call : runtimeCalls()) entries.push_back(call.entry);
    const std::vector<uint32_t> expected = {ep_grSstWinOpen, ep_grSstWinClose, ep_grSstWinOpen};
    EXPECT_EQ(entries, expected) << "the opens and the close, and nothing for the gamma";
    unloadAndExpectDetachRan(host);
}

INSTANTIATE_TEST_SUITE_P(Brightness, GammaWithoutRuntimeEntry, testing::Values(nullptr, "130"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param == nullptr ? "Off" : "On");
                         });
