// Nanoseconds per call of trivial runtime entries, directly, through the
// library's exports and through the host's remapped slots, and of the two
// kinds of read-back, all in one process with the variants interleaved.
#include <stdio.h>
#include <string.h>

#include "bench/bench_runs.h"
#include "bench/bench_support.h"
#include "sample/import_slots.h"
#include "sample/proc_address.h"
#include "sample/rasterizer_api.h"

extern "C" {
typedef uint32_t (*WordLoopFn)(void* const* cell, uint32_t calls, uint32_t stackShift);
typedef uint32_t (*ReadLoopFn)(void* const* cell, uint32_t calls, const uint32_t words[7], uint32_t stackShift);
typedef uint32_t (*FixedWordLoopFn)(void* const* cell, uint32_t calls, uint32_t word, uint32_t stackShift);
typedef void (*JumpFn)();
enum : uint32_t { LoopCopies = 8, JumpCopies = 16 };
extern const WordLoopFn benchWordLoops[LoopCopies];
extern const ReadLoopFn benchReadLoops[LoopCopies];
extern const FixedWordLoopFn benchFixedWordLoops[LoopCopies];
void benchRecordingGamma();
extern volatile uint32_t benchRuntimeGammaWord;
extern const JumpFn benchJumps[JumpCopies];
void benchCountingReadRegion();
extern void* volatile benchJumpTarget;
extern volatile uint32_t benchRuntimeReadCalls;
}

namespace {
// The one-word entries that the host imports and the remap pass sends
// straight to the runtime: the same kind of call at four addresses each in
// the runtime, the library and the host, so that no one address decides.
const char* const WordEntries[] = {"_grDrawPoint@4", "_grBufferSwap@4", "_grCullMode@4", "_grDepthBufferMode@4"};
enum : uint32_t { WordEntryCount = sizeof WordEntries / sizeof WordEntries[0] };

struct WordEntry {
    void* runtime;   // the runtime's own entry
    void* exported;  // the library's export
    uint32_t* slot;  // the host's import slot, remapped to the runtime
};

// Cells that the loops call through, each read again for every call.
void* volatile directCell = nullptr;
void* volatile jumpCell = nullptr;
void* volatile exportCell = nullptr;
void* volatile sevenWordCell = nullptr;
void* volatile swapCell = nullptr;
void* volatile gammaCell = nullptr;

const char GammaEntry[] = "_grGammaCorrectionValue@4";
const uint32_t GameGamma = 0x3FC00000u;  // 1.5f, the value every gamma call passes

enum : uint32_t { ScreenWidth = 640, ScreenHeight = 480, PartialHeight = 64, Pattern = 0xA5A5A5A5u };
uint32_t destination[ScreenWidth * ScreenHeight / 2];  // 2 bytes a pixel

bool fail(std::string* problem, const std::string& text) {
    *problem = text;
    return false;
}

void* procedure(HMODULE module, const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); }
}  // namespace

bool measureCallCosts(uint32_t repetitions, CallCosts* costs, std::string* problem) {
    const std::string folder = programDirectory();
    LoadLibraryA("user32.dll");
    HMODULE host = LoadLibraryA((folder + "\\rast3dfx.dll").c_str());
    if (host == nullptr) return fail(problem, "rast3dfx.dll did not load beside the benchmark");
    HMODULE library = GetModuleHandleA((folder + "\\Glide2x.dll").c_str());
    HMODULE runtime = GetModuleHandleA(runtimeFilePath().c_str());
    if (library == nullptr || runtime == nullptr || library == runtime) {
        return fail(problem, "the host is not bound to the library with the runtime loaded beside it");
    }

    WordEntry entries[WordEntryCount];
    for (uint32_t i = 0; i < WordEntryCount; ++i) {
        entries[i] = {procedure(runtime, WordEntries[i]), procedure(library, WordEntries[i]),
                      findImportSlot(host, "Glide2x.dll", WordEntries[i])};
        if (entries[i].runtime == nullptr || entries[i].exported == nullptr || entries[i].slot == nullptr) {
            return fail(problem, std::string(WordEntries[i]) + " is missing in the runtime, the library or the host");
        }
        if (reinterpret_cast<void*>(static_cast<uintptr_t>(*entries[i].slot)) != entries[i].runtime) {
            return fail(problem, std::string("the host's slot of ") + WordEntries[i] + " does not reach the runtime");
        }
    }
    // grBufferSwap on its own as well: with "Frame Rate Limit" off its slot
    // must cost what a direct call does.
    swapCell = procedure(runtime, "_grBufferSwap@4");
    uint32_t* swapSlot = findImportSlot(host, "Glide2x.dll", "_grBufferSwap@4");
    if (swapCell == nullptr || swapSlot == nullptr ||
        reinterpret_cast<void*>(static_cast<uintptr_t>(*swapSlot)) != swapCell) {
        return fail(problem, "the host's grBufferSwap slot does not reach the runtime (Frame Rate Limit on?)");
    }
    // grGammaCorrectionValue too: with "Brightness" off, the same.
    gammaCell = procedure(runtime, GammaEntry);
    uint32_t* gammaSlot = findImportSlot(host, "Glide2x.dll", GammaEntry);
    if (gammaCell == nullptr || gammaSlot == nullptr ||
        reinterpret_cast<void*>(static_cast<uintptr_t>(*gammaSlot)) != gammaCell) {
        return fail(problem, "the host's grGammaCorrectionValue slot does not reach the runtime (Brightness on?)");
    }
    uint32_t* readSlot = findImportSlot(host, "Glide2x.dll", "_grLfbReadRegion@28");
    sevenWordCell = procedure(runtime, "_grSstWinOpen@28");
    void* runtimeRead = procedure(runtime, "_grLfbReadRegion@28");
    void* exportRead = procedure(library, "_grLfbReadRegion@28");
    if (readSlot == nullptr || runtimeRead == nullptr || exportRead == nullptr || sevenWordCell == nullptr) {
        return fail(problem, "grLfbReadRegion or grSstWinOpen is missing in the runtime, the library or the host");
    }
    if (reinterpret_cast<void*>(static_cast<uintptr_t>(*readSlot)) != exportRead) {
        return fail(problem, "the host's grLfbReadRegion slot does not reach the throttle (Mirror Frequency 1?)");
    }

    // The host's window at 640x480 makes 480 lines the full screen.
    RastStartUpFn startUp = procAddress<RastStartUpFn>(host, "rastStartUp");
    RastOpenFn open = procAddress<RastOpenFn>(host, "rastOpen");
    if (startUp == nullptr || open == nullptr) return fail(problem, "the host lacks rastStartUp or rastOpen");
    startUp();
    open(7);

    // From here on the runtime's grLfbReadRegion counts what reaches it.
    if (!patchJump(runtimeRead, reinterpret_cast<const void*>(&benchCountingReadRegion))) {
        return fail(problem, "could not make the runtime's grLfbReadRegion count its calls");
    }
    for (uint32_t& word : destination) word = Pattern;
    const uint32_t partialRead[7] = {1,
                                     0,
                                     0,
                                     ScreenWidth,
                                     PartialHeight,
                                     ScreenWidth * 2,
                                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(destination))};
    const uint32_t fullRead[7] = {1,
                                  0,
                                  0,
                                  ScreenWidth,
                                  ScreenHeight,
                                  ScreenWidth * 2,
                                  static_cast<uint32_t>(reinterpret_cast<uintptr_t>(destination))};
    const uint32_t* readWords[CallVariantCount] = {nullptr,     nullptr,  nullptr, nullptr, nullptr, partialRead,
                                                   partialRead, fullRead, nullptr, nullptr, nullptr, nullptr};
    const bool gammaWord[CallVariantCount] = {false, false, false, false, false, false,
                                              false, false, false, false, true,  true};

    costs->callsPerBatch = 50000;
    memset(costs->readBackCalls, 0, sizeof costs->readBackCalls);
    memset(costs->runtimeReadCalls, 0, sizeof costs->runtimeReadCalls);
    uint32_t imbalance = 0;
    // Repetition 0 warms caches and predictors and is not kept.
    for (uint32_t repetition = 0; repetition <= repetitions; ++repetition) {
        // Each repetition takes one entry, one copy of the loops, one copy
        // of the yardstick jump and one stack position, the same for all its
        // variants; over the repetitions every combination comes round.
        const WordEntry& entry = entries[repetition % WordEntryCount];
        const uint32_t copy = (repetition / WordEntryCount) % LoopCopies;
        const uint32_t stackShift = 4 * ((repetition * 37u) % 64);
        directCell = entry.runtime;
        exportCell = entry.exported;
        benchJumpTarget = entry.runtime;
        jumpCell = reinterpret_cast<void*>(benchJumps[(repetition * 5u) % JumpCopies]);
        void* const* cells[CallVariantCount] = {
            const_cast<void* const*>(&directCell),      const_cast<void* const*>(&directCell),
            const_cast<void* const*>(&jumpCell),        const_cast<void* const*>(&exportCell),
            reinterpret_cast<void* const*>(entry.slot), const_cast<void* const*>(&sevenWordCell),
            reinterpret_cast<void* const*>(readSlot),   reinterpret_cast<void* const*>(readSlot),
            const_cast<void* const*>(&swapCell),        reinterpret_cast<void* const*>(swapSlot),
            const_cast<void* const*>(&gammaCell),       reinterpret_cast<void* const*>(gammaSlot)};

        double nanoseconds[CallVariantCount];
        for (int step = 0; step < CallVariantCount; ++step) {
            // Each repetition starts with another variant, so none always runs first.
            const int variant = static_cast<int>((repetition + static_cast<uint32_t>(step)) % CallVariantCount);
            const uint32_t countedBefore = benchRuntimeReadCalls;
            const int64_t start = clockTicks();
            if (gammaWord[variant]) {
                imbalance |= benchFixedWordLoops[copy](cells[variant], costs->callsPerBatch, GameGamma, stackShift);
            } else if (readWords[variant] == nullptr) {
                imbalance |= benchWordLoops[copy](cells[variant], costs->callsPerBatch, stackShift);
            } else {
                imbalance |= benchReadLoops[copy](cells[variant], costs->callsPerBatch, readWords[variant], stackShift);
            }
            const int64_t elapsed = clockTicks() - start;
            nanoseconds[variant] = ticksToNanoseconds(elapsed) / costs->callsPerBatch;
            if (cells[variant] == cells[RefusedReadBack] && repetition > 0) {
                costs->readBackCalls[variant] += costs->callsPerBatch;
                costs->runtimeReadCalls[variant] += benchRuntimeReadCalls - countedBefore;
            }
        }
        if (repetition == 0) continue;
        for (int variant = 0; variant < CallVariantCount; ++variant) {
            costs->nanoseconds[variant].push_back(nanoseconds[variant]);
            costs->ratio[variant].push_back(nanoseconds[variant] / nanoseconds[DirectCall]);
        }
        costs->swapRatio.push_back(nanoseconds[SwapSlotCall] / nanoseconds[SwapDirectCall]);
        costs->gammaRatio.push_back(nanoseconds[GammaSlotCall] / nanoseconds[GammaDirectCall]);
        // The export's jump against the yardstick's, both of this repetition:
        // what the machine's load or the yardstick's place adds to a jump
        // moves both, and drops out of the difference.
        costs->exportOverJump.push_back(nanoseconds[ExportCall] - nanoseconds[JumpYardstick]);
    }
    if (imbalance != 0) return fail(problem, "a callee did not remove its arguments");

    costs->destinationUntouched = true;
    for (uint32_t word : destination) {
        if (word != Pattern) costs->destinationUntouched = false;
    }
    return true;
}

int runGammaChild() {
    LoadLibraryA("user32.dll");
    HMODULE host = LoadLibraryA((programDirectory() + "\\rast3dfx.dll").c_str());
    HMODULE library = GetModuleHandleA((programDirectory() + "\\Glide2x.dll").c_str());
    HMODULE runtime = GetModuleHandleA(runtimeFilePath().c_str());
    if (host == nullptr || library == nullptr || runtime == nullptr) {
        printf("problem=the host is not bound to the library with the runtime loaded beside it\n");
        return 1;
    }
    void* runtimeGamma = procedure(runtime, GammaEntry);
    uint32_t* slot = findImportSlot(host, "Glide2x.dll", GammaEntry);
    if (runtimeGamma == nullptr || slot == nullptr ||
        reinterpret_cast<void*>(static_cast<uintptr_t>(*slot)) != procedure(library, GammaEntry)) {
        printf("problem=the host's grGammaCorrectionValue slot does not reach the library (Brightness off?)\n");
        return 1;
    }
    gammaCell = runtimeGamma;

    // Interleaved as the calls in the benchmark's own process are; fewer
    // repetitions, since every process repeats them.
    enum : uint32_t { Repetitions = 33, Calls = 50000 };
    std::vector<double> direct, throughLibrary, ratio;
    uint32_t imbalance = 0;
    for (uint32_t repetition = 0; repetition <= Repetitions; ++repetition) {
        const uint32_t copy = repetition % LoopCopies;
        const uint32_t stackShift = 4 * ((repetition * 37u) % 64);
        void* const* cells[2] = {const_cast<void* const*>(&gammaCell), reinterpret_cast<void* const*>(slot)};
        double nanoseconds[2];
        for (uint32_t step = 0; step < 2; ++step) {
            const uint32_t variant = (repetition + step) % 2;
            const int64_t start = clockTicks();
            imbalance |= benchFixedWordLoops[copy](cells[variant], Calls, GameGamma, stackShift);
            nanoseconds[variant] = ticksToNanoseconds(clockTicks() - start) / Calls;
        }
        if (repetition == 0) continue;
        direct.push_back(nanoseconds[0]);
        throughLibrary.push_back(nanoseconds[1]);
        ratio.push_back(nanoseconds[1] / nanoseconds[0]);
    }
    if (imbalance != 0) {
        printf("problem=a callee did not remove its arguments\n");
        return 1;
    }
    // Only now the runtime's entry notes what reaches it: the library must
    // have passed on another value than the game's.
    if (!patchJump(runtimeGamma, reinterpret_cast<const void*>(&benchRecordingGamma))) {
        printf("problem=could not make the runtime's grGammaCorrectionValue note its value\n");
        return 1;
    }
    benchFixedWordLoops[0](reinterpret_cast<void* const*>(slot), 1, GameGamma, 0);
    float received;
    const uint32_t word = benchRuntimeGammaWord;
    memcpy(&received, &word, sizeof received);
    if (word == GameGamma || word == 0) {
        printf("problem=the runtime got the game's own gamma: Brightness did not scale it\n");
        return 1;
    }
    printf("library=1\n");
    printf("direct_ns=%.4f\nlibrary_ns=%.4f\nratio=%.4f\n", median(direct), median(throughLibrary), median(ratio));
    printf("received=%.4f\n", static_cast<double>(received));
    return 0;
}
