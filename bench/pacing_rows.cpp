// The frame pacing's part of the benchmark: each run in a fresh process
// whose Glide.ini turns the limit on, first on the machine as it is, then
// with one busy process per core that the benchmark starts and stops.
#include <math.h>
#include <stdio.h>

#include "bench/bench_runs.h"
#include "bench/bench_support.h"
#include "intercepts/frame_pacing.h"

namespace {
// Eight and six seconds flat out; ten and four hitches of the hitching host,
// each made up before the run ends; 12 and 24 runs of hitches, the last 26
// frames before the run's end, which make it up.
uint32_t flatOutFrames(uint32_t limit) { return limit == 60 ? 481 : 865; }
uint32_t hitchingFrames(uint32_t limit) { return limit == 60 ? 401 : 577; }
// The counts are one more than the intervals they bound: 481 frames make 480 intervals, 12 groups
// of 40, and 961 make 960, 24 groups. Any limit other than 60 takes the figure for 144.
uint32_t hitchRunsFrames(uint32_t limit) { return limit == 60 ? 481 : 961; }

// Runs four children one after another in the limit's own folder, such as run\pacing-60, and takes
// their figures out of what they print. The first failure ends the sequence, so after false the
// figures may be only partly filled.
bool runPacingChildren(const std::string& root, uint32_t limit, PacingFigures* figures, bool* highResolution) {
    const std::string exe = root + "\\library\\glide2x_bench.exe";
    const std::string folder = root + "\\run\\pacing-" + std::to_string(limit);
    std::string output;
    double timer = 0;
    // The order of the || chain matters: the output is searched only once the child has succeeded,
    // and a key that cannot be read fails the run just as the child's own failure does.
    if (!runChild(exe, "--pacing " + std::to_string(limit) + " " + std::to_string(flatOutFrames(limit)), folder,
                  &output) ||
        !outputValue(output, "rate", &figures->rate) || !outputValue(output, "median_us", &figures->median) ||
        !outputValue(output, "p99_us", &figures->p99) || !outputValue(output, "cpu_percent", &figures->cpu) ||
        !outputValue(output, "after_pause", &figures->afterPause) ||
        !outputValue(output, "floor_p99_us", &figures->floorP99) ||
        !outputValue(output, "high_resolution_timer", &timer)) {
        fprintf(stderr, "bench: the pacing run at %u failed:\n%s\n", limit, output.c_str());
        return false;
    }
    *highResolution = timer == 1;
    if (!runChild(exe, "--hitching " + std::to_string(limit) + " " + std::to_string(hitchingFrames(limit)), folder,
                  &output) ||
        !outputValue(output, "rate_percent", &figures->hitchingPercent)) {
        fprintf(stderr, "bench: the hitching run at %u failed:\n%s\n", limit, output.c_str());
        return false;
    }
    if (!runChild(exe, "--hitch-runs " + std::to_string(limit) + " " + std::to_string(hitchRunsFrames(limit)), folder,
                  &output) ||
        !outputValue(output, "rate_percent", &figures->hitchRunsPercent)) {
        fprintf(stderr, "bench: the run with runs of hitches at %u failed:\n%s\n", limit, output.c_str());
        return false;
    }
    // This run gets the limit alone, with no frame count.
    if (!runChild(exe, "--slow-stretch " + std::to_string(limit), folder, &output) ||
        !outputValue(output, "after_stretch", &figures->afterStretch)) {
        fprintf(stderr, "bench: the slow stretch at %u failed:\n%s\n", limit, output.c_str());
        return false;
    }
    return true;
}

// The busy processes: the benchmark itself with --busy, at the same priority
// as the runs, each known by its process id and handle.
struct BusyProcesses {
    // Both handles of each entry, process and thread, stay open until stopBusyProcesses closes
    // them.
    std::vector<PROCESS_INFORMATION> running;
    // Semaphore that counts the processes at work; null before the start and again after the stop.
    HANDLE started = nullptr;
};

// On false, the processes started so far and the semaphore stay in busy, so the caller must call
// stopBusyProcesses whatever this returns.
bool startBusyProcesses(const std::string& root, uint32_t count, BusyProcesses* busy) {
    // The children receive the semaphore as a bare number on their command line. That number means
    // something in them only because the handle is inheritable and CreateProcessA is told to pass
    // such handles on.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    // Starts at zero, so the waits below block until it is released; its maximum is count, which
    // must be above zero or the creation fails.
    busy->started = CreateSemaphoreA(&inheritable, 0, static_cast<LONG>(count), nullptr);
    if (busy->started == nullptr) return false;
    const std::string exe = root + "\\direct\\glide2x_bench.exe";
    for (uint32_t i = 0; i < count; ++i) {
        std::string commandLine = "\"" + exe + "\" --busy " + std::to_string(GetCurrentProcessId()) + " " +
                                  std::to_string(reinterpret_cast<uintptr_t>(busy->started));
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process;
        if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                            (root + "\\direct").c_str(), &startup, &process)) {
            return false;
        }
        // Added only after a successful start, so every entry holds handles that can be
        // terminated, waited for and closed.
        busy->running.push_back(process);
    }
    // Every one of them at work before the first busy run.
    for (uint32_t i = 0; i < count; ++i) {
        // The 30 seconds apply to each wait, not to all of them together; the first one to time
        // out fails the start.
        if (WaitForSingleObject(busy->started, 30000) != WAIT_OBJECT_0) return false;
    }
    return true;
}

// Also copes with a start that broke off halfway: it handles just the processes in the list and
// skips a null semaphore.
void stopBusyProcesses(BusyProcesses* busy) {
    // All are told to end before any is waited for, since TerminateProcess does not wait for the
    // end itself and they can then exit side by side.
    for (PROCESS_INFORMATION& process : busy->running) TerminateProcess(process.hProcess, 0);
    for (PROCESS_INFORMATION& process : busy->running) {
        WaitForSingleObject(process.hProcess, 10000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    busy->running.clear();
    if (busy->started != nullptr) CloseHandle(busy->started);
    busy->started = nullptr;
}

// The machine's load average, read from Linux under Wine; empty elsewhere.
std::string loadAverage() {
    // Wine by default maps Z: to the root of the Unix file system; where the path does not open,
    // the result is empty.
    FILE* file = fopen("Z:\\proc\\loadavg", "r");
    if (file == nullptr) return "";
    char first[16] = "", second[16] = "", third[16] = "";
    // The width 15 leaves room for the terminating zero in each 16-character array.
    const int read = fscanf(file, "%15s %15s %15s", first, second, third);
    fclose(file);
    return read == 3 ? std::string(first) + " " + second + " " + third : "";
}

// One line of the pacing table: a label, four columns (60 and 144, quiet
// and busy), and the target with its verdict.
void pacingRow(const std::string& label, const std::string columns[4], const std::string& target = "",
               const char* result = "") {
    printf("%-50s %9s %9s %9s %9s  %-13s %s\n", label.c_str(), columns[0].c_str(), columns[1].c_str(),
           columns[2].c_str(), columns[3].c_str(), target.c_str(), result);
}

// The four columns of one figure.
template <typename Figure>
void figureRow(const PacingTable& table, const std::string& label, Figure figure, int decimals,
               const std::string& target = "", const char* result = "") {
    // Index 0 is the limit 60 and index 1 is 144; quiet and busy alternate, in the order of the
    // heading that printPacingRows writes.
    const std::string columns[4] = {number(figure(table.quiet[0]), decimals), number(figure(table.busy[0]), decimals),
                                    number(figure(table.quiet[1]), decimals), number(figure(table.busy[1]), decimals)};
    pacingRow(label, columns, target, result);
}
}  // namespace

bool measurePacing(const std::string& root, PacingTable* table) {
    // The order is fixed: the headings and the 99th percentile's verdict take index 0 to be 60.
    table->limits[0] = 60;
    table->limits[1] = 144;
    for (int i = 0; i < PacingLimitCount; ++i) {
        if (!runPacingChildren(root, table->limits[i], &table->quiet[i], &table->highResolutionTimer)) return false;
    }
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    table->busyProcesses = system.dwNumberOfProcessors;
    BusyProcesses busy;
    // A failed start does not return here, because the processes that did start must still be
    // stopped below.
    bool measured = startBusyProcesses(root, table->busyProcesses, &busy);
    if (!measured) fprintf(stderr, "bench: the busy processes did not start\n");
    for (int i = 0; measured && i < PacingLimitCount; ++i) {
        // The busy runs' answer is dropped; the table keeps the one from the quiet runs.
        bool highResolution = false;
        measured = runPacingChildren(root, table->limits[i], &table->busy[i], &highResolution);
    }
    // Read before the stop, while the busy processes still run.
    table->busyLoad = loadAverage();
    stopBusyProcesses(&busy);
    return measured;
}

void printPacingRows(const PacingTable& table) {
    const std::string heading[4] = {"quiet 60", "busy 60", "quiet 144", "busy 144"};
    pacingRow(std::string("Frame Rate Limit (") +
                  (table.highResolutionTimer ? "high-resolution timer)" : "no high-resolution timer)"),
              heading, "target");

    // The limit's rate in every row: within 0.2 % on the machine as it is,
    // as always, and within 1 % with every core busy. After a slow stretch,
    // no more made up than the pacing's bound.
    const double mostAfterStretch = 20 + FramePacingMostOwedPeriods;
    // Each flag covers both limits, so a single figure out of range turns the whole row's verdict.
    bool rateOk = true, hitchingOk = true, runsOk = true, pauseOk = true, stretchOk = true, cpuOk = true;
    for (int i = 0; i < PacingLimitCount; ++i) {
        const double limit = table.limits[i];
        // At 60 this allows 59.88 to 60.12 frames a second when quiet and 59.4 to 60.6 when busy.
        rateOk = rateOk && fabs(table.quiet[i].rate / limit - 1) <= 0.002 &&
                 fabs(table.busy[i].rate / limit - 1) <= 0.01;
        // The figure is already a percentage of the limit. A hitch of 2.5 periods runs 1.5 over,
        // and frames of at most 0.7 leave at least 0.3 each, so five of them can make it up.
        hitchingOk = hitchingOk && fabs(table.quiet[i].hitchingPercent - 100) <= 1 &&
                     fabs(table.busy[i].hitchingPercent - 100) <= 1;
        // Four frames of 3 periods fall 8 periods behind; frames of half a period would need 16 to
        // make that up.
        runsOk = runsOk && fabs(table.quiet[i].hitchRunsPercent - 100) <= 1 &&
                 fabs(table.busy[i].hitchRunsPercent - 100) <= 1;
        pauseOk = pauseOk && table.quiet[i].afterPause <= 20 && table.busy[i].afterPause <= 20;
        // 100 frames of 1.5 periods fall 50 periods behind, and frames of 0.3 could fit about 66
        // swaps into 20 periods, so this checks that the debt made up is capped.
        stretchOk = stretchOk && table.quiet[i].afterStretch <= mostAfterStretch &&
                    table.busy[i].afterStretch <= mostAfterStretch;
        // Only the quiet runs are judged; the busy figures are printed all the same.
        cpuOk = cpuOk && table.quiet[i].cpu < 5;
    }
    figureRow(
        table, "a host swapping flat out: frames a second", [](const PacingFigures& f) { return f.rate; }, 3,
        "+/-0.2 %, 1 %", verdict(rateOk));
    figureRow(
        table, "  interval's distance from period, median (us)", [](const PacingFigures& f) { return f.median; }, 1);
    // The verdict rests on the quiet run at 60 alone; the other three columns are for information.
    figureRow(
        table, "  the same, 99th percentile (us)", [](const PacingFigures& f) { return f.p99; }, 1, "< 500 at 60",
        verdict(table.quiet[0].p99 < 500));
    figureRow(
        table, "  the same for bare timer waits (the floor)", [](const PacingFigures& f) { return f.floorP99; }, 1);
    figureRow(
        table, "  CPU time of the waiting, % of one core", [](const PacingFigures& f) { return f.cpu; }, 2,
        "< 5 % quiet", verdict(cpuOk));
    figureRow(
        table, "  swaps in the 20 periods after a 10-period pause", [](const PacingFigures& f) { return f.afterPause; },
        0, "<= 20", verdict(pauseOk));
    figureRow(
        table, "a hitching host: frames a second, % of the limit",
        [](const PacingFigures& f) { return f.hitchingPercent; }, 2, "100 +/-1", verdict(hitchingOk));
    printf("  (hitching: frames of 30-70 %% of a period, and of 2.5 periods once in every 40)\n");
    figureRow(
        table, "a host with runs of hitches: % of the limit", [](const PacingFigures& f) { return f.hitchRunsPercent; },
        2, "100 +/-1", verdict(runsOk));
    printf("  (runs: the same frames, and 4 in a row of 3 periods each once in every 40)\n");
    figureRow(
        table, "  swaps in the 20 periods after a slow stretch", [](const PacingFigures& f) { return f.afterStretch; },
        0, "<= " + number(mostAfterStretch, 0), verdict(stretchOk));
    printf("  (slow stretch: 100 frames of 1.5 periods, then frames of 0.3 of a period)\n");
    const std::string load = table.busyLoad.empty() ? "" : "; load average then: " + table.busyLoad;
    printf("  (busy: %u processes, one a core, started and stopped by the benchmark%s)\n", table.busyProcesses,
           load.c_str());
}
