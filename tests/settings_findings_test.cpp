// What the player programs say about Glide.ini, key by key: the library's own
// reading beside the file's text, and a note for every value the library
// does not take as written. Real files, read by the real profile reader.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "file_reading/settings_findings.h"
#include "strings/utf.h"
#include "tests/support/file_permissions.h"
#include "tests/support/settings_record.h"
#include "tests/support/test_environment.h"

namespace {

// One row per Glide.ini text. The row's name becomes the test's name, so it has to be unique and
// hold only letters and digits; the other fields are the file to write and the full result
// expected from reading it.
struct NotesCase {
    const char* name;
    const char* ini;  // null: no Glide.ini
    SettingsFileState file;
    // Listed as override, resolution code, width, height, mirror frequency, frame rate limit and
    // brightness. With the override off the code keeps its 12 but width and height are 0, as in
    // {0, 12, 0, 0, 1, 0}; rows that don't concern brightness leave the last value out.
    WrapperSettings inEffect;
    // Compared whole, so wording and order both count, and an empty list means that no note at all
    // may be given.
    std::vector<std::string> notes;
};

class SettingsFindingsNotes : public testing::TestWithParam<NotesCase> {};

// Writes the row's file, reads it back through findSettings and compares the file's state, the
// settings in effect and the notes. These are EXPECTs, so one run reports every part that differs.
TEST_P(SettingsFindingsNotes, SayWhatTheLibraryUsesInstead) {
    const NotesCase& c = GetParam();
    enterFreshCurrentDirectory();
    if (c.ini != nullptr) writeGlideIni(c.ini);

    const SettingsFindings found = findSettings();
    EXPECT_EQ(found.file, c.file);
    // Compared with == inside EXPECT_TRUE so that a failure prints both settings through describe.
    EXPECT_TRUE(found.inEffect == c.inEffect) << describe(found.inEffect) << " in place of " << describe(c.inEffect);
    EXPECT_EQ(found.notes, c.notes);
}

// Limits are tried just outside their range: 1001 for a rate of 1 to 1000, 49 and 301 for a
// brightness of 50 to 300. A number followed by text still counts, with a note: "7 px" gives code
// 7 and 640 x 480. Text without a number reads as 0. A negative mirror frequency stays negative in
// the settings, but its note gives the unsigned 32-bit value: -1 is 4294967296 - 1 = 4294967295.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFindingsNotes,
    testing::Values(
        NotesCase{"NoFile", nullptr, SettingsFileState::Missing, Defaults, {}},
        NotesCase{"AllAccepted",
                  "[Glide]\r\nVarn Override=1\r\nResolution=8\r\nMirror Frequency=3\r\n",
                  SettingsFileState::Found,
                  {1, 8, 800, 600, 3, 0},
                  {}},
        NotesCase{"ResolutionNotAccepted",
                  "[Glide]\r\nResolution=99\r\n",
                  SettingsFileState::Found,
                  Defaults,
                  {"Resolution=99 is not accepted; the library uses 1024 x 768."}},
        NotesCase{"OverrideOtherThanOne",
                  "[Glide]\r\nVarn Override=2\r\n",
                  SettingsFileState::Found,
                  {0, 12, 0, 0, 1, 0},
                  {"Varn Override=2: only 1 turns it on, so the library takes it as off."}},
        NotesCase{"TextAfterTheNumber",
                  "[Glide]\r\nResolution=7 px\r\n",
                  SettingsFileState::Found,
                  {1, 7, 640, 480, 1, 0},
                  {"Resolution=\"7 px\" is read as 7; the library uses 640 x 480."}},
        NotesCase{"NegativeMirrorFrequency",
                  "[Glide]\r\nMirror Frequency=-1\r\n",
                  SettingsFileState::Found,
                  {1, 12, 1024, 768, -1, 0},
                  {"Mirror Frequency=-1 counts as 4294967295: practically no partial read-back passes."}},
        NotesCase{"NoGlideHeading",
                  "[Video]\r\nResolution=8\r\n",
                  SettingsFileState::NoSection,
                  Defaults,
                  {"Glide.ini has no [Glide] heading: the library uses every default."}},
        NotesCase{"MisspeltKey",
                  "[Glide]\r\nMirrorFrequency=3\r\n",
                  SettingsFileState::Found,
                  Defaults,
                  {"Glide.ini has \"MirrorFrequency\" under [Glide], which is not a setting (check its spelling)."}},
        // Every fault at once: each gets its note, in the file's key order.
        NotesCase{"SeveralAtOnce",
                  "[Glide]\r\nVarn Override=5\r\nResolution=10\r\nMirror Frequency=-2\r\n",
                  SettingsFileState::Found,
                  {0, 12, 0, 0, -2, 0},
                  {"Varn Override=5: only 1 turns it on, so the library takes it as off.",
                   "Resolution=10 is not accepted; the library uses 1024 x 768.",
                   "Mirror Frequency=-2 counts as 4294967294: practically no partial read-back passes."}},
        NotesCase{"FrameRateLimitAccepted",
                  "[Glide]\r\nFrame Rate Limit=60\r\n",
                  SettingsFileState::Found,
                  {1, 12, 1024, 768, 1, 60},
                  {}},
        NotesCase{"FrameRateLimitOff", "[Glide]\r\nFrame Rate Limit=0\r\n", SettingsFileState::Found, Defaults, {}},
        NotesCase{"FrameRateLimitTooHigh",
                  "[Glide]\r\nFrame Rate Limit=1001\r\n",
                  SettingsFileState::Found,
                  Defaults,
                  {"Frame Rate Limit=1001 is not a rate from 1 to 1000, so the library takes it as off."}},
        NotesCase{"FrameRateLimitNegative",
                  "[Glide]\r\nFrame Rate Limit=-30\r\n",
                  SettingsFileState::Found,
                  Defaults,
                  {"Frame Rate Limit=-30 is not a rate from 1 to 1000, so the library takes it as off."}},
        NotesCase{"FrameRateLimitWithUnit",
                  "[Glide]\r\nFrame Rate Limit=60 fps\r\n",
                  SettingsFileState::Found,
                  {1, 12, 1024, 768, 1, 60},
                  {"Frame Rate Limit=\"60 fps\" is read as 60; the library allows at most 60 frames a second."}},
        NotesCase{"FrameRateLimitTextOnly",
                  "[Glide]\r\nFrame Rate Limit=sixty\r\n",
                  SettingsFileState::Found,
                  Defaults,
                  {"Frame Rate Limit=\"sixty\" is read as 0; the library takes it as off."}},
        // The brightness: 100 is the game's own, off as 0 is, without a note.
        NotesCase{"BrightnessAccepted",
                  "[Glide]\r\nBrightness=130\r\n",
                  SettingsFileState::Found,
                  {1, 12, 1024, 768, 1, 0, 130},
                  {}},
        NotesCase{"BrightnessOfTheGamesOwn", "[Glide]\r\nBrightness=100\r\n", SettingsFileState::Found, Defaults, {}},
        NotesCase{"BrightnessOff", "[Glide]\r\nBrightness=0\r\n", SettingsFileState::Found, Defaults, {}},
        NotesCase{"BrightnessTooLow",
                  "[Glide]\r\nBrightness=49\r\n",
                  SettingsFileState::Found,
                  Defaults,
                  {"Brightness=49 is not a percentage from 50 to 300, so the library takes it as off."}},
        NotesCase{"BrightnessTooHigh",
                  "[Glide]\r\nBrightness=301\r\n",
                  SettingsFileState::Found,
                  Defaults,
                  {"Brightness=301 is not a percentage from 50 to 300, so the library takes it as off."}},
        NotesCase{"BrightnessWithAPercentSign",
                  "[Glide]\r\nBrightness=150%\r\n",
                  SettingsFileState::Found,
                  {1, 12, 1024, 768, 1, 0, 150},
                  {"Brightness=\"150%\" is read as 150; the library gives the runtime 150% of the game's own gamma."}},
        NotesCase{"BrightnessTextOnly",
                  "[Glide]\r\nBrightness=bright\r\n",
                  SettingsFileState::Found,
                  Defaults,
                  {"Brightness=\"bright\" is read as 0; the library takes it as off."}},
        NotesCase{"BrightnessGivenTwice",
                  "[Glide]\r\nBrightness=120\r\nbrightness=200\r\n",
                  SettingsFileState::Found,
                  {1, 12, 1024, 768, 1, 0, 120},
                  {"Glide.ini gives Brightness more than once under [Glide]: the library reads the first, "
                   "Brightness=120."}},
        // The profile reader takes the first of a key given twice.
        NotesCase{"KeyGivenTwice",
                  "[Glide]\r\nResolution=7\r\nRESOLUTION=8\r\nResolution=9\r\n",
                  SettingsFileState::Found,
                  {1, 7, 640, 480, 1, 0},
                  {"Glide.ini gives Resolution more than once under [Glide]: the library reads the first, "
                   "Resolution=7."}},
        // And only the first [Glide] section.
        NotesCase{"SecondGlideHeading",
                  "[Glide]\r\nResolution=8\r\n[glide]\r\nMirror Frequency=3\r\n",
                  SettingsFileState::Found,
                  {1, 8, 800, 600, 1, 0},
                  {"Glide.ini has a second [Glide] heading: the library reads only what stands under the first."}}),
    [](const testing::TestParamInfo<NotesCase>& info) { return std::string(info.param.name); });

// A reading holds whether the key is there, its number and its text. The blank after "Resolution="
// is not part of the text, so " 9" comes back as "9".
TEST(SettingsFindings, ReadingsKeepTheFilesText) {
    enterFreshCurrentDirectory();
    writeGlideIni("[Glide]\r\nResolution= 9\r\nMirror Frequency=0\r\n");
    const SettingsFindings found = findSettings();
    // Varn Override is not in the file, so it must read as not set, whatever default the library
    // then uses.
    EXPECT_FALSE(found.overrideKey.set);
    ASSERT_TRUE(found.resolution.set);
    EXPECT_EQ(found.resolution.value, 9);
    EXPECT_EQ(found.resolution.text, "9");
    // A written 0 is still a set key: the number alone could not tell it from a missing one.
    ASSERT_TRUE(found.mirrorFrequency.set);
    EXPECT_EQ(found.mirrorFrequency.value, 0);
}

// Takes an accepted code to its size in words. Code 10 lies between accepted codes and still gives
// the empty string, so a range check would not be enough.
TEST(SettingsFindings, ResolutionTextIsEmptyForACodeTheLibraryDoesNotAccept) {
    EXPECT_EQ(resolutionText(3), "512 x 384");
    EXPECT_EQ(resolutionText(14), "1600 x 1200");
    EXPECT_EQ(resolutionText(10), "");
}

// A file that exists but cannot be opened is named as such: the profile
// reader answers every default for it, as for a file without the heading.
TEST(SettingsFindings, AGlideIniHeldOpenWithoutSharingIsNamedAsSuch) {
    enterFreshCurrentDirectory();
    writeGlideIni("[Glide]\r\nResolution=7\r\nMirror Frequency=3\r\n");
    // Share mode 0 makes every other attempt to open the file fail until this handle is closed,
    // even one that only wants to read.
    HANDLE held = CreateFileA("Glide.ini", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Without the handle the file would read normally and the checks below would fail for the
    // wrong reason, so the test stops here.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const SettingsFindings found = findSettings();
    // Closed before the checks: what was found is already in hand, and the second reading at the
    // end needs the file free again.
    CloseHandle(held);

    EXPECT_EQ(found.file, SettingsFileState::CannotOpen);
    EXPECT_EQ(found.openError, static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
    // The file says 7 and 3, but 12 and 1 are the defaults, which shows that nothing of its text
    // got through.
    EXPECT_EQ(found.inEffect.resolutionCode, 12);
    EXPECT_EQ(found.inEffect.mirrorFrequency, 1);
    EXPECT_EQ(found.notes, std::vector<std::string>{
                               "Another program has Glide.ini open: while it does, the library uses every default."});
    // Let go, the same file reads as written.
    EXPECT_EQ(findSettings().inEffect.resolutionCode, 7);
}

// Section and key lists are read whole, past any fixed buffer.
TEST(SettingsFindings, ReadsAGlideIniOfAnyLength) {
    enterFreshCurrentDirectory();
    std::string ini;
    for (int i = 0; i < 700; ++i) ini += "[A section with a longish name, number " + std::to_string(i) + "]\r\n";
    ini += "[Glide]\r\n";
    for (int i = 0; i < 700; ++i) ini += "Old key " + std::to_string(i) + "=1\r\n";
    ini += "Resolution=7\r\nResolutionn=8\r\n";
    writeGlideIni(ini);

    const SettingsFindings found = findSettings();
    EXPECT_EQ(found.file, SettingsFileState::Found);
    EXPECT_EQ(found.inEffect.resolutionCode, 7);
    // The 700 old keys and "Resolutionn" make 701; "Resolution" is a known key and is not counted.
    // The size is asserted first because back() on an empty list is undefined.
    ASSERT_EQ(found.unknownKeys.size(), 701u);
    EXPECT_EQ(found.unknownKeys.back(), "Resolutionn");
}

// ---- Where the game reads and writes: the virtualization seam ----

std::wstring environment(const wchar_t* name) {
    wchar_t value[MAX_PATH * 2] = L"";
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    // On success the length leaves out the terminator and is below the buffer's size; for a value
    // that does not fit, Windows returns the size needed, which is larger. An unset variable gives
    // 0 and leaves the buffer empty, so unset, empty and too long all come back as an empty
    // string.
    return length < MAX_PATH * 2 ? value : L"";
}

// The first three flags set the scene and the last is the expected outcome. A row with
// storedSettings must also have underProgramFiles: otherwise the store path is empty and creating
// it fails the test.
struct AccessCase {
    const char* name;
    bool underProgramFiles;
    bool standardUser;    // the seam: UAC on, a standard user, not elevated
    bool storedSettings;  // a Glide.ini in the VirtualStore
    bool virtualized;
};

// Keeps the folders a test makes as members, so that TearDown can remove them even when an ASSERT
// ends the test early.
class GameFileAccessFor : public testing::TestWithParam<AccessCase> {
protected:
    void TearDown() override {
        // The variable belongs to the whole process, so left set it would carry over into the
        // tests that run after this one.
        SetEnvironmentVariableW(L"GLIDE2X_ASSUME_STANDARD_USER", nullptr);
        // Windows does not remove a folder that is a process's current directory, so the test has
        // to leave it first.
        enterFreshCurrentDirectory();
        if (!folder.empty()) removeTreeWithPermissions(folder);
        if (!store.empty()) removeDirectoryTree(store);
    }
    std::wstring folder;
    std::wstring store;
};

// Builds a game folder, and for some rows a VirtualStore copy of its settings, then checks every
// path findGameFileAccess reports and which Glide.ini findSettings really read.
TEST_P(GameFileAccessFor, SaysWhereTheGameReadsAndWrites) {
    const AccessCase& c = GetParam();
    const std::wstring programFiles = environment(L"ProgramFiles");
    // With an empty value the path below would start with a backslash and land in the root of the
    // current drive.
    ASSERT_FALSE(programFiles.empty());
    if (c.underProgramFiles) {
        folder = programFiles + L"\\Glide2x access " + utf16(c.name);
        // substr(2) drops the drive, so C:\Program Files\X becomes VirtualStore\Program Files\X
        // under the local application data folder.
        store = environment(L"LOCALAPPDATA") + L"\\VirtualStore" + folder.substr(2);
        // Leftovers of an interrupted run would make CreateDirectoryW fail, and an old store
        // folder would upset the check at the end that none was made.
        removeTreeWithPermissions(folder);
        removeDirectoryTree(store);
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    } else {
        folder = utf16(enterFreshCurrentDirectory());
        store = L"";
    }
    if (c.storedSettings) {
        // CreateDirectoryW makes one level at a time, so each part of the path up to a backslash
        // is tried in turn, from the drive down. Failures are ignored because the upper levels
        // normally exist; only the last folder, created after the loop, has to be new.
        for (size_t at = store.find(L'\\'); at != std::wstring::npos; at = store.find(L'\\', at + 1)) {
            CreateDirectoryW(store.substr(0, at).c_str(), nullptr);
        }
        ASSERT_TRUE(CreateDirectoryW(store.c_str(), nullptr));
        // Code 7 here and 8 in the game folder let the code in effect tell which of the two files
        // was read.
        writeTextFile(store + L"\\Glide.ini", "[Glide]\r\nResolution=7\r\n");
    }
    // Written before the folder's permissions are tightened, since afterwards the write could be
    // refused.
    writeGlideIni("[Glide]\r\nResolution=8\r\n");
    // Program Files' default: Users may only read (Wine's own lets its user write).
    if (c.underProgramFiles) {
        ASSERT_TRUE(setPermissions(folder, UsersReadAndExecute));
    }
    if (c.standardUser) SetEnvironmentVariableW(L"GLIDE2X_ASSUME_STANDARD_USER", L"1");

    const GameFileAccess access = findGameFileAccess();
    const SettingsFindings settings = findSettings(access);
    EXPECT_EQ(access.folder, folder);
    EXPECT_EQ(access.virtualized, c.virtualized);
    if (c.virtualized) {
        EXPECT_EQ(access.virtualStoreFolder, store);
        EXPECT_EQ(access.logPath, store + L"\\Glide2xLog.txt");
        // New settings go to the store even when no Glide.ini is there yet, while settingsPath
        // below still names the file in the game folder.
        EXPECT_EQ(access.saveTarget, store + L"\\Glide.ini");
    } else {
        EXPECT_EQ(access.virtualStoreFolder, L"");
        // The log path is then the bare file name, relative to the current directory, unlike the
        // full path of saveTarget.
        EXPECT_EQ(access.logPath, L"Glide2xLog.txt");
        EXPECT_EQ(access.saveTarget, folder + L"\\Glide.ini");
    }
    // A stored file counts only when the folder is virtualized: ProgramFilesElevated has one too,
    // yet must read the 8 from the game folder.
    const bool shadowed = c.virtualized && c.storedSettings;
    EXPECT_EQ(access.settingsFromVirtualStore, shadowed);
    EXPECT_EQ(access.settingsPath, (shadowed ? store : folder) + L"\\Glide.ini");
    EXPECT_EQ(settings.fromVirtualStore, shadowed);
    EXPECT_EQ(settings.inEffect.resolutionCode, shadowed ? 7 : 8);
    // It only looks.
    if (!c.storedSettings && !store.empty()) {
        // Checked only where the test made no store folder itself: one that exists now would have
        // been created by the lookups.
        EXPECT_EQ(GetFileAttributesW(store.c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

// A folder entered by its short name is the same folder.
TEST_F(GameFileAccessFor, TellsAProgramFilesFolderByItsShortNameToo) {
    // This test has no row, so GetParam must not be called here; it uses the fixture for its
    // members and TearDown.
    folder = environment(L"ProgramFiles") + L"\\Glide2x access by its short name";
    store = environment(L"LOCALAPPDATA") + L"\\VirtualStore" + folder.substr(2);
    removeTreeWithPermissions(folder);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(setPermissions(folder, UsersReadAndExecute));
    wchar_t shortName[MAX_PATH] = L"";
    ASSERT_NE(GetShortPathNameW(folder.c_str(), shortName, MAX_PATH), 0u);
    // Where short names are turned off, the call gives back the long path, and the test would pass
    // without having tried a short one. TearDown still runs after the skip.
    if (folder == shortName) GTEST_SKIP() << "this file system gives no short names";
    ASSERT_TRUE(SetCurrentDirectoryW(shortName));
    SetEnvironmentVariableW(L"GLIDE2X_ASSUME_STANDARD_USER", L"1");

    const GameFileAccess access = findGameFileAccess();
    EXPECT_TRUE(access.virtualized) << utf8(shortName);
    // The expected store path is built from the long names, so the short form of the current
    // directory must not show up in it.
    EXPECT_EQ(access.virtualStoreFolder, store);
}

// The flags stand in the order of AccessCase. The last two rows differ only in the stored file, so
// the code read changes from 8 to 7 while the folder is virtualized in both.
INSTANTIATE_TEST_SUITE_P(Folders, GameFileAccessFor,
                         testing::Values(AccessCase{"OwnFolder", false, false, false, false},
                                         // Only Program Files and the Windows folder are virtualized.
                                         AccessCase{"OwnFolderStandardUser", false, true, false, false},
                                         // Plain Wine: every program elevated, nothing virtualized.
                                         AccessCase{"ProgramFilesElevated", true, false, true, false},
                                         AccessCase{"ProgramFilesStandardUser", true, true, false, true},
                                         AccessCase{"ProgramFilesStandardUserWithStoredSettings", true, true, true,
                                                    true}),
                         [](const testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.name); });

}  // namespace
