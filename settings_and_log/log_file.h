#pragma once
// "Glide2xLog.txt" in the host's current directory: two lines, each on disk
// before the call that writes it returns.

extern const char LogFileName[];  // "Glide2xLog.txt"

// Creates (or empties) the log; false when it cannot be created.
bool openLogFile();

// Formats one text, printf style, cut to 1,023 characters, and writes and
// flushes it. Answers the characters written; 0 while no log is open.
int logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

void closeLogFile();
