#pragma once
// What every part of the benchmark shares: the clock, medians, the process's
// private bytes, code and import-slot patching, and child processes.
#include <stdint.h>
#include <windows.h>

#include <string>
#include <vector>

// QueryPerformanceCounter in ticks, and ticks as microseconds / nanoseconds.
int64_t clockTicks();
double ticksToMicroseconds(int64_t ticks);
double ticksToNanoseconds(int64_t ticks);

// The median of the values (the mean of the middle two for an even count);
// 0 for none.
double median(std::vector<double> values);

// PROCESS_MEMORY_COUNTERS_EX.PrivateUsage of this process, in bytes.
double privateBytes();

// Writes a "jmp to" over the first five bytes of the code at from.
bool patchJump(void* from, const void* to);

// Points this program's import slot of dllName!importName at replacement;
// answers the address the slot held, or null when there is no such slot.
void* hookOwnImport(const char* dllName, const char* importName, const void* replacement);

// The folder of this program, without a trailing backslash.
std::string programDirectory();

// "Glide2x.dll" in the Windows system directory: the runtime.
std::string runtimeFilePath();

// Runs `exe arguments` with currentDirectory as its current directory,
// waits for it, and answers what it printed; false when it could not start
// or did not end with exit code 0.
bool runChild(const std::string& exe, const std::string& arguments, const std::string& currentDirectory,
              std::string* output);

// The number after "key=" on a line of output; false when the key is absent.
bool outputValue(const std::string& output, const char* key, double* value);

// A figure for the table with so many decimals ("-" for none), and a
// target's verdict.
std::string number(double value, int decimals);
const char* verdict(bool ok);
