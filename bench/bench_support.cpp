#include "bench/bench_support.h"

#include <math.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "sample/import_slots.h"
#include "sample/standin_client.h"

static int64_t ticksPerSecond() {
    static int64_t frequency = 0;
    // The counter's frequency is fixed while the system runs, so it is asked for once; 0 marks it
    // as not yet known.
    if (frequency == 0) {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        frequency = value.QuadPart;
    }
    return frequency;
}

int64_t clockTicks() {
    LARGE_INTEGER value;
    QueryPerformanceCounter(&value);
    return value.QuadPart;
}

// The cast comes before the multiplication, so a long span cannot overflow an int64_t. At 10000000
// ticks a second, 25 ticks are 2.5 us.
double ticksToMicroseconds(int64_t ticks) { return static_cast<double>(ticks) * 1e6 / ticksPerSecond(); }
double ticksToNanoseconds(int64_t ticks) { return static_cast<double>(ticks) * 1e9 / ticksPerSecond(); }

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) return values[middle];
    return (values[middle - 1] + values[middle]) / 2;
}

double privateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters;
    memset(&counters, 0, sizeof counters);
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    // Wine fills only the plain counters (and says so in cb); their
    // PagefileUsage is documented as the same commit charge.
    if (counters.cb < sizeof counters || counters.PrivateUsage == 0) {
        return static_cast<double>(counters.PagefileUsage);
    }
    return static_cast<double>(counters.PrivateUsage);
}

bool patchJump(void* from, const void* to) {
    uint8_t* code = static_cast<uint8_t*>(from);
    DWORD previous = 0;
    if (!VirtualProtect(code, 5, PAGE_EXECUTE_READWRITE, &previous)) return false;
    // A near jmp counts from the end of its own five bytes: from 0x1000 to 0x1200 the displacement
    // is 0x1200 - 0x1005 = 0x1FB.
    const int32_t displacement =
        static_cast<int32_t>(reinterpret_cast<uintptr_t>(to) - (reinterpret_cast<uintptr_t>(code) + 5));
    code[0] = 0xE9;
    memcpy(code + 1, &displacement, sizeof displacement);
    DWORD ignored = 0;
    VirtualProtect(code, 5, previous, &ignored);
    FlushInstructionCache(GetCurrentProcess(), code, 5);
    return true;
}

void* hookOwnImport(const char* dllName, const char* importName, const void* replacement) {
    // Only the program's own import table is searched; other modules keep their slots.
    uint32_t* slot = findImportSlot(GetModuleHandleA(nullptr), dllName, importName);
    if (slot == nullptr) return nullptr;
    DWORD previous = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &previous)) return nullptr;
    void* original = reinterpret_cast<void*>(static_cast<uintptr_t>(*slot));
    *slot = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(replacement));
    DWORD ignored = 0;
    VirtualProtect(slot, sizeof *slot, previous, &ignored);
    return original;
}

std::string programDirectory() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char* slash = strrchr(path, '\\');
    if (slash != nullptr) *slash = '\0';
    return path;
}

std::string runtimeFilePath() {
    char path[MAX_PATH + 16];
    systemRuntimePath(path, sizeof path);
    return path;
}

bool runChild(const std::string& exe, const std::string& arguments, const std::string& currentDirectory,
              std::string* output) {
    output->clear();
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return false;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process;
    std::string commandLine = "\"" + exe + "\" " + arguments;
    const BOOL started = CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        currentDirectory.c_str(), &startup, &process);
    // The parent must give up its copy of the write end, or the ReadFile loop below would never
    // see the pipe end.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return false;
    }
    // Reading comes before waiting: a child that fills the pipe would block, and both sides would
    // wait for ever.
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) output->append(buffer, got);
    CloseHandle(readEnd);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // output keeps its text on a failing exit code too, and the callers print it in their
    // messages.
    return exitCode == 0;
}

bool outputValue(const std::string& output, const char* key, double* value) {
    const std::string wanted = std::string(key) + "=";
    size_t at = 0;
    while ((at = output.find(wanted, at)) != std::string::npos) {
        // A match counts only at the start of a line: a search for "load_us=" also hits inside
        // "unload_us=", where the character before is 'n', and goes on.
        if (at == 0 || output[at - 1] == '\n') {
            *value = strtod(output.c_str() + at + wanted.size(), nullptr);
            return true;
        }
        at += wanted.size();
    }
    return false;
}

std::string number(double value, int decimals) {
    if (isnan(value)) return "-";
    char text[32];
    snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

const char* verdict(bool ok) { return ok ? "ok" : "MISS"; }
