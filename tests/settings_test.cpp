// "Glide.ini": what readSettings makes of each value, read by the real
// profile reader from a real file in the current directory, and what a
// loaded host then sees of those settings through the runtime.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "settings_and_log/settings.h"
#include "platform/paths.h"
#include "sample/import_slots.h"
#include "tests/support/glide_session.h"
#include "tests/support/message_box_watch.h"
#include "tests/support/probe_process.h"
#include "tests/support/test_environment.h"
#include "tests/support/settings_record.h"

namespace {
// Wide, so that it also answers for folders longer than MAX_PATH.
std::string currentDirectory() {
    std::vector<wchar_t> buffer(32768);
    DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    std::string narrow;
    for (DWORD i = 0; i < length; ++i) narrow += static_cast<char>(buffer[i]);  // the test's folders are ASCII
    return narrow;
}

std::wstring widened(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Wide calls: the ANSI ones stop at MAX_PATH before the library sees a thing.
bool makeDirectory(const std::string& path) { return CreateDirectoryW(widened(path).c_str(), nullptr) != 0; }
bool enterDirectory(const std::string& path) { return SetCurrentDirectoryW(widened(path).c_str()) != 0; }

// readSettings from the load-time record, in `directory` (made and entered
// for the call), with `ini` as its Glide.ini or no file when null.
WrapperSettings settingsIn(const std::string& directory, const char* ini) {
    const std::string previous = currentDirectory();
    makeDirectory(directory);
    EXPECT_TRUE(enterDirectory(directory)) << directory;
    if (ini != nullptr) writeGlideIni(ini);
    wrapperSettings = LoadTime;
    readSettings();
    WrapperSettings read = wrapperSettings;
    enterDirectory(previous);
    return read;
}

std::string windowsDirectoryIni() {
    char directory[MAX_PATH];
    GetWindowsDirectoryA(directory, MAX_PATH);
    return std::string(directory) + "\\Glide.ini";
}

// A Glide.ini with values other than the defaults where the library must
// never look: the Windows directory, which is where the profile reader goes
// for a bare file name. Left there on purpose.
void plantWindowsDirectoryIni() {
    // Replaced in one rename: tests running beside this one read it. While
    // one of them has it open the rename is refused, so it is tried again.
    const std::string staged = windowsDirectoryIni() + "." + std::to_string(GetCurrentProcessId());
    writeTextFile(staged, "[Glide]\r\nVarn Override=0\r\nResolution=3\r\nMirror Frequency=7\r\n");
    bool replaced = false;
    for (int attempt = 0; attempt < 300 && !replaced; ++attempt) {
        replaced = MoveFileExA(staged.c_str(), windowsDirectoryIni().c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
        if (!replaced) Sleep(10);
    }
    ASSERT_TRUE(replaced) << "error " << GetLastError();
    ASSERT_EQ(GetPrivateProfileIntA("Glide", "Mirror Frequency", 1, "Glide.ini"), 7u)
        << "a bare name should reach the Windows directory's file";
}

// The sample Glide.ini that the build puts beside the library; it holds
// only the defaults.
std::string sampleBesideLibrary() { return buildDirectory() + "\\Glide.ini"; }

// A Glide.ini beside the library, or beside the program that carries
// readSettings, where the library must not look either. Its values differ
// from the defaults and from the Windows directory's file, so that reading
// either one shows.
const char* const BesideLibraryIni = "[Glide]\r\nVarn Override=1\r\nResolution=14\r\nMirror Frequency=5\r\n";

// Copies files of the build into a folder of their own, made for them, with
// BesideLibraryIni as the Glide.ini there.
void plantCopiesBesideIni(const std::string& folder, const std::vector<std::string>& files) {
    ASSERT_TRUE(makeDirectory(folder)) << folder;
    for (const std::string& file : files) {
        const std::string from = buildDirectory() + "\\" + file;
        ASSERT_TRUE(CopyFileA(from.c_str(), (folder + "\\" + file).c_str(), TRUE)) << from;
    }
    const std::string ini = folder + "\\Glide.ini";
    writeTextFile(ini, BesideLibraryIni);
    ASSERT_EQ(GetPrivateProfileIntA("Glide", "Mirror Frequency", 1, ini.c_str()), 5u) << ini;
}

// On the command line of a copy of this program that runs one test beside
// BesideLibraryIni.
const char* const CopyBesideIniFlag = "--copy-beside-glide-ini";
bool isCopyBesideIni() { return strstr(GetCommandLineA(), CopyBesideIniFlag) != nullptr; }

// Nested folders below `base` until the full path is exactly `length`
// characters; answers the path.
std::string directoryOfLength(const std::string& base, size_t length) {
    std::string path = base;
    int part = 0;
    while (path.size() < length) {
        size_t room = length - path.size() - 1;  // after the backslash
        // Parts of at most 100 characters, never leaving a remainder of 0.
        size_t take = room <= 100 ? room : (room - 100 >= 2 ? 100 : room - 2);
        std::string name(take, static_cast<char>('a' + part % 26));
        path += "\\" + name;
        makeDirectory(path);
        ++part;
    }
    return path;
}
}  // namespace

TEST(SettingsFile, EachKeyAcceptedAndNormalised) {
    struct Case {
        const char* ini;  // null: no Glide.ini at all
        WrapperSettings expected;
    };
    const Case cases[] = {
        {nullptr, Defaults},
        {"", Defaults},
        {"[Glide]\r\n", Defaults},
        // "Varn Override": exactly 1 is on, every other integer off.
        {"[Glide]\r\nVarn Override=1\r\n", Defaults},
        {"[Glide]\r\nVarn Override=0\r\n", {0, 12, 0, 0, 1, 0}},
        {"[Glide]\r\nVarn Override=2\r\n", {0, 12, 0, 0, 1, 0}},
        {"[Glide]\r\nVarn Override=-1\r\n", {0, 12, 0, 0, 1, 0}},
        // "Resolution": the seven accepted codes and their sizes.
        {"[Glide]\r\nResolution=3\r\n", {1, 3, 512, 384, 1, 0}},
        {"[Glide]\r\nVarn Override=1\r\nResolution=7\r\n", {1, 7, 640, 480, 1, 0}},
        {"[Glide]\r\nResolution=8\r\n", {1, 8, 800, 600, 1, 0}},
        {"[Glide]\r\nResolution=9\r\n", {1, 9, 960, 720, 1, 0}},
        {"[Glide]\r\nResolution=12\r\n", {1, 12, 1024, 768, 1, 0}},
        {"[Glide]\r\nResolution=13\r\n", {1, 13, 1280, 1024, 1, 0}},
        {"[Glide]\r\nResolution=14\r\n", {1, 14, 1600, 1200, 1, 0}},
        // Glide's other codes and anything else: 12.
        {"[Glide]\r\nResolution=0\r\n", Defaults},
        {"[Glide]\r\nResolution=1\r\n", Defaults},
        {"[Glide]\r\nResolution=2\r\n", Defaults},
        {"[Glide]\r\nResolution=4\r\n", Defaults},
        {"[Glide]\r\nResolution=5\r\n", Defaults},
        {"[Glide]\r\nResolution=6\r\n", Defaults},
        {"[Glide]\r\nResolution=10\r\n", Defaults},
        {"[Glide]\r\nResolution=11\r\n", Defaults},
        {"[Glide]\r\nResolution=15\r\n", Defaults},
        {"[Glide]\r\nResolution=99\r\n", Defaults},
        {"[Glide]\r\nResolution=-1\r\n", Defaults},
        // With the override off "Resolution" is not read: 12, 0 and 0 stay.
        {"[Glide]\r\nVarn Override=0\r\nResolution=8\r\n", {0, 12, 0, 0, 1, 0}},
        {"[Glide]\r\nVarn Override=2\r\nResolution=3\r\nMirror Frequency=4\r\n", {0, 12, 0, 0, 4, 0}},
        // "Mirror Frequency": as read, no range check.
        {"[Glide]\r\nMirror Frequency=0\r\n", {1, 12, 1024, 768, 0, 0}},
        {"[Glide]\r\nMirror Frequency=1\r\n", Defaults},
        {"[Glide]\r\nMirror Frequency=5\r\n", {1, 12, 1024, 768, 5, 0}},
        {"[Glide]\r\nMirror Frequency=100000\r\n", {1, 12, 1024, 768, 100000, 0}},
        {"[Glide]\r\nVarn Override=1\r\nResolution=14\r\nMirror Frequency=3\r\n", {1, 14, 1600, 1200, 3, 0}},
        // Keys outside the section "Glide" are not the library's.
        {"[Other]\r\nVarn Override=0\r\nResolution=3\r\nMirror Frequency=5\r\n", Defaults},
        {"[Glide2]\r\nVarn Override=0\r\nResolution=3\r\nMirror Frequency=5\r\n", Defaults},
        {"Varn Override=0\r\nResolution=3\r\nMirror Frequency=5\r\n", Defaults},
        {"[Other]\r\nMirror Frequency=5\r\n[Glide]\r\nResolution=9\r\n[Last]\r\nVarn Override=0\r\n",
         {1, 9, 960, 720, 1, 0}},
        {"[Glide]\r\n;Varn Override=0\r\n;Resolution=3\r\n", Defaults},
        // "Frame Rate Limit": 1 to 1000 frames a second; anything else is off.
        {"[Glide]\r\nFrame Rate Limit=0\r\n", Defaults},
        {"[Glide]\r\nFrame Rate Limit=1\r\n", {1, 12, 1024, 768, 1, 1}},
        {"[Glide]\r\nFrame Rate Limit=60\r\n", {1, 12, 1024, 768, 1, 60}},
        {"[Glide]\r\nFrame Rate Limit=144\r\n", {1, 12, 1024, 768, 1, 144}},
        {"[Glide]\r\nFrame Rate Limit=1000\r\n", {1, 12, 1024, 768, 1, 1000}},
        {"[Glide]\r\nFrame Rate Limit=1001\r\n", Defaults},
        {"[Glide]\r\nFrame Rate Limit=100000\r\n", Defaults},
        {"[Glide]\r\nFrame Rate Limit=-1\r\n", Defaults},
        {"[Glide]\r\nFrame Rate Limit=-5\r\n", Defaults},
        {"[Glide]\r\nFrame Rate Limit=sixty\r\n", Defaults},
        {"[Glide]\r\nFrame Rate Limit=\r\n", Defaults},
        {"[Glide]\r\nFrame Rate Limit=60 fps\r\n", {1, 12, 1024, 768, 1, 60}},  // the reader stops at the space
        {"[Glide]\r\nVarn Override=0\r\nFrame Rate Limit=75\r\n", {0, 12, 0, 0, 1, 75}},
        {"[Glide]\r\nVarn Override=1\r\nResolution=8\r\nMirror Frequency=3\r\nFrame Rate Limit=60\r\n",
         {1, 8, 800, 600, 3, 60}},
        {"[Other]\r\nFrame Rate Limit=60\r\n", Defaults},
        {"[Glide]\r\n;Frame Rate Limit=60\r\n", Defaults},
        // "Brightness": 50 to 300 % of the game's gamma but 100 (the game's
        // own); anything else is off.
        {"[Glide]\r\nBrightness=0\r\n", Defaults},
        {"[Glide]\r\nBrightness=49\r\n", Defaults},
        {"[Glide]\r\nBrightness=50\r\n", {1, 12, 1024, 768, 1, 0, 50}},
        {"[Glide]\r\nBrightness=99\r\n", {1, 12, 1024, 768, 1, 0, 99}},
        {"[Glide]\r\nBrightness=100\r\n", Defaults},
        {"[Glide]\r\nBrightness=101\r\n", {1, 12, 1024, 768, 1, 0, 101}},
        {"[Glide]\r\nBrightness=130\r\n", {1, 12, 1024, 768, 1, 0, 130}},
        {"[Glide]\r\nBrightness=300\r\n", {1, 12, 1024, 768, 1, 0, 300}},
        {"[Glide]\r\nBrightness=301\r\n", Defaults},
        {"[Glide]\r\nBrightness=-130\r\n", Defaults},
        {"[Glide]\r\nBrightness=bright\r\n", Defaults},
        {"[Glide]\r\nBrightness=\r\n", Defaults},
        {"[Glide]\r\nBrightness=170 %\r\n", {1, 12, 1024, 768, 1, 0, 170}},  // the reader stops at the space
        {"[Glide]\r\nVarn Override=0\r\nFrame Rate Limit=60\r\nBrightness=170\r\n", {0, 12, 0, 0, 1, 60, 170}},
        {"[Other]\r\nBrightness=130\r\n", Defaults},
        {"[Glide]\r\n;Brightness=130\r\n", Defaults},
    };
    const std::string here = enterFreshCurrentDirectory();
    int index = 0;
    for (const Case& c : cases) {
        // A folder per case: the profile reader never sees one path change.
        const std::string directory = here + "\\case" + std::to_string(index++);
        const WrapperSettings read = settingsIn(directory, c.ini);
        EXPECT_TRUE(read == c.expected) << (c.ini ? c.ini : "(no file)") << "\n  read     " << describe(read)
                                        << "\n  expected " << describe(c.expected);
    }
}

TEST(SettingsFile, NegativeMirrorFrequencyIsStoredAsTheProfileReaderAnswers) {
    const std::string here = enterFreshCurrentDirectory();
    const char* const values[] = {"-1", "-5", "-2147483648"};
    int index = 0;
    for (const char* value : values) {
        const std::string directory = here + "\\case" + std::to_string(index++);
        const std::string ini = std::string("[Glide]\r\nResolution=7\r\nMirror Frequency=") + value + "\r\n";
        const WrapperSettings read = settingsIn(directory, ini.c_str());
        const std::string path = directory + "\\Glide.ini";
        const int32_t reader =
            static_cast<int32_t>(GetPrivateProfileIntA("Glide", "Mirror Frequency", 1, path.c_str()));
        EXPECT_NE(reader, 1) << value << ": the reader should find the key";
        EXPECT_EQ(read.mirrorFrequency, reader) << value;
        EXPECT_EQ(read.overrideEnabled, 1) << value;
        EXPECT_EQ(read.resolutionCode, 7) << value;
    }
}

// The sample a player drops in behaves as no file at all: it writes out
// every key, each at its default.
TEST(SettingsFile, SampleFileOfTheBuildReadsAsWritten) {
    const std::string sample = sampleBesideLibrary();
    ASSERT_TRUE(fileExists(sample));

    // Each key stands in the file itself, so defaults taken for a file that
    // was not read could not pass.
    char names[512] = {};
    const DWORD length = GetPrivateProfileStringA("Glide", nullptr, "", names, sizeof names, sample.c_str());
    std::vector<std::string> keys;
    for (const char* name = names; name < names + length && *name != '\0'; name += strlen(name) + 1) {
        keys.push_back(name);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Varn Override", "Resolution", "Mirror Frequency", "Frame Rate Limit",
                                              "Brightness"}));
    struct Key {
        const char* name;
        int32_t defaultValue;
    };
    const Key defaults[] = {{"Varn Override", Defaults.overrideEnabled},
                            {"Resolution", Defaults.resolutionCode},
                            {"Mirror Frequency", Defaults.mirrorFrequency},
                            {"Frame Rate Limit", Defaults.frameRateLimit},
                            {"Brightness", Defaults.brightnessPercent}};
    for (const Key& key : defaults) {
        char value[64];
        GetPrivateProfileStringA("Glide", key.name, "<absent>", value, sizeof value, sample.c_str());
        EXPECT_EQ(std::string(value), std::to_string(key.defaultValue)) << key.name;
    }

    const std::string here = enterFreshCurrentDirectory();
    const WrapperSettings read = settingsIn(here + "\\copy", readWholeFile(sample).c_str());
    EXPECT_TRUE(read == Defaults) << describe(read);
}

// readSettings lives in this program here, and the build's sample beside it
// holds only defaults: a copy of the program runs this same test beside
// BesideLibraryIni, in a current directory without a Glide.ini.
TEST(SettingsFile, FileBesideTheLibraryOrInTheWindowsDirectoryIsNotRead) {
    plantWindowsDirectoryIni();
    if (isCopyBesideIni()) {
        const std::string besideProgram = buildDirectory() + "\\Glide.ini";
        ASSERT_EQ(readWholeFile(besideProgram), BesideLibraryIni) << "the copy runs beside the planted file";
    } else {
        const testing::TestInfo* self = testing::UnitTest::GetInstance()->current_test_info();
        const std::string folder = enterFreshCurrentDirectory() + "\\program";
        plantCopiesBesideIni(folder, {"settings_test.exe"});
        const ProgramRun copy = runProgram(folder + "\\settings_test.exe", std::string("--gtest_filter=") +
                                                                               self->test_suite_name() + "." +
                                                                               self->name() + " " + CopyBesideIniFlag);
        EXPECT_EQ(copy.exitCode, 0ul) << copy.output;
        EXPECT_NE(copy.output.find("[  PASSED  ] 1 test."), std::string::npos) << copy.output;
    }
    const std::string here = enterFreshCurrentDirectory();
    ASSERT_FALSE(fileExists(here + "\\Glide.ini"));
    wrapperSettings = LoadTime;
    readSettings();
    EXPECT_TRUE(wrapperSettings == Defaults) << describe(wrapperSettings);
}

TEST(SettingsFile, CurrentDirectoryTooLongForTheNameGivesDefaults) {
    // Up to 250 characters "\Glide.ini" fits in 260; beyond, no file is
    // read. From 260 on Wine answers no current directory at all (and much
    // longer ones upset Wine itself at process exit).
    const size_t lengths[] = {249, 250, 251, 255, 259, 260, 261, 300};
    const WrapperSettings inFile = {1, 9, 960, 720, 6, 0};
    const std::string here = enterFreshCurrentDirectory();
    ASSERT_LT(here.size(), 200u);
    for (size_t length : lengths) {
        const std::string base = here + "\\" + std::to_string(length);
        makeDirectory(base);
        const std::string directory = directoryOfLength(base, length);
        ASSERT_EQ(directory.size(), length);
        ASSERT_TRUE(enterDirectory(directory)) << length;
        ASSERT_EQ(currentDirectory(), directory);
        writeGlideIni("[Glide]\r\nResolution=9\r\nMirror Frequency=6\r\n");
        ASSERT_TRUE(fileExists("Glide.ini")) << length;
        enterDirectory(here);

        WrapperSettings expected = Defaults;
        if (length < 250) expected = inFile;
        if (length == 250) {
            // The longest path that fits: read when the platform's reader
            // takes a path of 260 characters (Wine's stops at 259).
            const std::string path = directory + "\\Glide.ini";
            if (GetPrivateProfileIntA("Glide", "Mirror Frequency", 1, path.c_str()) == 6) expected = inFile;
        }
        const WrapperSettings read = settingsIn(directory, nullptr);
        EXPECT_TRUE(read == expected) << "length " << length << ": " << describe(read);
    }
}

TEST(SettingsFile, AcceptedResolutionsFitTheClearBuffer) {
    int accepted = 0;
    for (int32_t code = -2; code <= 20; ++code) {
        const ResolutionSize* size = acceptedResolution(code);
        const bool expectAccepted = code == 3 || code == 7 || code == 8 || code == 9 || code == 12 || code == 13 ||
                                    code == 14;
        EXPECT_EQ(size != nullptr, expectAccepted) << code;
        if (size == nullptr) continue;
        ++accepted;
        EXPECT_EQ(size->code, code);
        EXPECT_LE(int64_t{size->width} * size->height * 4, 7680000) << code;
    }
    EXPECT_EQ(accepted, 7);
}

namespace {
// An ASCII text in either form of path.
template <typename Char>
std::basic_string<Char> spelled(const std::string& ascii) {
    return std::basic_string<Char>(ascii.begin(), ascii.end());
}

// The same table for the narrow and the wide form of the path.
template <typename Char>
void expectNameAppendedWithinTheBuffer(const char* form) {
    struct Case {
        std::string directory;
        bool fits;
        std::string expected;
    };
    const std::string longest(PathBufferLength - 1 - 10, 'd');  // 250: "\Glide.ini" just fits
    const Case cases[] = {
        {"C:\\games\\varn", true, "C:\\games\\varn\\Glide.ini"},
        {"C:\\", true, "C:\\\\Glide.ini"},  // the backslash goes on whatever the last character
        {"", false, ""},
        {longest, true, longest + "\\Glide.ini"},
        {longest + "d", false, ""},
        {std::string(PathBufferLength - 1, 'd'), false, ""},
    };
    const std::basic_string<Char> name = spelled<Char>("Glide.ini");
    for (const Case& c : cases) {
        Char buffer[PathBufferLength + 8];
        std::fill(buffer, buffer + PathBufferLength + 8, Char('#'));
        const std::basic_string<Char> directory = spelled<Char>(c.directory);
        std::copy(directory.c_str(), directory.c_str() + directory.size() + 1, buffer);
        const bool fits = appendFileNameToDirectory(buffer, name.c_str());
        EXPECT_EQ(fits, c.fits) << form << ", " << c.directory.size();
        EXPECT_EQ(std::basic_string<Char>(buffer), spelled<Char>(fits ? c.expected : c.directory))
            << form << ": failing, the directory is left as it was";
        for (size_t i = PathBufferLength; i < PathBufferLength + 8; ++i) {
            ASSERT_EQ(buffer[i], Char('#')) << form << ": written past the end";
        }
    }

    // A buffer without a terminator at all is no directory.
    Char unterminated[PathBufferLength + 8];
    std::fill(unterminated, unterminated + PathBufferLength, Char('d'));
    std::fill(unterminated + PathBufferLength, unterminated + PathBufferLength + 8, Char('#'));
    EXPECT_FALSE(appendFileNameToDirectory(unterminated, name.c_str())) << form;
    for (size_t i = PathBufferLength; i < PathBufferLength + 8; ++i) ASSERT_EQ(unterminated[i], Char('#')) << form;
}
}  // namespace

TEST(SettingsPath, AppendsTheNameWithinTheBuffer) {
    expectNameAppendedWithinTheBuffer<char>("narrow");
    expectNameAppendedWithinTheBuffer<wchar_t>("wide");
}

TEST(SettingsPath, WideFormCountsCharactersNotBytes) {
    // The limit is in characters of the wide path, whatever the letters:
    // 250 Cyrillic ones still fit.
    const std::wstring longest(PathBufferLength - 1 - 10, L'я');
    const struct {
        std::wstring directory;
        bool fits;
    } cases[] = {
        {L"C:\\Игры\\Game", true},
        {longest, true},
        {longest + L"я", false},
    };
    for (const auto& c : cases) {
        wchar_t buffer[PathBufferLength];
        std::copy(c.directory.c_str(), c.directory.c_str() + c.directory.size() + 1, buffer);
        EXPECT_EQ(appendFileNameToDirectory(buffer, L"Glide.ini"), c.fits) << c.directory.size();
        EXPECT_EQ(std::wstring(buffer), c.fits ? c.directory + L"\\Glide.ini" : c.directory);
    }
}

namespace {
// What no read leaves, so that every field a read sets shows.
const WrapperSettings Unread = {7, 99, 1, 2, -3, 55, 77};
}  // namespace

TEST(SettingsReader, ReadsTheFileAtTheGivenPathOnly) {
    // A Glide.ini of other values in the current directory, which the reader
    // of a given file must not look at.
    const std::wstring here = enterFreshCurrentDirectory(L"game");
    writeGlideIni("[Glide]\r\nVarn Override=0\r\nMirror Frequency=7\r\n");
    struct Case {
        std::wstring file;  // below the current directory
        const char* text;   // null: no such file
        WrapperSettings expected;
    };
    const Case cases[] = {
        {L"saved\\Glide.ini",
         "[Glide]\r\nResolution=9\r\nMirror Frequency=4\r\nFrame Rate Limit=90\r\n",
         {1, 9, 960, 720, 4, 90}},
        {L"saved\\Other name.ini", "[Glide]\r\nResolution=13\r\nMirror Frequency=0\r\n", {1, 13, 1280, 1024, 0}},
        {L"Игры\\Glide.ini", "[Glide]\r\nResolution=3\r\n", {1, 3, 512, 384, 1}},
        {L"游戏\\Glide.ini",
         "[Glide]\r\nVarn Override=2\r\nResolution=3\r\nMirror Frequency=6\r\n",
         {0, 12, 0, 0, 6, 0}},
        {L"saved\\Missing.ini", nullptr, Defaults},
        {L"nowhere\\Glide.ini", nullptr, Defaults},
    };
    for (const Case& c : cases) {
        const std::wstring path = here + L"\\" + c.file;
        if (c.text != nullptr) {
            CreateDirectoryW(path.substr(0, path.find_last_of(L'\\')).c_str(), nullptr);
            writeTextFile(path, c.text);
        }
        wrapperSettings = Unread;
        readSettingsFrom(path.c_str());
        EXPECT_TRUE(wrapperSettings == c.expected)
            << "file " << (c.text ? c.text : "(none)") << "\n  read     " << describe(wrapperSettings)
            << "\n  expected " << describe(c.expected);
    }
}

TEST(SettingsReader, NullPathReadsNoFileAndGivesTheDefaults) {
    enterFreshCurrentDirectory();
    writeGlideIni("[Glide]\r\nVarn Override=0\r\nMirror Frequency=7\r\n");
    wrapperSettings = Unread;
    readSettingsFrom(nullptr);
    EXPECT_TRUE(wrapperSettings == Defaults) << describe(wrapperSettings);
}

TEST(SettingsReader, ASecondReadKeepsNothingOfTheFirst) {
    const std::wstring here = enterFreshCurrentDirectory(L"game");
    const std::wstring first = here + L"\\first.ini";
    writeTextFile(first, "[Glide]\r\nResolution=14\r\nMirror Frequency=3\r\nFrame Rate Limit=60\r\nBrightness=130\r\n");
    const WrapperSettings afterFirst = {1, 14, 1600, 1200, 3, 60, 130};
    struct Case {
        const char* text;  // the second file; null: a null path
        WrapperSettings expected;
    };
    const Case cases[] = {
        {"[Glide]\r\nVarn Override=0\r\n", {0, 12, 0, 0, 1}},  // override off: 12, 0 and 0 again
        {"[Glide]\r\nVarn Override=0\r\nResolution=14\r\n", {0, 12, 0, 0, 1}},
        {"[Glide]\r\nMirror Frequency=5\r\n", {1, 12, 1024, 768, 5}},  // no Resolution: the default, not 14
        {"[Glide]\r\nFrame Rate Limit=30\r\n", {1, 12, 1024, 768, 1, 30}},
        {"[Glide]\r\nBrightness=170\r\n", {1, 12, 1024, 768, 1, 0, 170}},
        {"[Glide]\r\nResolution=10\r\n", Defaults},
        {"", Defaults},
        {nullptr, Defaults},
    };
    int index = 0;
    for (const Case& c : cases) {
        wrapperSettings = Unread;
        readSettingsFrom(first.c_str());
        ASSERT_TRUE(wrapperSettings == afterFirst) << describe(wrapperSettings);

        // A file of its own per case: the profile reader never sees one path change.
        const std::wstring second = here + L"\\second" + std::to_wstring(index++) + L".ini";
        if (c.text != nullptr) writeTextFile(second, c.text);
        readSettingsFrom(c.text != nullptr ? second.c_str() : nullptr);
        EXPECT_TRUE(wrapperSettings == c.expected)
            << (c.text ? c.text : "(null path)") << "\n  read     " << describe(wrapperSettings) << "\n  expected "
            << describe(c.expected);
    }
}

// --- The settings as a loaded host meets them -------------------------------

namespace {
struct LoadCase {
    const char* name;
    const char* ini;                 // null: no Glide.ini
    uint32_t openedCode;             // what reaches the runtime when the host opens at 7
    uint32_t clipWidth, clipHeight;  // of the host's close; 0: the close is the real one
    bool readBackStraight;           // the host's grLfbReadRegion slot goes to the runtime
    bool swapStraight = true;        // the host's grBufferSwap slot goes to the runtime
};

const LoadCase loadCases[] = {
    {"NoFile", nullptr, 12, 1024, 768, true},
    {"Resolution3", "[Glide]\r\nVarn Override=1\r\nResolution=3\r\n", 3, 512, 384, true},
    {"Resolution7", "[Glide]\r\nResolution=7\r\n", 7, 640, 480, true},
    {"Resolution14", "[Glide]\r\nResolution=14\r\n", 14, 1600, 1200, true},
    {"Resolution10", "[Glide]\r\nResolution=10\r\n", 12, 1024, 768, true},
    {"Resolution15", "[Glide]\r\nResolution=15\r\n", 12, 1024, 768, true},
    {"Resolution99", "[Glide]\r\nResolution=99\r\n", 12, 1024, 768, true},
    {"OverrideOff", "[Glide]\r\nVarn Override=0\r\nResolution=8\r\n", 7, 0, 0, true},
    {"Override2", "[Glide]\r\nVarn Override=2\r\nResolution=3\r\n", 7, 0, 0, true},
    {"OverrideMinus1", "[Glide]\r\nVarn Override=-1\r\n", 7, 0, 0, true},
    {"Mirror1", "[Glide]\r\nMirror Frequency=1\r\n", 12, 1024, 768, true},
    {"Mirror0", "[Glide]\r\nMirror Frequency=0\r\n", 12, 1024, 768, false},
    {"Mirror5", "[Glide]\r\nMirror Frequency=5\r\n", 12, 1024, 768, false},
    {"MirrorMinus1", "[Glide]\r\nMirror Frequency=-1\r\n", 12, 1024, 768, false},
    {"MirrorOverrideOff", "[Glide]\r\nVarn Override=0\r\nMirror Frequency=3\r\n", 7, 0, 0, false},
    {"OtherSection", "[Other]\r\nVarn Override=0\r\nResolution=3\r\nMirror Frequency=3\r\n", 12, 1024, 768, true},
    {"Limit60", "[Glide]\r\nFrame Rate Limit=60\r\n", 12, 1024, 768, true, false},
    {"Limit0", "[Glide]\r\nFrame Rate Limit=0\r\n", 12, 1024, 768, true, true},
    {"Limit1001", "[Glide]\r\nFrame Rate Limit=1001\r\n", 12, 1024, 768, true, true},
    {"LimitAllKeys", "[Glide]\r\nVarn Override=0\r\nMirror Frequency=3\r\nFrame Rate Limit=30\r\n", 7, 0, 0, false,
     false},
};

class SettingsAtLoad : public testing::TestWithParam<LoadCase> {};
}  // namespace

TEST_P(SettingsAtLoad, ReachTheRuntimeAsConfigured) {
    const LoadCase& c = GetParam();
    enterFreshCurrentDirectory();
    if (c.ini != nullptr) writeGlideIni(c.ini);
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);

    uint32_t* readSlot = findImportSlot(host, "Glide2x.dll", "_grLfbReadRegion@28");
    ASSERT_NE(readSlot, nullptr);
    const void* runtimeRead = runtimeEntry(ep_grLfbReadRegion);
    ASSERT_NE(runtimeRead, nullptr);
    EXPECT_EQ(*readSlot == reinterpret_cast<uintptr_t>(runtimeRead), c.readBackStraight);
    if (!c.readBackStraight) {
        EXPECT_EQ(*readSlot, reinterpret_cast<uintptr_t>(libraryExport(ep_grLfbReadRegion)));
    }

    uint32_t* swapSlot = findImportSlot(host, "Glide2x.dll", "_grBufferSwap@4");
    ASSERT_NE(swapSlot, nullptr);
    EXPECT_EQ(*swapSlot == reinterpret_cast<uintptr_t>(runtimeEntry(ep_grBufferSwap)), c.swapStraight);
    if (!c.swapStraight) {
        EXPECT_EQ(*swapSlot, reinterpret_cast<uintptr_t>(libraryExport(ep_grBufferSwap)));
    }

    ASSERT_EQ(procAddress<RastOpenFn>(host, "rastOpen")(7), 1);
    const std::vector<StandInCall> opens = runtimeCallsOf(ep_grSstWinOpen);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].words[1], c.openedCode);

    procAddress<RastCloseFn>(host, "rastClose")();
    const std::vector<StandInCall> clips = runtimeCallsOf(ep_grClipWindow);
    const size_t realCloses = runtimeCallsOf(ep_grSstWinClose).size();
    if (c.clipWidth != 0) {
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0].words[0], 0u);
        EXPECT_EQ(clips[0].words[1], 0u);
        EXPECT_EQ(clips[0].words[2], c.clipWidth);
        EXPECT_EQ(clips[0].words[3], c.clipHeight);
        EXPECT_EQ(realCloses, 0u) << "with the override on the host's close only clears";
    } else {
        EXPECT_TRUE(clips.empty());
        EXPECT_EQ(realCloses, 1u) << "with the override off the host's close is the real one";
    }
    FreeLibrary(host);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsAtLoad, testing::ValuesIn(loadCases),
                         [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// The build's sample beside the library holds only defaults, so the library
// and its host are copied into a folder of their own beside a Glide.ini that
// does not, and loaded from there while the current directory is elsewhere.
TEST(SettingsAtLoadElsewhere, FileBesideTheLibraryOrInTheWindowsDirectoryIsNotRead) {
    plantWindowsDirectoryIni();  // override off, 512x384, Mirror Frequency 7 there
    const std::string here = enterFreshCurrentDirectory();
    const std::string game = here + "\\game";
    plantCopiesBesideIni(game, {"Glide2x.dll", "rast3dfx.dll"});  // 1600x1200, Mirror Frequency 5 there
    ASSERT_FALSE(fileExists(here + "\\Glide.ini"));

    // The host's imports are looked for in its own folder first, as when the
    // game loads it from the game's folder.
    HMODULE host = LoadLibraryExA((game + "\\rast3dfx.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(GetModuleHandleA((game + "\\Glide2x.dll").c_str()), nullptr) << "the host is bound to the copy";
    ASSERT_EQ(libraryModule(), nullptr) << "the build's own library stays unloaded";
    uint32_t* readSlot = findImportSlot(host, "Glide2x.dll", "_grLfbReadRegion@28");
    ASSERT_NE(readSlot, nullptr);
    EXPECT_EQ(*readSlot, reinterpret_cast<uintptr_t>(runtimeEntry(ep_grLfbReadRegion))) << "Mirror Frequency 1";
    ASSERT_EQ(procAddress<RastOpenFn>(host, "rastOpen")(7), 1);
    const std::vector<StandInCall> opens = runtimeCallsOf(ep_grSstWinOpen);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].words[1], 12u) << "the override on, at 1024x768";
    FreeLibrary(host);
}

namespace {
// The resolution code of the first grSstWinOpen in a --report of the game.
std::string reportedOpenCode(const std::string& report) {
    const std::string marker = "grSstWinOpen(0, ";
    size_t at = report.find(marker);
    if (at == std::string::npos) return "<no open>";
    at += marker.size();
    return report.substr(at, report.find(',', at) - at);
}
}  // namespace

TEST(SettingsAtLoadElsewhere, ChangeWhileTheHostRunsTakesEffectAtTheNextLoad) {
    enterFreshCurrentDirectory();
    writeGlideIni("[Glide]\r\nResolution=7\r\n");
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);

    writeGlideIni("[Glide]\r\nResolution=3\r\n");
    ASSERT_EQ(procAddress<RastOpenFn>(host, "rastOpen")(9), 1);
    const std::vector<StandInCall> opens = runtimeCallsOf(ep_grSstWinOpen);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].words[1], 7u) << "the file as it was at attach";
    procAddress<RastCloseFn>(host, "rastClose")();
    const std::vector<StandInCall> clips = runtimeCallsOf(ep_grClipWindow);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].words[2], 640u);
    EXPECT_EQ(clips[0].words[3], 480u);
    FreeLibrary(host);

    // The next load, in a process of its own in the same folder.
    const std::string report = runBuildProgram("glide_game.exe", "--report").output;
    EXPECT_EQ(reportedOpenCode(report), "3") << report;
}

TEST(SettingsAtLoadElsewhere, CurrentDirectoryTooLongGivesTheDefaults) {
    // One character past what fits. (From 259 on, Wine's own loader no
    // longer finds the build's library for the host.)
    const std::string here = enterFreshCurrentDirectory();
    const std::string directory = directoryOfLength(here, 251);
    ASSERT_TRUE(enterDirectory(directory));
    writeGlideIni("[Glide]\r\nVarn Override=1\r\nResolution=3\r\nMirror Frequency=3\r\n");
    ASSERT_TRUE(fileExists("Glide.ini"));
    watchMessageBoxes();

    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    ASSERT_NE(libraryModule(), nullptr) << "the host is bound to the library";
    EXPECT_TRUE(shownMessageBoxes().empty());
    uint32_t* readSlot = findImportSlot(host, "Glide2x.dll", "_grLfbReadRegion@28");
    ASSERT_NE(readSlot, nullptr);
    EXPECT_EQ(*readSlot, reinterpret_cast<uintptr_t>(runtimeEntry(ep_grLfbReadRegion))) << "Mirror Frequency 1";
    ASSERT_EQ(procAddress<RastOpenFn>(host, "rastOpen")(7), 1);
    const std::vector<StandInCall> opens = runtimeCallsOf(ep_grSstWinOpen);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].words[1], 12u);
    FreeLibrary(host);
    EXPECT_EQ(currentLog(), "Glide remapped\r\nGlide unmapped\r\n");
    enterDirectory(here);
}
