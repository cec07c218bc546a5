#pragma once
// Runs glide_probe.exe in the current directory and collects what it printed.
#include <string>

struct ProbeResult {
    unsigned long exitCode;
    std::string output;  // everything it wrote to stdout
};

ProbeResult runProbe(const std::string& arguments);

// The value of a "key=value" line, or "<absent>".
std::string probeValue(const ProbeResult& result, const std::string& key);
