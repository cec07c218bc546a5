// "Frame Rate Limit" as a game meets it: the sample rasterizer's swaps go
// through the library, and the stand-in runtime notes when each reached it.
// The bounds are loose, for a busy machine: how precisely the pacing keeps
// time is measured by tools/bench.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tests/display_calls.h"
#include "tests/host_slot_rules.h"
#include "tests/support/glide_session.h"
#include "tests/support/test_environment.h"

namespace {
int64_t counterNow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double milliseconds(int64_t ticks) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The host loaded beside a Glide.ini with this "Frame Rate Limit" line (no
// line for null); answers its grBufferSwap, or null.
RastSwapFn hostWithLimit(const char* limit) {
    enterFreshCurrentDirectory();
    std::string ini = "[Glide]\r\n";
    if (limit != nullptr) ini += std::string("Frame Rate Limit=") + limit + "\r\n";
    writeGlideIni(ini);
    HMODULE host = loadHost();
    EXPECT_NE(host, nullptr);
    return host == nullptr ? nullptr : procAddress<RastSwapFn>(host, "rastSwap");
}

// When each grBufferSwap reached the runtime, in milliseconds after the first.
std::vector<double> swapTimes() {
    std::vector<double> times;
    const std::vector<StandInCall> swaps = runtimeCallsOf(ep_grBufferSwap);
    for (const StandInCall& swap : swaps) times.push_back(milliseconds(swap.receivedTicks - swaps[0].receivedTicks));
    return times;
}

double shortestInterval(const std::vector<double>& times) {
    double shortest = 1e9;
    for (size_t i = 1; i < times.size(); ++i) shortest = std::min(shortest, times[i] - times[i - 1]);
    return shortest;
}

// How long one call of swap took, in milliseconds.
double timedSwap(RastSwapFn swap) {
    const int64_t start = counterNow();
    swap(1);
    return milliseconds(counterNow() - start);
}
}  // namespace

TEST(FramePacing, LimitFiftyPacesAHundredFastSwapsOverAboutTwoSeconds) {
    RastSwapFn swap = hostWithLimit("50");
    ASSERT_NE(swap, nullptr);
    for (int i = 0; i < 100; ++i) swap(1);

    const std::vector<StandInCall> swaps = runtimeCallsOf(ep_grBufferSwap);
    ASSERT_EQ(swaps.size(), 100u);
    for (const StandInCall& call : swaps) EXPECT_EQ(call.words[0], 1u) << "the swap interval passes unchanged";
    const std::vector<double> times = swapTimes();
    // 99 periods of 20 ms after the first, which passes at once.
    EXPECT_GE(times.back(), 99 * 20.0 - 10);
    EXPECT_LE(times.back(), 4000);
    EXPECT_GE(shortestInterval(times), 10.0) << "no two swaps closer than half a period";
}

TEST(FramePacing, TheFirstSwapPassesAtOnce) {
    RastSwapFn swap = hostWithLimit("1");
    ASSERT_NE(swap, nullptr);
    EXPECT_LT(timedSwap(swap), 500.0) << "a limit of 1 would hold a paced swap a whole second";
    EXPECT_EQ(runtimeCallsOf(ep_grBufferSwap).size(), 1u);
}

// Periods of 100 ms here, so that the bounds leave room for a busy machine,
// which may hold a thread up for tens of milliseconds.
TEST(FramePacing, AHostSlowerThanTheLimitGetsNoAddedDelay) {
    RastSwapFn swap = hostWithLimit("10");
    ASSERT_NE(swap, nullptr);
    // 150 ms a frame against the limit's 100: every swap is already late.
    std::vector<double> inside;
    for (int i = 0; i < 10; ++i) {
        Sleep(150);
        inside.push_back(timedSwap(swap));
    }
    double total = 0;
    for (double ms : inside) total += ms;
    std::vector<double> sorted = inside;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_LT(sorted[sorted.size() / 2], 10.0) << "the typical swap returns at once";
    EXPECT_LT(total, 500.0) << "a wait of a period each would add a second";
    EXPECT_EQ(runtimeCallsOf(ep_grBufferSwap).size(), 10u);
}

TEST(FramePacing, AfterAPauseTheDeadlinesCountFromNowWithoutABurst) {
    RastSwapFn swap = hostWithLimit("10");
    ASSERT_NE(swap, nullptr);
    for (int i = 0; i < 3; ++i) swap(1);
    Sleep(1000);  // ten periods without a frame
    const double firstAfter = timedSwap(swap);
    for (int i = 0; i < 4; ++i) swap(1);

    const std::vector<double> times = swapTimes();
    ASSERT_EQ(times.size(), 8u);
    EXPECT_LT(firstAfter, 50.0) << "the swap that ends the pause passes at once, not a period later";
    const std::vector<double> after(times.begin() + 3, times.end());
    // Catching up on the missed deadlines would pass the four after it at
    // the least spacing, half a period, in 200 ms.
    EXPECT_GE(after.back() - after.front(), 4 * 100.0 - 10);
    EXPECT_GE(shortestInterval(after), 50.0);
}

// A frame of three periods is a hitch, not a pause: the swaps after it come
// at half-period spacing until they are back on the deadlines set before it.
TEST(FramePacing, AHitchIsMadeUpByTheFramesAfterIt) {
    RastSwapFn swap = hostWithLimit("10");
    ASSERT_NE(swap, nullptr);
    for (int i = 0; i < 3; ++i) swap(1);
    Sleep(300);
    for (int i = 0; i < 6; ++i) swap(1);

    const std::vector<double> times = swapTimes();
    ASSERT_EQ(times.size(), 9u);
    EXPECT_GE(shortestInterval(times), 50.0) << "no two swaps closer than half a period";
    // The ninth swap keeps its deadline, 800 ms after the first; counted
    // again from the hitch, it would come at 1000 ms.
    EXPECT_GE(times.back(), 800.0 - 1);
    EXPECT_LT(times.back(), 950.0);
}

TEST(FramePacing, SwapsFromTwoThreadsAreAllPacedAndNoneIsLost) {
    RastSwapFn swap = hostWithLimit("100");
    ASSERT_NE(swap, nullptr);
    auto fifty = [swap] {
        for (int i = 0; i < 50; ++i) swap(1);
    };
    std::thread first(fifty), second(fifty);
    first.join();
    second.join();

    const std::vector<StandInCall> swaps = runtimeCallsOf(ep_grBufferSwap);
    ASSERT_EQ(swaps.size(), 100u);
    std::vector<uint32_t> threads;
    for (const StandInCall& call : swaps) threads.push_back(call.threadId);
    std::sort(threads.begin(), threads.end());
    EXPECT_EQ(std::unique(threads.begin(), threads.end()) - threads.begin(), 2) << "both threads' swaps arrived";
    const std::vector<double> times = swapTimes();
    // Each swap claimed a deadline of its own, 10 ms apart.
    EXPECT_GE(times.back(), 99 * 10.0 - 10);
    EXPECT_LE(times.back(), 4000);
}

// While one thread waits in a paced swap, the game's other threads call the
// library (a pass-through export, an intercept, the loader) as before.
TEST(FramePacing, AWaitingSwapHoldsNothingTheGamesOtherThreadsNeed) {
    RastSwapFn swap = hostWithLimit("1");
    ASSERT_NE(swap, nullptr);
    swap(1);  // passes at once; the next deadline is a second away
    volatile bool swapping = false;
    std::thread waiting([&] {
        swapping = true;
        swap(2);
    });
    while (!swapping) Sleep(1);
    Sleep(20);

    const int64_t start = counterNow();
    callLibraryExport(ep_grCullMode, {7});
    EXPECT_EQ(openWindow(7), 1u);
    HMODULE loaded = LoadLibraryA("version.dll");
    EXPECT_NE(loaded, nullptr);
    if (loaded != nullptr) FreeLibrary(loaded);
    const double othersTook = milliseconds(counterNow() - start);
    waiting.join();

    EXPECT_LT(othersTook, 500.0);
    std::vector<uint32_t> order;
    for (const StandInCall& call : runtimeCalls()) order.push_back(call.entry);
    const std::vector<uint32_t> expected = {ep_grBufferSwap, ep_grCullMode, ep_grSstWinOpen, ep_grBufferSwap};
    EXPECT_EQ(order, expected) << "the other calls reached the runtime before the waiting swap";
    const std::vector<double> times = swapTimes();
    ASSERT_EQ(times.size(), 2u);
    EXPECT_GE(times[1], 1000.0 - 10);
}

TEST(FramePacing, TheLogStaysTwoLines) {
    RastSwapFn swap = hostWithLimit("200");
    ASSERT_NE(swap, nullptr);
    for (int i = 0; i < 20; ++i) swap(1);
    ASSERT_TRUE(FreeLibrary(GetModuleHandleA((buildDirectory() + "\\rast3dfx.dll").c_str())));
    EXPECT_EQ(currentLog(), "Glide remapped\r\nGlide unmapped\r\n");
}

namespace {
struct ExportCase {
    const char* name;
    const char* limit;  // the "Frame Rate Limit" line's value; null: no line
    bool paced;
};

const ExportCase exportCases[] = {
    {"Missing", nullptr, false}, {"Zero", "0", false}, {"TooHigh", "1001", false}, {"Negative", "-5", false},
    {"Text", "sixty", false},    {"One", "1", true},   {"Sixty", "60", true},      {"Thousand", "1000", true},
};

class FramePacingExport : public testing::TestWithParam<ExportCase> {};
}  // namespace

// Off, the export is the plain pass-through: one jump, so the runtime returns
// straight to the caller. On, the pacing passes the swap on itself.
TEST_P(FramePacingExport, IsThePlainPassThroughOnlyWhileTheLimitIsOff) {
    const ExportCase& c = GetParam();
    ASSERT_NE(hostWithLimit(c.limit), nullptr);
    const ModuleRange library = moduleRange(libraryModule());
    ASSERT_NE(library.begin, 0u);

    callLibraryExport(ep_grBufferSwap, {3});
    const std::vector<StandInCall> swaps = runtimeCallsOf(ep_grBufferSwap);
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_EQ(swaps[0].words[0], 3u);
    EXPECT_EQ(library.holds(reinterpret_cast<const void*>(static_cast<uintptr_t>(swaps[0].returnAddress))), c.paced)
        << "the runtime returns " << (c.paced ? "into the pacing" : "straight to the caller");
}

INSTANTIATE_TEST_SUITE_P(Settings, FramePacingExport, testing::ValuesIn(exportCases),
                         [](const testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });
