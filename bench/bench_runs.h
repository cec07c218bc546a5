#pragma once
// The benchmark's measurements. The call costs run in the benchmark's own
// process; the start-up, memory and attach-stage runs each run in a fresh
// child process and print "key=value" lines for the parent to collect.
#include <stdint.h>

#include <string>
#include <vector>

// What the call costs compare; every repetition runs each of them once.
enum CallVariant : int {
    DirectCall,          // a one-word entry at the runtime's own address
    DirectCallAgain,     // the same once more: the noise between two equal rows
    JumpYardstick,       // the entry behind one indirect jump of the benchmark's own
    ExportCall,          // the entry through the library's export
    SlotCall,            // the entry through the host's remapped import slot
    SevenWordYardstick,  // a trivial seven-word runtime entry (grSstWinOpen), direct
    RefusedReadBack,     // a partial grLfbReadRegion the throttle refuses
    FullScreenReadBack,  // a full-screen grLfbReadRegion that passes
    SwapDirectCall,      // grBufferSwap at the runtime's own address
    SwapSlotCall,        // grBufferSwap through the host's slot, "Frame Rate Limit" off
    GammaDirectCall,     // grGammaCorrectionValue at the runtime's own address
    GammaSlotCall,       // grGammaCorrectionValue through the host's slot, "Brightness" off
    CallVariantCount
};

struct CallCosts {
    std::vector<double> nanoseconds[CallVariantCount];  // per call, one value per repetition
    std::vector<double> ratio[CallVariantCount];        // against DirectCall of the same repetition
    std::vector<double> swapRatio;                      // SwapSlotCall against SwapDirectCall, per repetition
    std::vector<double> gammaRatio;                     // GammaSlotCall against GammaDirectCall, per repetition
    std::vector<double> exportOverJump;                 // ns: ExportCall minus JumpYardstick, per repetition
    uint32_t callsPerBatch;
    uint64_t readBackCalls[CallVariantCount];     // read-backs made, all repetitions
    uint64_t runtimeReadCalls[CallVariantCount];  // of them, how many reached the runtime
    bool destinationUntouched;                    // the read-backs' buffer kept its pattern
};

// Loads the host from this program's folder (the library beside it) and
// times the calls, variants interleaved; false, with a message, when the
// session is not laid out as expected.
bool measureCallCosts(uint32_t repetitions, CallCosts* costs, std::string* problem);

// The child processes' bodies; each answers its exit code.
int runStartUpChild();  // --start-up: load and unload the host beside this program
int runMemoryChild();   // --memory: private bytes around the host's load and a close
int runStagesChild();   // --stages: the library's attach and detach, stage by stage
// --gamma: grGammaCorrectionValue direct and through the host's slot, with
// "Brightness" on in the current directory's Glide.ini
int runGammaChild();
// --pacing N F: F swaps as fast as the host can, "Frame Rate Limit" at N,
// then a pause and more swaps, then bare timer waits a period apart
int runPacingChild(uint32_t limit, uint32_t frames);
// --hitching N F: F swaps of a host whose frames take part of a period, and
// now and then more than two
int runHitchingChild(uint32_t limit, uint32_t frames);
// --hitch-runs N F: the same, with runs of hitches in place of single ones
int runHitchRunsChild(uint32_t limit, uint32_t frames);
// --slow-stretch N: a stretch slower than the limit, then fast frames; the
// swaps in the periods counted after it
int runSlowStretchChild(uint32_t limit);
// --busy P S: keeps a core busy until stopped or process P ends; releases
// the inherited semaphore S once it runs
int runBusyChild(uint32_t parentId, uintptr_t started);

// The frame pacing's figures at one limit, quiet or with every core busy.
struct PacingFigures {
    double rate;              // frames a second that reached the runtime, host flat out
    double median, p99;       // intervals' distance from the period, us
    double floorP99;          // the same for bare timer waits, us
    double cpu;               // the waiting's CPU time, % of one core
    double afterPause;        // swaps in the periods counted after a pause
    double hitchingPercent;   // a hitching host's rate, % of the limit
    double hitchRunsPercent;  // the same with runs of hitches
    double afterStretch;      // swaps in the periods counted after a slow stretch
};

enum : int { PacingLimitCount = 2 };
struct PacingTable {
    uint32_t limits[PacingLimitCount];
    PacingFigures quiet[PacingLimitCount];
    PacingFigures busy[PacingLimitCount];
    bool highResolutionTimer;
    uint32_t busyProcesses;  // one per core
    std::string busyLoad;    // the load average as they were stopped
};

// Runs the pacing children from <root>/library/, quiet and then with a busy
// process on every core; false, with a message, when a run fails.
bool measurePacing(const std::string& root, PacingTable* table);
void printPacingRows(const PacingTable& table);
