#include "tests/support/read_only_file.h"

#include <stdlib.h>
#include <windows.h>

#include "tests/support/test_environment.h"

namespace {
enum class ServerRight { Holds, Lacks, Unknown };

// Wine's server opens files for its clients, so /proc/self read through the
// Z: drive is the server's own status, and its effective capabilities say
// whether it holds CAP_DAC_OVERRIDE (bit 1), the right that lets root write
// a file without write bits.
ServerRight wineServerOverride() {
    const std::string status = readWholeFile("Z:\\proc\\self\\status");
    const std::string key = "\nCapEff:";
    const size_t at = status.find(key);
    if (at == std::string::npos) return ServerRight::Unknown;
    const unsigned long long bits = strtoull(status.c_str() + at + key.size(), nullptr, 16);
    return (bits & 0x2) != 0 ? ServerRight::Holds : ServerRight::Lacks;
}

// What tools/without-root-override did for this run: "dropped", "none", or
// "kept: " and why; empty when the test was started some other way.
std::string testRunOverride() {
    char value[1024];
    const DWORD length = GetEnvironmentVariableA("GLIDE2X_FILE_OVERRIDE", value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

std::string whyReadOnlyFilesAreWritable() {
    const std::string run = testRunOverride();
    const ServerRight server = wineServerOverride();
    const std::string writable = "read-only files are writable here";
    if (server == ServerRight::Lacks) {
        return writable + ", though this Wine runs without root's right to override file permissions";
    }
    const std::string kept = "kept: ";
    if (run.compare(0, kept.size(), kept) == 0) {
        return writable +
               ": this Wine runs with root's right to override file permissions, and the test run "
               "could not drop it (" +
               run.substr(kept.size()) + ")";
    }
    if (server == ServerRight::Unknown) {
        return writable +
               (run.empty() ? " (not started through tools/test or tools/wine-run"
                            : " (the test run's right to override file permissions: " + run) +
               "; the Wine server's capabilities could not be read)";
    }
    if (run == "dropped") {
        return writable +
               ": this Wine's server holds root's right to override file permissions although the "
               "test run dropped it, so it was started outside the run (wineserver -k stops it)";
    }
    return writable +
           ": this Wine runs with root's right to override file permissions; tools/test and "
           "tools/wine-run start it without that right";
}
}  // namespace

bool markReadOnly(const std::string& path, std::string* whyNot) {
    if (!SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY)) {
        *whyNot = "the read-only mark could not be set on " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (writer == INVALID_HANDLE_VALUE) return true;
    CloseHandle(writer);
    *whyNot = whyReadOnlyFilesAreWritable();
    return false;
}
