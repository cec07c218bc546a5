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

// The same hitch nearly 9 periods long, a pause: the swap that ends it
// passes at once and the deadlines count from it, a period apart; nothing is
// made up.
TEST(FramePacingDeadlines, APauseOfEightPeriodsIsNotMadeUp) {
    startPacing(100, 1000);
    for (int frame = 0; frame < 5; ++frame) frameTaking(0);
    frameTaking(9 * Period - 1000);
    for (int frame = 0; frame < 4; ++frame) frameTaking(0);

    const std::vector<int64_t> expected = {
        0,           Period,      2 * Period,  3 * Period,  4 * Period,
        13 * Period,  // a stop of 9 periods less the swap's own time
        14 * Period, 15 * Period, 16 * Period, 17 * Period,
    };
    EXPECT_EQ(arrivals, expected);
}

namespace {
// The threshold's two sides: the sixth swap comes so long after the fifth
// returned from the runtime, and whether its deadline stands (and the ones
// after it are made up at the half-period spacing) or the deadlines count
// again from it. The stop counts from the return, so a runtime swap that
// takes a while does not add to it.
struct StopCase {
    const char* name;
    int32_t limit;
    int64_t stopNumerator;  // the stop, in periods: stopNumerator / stopDenominator
    int64_t stopDenominator;
    int64_t stopTicksMore;  // and this many ticks more (or less)
    int64_t swapTakes;      // the runtime's swap, in periods / 100
    bool madeUp;
};

class FramePacingStop : public testing::TestWithParam<StopCase> {};
}  // namespace

TEST_P(FramePacingStop, ASwapKeepsItsDeadlineOnlyWhenItsStopIsShortOfEightPeriods) {
    const StopCase& c = GetParam();
    const int64_t takes = c.swapTakes * TicksPerSecond / (100 * c.limit);
    startPacing(c.limit, takes);
    for (int frame = 0; frame < 5; ++frame) frameTaking(0);
    // Rounded up: a tick short of the case's figure is short of it.
    const int64_t stop = (c.stopNumerator * TicksPerSecond + c.stopDenominator * c.limit - 1) /
                             (c.stopDenominator * c.limit) +
                         c.stopTicksMore;
    frameTaking(returns.back() + stop - clockNow);
    // On a limit whose period is no whole number of ticks, the deadlines are
    // rounded up to a tick.
    const int64_t sixthDeadline = (5 * TicksPerSecond + c.limit - 1) / c.limit;
    ASSERT_GT(arrivals.back(), sixthDeadline) << "the case's swap comes late";
    ASSERT_EQ(arrivals.back(), returns[4] + stop) << "a late swap passes at once";
    const int64_t lateSwap = arrivals.back();
    for (int frame = 0; frame < 45; ++frame) frameTaking(0);

    const int64_t half = (TicksPerSecond + 2 * c.limit - 1) / (2 * c.limit);
    for (size_t k = 6; k < arrivals.size(); ++k) {
        // The deadline swap k had before the late one, on the counter.
        const int64_t kept = (static_cast<int64_t>(k) * TicksPerSecond + c.limit - 1) / c.limit;
        // Or, after a pause, the deadline counted again from the late swap.
        const int64_t fromLate = lateSwap + (static_cast<int64_t>(k - 5) * TicksPerSecond + c.limit - 1) / c.limit;
        const int64_t spaced = returns[k - 1] + half;
        EXPECT_EQ(arrivals[k], std::max(c.madeUp ? kept : fromLate, spaced)) << "swap " << k;
        EXPECT_GE(arrivals[k], spaced) << "swap " << k;
    }
    if (c.madeUp) {
        EXPECT_EQ(arrivals.back(), (50 * TicksPerSecond + c.limit - 1) / c.limit) << "back on the first deadlines";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sides, FramePacingStop,
    testing::Values(
        StopCase{"OneAndAHalfPeriods", 100, 3, 2, 0, 0, true}, StopCase{"TwoPeriods", 100, 2, 1, 0, 0, true},
        StopCase{"ThreeAndAHalfPeriods", 100, 7, 2, 0, 0, true}, StopCase{"SixPeriods", 100, 6, 1, 0, 0, true},
        StopCase{"ATickShortOfEightPeriods", 100, 8, 1, -1, 0, true}, StopCase{"EightPeriods", 100, 8, 1, 0, 0, false},
        StopCase{"TenPeriods", 100, 10, 1, 0, 0, false}, StopCase{"AMinute", 100, 6000, 1, 0, 0, false},
        StopCase{"ATickShortOfEightPeriodsAt144", 144, 8, 1, -1, 0, true},
        StopCase{"EightPeriodsAt144", 144, 8, 1, 0, 0, false}, StopCase{"ThreePeriodsAt60", 60, 3, 1, 0, 0, true},
        StopCase{"EightPeriodsAt60", 60, 8, 1, 0, 0, false},
        // Eight periods and more from the swap's arrival, less from its return.
        StopCase{"ATickShortOfEightAfterASwapOfAQuarterPeriod", 100, 8, 1, -1, 25, true},
        StopCase{"EightAfterASwapOfAQuarterPeriod", 100, 8, 1, 0, 25, false}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

namespace {
// Hitches in a row, none of them a pause, that together put the game more
// than a pause behind its deadlines: all of it is owed and made up, no two
// swaps closer than half a period, until the swaps are back on the deadlines
// set before the run.
struct HitchRunCase {
    const char* name;
    int32_t limit;
    int hitches;              // frames in a row that hitch
    int64_t hitchHundredths;  // each, in periods / 100
    int64_t swapTakes;        // the runtime's swap, in periods / 100
};

class FramePacingHitchRun : public testing::TestWithParam<HitchRunCase> {};
}  // namespace

TEST_P(FramePacingHitchRun, IsMadeUpInFullAtHalfPeriodSpacing) {
    const HitchRunCase& c = GetParam();
    const int64_t period = TicksPerSecond / c.limit;
    const int64_t hitch = c.hitchHundredths * TicksPerSecond / (100 * c.limit);
    startPacing(c.limit, c.swapTakes * TicksPerSecond / (100 * c.limit));
    std::vector<int64_t> work;
    for (int frame = 0; frame < 5; ++frame) work.push_back(0);
    for (int frame = 0; frame < c.hitches; ++frame) work.push_back(hitch);
    for (int frame = 0; frame < 80; ++frame) work.push_back(period / 5);
    for (int64_t w : work) frameTaking(w);
    ASSERT_GE(static_cast<int64_t>(c.hitches) * (hitch - period), FramePacingPausePeriods * TicksPerSecond / c.limit)
        << "the run puts the game a pause behind";
    ASSERT_LT(hitch, FramePacingPausePeriods * period) << "and no hitch is a pause";

    const int64_t half = (TicksPerSecond + 2 * c.limit - 1) / (2 * c.limit);
    for (size_t k = 1; k < arrivals.size(); ++k) {
        // Every swap as soon as its deadline, the spacing and the host let it.
        const int64_t kept = (static_cast<int64_t>(k) * TicksPerSecond + c.limit - 1) / c.limit;
        const int64_t spaced = returns[k - 1] + half;
        const int64_t ready = returns[k - 1] + work[k];
        EXPECT_EQ(arrivals[k], std::max({kept, spaced, ready})) << "swap " << k;
        EXPECT_GE(arrivals[k], spaced) << "swap " << k;
    }
    const int64_t last = static_cast<int64_t>(arrivals.size()) - 1;
    EXPECT_EQ(arrivals.back(), (last * TicksPerSecond + c.limit - 1) / c.limit) << "back on the first deadlines";
}

INSTANTIATE_TEST_SUITE_P(Runs, FramePacingHitchRun,
                         testing::Values(HitchRunCase{"FourOfThreePeriods", 100, 4, 300, 0},
                                         HitchRunCase{"FiveOfThreePeriodsAt144", 144, 5, 300, 1},
                                         HitchRunCase{"FourOfFourPeriodsAt60", 60, 4, 400, 10},
                                         HitchRunCase{"TwoJustShortOfAPause", 100, 2, 799, 0},
                                         HitchRunCase{"SixOfThreeAndAHalfPeriods", 100, 6, 350, 5}),
                         [](const testing::TestParamInfo<HitchRunCase>& info) { return std::string(info.param.name); });

// However far behind a run of hitches put the game, a stop of 8 periods
// after it is a pause: everything owed is forgiven, and the deadlines count
// from the swap that ends it, a period apart.
TEST(FramePacingDeadlines, APauseAfterARunOfHitchesForgivesWhatWasOwed) {
    startPacing(100, 0);
    for (int frame = 0; frame < 5; ++frame) frameTaking(0);
    for (int frame = 0; frame < 4; ++frame) frameTaking(3 * Period);
    frameTaking(FramePacingPausePeriods * Period);
    const int64_t endsPause = arrivals.back();
    for (int frame = 0; frame < 10; ++frame) frameTaking(0);

    ASSERT_EQ(arrivals.size(), 20u);
    EXPECT_EQ(endsPause, returns[8] + FramePacingPausePeriods * Period) << "it passes at once";
    for (size_t k = 10; k < arrivals.size(); ++k) {
        EXPECT_EQ(arrivals[k], endsPause + static_cast<int64_t>(k - 9) * Period) << "swap " << k;
    }
}

namespace {
// A host slower than the limit for a stretch, a frame of 1.5 periods each,
// then fast again: what it fell behind is made up, but no more than the
// bound, so the swaps of the 20 periods after the stretch are 20 and what was
// made up.
struct SlowStretchCase {
    const char* name;
    int32_t limit;
    int slowFrames;
    int64_t fastHundredths;  // the frames after it, in periods / 100
};

class FramePacingSlowStretch : public testing::TestWithParam<SlowStretchCase> {};
}  // namespace

TEST_P(FramePacingSlowStretch, MakesUpWhatItFellBehindUpToTheBound) {
    const SlowStretchCase& c = GetParam();
    const int64_t half = (TicksPerSecond + 2 * c.limit - 1) / (2 * c.limit);
    startPacing(c.limit, 0);
    frameTaking(0);
    for (int frame = 0; frame < c.slowFrames; ++frame) frameTaking(3 * TicksPerSecond / (2 * c.limit));
    const int64_t stretchEnd = arrivals.back();
    const size_t lastSlow = arrivals.size() - 1;
    for (int frame = 0; frame < 60; ++frame) frameTaking(c.fastHundredths * TicksPerSecond / (100 * c.limit));

    // Half a period a slow frame, up to the bound.
    const int64_t behind = std::min<int64_t>(c.slowFrames / 2, FramePacingMostOwedPeriods);
    const int64_t countedUntil = stretchEnd + 41 * TicksPerSecond / (2 * c.limit);
    int64_t after = 0;
    for (size_t k = lastSlow + 1; k < arrivals.size(); ++k) after += arrivals[k] < countedUntil;
    EXPECT_EQ(after, 20 + behind);
    for (size_t k = 1; k < arrivals.size(); ++k) {
        EXPECT_GE(arrivals[k], returns[k - 1] + half) << "swap " << k;
    }
    // Made up at half a period, then a period apart.
    for (size_t k = lastSlow + 1; k < arrivals.size(); ++k) {
        const int64_t made = static_cast<int64_t>(k - lastSlow);
        const int64_t expected = made <= 2 * behind
                                     ? stretchEnd + made * half
                                     : stretchEnd + ((made - behind) * TicksPerSecond + c.limit - 1) / c.limit;
        EXPECT_EQ(arrivals[k], expected) << "swap " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stretches, FramePacingSlowStretch,
    testing::Values(SlowStretchCase{"TenFrames", 100, 10, 0}, SlowStretchCase{"ThirtyTwoFrames", 100, 32, 0},
                    SlowStretchCase{"AHundredFrames", 100, 100, 30}, SlowStretchCase{"AHundredFramesAt60", 60, 100, 30},
                    SlowStretchCase{"AHundredFramesAt144", 144, 100, 30},
                    SlowStretchCase{"ThousandFramesAt144", 144, 1000, 0}),
    [](const testing::TestParamInfo<SlowStretchCase>& info) { return std::string(info.param.name); });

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
