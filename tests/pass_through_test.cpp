// The 118 exports that only pass a call on, loaded through the real loader in
// front of the recording stand-in runtime: what reaches the runtime, what comes
// back, and what is left on the caller's stacks.
#include <gtest/gtest.h>
#include <string.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/glide_session.h"
#include "tests/support/stdcall_call.h"
#include "tests/support/test_environment.h"

namespace {
bool returnsFloat(EntryPointId id) { return EntryPointTable[id].resultKind == ResultKind::Float; }

// Pixels for the one pass-through whose stand-in entry reads the memory it is
// given (grLfbWriteRegion reads its source).
uint16_t writeRegionPixels[2][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}};

// Argument words that differ between rows and between positions, so that a
// word handed to the wrong entry or in the wrong place shows.
struct ArgumentBlock {
    uint32_t words[StandInMaxWords];
    uint32_t count;
};

ArgumentBlock argumentsFor(EntryPointId id) {
    ArgumentBlock block = {};
    block.count = wordCountOf(id);
    for (uint32_t position = 0; position < block.count; ++position) {
        // Tag, row and position each have their own bits, so row 5 at position 0 gives 0xA5000501.
        // The position counts from 1, which keeps the low byte from being zero.
        block.words[position] = 0xA5000000u | (static_cast<uint32_t>(id) << 8) | (position + 1);
    }
    // This row's generic words would be used as a size and a source address, so it gets a real
    // region: 3 of the 4 pixels in each of 2 rows, with a stride of 8 bytes for four 16-bit
    // pixels. Holding the address in one word takes a 32-bit build.
    if (id == ep_grLfbWriteRegion) {
        // buffer, x, y, format (16-bit), width 3, height 2, stride 8, source
        const uint32_t words[] = {0x11, 0x12, 0x13, 0x14, 3, 2, 8, reinterpret_cast<uint32_t>(&writeRegionPixels)};
        memcpy(block.words, words, sizeof words);
    }
    return block;
}

// The id is repeated in the three low bytes, as long as it is below 256: row 5 answers 0x7C050505.
// The top byte keeps the result from being zero, so a stub that returns 0 shows.
uint32_t wordResultFor(EntryPointId id) { return 0x7C000000u | (static_cast<uint32_t>(id) * 0x10101u); }

// The fraction .375 is exact in binary, so row 5 answers exactly -1005.375 and the bits can be
// compared without a tolerance.
float floatResultFor(EntryPointId id) { return -1000.375f - static_cast<float>(id); }

uint32_t bitsOf(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

// One call of a row's library export; the result as the word it came back in.
struct CallOutcome {
    uint32_t result;  // eax, or the bits of the float in st(0)
    int32_t imbalance;
};

// The result kind decides which helper makes the call, because a float comes back on the x87 stack
// and a word in eax. Reading the wrong place would give a stale value and leave the float
// unpopped.
CallOutcome callExport(EntryPointId id, const ArgumentBlock& block) {
    CallOutcome outcome = {0, 0};
    const void* function = libraryExport(id);
    if (returnsFloat(id)) {
        outcome.result = bitsOf(callStdcallFloat(function, block.words, block.count, &outcome.imbalance));
    } else {
        outcome.result = callStdcallWords(function, block.words, block.count, &outcome.imbalance);
    }
    return outcome;
}

// Leaves each test with the library loaded, its exports resolved and standIn connected. A failed
// ASSERT in SetUp keeps the test body from running, so the tests can call the pass-through exports
// without a null check.
class PassThrough : public testing::Test {
protected:
    void SetUp() override {
        enterFreshCurrentDirectory();
        ASSERT_NE(loadHost(), nullptr) << "the library's attach failed";
        standIn = connectedStandIn();
        ASSERT_NE(standIn.module, nullptr);
        for (EntryPointId id : passThroughRows())
            ASSERT_NE(libraryExport(id), nullptr) << EntryPointTable[id].decoratedName;
    }

    // Gives each row an answer of its own, so that a call routed to the wrong entry shows in its
    // result as well. The tests call reset() afterwards and still expect these answers, so they
    // must outlast it.
    void setResults() {
        for (EntryPointId id : passThroughRows()) {
            if (returnsFloat(id)) {
                standIn.setFloatResult(id, floatResultFor(id));
            } else {
                standIn.setWordResult(id, wordResultFor(id));
            }
        }
    }

    StandInClient standIn = {};
};

TEST_F(PassThrough, EveryRowHandsOnItsWordsAndHandsBackTheRuntimesResult) {
    const std::vector<EntryPointId> rows = passThroughRows();
    ASSERT_EQ(rows.size(), 118u);
    setResults();
    standIn.reset();

    for (EntryPointId id : rows) {
        const CallOutcome outcome = callExport(id, argumentsFor(id));
        const char* name = EntryPointTable[id].decoratedName;
        EXPECT_EQ(outcome.imbalance, 0) << name << " did not remove exactly its own argument bytes";
        const uint32_t expected = returnsFloat(id) ? bitsOf(floatResultFor(id)) : wordResultFor(id);
        EXPECT_EQ(outcome.result, expected) << name;
    }

    const std::vector<StandInCall> calls = runtimeCalls();
    ASSERT_EQ(calls.size(), rows.size()) << "one runtime call per export call";
    for (size_t i = 0; i < rows.size(); ++i) {
        const char* name = EntryPointTable[rows[i]].decoratedName;
        EXPECT_EQ(calls[i].entry, static_cast<uint32_t>(rows[i])) << name << " reached another entry";
        EXPECT_EQ(calls[i].threadId, GetCurrentThreadId()) << name;
        const ArgumentBlock block = argumentsFor(rows[i]);
        for (uint32_t position = 0; position < block.count; ++position) {
            EXPECT_EQ(calls[i].words[position], block.words[position]) << name << " word " << position;
        }
    }
}

TEST_F(PassThrough, LargestBlockHandsOnAllSixteenWordsAndRemovesSixtyFourBytes) {
    ASSERT_EQ(wordCountOf(ep_ConvertAndDownloadRle), 16u);
    uint32_t words[16];
    // The words run from 0xC0DE1111 to 0xC0DF1110 in steps of 0x1111, so no two are alike and a
    // swapped or repeated one shows.
    for (uint32_t i = 0; i < 16; ++i) words[i] = 0xC0DE0000u + 0x1111u * (i + 1);
    standIn.setWordResult(ep_ConvertAndDownloadRle, 0x600DF00Du);
    standIn.reset();

    int32_t imbalance = -1;
    EXPECT_EQ(callStdcallWords(libraryExport(ep_ConvertAndDownloadRle), words, 16, &imbalance), 0x600DF00Du);
    EXPECT_EQ(imbalance, 0);

    const std::vector<StandInCall> calls = runtimeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].entry, static_cast<uint32_t>(ep_ConvertAndDownloadRle));
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(calls[0].words[i], words[i]) << "word " << i;
}

TEST_F(PassThrough, ZeroArgumentRowsReturnTheResultAndRemoveNothing) {
    // Results that a stub or a conversion could not produce by chance.
    const uint32_t results[] = {0x00000000u, 0xFFFFFFFFu, 0x80000001u, 7u};
    std::vector<EntryPointId> zeroArgumentRows;
    for (EntryPointId id : passThroughRows()) {
        if (wordCountOf(id) == 0) zeroArgumentRows.push_back(id);
    }
    ASSERT_FALSE(zeroArgumentRows.empty());
    ASSERT_EQ(EntryPointTable[ep_grBufferNumPending].argumentBytes, 0u);

    for (EntryPointId id : zeroArgumentRows) {
        for (uint32_t result : results) {
            standIn.setWordResult(id, result);
            standIn.reset();
            int32_t imbalance = -1;
            EXPECT_EQ(callStdcallWords(libraryExport(id), nullptr, 0, &imbalance), result)
                << EntryPointTable[id].decoratedName;
            EXPECT_EQ(imbalance, 0) << EntryPointTable[id].decoratedName;
            EXPECT_EQ(runtimeCallsOf(id).size(), 1u) << EntryPointTable[id].decoratedName;
        }
    }
}

TEST_F(PassThrough, FogTableIndexToWHandsBackTheRuntimesFloatOnTheX87Stack) {
    ASSERT_EQ(EntryPointTable[ep_guFogTableIndexToW].resultKind, ResultKind::Float);
    // Ordinary, negative zero, largest, smallest normal and a denormal.
    const float values[] = {1234.5625f, -0.0f, 3.40282347e38f, 1.17549435e-38f, 1.4e-45f};
    uint32_t index = 0;
    for (float value : values) {
        standIn.setFloatResult(ep_guFogTableIndexToW, value);
        standIn.reset();
        const uint32_t word = 40 + index++;
        // With nothing on it, the x87 stack has its top at 0; a float left behind would show as 7,
        // since a push counts down.
        ASSERT_EQ(x87StackTop(), 0u);
        int32_t imbalance = -1;
        const float got = callStdcallFloat(libraryExport(ep_guFogTableIndexToW), &word, 1, &imbalance);
        EXPECT_EQ(x87StackTop(), 0u) << "the x87 stack is unbalanced once the caller has popped the result";
        // As floats, 0.0f would pass for -0.0f; as bits, 0x00000000 and 0x80000000 differ.
        EXPECT_EQ(bitsOf(got), bitsOf(value)) << value;
        EXPECT_EQ(imbalance, 0);
        const std::vector<StandInCall> calls = runtimeCallsOf(ep_guFogTableIndexToW);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].words[0], word);
    }
}

TEST_F(PassThrough, ConcurrentCallersLoseNoCall) {
    // Rows of several argument sizes; the words carry the thread and the
    // sequence number, so every record can be traced to its call.
    const EntryPointId rows[] = {ep_grDrawPoint, ep_grAlphaCombine, ep_grTexDownloadMipMapLevelPartial,
                                 ep_guTexAllocateMemory, ep_grCheckForRoom};
    const uint32_t rowCount = sizeof rows / sizeof rows[0];
    enum : uint32_t { ThreadCount = 8, CallsPerThread = 2000 };
    auto wordFor = [](uint32_t thread, uint32_t sequence, uint32_t position) {
        // Thread, sequence and position do not overlap: the sequence ends at 1999 (0x7CF) and so
        // stays below bit 24. Thread 3, call 500, position 2 gives 0x0301F402.
        return (thread << 24) | (sequence << 8) | position;
    };
    setResults();
    standIn.reset();

    // Each thread writes only its own element, and the main thread reads them after the joins, so
    // the plain fields need no lock.
    struct ThreadOutcome {
        DWORD threadId = 0;
        uint32_t wrongResults = 0;
        uint32_t unbalanced = 0;
    } outcomes[ThreadCount];
    std::atomic<uint32_t> ready(0);
    std::vector<std::thread> threads;
    for (uint32_t thread = 0; thread < ThreadCount; ++thread) {
        threads.emplace_back([&, thread] {
            ThreadOutcome& outcome = outcomes[thread];
            outcome.threadId = GetCurrentThreadId();
            ++ready;
            // The wait also has all eight threads alive at once, so Windows cannot give two of
            // them the same id, which the grouping by id below needs.
            while (ready.load() < ThreadCount) {
            }  // start together, so that the calls overlap
            for (uint32_t sequence = 0; sequence < CallsPerThread; ++sequence) {
                const EntryPointId id = rows[sequence % rowCount];
                uint32_t words[StandInMaxWords];
                for (uint32_t position = 0; position < wordCountOf(id); ++position) {
                    words[position] = wordFor(thread, sequence, position);
                }
                int32_t imbalance = 0;
                // The comparison binds tighter than +=, so this adds 1 for a wrong result and 0
                // otherwise. Counting leaves the EXPECTs to the main thread.
                outcome.wrongResults += callStdcallWords(libraryExport(id), words, wordCountOf(id), &imbalance) !=
                                        wordResultFor(id);
                outcome.unbalanced += imbalance != 0;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    const std::vector<StandInCall> calls = runtimeCalls();
    ASSERT_EQ(calls.size(), ThreadCount * CallsPerThread);
    // Calls of different threads may interleave in any order, but those of one thread must appear
    // in the order made. Grouping by id keeps that order, so own[sequence] is call number
    // sequence.
    std::map<DWORD, std::vector<StandInCall>> byThread;
    for (const StandInCall& call : calls) byThread[call.threadId].push_back(call);
    for (uint32_t thread = 0; thread < ThreadCount; ++thread) {
        EXPECT_EQ(outcomes[thread].wrongResults, 0u) << "thread " << thread;
        EXPECT_EQ(outcomes[thread].unbalanced, 0u) << "thread " << thread;
        const std::vector<StandInCall>& own = byThread[outcomes[thread].threadId];
        ASSERT_EQ(own.size(), CallsPerThread) << "thread " << thread;
        for (uint32_t sequence = 0; sequence < CallsPerThread; ++sequence) {
            const EntryPointId id = rows[sequence % rowCount];
            ASSERT_EQ(own[sequence].entry, static_cast<uint32_t>(id)) << "thread " << thread << " call " << sequence;
            for (uint32_t position = 0; position < wordCountOf(id); ++position) {
                ASSERT_EQ(own[sequence].words[position], wordFor(thread, sequence, position))
                    << "thread " << thread << " call " << sequence << " word " << position;
            }
        }
    }
}

// Makes the same call twice, first through the library and then straight to the runtime's entry,
// and expects matching records. No result is set, since the two answers are only compared with
// each other.
TEST_F(PassThrough, DrawPointThroughTheLibraryDoesWhatADirectCallDoes) {
    const float vertex[9] = {12.5f, 34.25f, 0, 255, 128, 64, 1, 255, 1};
    const uint32_t word = reinterpret_cast<uint32_t>(&vertex);
    const void* direct = runtimeEntry(ep_grDrawPoint);
    ASSERT_NE(direct, nullptr);
    standIn.reset();

    int32_t throughLibraryImbalance = -1, directImbalance = -1;
    const uint32_t throughLibrary = callStdcallWords(libraryExport(ep_grDrawPoint), &word, 1, &throughLibraryImbalance);
    const uint32_t directResult = callStdcallWords(direct, &word, 1, &directImbalance);

    EXPECT_EQ(throughLibrary, directResult);
    EXPECT_EQ(throughLibraryImbalance, 0);
    EXPECT_EQ(directImbalance, 0);
    const std::vector<StandInCall> calls = runtimeCalls();
    ASSERT_EQ(calls.size(), 2u);
    for (const StandInCall& call : calls) {
        EXPECT_EQ(call.entry, static_cast<uint32_t>(ep_grDrawPoint));
        EXPECT_EQ(call.threadId, GetCurrentThreadId());
        EXPECT_EQ(call.words[0], word);
    }
    EXPECT_EQ(memcmp(calls[0].words, calls[1].words, sizeof calls[0].words), 0);
}

TEST_F(PassThrough, EveryExportIsItsOwnAddressInsideTheLibrary) {
    const HMODULE library = libraryModule();
    ASSERT_NE(library, nullptr);
    std::set<const void*> addresses;
    for (uint32_t id = 0; id < EntryPointCount; ++id) {
        const EntryPointRow& row = EntryPointTable[id];
        if (!row.exported) continue;
        const void* address = libraryExport(static_cast<EntryPointId>(id));
        ASSERT_NE(address, nullptr) << row.decoratedName;
        EXPECT_NE(address, runtimeEntry(static_cast<EntryPointId>(id))) << row.decoratedName << " is the runtime's own";
        MEMORY_BASIC_INFORMATION region = {};
        ASSERT_NE(VirtualQuery(address, &region, sizeof region), 0u) << row.decoratedName;
        // For a loaded module, the allocation base of its memory is the module handle, so an
        // export that resolved to an address in another DLL would fail here.
        EXPECT_EQ(region.AllocationBase, static_cast<void*>(library))
            << row.decoratedName << " lies outside the library";
        EXPECT_TRUE(addresses.insert(address).second) << row.decoratedName << " shares its address";
    }
    // The 118 pass-throughs plus three other exports.
    EXPECT_EQ(addresses.size(), 121u);
}
}  // namespace
