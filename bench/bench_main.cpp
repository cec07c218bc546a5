// glide2x_bench: what Glide2x.dll costs a game, in one table.
//
//   glide2x_bench.exe [process-repetitions [call-repetitions]]
//                                     the whole benchmark (tools/bench lays out
//                                     its folders and runs it)
//   glide2x_bench.exe --start-up | --memory | --stages | --gamma | --pacing N F | --hitching N F
//                     | --hitch-runs N F | --slow-stretch N | --busy P S
//                                     one child process's run
//
// Run from <build>/bench/library/ (the library and the host beside it), with
// <build>/bench/direct/ (the host alone, bound straight to the runtime) and
// the current directories <build>/bench/run/<name>/ beside it.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "bench/bench_runs.h"
#include "bench/bench_support.h"

namespace {
// Holds one value per repetition and reduces them only when a row is printed. The figures are
// middles rather than means so that a few runs disturbed by the machine barely move them.
struct Figures {
    std::vector<double> values;
    void add(double value) { values.push_back(value); }
    double middle() const { return median(values); }
    // The interquartile range's half-width: how far the middle half strays.
    double spread() const {
        // Fewer than four values have no quarters to tell apart, so the spread counts as 0 and the
        // caller's own floor decides. With 41 values the lines below take positions 30 and 10 of
        // the sorted copy and halve their distance.
        if (values.size() < 4) return 0;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return (sorted[sorted.size() * 3 / 4] - sorted[sorted.size() / 4]) / 2;
    }
};

// One way of starting the benchmark as a child, with what is collected from it. keys and figures
// run in parallel: figures[i] holds the values printed under keys[i], and runChildren sizes it.
struct ChildKind {
    const char* name;
    const char* argument;
    const char* programFolder;  // "library" or "direct"
    const char* runFolder;
    bool expectLibrary;
    std::vector<const char*> keys;
    std::vector<Figures> figures;
};

std::string wineVersion() {
    typedef const char*(CDECL * WineGetVersionFn)();
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    WineGetVersionFn getVersion =
        ntdll == nullptr
            ? nullptr
            : reinterpret_cast<WineGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
    return getVersion == nullptr ? "Windows" : std::string("Wine ") + getVersion();
}

bool runChildren(const std::string& root, uint32_t repetitions, std::vector<ChildKind>* kinds) {
    for (ChildKind& kind : *kinds) kind.figures.assign(kind.keys.size(), Figures());
    // ABAB...: one run of each kind per repetition, each in a fresh process.
    for (uint32_t repetition = 0; repetition < repetitions; ++repetition) {
        for (ChildKind& kind : *kinds) {
            const std::string exe = root + "\\" + kind.programFolder + "\\glide2x_bench.exe";
            const std::string folder = root + "\\run\\" + kind.runFolder;
            std::string output;
            double library = -1;
            if (!runChild(exe, kind.argument, folder, &output) ||
                (outputValue(output, "library", &library) && (library == 1) != kind.expectLibrary)) {
                fprintf(stderr, "bench: the %s run failed:\n%s\n", kind.name, output.c_str());
                return false;
            }
            for (size_t i = 0; i < kind.keys.size(); ++i) {
                double value = 0;
                if (!outputValue(output, kind.keys[i], &value)) {
                    fprintf(stderr, "bench: the %s run printed no %s:\n%s\n", kind.name, kind.keys[i], output.c_str());
                    return false;
                }
                kind.figures[i].add(value);
            }
        }
    }
    return true;
}

// Looks up a median by kind and key. The text is compared, not the pointer, because the stage keys
// are put together at run time. An unknown key gives NAN, which number prints as "-" and which
// fails a "<" target.
double figure(const std::vector<ChildKind>& kinds, size_t kind, const char* key) {
    for (size_t i = 0; i < kinds[kind].keys.size(); ++i) {
        if (strcmp(kinds[kind].keys[i], key) == 0) return kinds[kind].figures[i].middle();
    }
    return NAN;
}

std::string times(double value) { return number(value, 2) + "x"; }

// One line of the table: a label, three columns, and the target with its verdict.
void row(const std::string& label, const std::string& first, const std::string& second = "",
         const std::string& third = "", const std::string& target = "", const char* result = "") {
    // The widths add up to 108 characters before the verdict, so a line ending in "ok" is as long
    // as the 110 dashes of rule.
    printf("%-58s %10s %10s %10s  %-14s %s\n", label.c_str(), first.c_str(), second.c_str(), third.c_str(),
           target.c_str(), result);
}

void rule() { printf("%s\n", std::string(110, '-').c_str()); }

int runBenchmark(uint32_t callRepetitions, uint32_t processRepetitions) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    const std::string libraryFolder = programDirectory();
    const std::string root = libraryFolder.substr(0, libraryFolder.rfind('\\'));

    // Calls first, in this process, before any child adds to the noise.
    CallCosts costs;
    std::string problem;
    if (!measureCallCosts(callRepetitions, &costs, &problem)) {
        fprintf(stderr, "bench: %s\n", problem.c_str());
        return 1;
    }

    enum { StartUpLibrary, StartUpDirect, MemoryLibrary, MemoryDirect, Stages, Gamma };
    std::vector<ChildKind> kinds = {
        {"start-up with the library", "--start-up", "library", "start-up-library", true, {"load_us", "unload_us"}, {}},
        {"start-up without the library",
         "--start-up",
         "direct",
         "start-up-direct",
         false,
         {"load_us", "unload_us"},
         {}},
        {"memory with the library",
         "--memory",
         "library",
         "memory-library",
         true,
         {"load_bytes", "close_bytes", "read_bytes"},
         {}},
        {"memory without the library", "--memory", "direct", "memory-direct", false, {"load_bytes", "close_bytes"}, {}},
        {"attach stages",
         "--stages",
         "direct",
         "stages",
         false,
         {"resolved",     "log_bytes",          "settings_us",       "settings_windows_us",
          "clear_us",     "clear_windows_us",   "runtime_probe_us",  "runtime_load_us",
          "lookups_us",   "lookups_windows_us", "log_open_us",       "log_open_windows_us",
          "remap_us",     "remap_windows_us",   "log_line_us",       "log_line_windows_us",
          "log_flush_us", "detach_us",          "detach_windows_us", "detach_flush_us",
          "round_trip_us"},
         {}},
        {"gamma with Brightness on", "--gamma", "library", "gamma", true, {"direct_ns", "library_ns", "ratio"}, {}},
    };
    if (!runChildren(root, processRepetitions, &kinds)) return 1;

    // Frame pacing: quiet, then with every core busy; each run in a fresh
    // process whose Glide.ini turns the limit on.
    PacingTable pacing;
    if (!measurePacing(root, &pacing)) return 1;

    printf("Glide2x.dll benchmark: %s, trivial stand-in runtime (every entry: xor eax,eax; ret N)\n",
           wineVersion().c_str());
    printf("Medians of interleaved repetitions: calls %u x %u per variant; %u fresh processes per kind.\n",
           callRepetitions, costs.callsPerBatch, processRepetitions);
    rule();

    Figures ns[CallVariantCount];
    Figures ratio[CallVariantCount];
    for (int v = 0; v < CallVariantCount; ++v) {
        ns[v].values = costs.nanoseconds[v];
        ratio[v].values = costs.ratio[v];
    }
    // "Within noise": as far from 1 as two equal rows stray, or as the row's
    // own repetitions do, and never tighter than 2 %.
    const double noise = std::max(
        {0.02, fabs(ratio[DirectCallAgain].middle() - 1) + ratio[DirectCallAgain].spread(), ratio[SlotCall].spread()});
    row("Calls (grDrawPoint, grBufferSwap, grCullMode, grDepthBufferMode)", "ns/call", "vs direct", "+/-", "target");
    row("one-word entry, direct to the runtime's own address", number(ns[DirectCall].middle(), 2), times(1));
    row("  the same again (the noise between equal rows)", number(ns[DirectCallAgain].middle(), 2),
        times(ratio[DirectCallAgain].middle()), number(ratio[DirectCallAgain].spread(), 3));
    row("  behind one indirect jmp of the benchmark's own", number(ns[JumpYardstick].middle(), 2),
        times(ratio[JumpYardstick].middle()), number(ratio[JumpYardstick].spread(), 3));
    // The export is one indirect jmp, the yardstick's instruction: it is
    // judged by its cost minus the yardstick's in each repetition, since what
    // one jmp costs is the CPU's, not the library's, and a slow yardstick in
    // one run must not widen the target. Cheaper than the yardstick is no fault.
    row("  through the library's pass-through export", number(ns[ExportCall].middle(), 2),
        times(ratio[ExportCall].middle()), number(ratio[ExportCall].spread(), 3));
    Figures exportOverJump;
    exportOverJump.values = costs.exportOverJump;
    // Within noise, in nanoseconds: the noise of the ratios above on a direct
    // call, or the difference's own spread.
    const double jumpNoise = std::max(noise * ns[DirectCall].middle(), exportOverJump.spread());
    row("    its cost minus the jmp's, in each repetition (ns)", number(exportOverJump.middle(), 2), "",
        number(exportOverJump.spread(), 3), "<= +" + number(jumpNoise, 2) + " ns",
        verdict(exportOverJump.middle() <= jumpNoise));
    row("  through the host's remapped import slot", number(ns[SlotCall].middle(), 2), times(ratio[SlotCall].middle()),
        number(ratio[SlotCall].spread(), 3), "1.00x +/-" + number(noise, 2),
        verdict(fabs(ratio[SlotCall].middle() - 1) <= noise));
    Figures swapRatio;
    swapRatio.values = costs.swapRatio;
    const double swapNoise = std::max(noise, swapRatio.spread());
    row("grBufferSwap, direct to the runtime's own address", number(ns[SwapDirectCall].middle(), 2), times(1));
    row("  through the host's slot, Frame Rate Limit off", number(ns[SwapSlotCall].middle(), 2),
        times(swapRatio.middle()), number(swapRatio.spread(), 3), "1.00x +/-" + number(swapNoise, 2),
        verdict(fabs(swapRatio.middle() - 1) <= swapNoise));
    Figures gammaRatio;
    gammaRatio.values = costs.gammaRatio;
    const double gammaNoise = std::max(noise, gammaRatio.spread());
    row("grGammaCorrectionValue, direct to the runtime's address", number(ns[GammaDirectCall].middle(), 2), times(1));
    row("  through the host's slot, Brightness off", number(ns[GammaSlotCall].middle(), 2), times(gammaRatio.middle()),
        number(gammaRatio.spread(), 3), "1.00x +/-" + number(gammaNoise, 2),
        verdict(fabs(gammaRatio.middle() - 1) <= gammaNoise));
    // Another process, whose Glide.ini turns it on: the host's slot reaches
    // the library, which scales the value and passes it on.
    row("  direct again, in processes with Brightness=130", number(figure(kinds, Gamma, "direct_ns"), 2), times(1));
    row("  through the host's slot and the library, Brightness=130", number(figure(kinds, Gamma, "library_ns"), 2),
        times(figure(kinds, Gamma, "ratio")), number(kinds[Gamma].figures[2].spread(), 3));
    row("seven-word entry (grSstWinOpen), direct", number(ns[SevenWordYardstick].middle(), 2));
    const uint64_t refusedReached = costs.runtimeReadCalls[RefusedReadBack];
    const bool refusedOk = ns[RefusedReadBack].middle() < 10 && refusedReached == 0 && costs.destinationUntouched;
    row("grLfbReadRegion 640x64, partial: refused", number(ns[RefusedReadBack].middle(), 2), "", "", "< 10 ns",
        verdict(refusedOk));
    row("  calls of those that reached the runtime", std::to_string(refusedReached),
        "of " + std::to_string(costs.readBackCalls[RefusedReadBack]), "", "0",
        verdict(refusedReached == 0 && costs.destinationUntouched));
    const uint64_t fullReached = costs.runtimeReadCalls[FullScreenReadBack];
    row("grLfbReadRegion 640x480, full screen: passes", number(ns[FullScreenReadBack].middle(), 2));
    row("  calls of those that reached the runtime", std::to_string(fullReached),
        "of " + std::to_string(costs.readBackCalls[FullScreenReadBack]), "", "all",
        verdict(fullReached == costs.readBackCalls[FullScreenReadBack]));
    rule();

    printPacingRows(pacing);
    rule();

    const double loadDirect = figure(kinds, StartUpDirect, "load_us");
    const double loadLibrary = figure(kinds, StartUpLibrary, "load_us");
    const double unloadDirect = figure(kinds, StartUpDirect, "unload_us");
    const double unloadLibrary = figure(kinds, StartUpLibrary, "unload_us");
    row("Start-up (fresh processes, user32.dll loaded first)", "us", "vs direct");
    row("load rast3dfx.dll bound straight to the runtime", number(loadDirect, 1), times(1));
    row("load rast3dfx.dll with the library beside it", number(loadLibrary, 1), times(loadLibrary / loadDirect));
    row("unload rast3dfx.dll bound straight to the runtime", number(unloadDirect, 1), times(1));
    row("unload rast3dfx.dll with the library beside it", number(unloadLibrary, 1),
        times(unloadLibrary / unloadDirect));
    row("  what the library adds: load, attach, detach, unload",
        number(loadLibrary + unloadLibrary - loadDirect - unloadDirect, 1));
    rule();

    struct Stage {
        const char* label;
        const char* key;  // null: a figure of its own
        bool counted;     // in the attach target
    };
    const Stage stages[] = {
        {"settings: readSettings (the profile reader)", "settings", true},
        {"clear buffer: zeroClearBuffer", "clear", true},
        {"runtime: Glide2x-runtime\\Glide2x.dll looked for, not there", "runtime_probe", true},
        {"runtime: its 132 lookups", "lookups", true},
        {"log: openLogFile (CreateFileA truncates the old log)", "log_open", true},
        {"remap pass: remapHostImports", "remap", true},
        {"log: \"Glide remapped\" (WriteFile), without its flush", "log_line", true},
    };
    // The target judges the library's own column: the rest is the Windows
    // calls the stages have to make, shown but not the library's to speed up.
    row("Attach by stage (fresh processes, the library's code)", "us", "Windows", "library", "target");
    double total = 0, windows = 0;
    for (const Stage& stage : stages) {
        const double all = figure(kinds, Stages, (std::string(stage.key) + "_us").c_str());
        // The look is nothing but its two Windows calls.
        const bool probe = strcmp(stage.key, "runtime_probe") == 0;
        const double platform = probe ? all : figure(kinds, Stages, (std::string(stage.key) + "_windows_us").c_str());
        total += all;
        windows += platform;
        row(stage.label, number(all, 1), number(platform, 1), number(all - platform, 1));
        if (probe) {
            const double load = figure(kinds, Stages, "runtime_load_us");
            row("runtime: LoadLibraryA of the runtime (not counted)", number(load, 1), number(load, 1), "0.0");
        }
    }
    row("log: its flush, FlushFileBuffers (not counted)", number(figure(kinds, Stages, "log_flush_us"), 1),
        number(figure(kinds, Stages, "log_flush_us"), 1), "0.0");
    row("attach without the runtime's load and the flush", number(total, 1), number(windows, 1),
        number(total - windows, 1), "library < 1000", verdict(total - windows < 1000));
    const double detach = figure(kinds, Stages, "detach_us");
    const double detachWindows = figure(kinds, Stages, "detach_windows_us");
    row("detach: window, \"Glide unmapped\", close; no flush", number(detach, 1), number(detachWindows, 1),
        number(detach - detachWindows, 1));
    row("detach: its flush", number(figure(kinds, Stages, "detach_flush_us"), 1));
    row("  runtime entries resolved / log bytes at the end", number(figure(kinds, Stages, "resolved"), 0),
        number(figure(kinds, Stages, "log_bytes"), 0));
    row("  one kernel round trip (SetEvent; Wine: to its server)", number(figure(kinds, Stages, "round_trip_us"), 1));
    rule();

    const double loadAdded = figure(kinds, MemoryLibrary, "load_bytes") - figure(kinds, MemoryDirect, "load_bytes");
    const double closeAdded = figure(kinds, MemoryLibrary, "close_bytes") - figure(kinds, MemoryDirect, "close_bytes");
    row("Memory: private bytes the library adds", "KB", "", "", "target");
    row("after attach", number(loadAdded / 1024, 1), "", "", "< 1024 KB", verdict(loadAdded < 1024 * 1024));
    row("after a host close at 1600x1200 (runtime reads the clear)", number(closeAdded / 1024, 1));
    row("  clear source the runtime read in that close", number(figure(kinds, MemoryLibrary, "read_bytes") / 1024, 1));
    rule();
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "--start-up") == 0) return runStartUpChild();
    if (argc > 1 && strcmp(argv[1], "--memory") == 0) return runMemoryChild();
    if (argc > 1 && strcmp(argv[1], "--stages") == 0) return runStagesChild();
    if (argc > 1 && strcmp(argv[1], "--gamma") == 0) return runGammaChild();
    if (argc > 3 && strcmp(argv[1], "--pacing") == 0) {
        return runPacingChild(static_cast<uint32_t>(atoi(argv[2])), static_cast<uint32_t>(atoi(argv[3])));
    }
    if (argc > 3 && strcmp(argv[1], "--hitching") == 0) {
        return runHitchingChild(static_cast<uint32_t>(atoi(argv[2])), static_cast<uint32_t>(atoi(argv[3])));
    }
    if (argc > 3 && strcmp(argv[1], "--hitch-runs") == 0) {
        return runHitchRunsChild(static_cast<uint32_t>(atoi(argv[2])), static_cast<uint32_t>(atoi(argv[3])));
    }
    if (argc > 2 && strcmp(argv[1], "--slow-stretch") == 0) {
        return runSlowStretchChild(static_cast<uint32_t>(atoi(argv[2])));
    }
    if (argc > 3 && strcmp(argv[1], "--busy") == 0) {
        return runBusyChild(static_cast<uint32_t>(strtoul(argv[2], nullptr, 10)),
                            static_cast<uintptr_t>(strtoul(argv[3], nullptr, 10)));
    }
    const uint32_t processRepetitions = argc > 1 ? static_cast<uint32_t>(atoi(argv[1])) : 41;
    const uint32_t callRepetitions = argc > 2 ? static_cast<uint32_t>(atoi(argv[2])) : 513;
    if (processRepetitions == 0 || callRepetitions == 0) {
        fprintf(stderr, "usage: glide2x_bench [process-repetitions [call-repetitions]]\n");
        return 2;
    }
    return runBenchmark(callRepetitions, processRepetitions);
}
