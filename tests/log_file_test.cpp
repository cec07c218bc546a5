// "Glide2xLog.txt": the log's writer on its own, and the two lines a loaded
// host leaves, as other openers and other processes find them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <string>

#include "settings_and_log/log_file.h"
#include "tests/support/glide_session.h"
#include "tests/support/probe_process.h"
#include "tests/support/read_only_file.h"
#include "tests/support/test_environment.h"

namespace {
// 14 letters and blanks plus the carriage return and line feed make 16 bytes; both lines together
// are 32.
const std::string FirstLine = "Glide remapped\r\n";
const std::string BothLines = "Glide remapped\r\nGlide unmapped\r\n";

// Characters that differ from their neighbours, so a cut shows where it fell.
std::string patterned(size_t length) {
    std::string text(length, ' ');
    // Steps of 7 through 26 letters give A, H, O, V, C and so on. As 7 and 26 share no factor, all
    // 26 letters appear before the pattern repeats.
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('A' + (i * 7) % 26);
    return text;
}

}  // namespace

// --- The writer, linked into this program --------------------------------------

TEST(LogWriter, WritesNothingWhileNoLogIsOpen) {
    enterFreshCurrentDirectory();
    // The return value is the number of characters written, so 0 means that nothing was.
    EXPECT_EQ(logMessage("Glide remapped\r\n"), 0);
    EXPECT_FALSE(fileExists("Glide2xLog.txt"));
    closeLogFile();  // nothing to close: harmless
    EXPECT_FALSE(fileExists("Glide2xLog.txt"));
}

TEST(LogWriter, WritesEachTextWhole) {
    enterFreshCurrentDirectory();
    ASSERT_TRUE(openLogFile());
    EXPECT_EQ(currentLog(), "");
    // 16 counts the carriage return and the line feed one byte each; the comparison after it shows
    // they reach the disk without being translated.
    EXPECT_EQ(logMessage("Glide remapped\r\n"), 16);
    EXPECT_EQ(currentLog(), FirstLine) << "on disk while the log is still open";
    // "42 ab z" is 7 characters, and the line end makes 9.
    EXPECT_EQ(logMessage("%d %s %c\r\n", 42, "ab", 'z'), 9);
    EXPECT_EQ(logMessage("%s", ""), 0);
    closeLogFile();
    EXPECT_EQ(currentLog(), FirstLine + "42 ab z\r\n");

    EXPECT_EQ(logMessage("Glide unmapped\r\n"), 0) << "nothing is written after the close";
    // A second close has to be as harmless as one without an open.
    closeLogFile();
    EXPECT_EQ(currentLog(), FirstLine + "42 ab z\r\n");
}

TEST(LogWriter, CutsATextLongerThan1023Characters) {
    struct Case {
        size_t length;
        size_t kept;
    };
    // The lengths lie on both sides of the limit: 1023 is kept whole, 1024 loses one character,
    // and far longer texts are cut at the same place. The return value must be the length kept,
    // not the length asked for.
    const Case cases[] = {{1, 1}, {1022, 1022}, {1023, 1023}, {1024, 1023}, {1025, 1023}, {4096, 1023}, {70000, 1023}};
    enterFreshCurrentDirectory();
    ASSERT_TRUE(openLogFile());
    std::string expected;
    for (const Case& c : cases) {
        const std::string text = patterned(c.length);
        EXPECT_EQ(logMessage("%s", text.c_str()), static_cast<int>(c.kept)) << c.length;
        // The log stays open through all cases, so the expected content grows with them. Nothing
        // is added at a cut, neither a line end nor a mark, and the next text follows directly.
        expected += text.substr(0, c.kept);
        EXPECT_EQ(currentLog(), expected) << "after a text of " << c.length;
    }
    // The cut falls on the formatted text, not on the format.
    const std::string head = patterned(1020);
    // 1020 characters and the six digits make 1026, so three digits are lost and "123" remains.
    EXPECT_EQ(logMessage("%s%d", head.c_str(), 123456), 1023);
    expected += head + "123";
    closeLogFile();
    EXPECT_EQ(currentLog(), expected);
}

TEST(LogWriter, OpenReplacesAnOlderLog) {
    enterFreshCurrentDirectory();
    writeTextFile("Glide2xLog.txt", patterned(300));
    ASSERT_TRUE(openLogFile());
    EXPECT_EQ(currentLog(), "") << "truncated at the open";
    logMessage("Glide remapped\r\n");
    closeLogFile();
    EXPECT_EQ(currentLog(), FirstLine);
}

TEST(LogWriter, OpenFailsOnAReadOnlyFileAndLeavesIt) {
    enterFreshCurrentDirectory();
    // The old text is there to show that a refused open has not emptied the file first.
    writeTextFile("Glide2xLog.txt", "an earlier run\r\n");
    std::string whyNot;
    // Where the file cannot be made read-only the test has nothing to show, so it is skipped with
    // the reason.
    if (!markReadOnly("Glide2xLog.txt", &whyNot)) GTEST_SKIP() << whyNot;
    EXPECT_FALSE(openLogFile());
    EXPECT_EQ(logMessage("Glide remapped\r\n"), 0);
    closeLogFile();
    EXPECT_EQ(currentLog(), "an earlier run\r\n");
}

TEST(LogWriter, OpenFailsWhereAFolderHasTheName) {
    enterFreshCurrentDirectory();
    ASSERT_TRUE(CreateDirectoryA("Glide2xLog.txt", nullptr));
    EXPECT_FALSE(openLogFile());
    EXPECT_EQ(logMessage("Glide remapped\r\n"), 0);
    closeLogFile();
    EXPECT_NE(GetFileAttributesA("Glide2xLog.txt") & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(LogWriter, OpenFailsWhileAnotherOpenerRefusesWriters) {
    enterFreshCurrentDirectory();
    writeTextFile("Glide2xLog.txt", "an earlier run\r\n");
    // This opener shares the file for reading only, so an open for writing is refused for as long
    // as the handle lives.
    HANDLE reader = CreateFileA("Glide2xLog.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(openLogFile());
    EXPECT_EQ(logMessage("Glide remapped\r\n"), 0);
    closeLogFile();
    CloseHandle(reader);
    EXPECT_EQ(currentLog(), "an earlier run\r\n");
}

TEST(LogWriter, OthersMayReadButNotWriteWhileItIsOpen) {
    enterFreshCurrentDirectory();
    ASSERT_TRUE(openLogFile());
    logMessage("Glide remapped\r\n");

    // The log is already open for writing, so a reader has to allow writers in its own share mode;
    // without FILE_SHARE_WRITE this open would fail on the reader's side.
    HANDLE reader = CreateFileA("Glide2xLog.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE) << GetLastError();
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);

    // Shares everything on its own side, so the refusal can only come from the share mode the log
    // was opened with.
    HANDLE writer = CreateFileA("Glide2xLog.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    closeLogFile();
}

// --- The library's log, through a loaded host ---------------------------------

TEST(LogAtLoad, LoadAndUnloadLeaveExactlyTheTwoLines) {
    enterFreshCurrentDirectory();
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    FreeLibrary(host);
    // Read after the unload, because the second line is written when the library detaches.
    const std::string log = currentLog();
    EXPECT_EQ(log.size(), 32u);
    EXPECT_EQ(log, BothLines);
}

TEST(LogAtLoad, FirstLineIsOnDiskBeforeTheHostCallsAnything) {
    enterFreshCurrentDirectory();
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(currentLog(), FirstLine);
    EXPECT_TRUE(runtimeCalls().empty()) << "the host has made no Glide call yet";
    FreeLibrary(host);
}

TEST(LogAtLoad, AnOlderLongerLogIsReplaced) {
    enterFreshCurrentDirectory();
    // The old log starts with exactly the lines a good run leaves. Only a file emptied at the load
    // can equal the first line alone, and an old tail left in place would show after both lines.
    writeTextFile("Glide2xLog.txt", "Glide remapped\r\nGlide unmapped\r\n" + patterned(500) + "\r\n");
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(currentLog(), FirstLine);
    FreeLibrary(host);
    EXPECT_EQ(currentLog(), BothLines);
}

TEST(LogAtLoad, AnotherOpenerReadsTheFirstLineWhileTheHostRuns) {
    enterFreshCurrentDirectory();
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    // Makes a Glide call first, so the check also shows that the host's calls add nothing to the
    // log.
    procAddress<RastStartUpFn>(host, "rastStartUp")();

    HANDLE reader = CreateFileA("Glide2xLog.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE) << GetLastError();
    // Larger than both lines together, so anything written beyond the first line would be read as
    // well and spoil the comparison.
    char buffer[64] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(reader, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), FirstLine);

    // Nobody else may write it meanwhile.
    HANDLE writer = CreateFileA("Glide2xLog.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);

    // The reader still open at the unload: the second line goes in all the same.
    FreeLibrary(host);
    CloseHandle(reader);
    EXPECT_EQ(currentLog(), BothLines);
}

namespace {
// The parts of a probe's "box=" line.
struct ProbeBox {
    std::string text, owner, caption, type;
};

// Splits a line such as "T|owner=0|caption=(null)|type=0": the text runs up to the first bar, then
// each field runs from one bar to the next. Without a bar the whole line is the text and the loop
// does not run. Fields with other keys are passed over, so their order does not matter.
ProbeBox probeBox(const ProgramRun& result) {
    ProbeBox box;
    const std::string line = probeValue(result, "box");
    size_t bar = line.find('|');
    box.text = line.substr(0, bar);
    for (size_t at = bar; at != std::string::npos;) {
        size_t next = line.find('|', at + 1);
        // The last field has no bar after it, so it takes the rest of the line; "at" then becomes
        // npos and ends the loop.
        const std::string field = line.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        const size_t equals = field.find('=');
        const std::string key = field.substr(0, equals), value = field.substr(equals + 1);
        if (key == "owner") box.owner = value;
        if (key == "caption") box.caption = value;
        if (key == "type") box.type = value;
        at = next;
    }
    return box;
}
}  // namespace

TEST(LogAtLoad, SecondProcessInTheSameDirectoryCannotCreateIt) {
    enterFreshCurrentDirectory();
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);

    // Runs while the host above still holds the log open, which is what the second process comes
    // up against.
    const ProgramRun second = runProbe("load");
    // The probe itself ends normally even when the host fails to load, so the failure is read from
    // its output and not from its exit code.
    ASSERT_EQ(second.exitCode, 0u) << second.output;
    EXPECT_EQ(probeValue(second, "host"), "0") << "its attach fails";
    EXPECT_EQ(probeValue(second, "runtime"), "1") << "the real runtime stays loaded";
    EXPECT_EQ(probeValue(second, "boxes"), "1") << second.output;
    const ProbeBox box = probeBox(second);
    EXPECT_EQ(box.text, "Unable to open logging output file");
    // The owner is printed as a hexadecimal handle, and zero means a box without an owner window.
    EXPECT_EQ(strtoul(box.owner.c_str(), nullptr, 16), 0ul) << box.owner;
    EXPECT_EQ(box.caption, "(null)");
    // Type 0 is MB_OK, a box with a single OK button.
    EXPECT_EQ(box.type, "0");

    EXPECT_EQ(currentLog(), FirstLine) << "the first process's log is not touched";
    FreeLibrary(host);
    EXPECT_EQ(currentLog(), BothLines);
}

TEST(LogAtLoad, ReadOnlyLogFailsTheAttachAndStaysAsItWas) {
    enterFreshCurrentDirectory();
    writeTextFile("Glide2xLog.txt", "an earlier run\r\n");
    std::string whyNot;
    if (!markReadOnly("Glide2xLog.txt", &whyNot)) GTEST_SKIP() << whyNot;

    // Loaded in a process of its own, so the failed attach and its message box arrive here as
    // values the probe reports.
    const ProgramRun probe = runProbe("load");
    ASSERT_EQ(probe.exitCode, 0u) << probe.output;
    EXPECT_EQ(probeValue(probe, "host"), "0");
    EXPECT_EQ(probeValue(probe, "runtime"), "1");
    EXPECT_EQ(probeValue(probe, "boxes"), "1") << probe.output;
    EXPECT_EQ(probeBox(probe).text, "Unable to open logging output file");
    EXPECT_EQ(currentLog(), "an earlier run\r\n");
    EXPECT_NE(GetFileAttributesA("Glide2xLog.txt") & FILE_ATTRIBUTE_READONLY, 0u);
}

// TerminateProcess ends a process without telling its libraries, so the detach that writes the
// second line never runs. The first line survives because it was already in the file.
TEST(LogAtLoad, ProcessEndingWithoutDetachLeavesOnlyTheFirstLine) {
    enterFreshCurrentDirectory();
    const ProgramRun probe = runProbe("load terminate");
    EXPECT_EQ(probeValue(probe, "host"), "1") << probe.output;
    EXPECT_EQ(probeValue(probe, "boxes"), "0");
    EXPECT_EQ(probe.exitCode, 3u) << "ended by TerminateProcess";
    EXPECT_EQ(currentLog(), FirstLine);
}

TEST(LogAtLoad, ProcessUnloadingNormallyLeavesBothLines) {
    enterFreshCurrentDirectory();
    // The same probe command as in the failing cases, now in a folder without an obstacle, which
    // shows that those failures came from the log file and not from the probe.
    const ProgramRun probe = runProbe("load");
    EXPECT_EQ(probeValue(probe, "host"), "1") << probe.output;
    EXPECT_EQ(probe.exitCode, 0u);
    EXPECT_EQ(currentLog(), BothLines);
}
