/*
 * Runs a program with its standard output and error going into one pipe, and answers its text,
 * lines, exit code and whether it had to be stopped. The shorter forms all end in the wide
 * runProgram, which alone creates the process. Reading and waiting take turns there until the
 * program ends or its time is up. The probe helpers then pick "key=value" lines out of the
 * finished run.
 */
#include "tests/support/probe_process.h"

#include <ctype.h>
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <sstream>

#include "tests/support/test_environment.h"

namespace {
// Takes whatever the pipe holds now, without waiting for more.
void drain(HANDLE pipe, std::string* output) {
    DWORD available = 0;
    // ReadFile would block on an empty pipe, so each read is preceded by a peek and takes at most
    // what that found: 5000 waiting bytes go as 4096 and then 904.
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

ProgramRun runBuildProgram(const std::string& program, const std::string& arguments, unsigned long boundMilliseconds) {
    return runProgram(buildDirectory() + "\\" + program, arguments, boundMilliseconds);
}

ProgramRun runProgram(const std::string& path, const std::string& arguments, unsigned long boundMilliseconds) {
    // A narrow path of the tests is ASCII or came from an ANSI call.
    const int length = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), &wide[0], length);
    return runProgram(wide, arguments, boundMilliseconds);
}

ProgramRun runProgram(const std::wstring& path, const std::string& arguments, unsigned long boundMilliseconds) {
    // What the caller gets when the pipe or the process can't be created: every exit code bit set,
    // no output, not hung.
    ProgramRun run = {~0ul, "", {}, false};
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 16)) return run;
    // The pipe was made with both ends inheritable; the child is to get only the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process = {};
    // With no separate application name, Windows takes the program from this line, so the quotes
    // keep a path with spaces whole.
    std::wstring command = L"\"" + path + L"\"";
    // The arguments are ASCII.
    if (!arguments.empty()) command += L" " + std::wstring(arguments.begin(), arguments.end());
    const BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                        &process);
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
        // 0x20, or 32 ms.
        if (GetTickCount() - start > boundMilliseconds) {
            run.hung = true;
            TerminateProcess(process.hProcess, 99);
            // Termination is only requested above; the exit code is final once this wait returns.
            WaitForSingleObject(process.hProcess, INFINITE);
            break;
        }
    }
    // Takes what was written between the last turn of the loop and the end of the process.
    drain(readEnd, &run.output);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(readEnd);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);

    std::istringstream lines(run.output);
    std::string line;
    // "a\r\n\r\nb" gives "a", "" and "b"; a final line break adds no empty line.
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        run.lines.push_back(line);
    }
    return run;
}

void putProbeGameIn(const std::wstring& folder) {
    for (const char* file : {"Glide2x.dll", "rast3dfx.dll", "glide_probe.exe"}) {
        const std::string source = buildDirectory() + "\\" + file;
        const std::wstring target = folder + L"\\" + std::wstring(file, file + strlen(file));
        EXPECT_TRUE(CopyFileW(std::wstring(source.begin(), source.end()).c_str(), target.c_str(), FALSE))
            << source << ": error " << GetLastError();
    }
}

std::string modulePathKey(const std::string& path) {
    std::string key = path;
    for (char& c : key) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return key;
}

std::map<std::string, std::string> glide2xModules(const ProgramRun& run) {
    std::map<std::string, std::string> modules;
    for (const std::string& module : probeValues(run, "glide2x")) {
        // The last bar splits path from value. Without one, npos + 1 wraps to 0 and the whole text
        // becomes both; a repeated path keeps its last value.
        const size_t bar = module.rfind('|');
        modules[modulePathKey(module.substr(0, bar))] = module.substr(bar + 1);
    }
    return modules;
}

ProgramRun runProbe(const std::string& arguments) { return runBuildProgram("glide_probe.exe", arguments); }

std::vector<std::string> probeValues(const ProgramRun& run, const std::string& key) {
    std::vector<std::string> values;
    for (const std::string& line : run.lines) {
        // The "=" is part of the match, so a longer key that merely begins with this one is passed
        // over.
        if (line.compare(0, key.size() + 1, key + "=") == 0) values.push_back(line.substr(key.size() + 1));
    }
    return values;
}

std::string probeValue(const ProgramRun& run, const std::string& key) {
    std::vector<std::string> values = probeValues(run, key);
    // Tells a missing key from one printed with an empty value; of several values the first
    // counts.
    return values.empty() ? "<absent>" : values.front();
}
