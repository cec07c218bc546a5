// On 64-bit Windows a 32-bit program is told C:\Windows\system32 by
// GetSystemDirectory, but the files it gets lie in C:\Windows\SysWOW64, and
// that is the folder a player must look in. These tests run in a 64-bit Wine
// prefix whose stand-in runtime lies in syswow64, the way the real runtime
// lies on such a machine.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "setup/resource.h"
#include "tests/support/probe_process.h"
#include "tests/support/test_environment.h"
#include "tests/support/window_driver.h"

namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(tolower(c)); });
    return text;
}

// The line the player is sent to the folder by: it names SysWOW64 and says
// whose system folder that is.
bool namesSysWow64(const std::string& line) {
    return lowered(line).find("syswow64") != std::string::npos &&
           line.find("32-bit programs") != std::string::npos;
}

TEST(Wow64, TheTestRunsUnderWow64) {
    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    EXPECT_TRUE(wow64) << "this prefix is not a 64-bit one";
}

TEST(Wow64, TheCheckerNamesSysWow64AsTheSystemFolder) {
    enterFreshCurrentDirectory();
    const ProgramRun run = runBuildProgram("glide2x-check.exe", "");
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    const auto line = std::find_if(run.lines.begin(), run.lines.end(), [](const std::string& l) {
        return l.compare(0, 16, "  System folder:") == 0;
    });
    ASSERT_NE(line, run.lines.end()) << run.output;
    EXPECT_TRUE(namesSysWow64(*line)) << *line;
    EXPECT_EQ(run.lines.back(), "Glide2x.dll would attach: yes") << run.output;
}

TEST(Wow64, TheWindowNamesSysWow64AsTheSystemFolder) {
    const std::string folder = enterFreshCurrentDirectory();
    StartedProgram program;
    startBuildProgram(program, "glide2x-setup.exe", "\"" + folder + "\"");
    HWND dialog = waitForWindowOf(program.processId, "#32770", nullptr, 20000);
    ASSERT_NE(dialog, nullptr) << "glide2x-setup.exe showed no window";

    const std::string findings = windowText(GetDlgItem(dialog, IDC_FINDINGS));
    const size_t start = findings.find("  System folder:");
    ASSERT_NE(start, std::string::npos) << findings;
    EXPECT_TRUE(namesSysWow64(findings.substr(start, findings.find('\r', start) - start))) << findings;
    EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_VERDICT)), "The game will start with Glide2x.dll.");
}

}  // namespace
