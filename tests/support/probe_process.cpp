/*
 * Starts a program with stdout and stderr joined in one pipe and gathers its output until it ends
 * or its time is up. The other run functions build a path or name a program and end in runProgram,
 * which drains the pipe between short waits and splits the text into lines once the process is
 * gone. The probe functions then look for "key=value" among those lines.
 */
#include "tests/support/probe_process.h"

#include <windows.h>

#include <sstream>

#include "tests/support/test_environment.h"

namespace {
// Takes whatever the pipe holds now, without waiting for more.
void drain(HANDLE pipe, std::string* output) {
    DWORD available = 0;
    // Peeking first keeps ReadFile from blocking on an empty pipe. Once the pipe is broken and
    // empty the peek fails, which ends the loop too.
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        char buffer[4096];
        DWORD got = 0;
        if (!ReadFile(pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &got, nullptr) || got == 0) {
            return;
        }
        output->append(buffer, got);
    }
}
}  // namespace

ProgramRun runBuildProgram(const std::string& program, const std::string& arguments,
                           unsigned long boundMilliseconds) {
    return runProgram(buildDirectory() + "\\" + program, arguments, boundMilliseconds);
}

ProgramRun runProgram(const std::string& path, const std::string& arguments, unsigned long boundMilliseconds) {
    ProgramRun run = {~0ul, "", {}, false};
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 16)) return run;
    // The child should inherit the write end alone, so the read end loses the inheritable mark
    // that CreatePipe gave both.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process = {};
    // The command line also names the program, so the quotes keep a path with spaces in one piece.
    std::string command = "\"" + path + "\"";
    if (!arguments.empty()) command += " " + arguments;
    const BOOL started =
        CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return run;
    }

    // Read while waiting, so that a talkative program never blocks on a full pipe.
    const DWORD start = GetTickCount();
    while (WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT) {
        drain(readEnd, &run.output);
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (GetTickCount() - start > boundMilliseconds) {
            run.hung = true;
            TerminateProcess(process.hProcess, 99);
            // Termination is only requested above; waiting for it makes the last drain and the
            // exit code final.
            WaitForSingleObject(process.hProcess, INFINITE);
            break;
        }
    }
    // Picks up what was written after the last drain in the loop.
    drain(readEnd, &run.output);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(readEnd);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);

    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        run.lines.push_back(line);
    }
    return run;
}

ProgramRun runProbe(const std::string& arguments) { return runBuildProgram("glide_probe.exe", arguments); }

std::vector<std::string> probeValues(const ProgramRun& run, const std::string& key) {
    std::vector<std::string> values;
    for (const std::string& line : run.lines) {
        // The "=" is part of the match, so key "width" takes "width=640" but not "widths=640".
        if (line.compare(0, key.size() + 1, key + "=") == 0) values.push_back(line.substr(key.size() + 1));
    }
    return values;
}

std::string probeValue(const ProgramRun& run, const std::string& key) {
    std::vector<std::string> values = probeValues(run, key);
    return values.empty() ? "<absent>" : values.front();
}
