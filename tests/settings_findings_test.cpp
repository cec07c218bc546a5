// What the player programs say about Glide.ini, key by key: the library's own
// reading beside the file's text, and a note for every value the library
// does not take as written. Real files, read by the real profile reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/settings_findings.h"
#include "tests/support/test_environment.h"

namespace {

struct NotesCase {
    const char* name;
    const char* ini;  // null: no Glide.ini
    SettingsFileState file;
    WrapperSettings inEffect;
    std::vector<std::string> notes;
};

class SettingsFindingsNotes : public testing::TestWithParam<NotesCase> {};

TEST_P(SettingsFindingsNotes, SayWhatTheLibraryUsesInstead) {
    const NotesCase& c = GetParam();
    enterFreshCurrentDirectory();
    if (c.ini != nullptr) writeGlideIni(c.ini);

    const SettingsFindings found = findSettings();
    EXPECT_EQ(found.file, c.file);
    EXPECT_EQ(found.inEffect.overrideEnabled, c.inEffect.overrideEnabled);
    EXPECT_EQ(found.inEffect.resolutionCode, c.inEffect.resolutionCode);
    EXPECT_EQ(found.inEffect.screenWidth, c.inEffect.screenWidth);
    EXPECT_EQ(found.inEffect.screenHeight, c.inEffect.screenHeight);
    EXPECT_EQ(found.inEffect.mirrorFrequency, c.inEffect.mirrorFrequency);
    EXPECT_EQ(found.notes, c.notes);
}

const WrapperSettings Defaults = {1, 12, 1024, 768, 1, 0};

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFindingsNotes,
    testing::Values(
        NotesCase{"NoFile", nullptr, SettingsFileState::Missing, Defaults, {}},
        NotesCase{"AllAccepted", "[Glide]\r\nVarn Override=1\r\nResolution=8\r\nMirror Frequency=3\r\n",
                  SettingsFileState::Found, {1, 8, 800, 600, 3, 0}, {}},
        NotesCase{"ResolutionNotAccepted", "[Glide]\r\nResolution=99\r\n", SettingsFileState::Found, Defaults,
                  {"Resolution=99 is not accepted; the library uses 1024 x 768"}},
        NotesCase{"OverrideOtherThanOne", "[Glide]\r\nVarn Override=2\r\n", SettingsFileState::Found,
                  {0, 12, 0, 0, 1, 0}, {"Varn Override=2: only 1 turns it on, so the library takes it as off"}},
        NotesCase{"TextAfterTheNumber", "[Glide]\r\nResolution=7 px\r\n", SettingsFileState::Found,
                  {1, 7, 640, 480, 1, 0}, {"Resolution=\"7 px\" is read as 7; the library uses 640 x 480"}},
        NotesCase{"NegativeMirrorFrequency", "[Glide]\r\nMirror Frequency=-1\r\n", SettingsFileState::Found,
                  {1, 12, 1024, 768, -1, 0},
                  {"Mirror Frequency=-1 counts as 4294967295: practically no partial read-back passes"}},
        NotesCase{"NoGlideHeading", "[Video]\r\nResolution=8\r\n", SettingsFileState::NoSection, Defaults,
                  {"Glide.ini has no [Glide] heading: the library uses every default"}},
        NotesCase{"MisspeltKey", "[Glide]\r\nMirrorFrequency=3\r\n", SettingsFileState::Found, Defaults,
                  {"Glide.ini has \"MirrorFrequency\" under [Glide], which is not a setting (check its spelling)"}},
        // Every fault at once: each gets its note, in the file's key order.
        NotesCase{"SeveralAtOnce", "[Glide]\r\nVarn Override=5\r\nResolution=10\r\nMirror Frequency=-2\r\n",
                  SettingsFileState::Found, {0, 12, 0, 0, -2, 0},
                  {"Varn Override=5: only 1 turns it on, so the library takes it as off",
                   "Resolution=10 is not accepted; the library uses 1024 x 768",
                   "Mirror Frequency=-2 counts as 4294967294: practically no partial read-back passes"}}),
    [](const testing::TestParamInfo<NotesCase>& info) { return std::string(info.param.name); });

TEST(SettingsFindings, ReadingsKeepTheFilesText) {
    enterFreshCurrentDirectory();
    writeGlideIni("[Glide]\r\nResolution= 9\r\nMirror Frequency=0\r\n");
    const SettingsFindings found = findSettings();
    EXPECT_FALSE(found.overrideKey.set);
    ASSERT_TRUE(found.resolution.set);
    EXPECT_EQ(found.resolution.value, 9);
    EXPECT_EQ(found.resolution.text, "9");
    ASSERT_TRUE(found.mirrorFrequency.set);
    EXPECT_EQ(found.mirrorFrequency.value, 0);
}

TEST(SettingsFindings, ResolutionTextIsEmptyForACodeTheLibraryDoesNotAccept) {
    EXPECT_EQ(resolutionText(3), "512 x 384");
    EXPECT_EQ(resolutionText(14), "1600 x 1200");
    EXPECT_EQ(resolutionText(10), "");
}

}  // namespace
