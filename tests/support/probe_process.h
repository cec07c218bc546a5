#pragma once
// Runs a program of the build in the current directory, as a player or a
// second host would start it, and collects what it printed.
#include <map>
#include <string>
#include <vector>

struct ProgramRun {
    unsigned long exitCode;          // ~0 when it could not be started
    std::string output;              // all it wrote to stdout and stderr
    std::vector<std::string> lines;  // the same, line by line, without "\r\n"
    bool hung;                       // still running at the bound, and ended by force
};

// Runs <build>\program with the arguments; waits at most boundMilliseconds
// for it to end, so that a program that hangs fails its test instead of
// holding the prefix's files for the tests after it.
ProgramRun runBuildProgram(const std::string& program, const std::string& arguments,
                           unsigned long boundMilliseconds = 60000);
// The same for a program given by its full path (a copy elsewhere).
ProgramRun runProgram(const std::string& path, const std::string& arguments, unsigned long boundMilliseconds = 60000);
// The same by a wide path, for a folder the ANSI code page cannot spell.
ProgramRun runProgram(const std::wstring& path, const std::string& arguments, unsigned long boundMilliseconds = 60000);

// glide_probe.exe with these arguments.
ProgramRun runProbe(const std::string& arguments);

// A game of the probe's own in `folder`: this library, the sample rasterizer
// and glide_probe.exe copied there from the build, as a player extracts the
// release beside a game. The probe started from there loads that library.
void putProbeGameIn(const std::wstring& folder);

// The probe's "glide2x=" lines: each Glide2x.dll module's full path, lowered,
// and what a stand-in among them recorded ("-" for any other module).
std::map<std::string, std::string> glide2xModules(const ProgramRun& run);

// A path as those lines have it: UTF-8, lowered.
std::string modulePathKey(const std::string& path);

// The value of the first "key=value" line, or "<absent>"; every such value.
std::string probeValue(const ProgramRun& run, const std::string& key);
std::vector<std::string> probeValues(const ProgramRun& run, const std::string& key);
