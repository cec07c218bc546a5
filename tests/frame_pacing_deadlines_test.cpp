// The frame pacing's deadlines on a clock of the test's own: this program
// links the pacing with the waits below in place of the precise ones, so a
// wait ends exactly at its deadline, time passes only when the test says so,
// and every swap's date can be checked to the tick. The host's frames and
// hitches are the clock moved on between swaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "intercepts/frame_pacing.h"
#include "intercepts/precise_wait.h"

namespace {
// 10 MHz, as Windows' counter mostly runs: a period of a limit of 100 is
// exactly 100,000 ticks.
const int64_t TicksPerSecond = 10000000;
int64_t clockNow = 0;

// How long the runtime's swap takes, and when each one reached it.
int64_t swapTakes = 0;
std::vector<int64_t> arrivals;
std::vector<int64_t> returns;

void __stdcall fakeSwap(FxU32) {
    arrivals.push_back(clockNow);
    clockNow += swapTakes;
    returns.push_back(clockNow);
}

// Starts the pacing at that limit on a clock at 0, with the runtime's swap
// taking `takes` ticks.
void startPacing(int32_t limit, int64_t takes) {
    clockNow = 0;
    swapTakes = takes;
    arrivals.clear();
    returns.clear();
    ASSERT_TRUE(startFramePacingAt(limit, reinterpret_cast<void*>(&fakeSwap), EverySleepWay));
}

// The host's frame: its work, then the swap.
void frameTaking(int64_t work) {
    clockNow += work;
    pacedBufferSwap(1);
}

const int64_t Period = TicksPerSecond / 100;  // at a limit of 100
const int64_t Half = Period / 2;
}  // namespace

// The waits the pacing makes, on the clock above.
int64_t counterTicks() { return clockNow; }
int64_t counterTicksPerSecond() { return TicksPerSecond; }
bool preparePreciseWaits(uint32_t) { return true; }
void waitUntil(int64_t deadline, int64_t) {
    if (clockNow < deadline) clockNow = deadline;
}

// A host swapping flat out whose fifth frame takes three periods: that swap
// comes two periods (and the swap's own time) late and passes at once; the
// next ones each come half a period after the last returned, until they are
// back on the deadlines that were set before the hitch: no frame is lost.
TEST(FramePacingDeadlines, AHitchOfThreePeriodsIsMadeUpAtHalfPeriodSpacing) {
    const int64_t s = 1000;  // the runtime's swap
    startPacing(100, s);
    for (int frame = 0; frame < 5; ++frame) frameTaking(0);
    frameTaking(3 * Period - s);
    for (int frame = 0; frame < 7; ++frame) frameTaking(0);

    const std::vector<int64_t> expected = {
        0,
        Period,
        2 * Period,
        3 * Period,
        4 * Period,             // on their deadlines
        7 * Period,             // the hitch: two periods late
        7 * Period + s + Half,  // each half a period after the last returned
        8 * Period + 2 * s,
        8 * Period + 3 * s + Half,
        9 * Period + 4 * s,
        10 * Period,
        11 * Period,
        12 * Period,  // the deadlines met again
    };
    EXPECT_EQ(arrivals, expected);
}

// The same hitch 8 periods long, a pause: the swap that ends it passes at
// once and the deadlines count from it, a period apart; nothing is made up.
TEST(FramePacingDeadlines, APauseOfEightPeriodsIsNotMadeUp) {
    startPacing(100, 1000);
    for (int frame = 0; frame < 5; ++frame) frameTaking(0);
    frameTaking(9 * Period - 1000);
    for (int frame = 0; frame < 4; ++frame) frameTaking(0);

    const std::vector<int64_t> expected = {
        0,           Period,      2 * Period,  3 * Period,  4 * Period,
        13 * Period,  // eight periods late
        14 * Period, 15 * Period, 16 * Period, 17 * Period,
    };
    EXPECT_EQ(arrivals, expected);
}

namespace {
// The threshold's two sides: the sixth swap comes so late after its
// deadline, and whether that deadline stands (and the ones after it are made
// up at the half-period spacing) or the deadlines count again from it.
struct LatenessCase {
    const char* name;
    int32_t limit;
    int64_t lateNumerator;  // how late, in periods: lateNumerator / lateDenominator
    int64_t lateDenominator;
    int64_t lateTicksMore;  // and this many ticks more (or less)
    bool madeUp;
};

class FramePacingLateness : public testing::TestWithParam<LatenessCase> {};
}  // namespace

TEST_P(FramePacingLateness, ASwapKeepsItsDeadlineOnlyWhenLessThanEightPeriodsLate) {
    const LatenessCase& c = GetParam();
    startPacing(c.limit, 0);
    // On a limit whose period is no whole number of ticks, the fifth
    // deadline is rounded up to a tick, and lateness counts from there.
    const int64_t fifthDeadline = (5 * TicksPerSecond + c.limit - 1) / c.limit;
    for (int frame = 0; frame < 5; ++frame) frameTaking(0);
    const int64_t late = c.lateNumerator * TicksPerSecond / (c.lateDenominator * c.limit) + c.lateTicksMore;
    frameTaking(fifthDeadline + late - clockNow);
    ASSERT_EQ(arrivals.back(), fifthDeadline + late) << "a late swap passes at once";
    const int64_t lateSwap = arrivals.back();
    for (int frame = 0; frame < 25; ++frame) frameTaking(0);

    const int64_t half = (TicksPerSecond + 2 * c.limit - 1) / (2 * c.limit);
    for (size_t k = 6; k < arrivals.size(); ++k) {
        // The deadline swap k had before the late one, on the counter.
        const int64_t kept = (static_cast<int64_t>(k) * TicksPerSecond + c.limit - 1) / c.limit;
        // Or, after a pause, the deadline counted again from the late swap.
        const int64_t fromLate = lateSwap + (static_cast<int64_t>(k - 5) * TicksPerSecond + c.limit - 1) / c.limit;
        const int64_t spaced = arrivals[k - 1] + half;
        const int64_t due = c.madeUp ? std::max(kept, spaced) : fromLate;
        EXPECT_EQ(arrivals[k], due) << "swap " << k;
    }
    if (c.madeUp) {
        EXPECT_EQ(arrivals.back(), (30 * TicksPerSecond + c.limit - 1) / c.limit) << "back on the first deadlines";
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, FramePacingLateness,
                         testing::Values(LatenessCase{"HalfAPeriod", 100, 1, 2, 0, true},
                                         LatenessCase{"OnePeriod", 100, 1, 1, 0, true},
                                         LatenessCase{"TwoAndAHalfPeriods", 100, 5, 2, 0, true},
                                         LatenessCase{"FivePeriods", 100, 5, 1, 0, true},
                                         LatenessCase{"ATickShortOfEightPeriods", 100, 8, 1, -1, true},
                                         LatenessCase{"EightPeriods", 100, 8, 1, 0, false},
                                         LatenessCase{"TenPeriods", 100, 10, 1, 0, false},
                                         LatenessCase{"AMinute", 100, 6000, 1, 0, false},
                                         LatenessCase{"ATickShortOfEightPeriodsAt144", 144, 8, 1, -1, true},
                                         LatenessCase{"EightPeriodsAt144", 144, 8, 1, 0, false},
                                         LatenessCase{"ThreePeriodsAt60", 60, 3, 1, 0, true},
                                         LatenessCase{"EightPeriodsAt60", 60, 8, 1, 0, false}),
                         [](const testing::TestParamInfo<LatenessCase>& info) { return std::string(info.param.name); });

namespace {
// The half-period rule, whatever the deadlines say: a swap that comes late
// is followed no sooner than half a period after it returned from the
// runtime, also where the runtime's swap takes most of a period.
struct SpacingCase {
    const char* name;
    int64_t swapTakes;
    int64_t work;  // the host's frame after the late one
};

class FramePacingSpacing : public testing::TestWithParam<SpacingCase> {};
}  // namespace

TEST_P(FramePacingSpacing, NoSwapPassesSoonerThanHalfAPeriodAfterTheLastReturned) {
    const SpacingCase& c = GetParam();
    startPacing(100, c.swapTakes);
    frameTaking(0);
    frameTaking(4 * Period);  // three periods late: its deadline stands
    frameTaking(c.work);

    ASSERT_EQ(arrivals.size(), 3u);
    const int64_t spaced = returns[1] + Half;
    const int64_t ready = returns[1] + c.work;
    EXPECT_EQ(arrivals[2], std::max(spaced, ready));
}

INSTANTIATE_TEST_SUITE_P(Cases, FramePacingSpacing,
                         testing::Values(SpacingCase{"AnInstantSwapAndNoWork", 0, 0},
                                         SpacingCase{"ASwapOfATenthOfAPeriod", Period / 10, 0},
                                         SpacingCase{"ASwapOfMostOfAPeriod", Period * 9 / 10, 0},
                                         SpacingCase{"WorkOfAThirdOfAPeriod", Period / 10, Period / 3},
                                         SpacingCase{"WorkOfMoreThanHalfAPeriod", Period / 10, Period * 7 / 10}),
                         [](const testing::TestParamInfo<SpacingCase>& info) { return std::string(info.param.name); });

// A host whose frames take 30 to 70 % of a period, with a hitch of 2.5
// periods every 40 frames: each hitch is made up within the 40, so the host
// keeps the limit's rate exactly, frame for frame.
TEST(FramePacingDeadlines, AHostThatHitchesEveryFortyFramesKeepsTheLimitsRate) {
    startPacing(100, 500);
    uint32_t random = 12345;
    for (int frame = 0; frame < 400; ++frame) {
        random = random * 1103515245u + 12345u;
        const int64_t share = Period * 3 / 10 + static_cast<int64_t>((random >> 8) % (Period * 4 / 10));
        frameTaking(frame % 40 == 20 ? Period * 5 / 2 : share);
    }
    ASSERT_EQ(arrivals.size(), 400u);
    for (int64_t frame = 39; frame < 400; frame += 40) {
        EXPECT_EQ(arrivals[frame], arrivals[0] + frame * Period) << "swap " << frame;
    }
    for (size_t k = 1; k < arrivals.size(); ++k) {
        EXPECT_GE(arrivals[k], returns[k - 1] + Half) << "swap " << k;
    }
}
