#pragma once
// Read-only files for the tests that need one. Wine marks a file read-only by
// taking its write bits away, which a Wine server that holds root's right to
// override file permissions ignores; tools/without-root-override runs the
// tests' Wine without it.
#include <string>

// Marks the file read-only. True when a writer is then refused, as on
// Windows; false when this machine lets it be written all the same, and then
// whyNot says why, for the test's skip message.
bool markReadOnly(const std::string& path, std::string* whyNot);
