// The settings window's save, called as the window calls it, on real
// Glide.ini files in a folder of the test's own: each file saved with one
// value changed and compared byte for byte with the file expected, then
// read with the library's own reader; the profile reader's rules, read by
// the real reader and by the editor alike; a file the window cannot write,
// refused with the line named; and saves that another program disturbs on
// the way, which must leave Glide.ini as it was.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "settings_and_log/settings.h"
#include "setup/settings_save.h"
#include "strings/utf.h"
#include "tests/support/setup_window.h"
#include "tests/support/test_environment.h"
#include "tests/support/windows98_calls.h"

namespace {

const ChosenSettings Defaults = {true, 12, 1, 0};

ChosenSettings withMirrorFrequency(ChosenSettings settings, uint32_t value) {
    settings.mirrorFrequency = value;
    return settings;
}
ChosenSettings withResolution(ChosenSettings settings, int32_t code) {
    settings.resolutionCode = code;
    return settings;
}
ChosenSettings withFrameRateLimit(ChosenSettings settings, int32_t limit) {
    settings.frameRateLimit = limit;
    return settings;
}
ChosenSettings withBrightness(ChosenSettings settings, int32_t percent) {
    settings.brightnessPercent = percent;
    return settings;
}
ChosenSettings withOverride(ChosenSettings settings, bool on) {
    settings.overrideOn = on;
    return settings;
}

// A text as UTF-16LE bytes with their byte-order mark (the text is ASCII).
std::string utf16le(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (char c : text) bytes += std::string{c, '\0'};
    return bytes;
}

std::wstring settingsPath() { return utf16(currentDirectoryPath() + "\\" + SettingsFile); }

void expectLibraryReads(const ChosenSettings& chosen) {
    const WrapperSettings read = libraryReading(currentDirectoryPath() + "\\" + SettingsFile);
    EXPECT_EQ(read.overrideEnabled, chosen.overrideOn ? 1 : 0);
    if (chosen.overrideOn) {
        EXPECT_EQ(read.resolutionCode, chosen.resolutionCode);
    }
    EXPECT_EQ(static_cast<uint32_t>(read.mirrorFrequency), chosen.mirrorFrequency);
    EXPECT_EQ(read.frameRateLimit, chosen.frameRateLimit);
    EXPECT_EQ(read.brightnessPercent, chosen.brightnessPercent);
}

// The profile reader's own answer for a key of the current directory's
// Glide.ini, with "-" for none.
std::string readerValue(const char* key) {
    wchar_t value[256] = L"";
    GetPrivateProfileStringW(SettingsSectionW, utf16(key).c_str(), L"-", value, 256, settingsPath().c_str());
    return utf8(value);
}

struct FileCase {
    const char* name;
    std::string before;
    ChosenSettings shown;   // what the window showed for `before`
    ChosenSettings chosen;  // one value changed
    std::string after;
};

class SetupSaveFile : public testing::TestWithParam<FileCase> {};

TEST_P(SetupSaveFile, ChangesOnlyTheChangedValueAndKeepsEveryOtherByte) {
    const FileCase& c = GetParam();
    enterFreshCurrentDirectory();
    writeGlideIni(c.before);
    const SettingsFileBytes read = readSettingsFileBytes(settingsPath());
    ASSERT_EQ(read.state, SettingsFileBytes::Read);
    ASSERT_EQ(read.bytes, c.before);

    const SaveOutcome outcome = saveSettings(settingsPath(), c.chosen, &c.shown, &read);
    EXPECT_EQ(outcome.fault, SaveFault::None) << utf8(saveFaultMessage(outcome));
    EXPECT_EQ(readWholeFile(SettingsFile), c.after);
    expectLibraryReads(c.chosen);
    // The library skips Resolution while the override is off: the reader
    // itself must still find the value written.
    if (c.chosen.resolutionCode != c.shown.resolutionCode) {
        EXPECT_EQ(static_cast<int32_t>(
                      GetPrivateProfileIntW(SettingsSectionW, ResolutionKeyW, -1, settingsPath().c_str())),
                  c.chosen.resolutionCode);
    }
    EXPECT_EQ(filesBesideGlideIni(), std::vector<std::string>{}) << "the new file was left behind";
}

const char SampleLike[] =
    "; Glide.ini - my settings\r\n"
    "\r\n"
    "[Glide]\r\n"
    "\r\n"
    "; Resolution: accepted codes:\r\n"
    ";    3 =  512 x 384\r\n"
    ";   12 = 1024 x 768\r\n"
    "Varn Override = 1\r\n"
    "Resolution = 12\r\n"
    "\r\n"
    "Mirror Frequency=1\r\n"
    "\r\n"
    "[Sound]\r\n"
    "Volume = 80\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, SetupSaveFile,
    testing::Values(
        FileCase{"Utf8WithByteOrderMark",
                 "\xEF\xBB\xBF[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=1\r\n", Defaults,
                 withMirrorFrequency(Defaults, 5),
                 "\xEF\xBB\xBF[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=5\r\n"},
        FileCase{"Utf16LittleEndian",
                 utf16le("[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=1\r\n; end\r\n"), Defaults,
                 withResolution(Defaults, 8),
                 utf16le("[Glide]\r\nVarn Override=1\r\nResolution=8\r\nMirror Frequency=1\r\n; end\r\n")},
        FileCase{"LineFeedsOnly", "[Glide]\nVarn Override=1\nResolution=12\nMirror Frequency=1\n", Defaults,
                 withResolution(Defaults, 8), "[Glide]\nVarn Override=1\nResolution=8\nMirror Frequency=1\n"},
        FileCase{"MixedEndingsAndNoFinalOne", "[Glide]\r\nVarn Override=1\nResolution=12\r\nMirror Frequency=1",
                 Defaults, withMirrorFrequency(Defaults, 5),
                 "[Glide]\r\nVarn Override=1\nResolution=12\r\nMirror Frequency=5"},
        FileCase{"BlankLinesAndSpacing",
                 "\r\n[Glide]\r\n\r\nVarn Override = 1\r\n\r\nResolution =  12\r\n\r\n\r\n"
                 "Mirror Frequency\t=\t1  \r\n\r\n",
                 Defaults, withMirrorFrequency(Defaults, 4294967295u),
                 "\r\n[Glide]\r\n\r\nVarn Override = 1\r\n\r\nResolution =  12\r\n\r\n\r\n"
                 "Mirror Frequency\t=\t4294967295  \r\n\r\n"},
        FileCase{"CommentsWithEqualsAndOtherSections", SampleLike, Defaults, withResolution(Defaults, 3),
                 "; Glide.ini - my settings\r\n\r\n[Glide]\r\n\r\n; Resolution: accepted codes:\r\n"
                 ";    3 =  512 x 384\r\n;   12 = 1024 x 768\r\nVarn Override = 1\r\nResolution = 3\r\n\r\n"
                 "Mirror Frequency=1\r\n\r\n[Sound]\r\nVolume = 80\r\n"},
        FileCase{"AKeyTwice",
                 "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=1\r\nMirror Frequency=9\r\n",
                 Defaults, withMirrorFrequency(Defaults, 5),
                 "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=5\r\nMirror Frequency=9\r\n"},
        FileCase{"NoGlideHeading", "[Video]\r\nWidth=640\r\n", Defaults, withMirrorFrequency(Defaults, 5),
                 "[Video]\r\nWidth=640\r\n\r\n[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=5\r\n"},
        FileCase{
            "KeysMissing", "[Glide]\r\nResolution=8\r\n; mine\r\n\r\n[Other]\r\nA=1\r\n", withResolution(Defaults, 8),
            withMirrorFrequency(withResolution(Defaults, 8), 5),
            "[Glide]\r\nResolution=8\r\nVarn Override=1\r\nMirror Frequency=5\r\n; mine\r\n\r\n[Other]\r\nA=1\r\n"},
        FileCase{"HeadingAndKeysInOtherCase", "[ glide ]\r\nmirror frequency=1\r\nVARN OVERRIDE=1\r\nresolution=12\r\n",
                 Defaults, withMirrorFrequency(Defaults, 2),
                 "[ glide ]\r\nmirror frequency=2\r\nVARN OVERRIDE=1\r\nresolution=12\r\n"},
        FileCase{"TextAfterTheHeading", "[Glide] ; mine\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=1\r\n",
                 Defaults, withMirrorFrequency(Defaults, 8),
                 "[Glide] ; mine\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=8\r\n"},
        FileCase{"TextAfterTheValue", "[Glide]\r\nVarn Override=1\r\nResolution=7 px ; mine\r\nMirror Frequency=1\r\n",
                 withResolution(Defaults, 7), withResolution(Defaults, 8),
                 "[Glide]\r\nVarn Override=1\r\nResolution=8 px ; mine\r\nMirror Frequency=1\r\n"},
        FileCase{"NoteAfterASignedValue",
                 "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=-1 ; my note\r\n",
                 withMirrorFrequency(Defaults, 4294967295u), withMirrorFrequency(Defaults, 5),
                 "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=5 ; my note\r\n"},
        // A value the library does not take stays while the player leaves
        // its setting alone: the window showed what the library makes of it.
        FileCase{"UnchangedValuesTheLibraryReplaces",
                 "[Glide]\r\nVarn Override=2\r\nResolution=99\r\nMirror Frequency=1\r\n", withOverride(Defaults, false),
                 withMirrorFrequency(withOverride(Defaults, false), 3),
                 "[Glide]\r\nVarn Override=2\r\nResolution=99\r\nMirror Frequency=3\r\n"},
        // The limit: added when it is set, changed where the file has it.
        FileCase{
            "FrameRateLimitSet", "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=1\r\n; end\r\n",
            Defaults, withFrameRateLimit(Defaults, 60),
            "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=1\r\nFrame Rate Limit=60\r\n; end\r\n"},
        FileCase{"FrameRateLimitTurnedOff",
                 "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=1\r\nFrame Rate Limit = 60\r\n",
                 withFrameRateLimit(Defaults, 60), Defaults,
                 "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=1\r\nFrame Rate Limit = 0\r\n"},
        FileCase{"FrameRateLimitLeftOutWhileOff", "[Glide]\r\nVarn Override=1\r\nResolution=12\r\n", Defaults,
                 withMirrorFrequency(Defaults, 7),
                 "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=7\r\n"},
        // The brightness likewise: added when it is set, after the keys
        // there; a value the library does not take (400, or 100, the
        // game's own) stays while the player leaves it alone.
        FileCase{
            "BrightnessSet",
            "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=1\r\nFrame Rate Limit=60\r\n; end\r\n",
            withFrameRateLimit(Defaults, 60), withBrightness(withFrameRateLimit(Defaults, 60), 130),
            "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=1\r\nFrame Rate Limit=60\r\n"
            "Brightness=130\r\n; end\r\n"},
        FileCase{"BrightnessChangedBesideANote",
                 "[Glide]\r\nBrightness = 170 ; mine\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=1\r\n",
                 withBrightness(Defaults, 170), withBrightness(Defaults, 80),
                 "[Glide]\r\nBrightness = 80 ; mine\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=1\r\n"},
        FileCase{"BrightnessTurnedOff",
                 "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=1\r\nBrightness=300\r\n",
                 withBrightness(Defaults, 300), Defaults,
                 "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=1\r\nBrightness=0\r\n"},
        FileCase{"BrightnessTheLibraryTakesAsOffLeftAlone",
                 "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=1\r\nBrightness=400\r\n"
                 "[Other]\r\nBrightness=100\r\n",
                 Defaults, withMirrorFrequency(Defaults, 2),
                 "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=2\r\nBrightness=400\r\n"
                 "[Other]\r\nBrightness=100\r\n"},
        FileCase{"BrightnessOfTheGamesOwnLeftAlone", "[Glide]\r\nBrightness=100\r\n", Defaults,
                 withResolution(Defaults, 8),
                 "[Glide]\r\nBrightness=100\r\nVarn Override=1\r\nResolution=8\r\nMirror Frequency=1\r\n"},
        // The changed value goes on its own line, the added keys after it.
        FileCase{"UnterminatedEmptyValueWithKeysMissing", "[Glide]\r\nMirror Frequency=", Defaults,
                 withMirrorFrequency(Defaults, 3), "[Glide]\r\nMirror Frequency=3\r\nVarn Override=1\r\nResolution=12"},
        // Only the first [Glide] is read: a key missing there is added there.
        FileCase{"TwoGlideHeadings", "[Glide]\r\nVarn Override=1\r\n[Glide]\r\nResolution=8\r\n", Defaults,
                 withResolution(Defaults, 7),
                 "[Glide]\r\nVarn Override=1\r\nResolution=7\r\nMirror Frequency=1\r\n[Glide]\r\nResolution=8\r\n"},
        FileCase{
            "GlideOtherGlide",
            "[Glide]\r\nVarn Override=1\r\nMirror Frequency=1\r\n[Other]\r\nResolution=9\r\n[Glide]\r\nResolution=8\r\n",
            Defaults, withResolution(Defaults, 7),
            "[Glide]\r\nVarn Override=1\r\nMirror Frequency=1\r\nResolution=7\r\n[Other]\r\nResolution=9\r\n"
            "[Glide]\r\nResolution=8\r\n"},
        FileCase{"LineFeedsOnlyWithoutASection", "; mine\nA=1\n", Defaults, withMirrorFrequency(Defaults, 5),
                 "; mine\nA=1\n\n[Glide]\nVarn Override=1\nResolution=12\nMirror Frequency=5\n"},
        // Added lines take the ending of the line they follow, not the file's first.
        FileCase{"MixedEndingsAddedAfterACrLf", "[Glide]\nVarn Override=1\nResolution=12\r\n; end\n", Defaults,
                 withMirrorFrequency(Defaults, 5),
                 "[Glide]\nVarn Override=1\nResolution=12\r\nMirror Frequency=5\r\n; end\n"},
        FileCase{"MixedEndingsAddedAfterALineFeed", "[Glide]\r\nVarn Override=1\r\nResolution=12\n; end\r\n", Defaults,
                 withMirrorFrequency(Defaults, 5),
                 "[Glide]\r\nVarn Override=1\r\nResolution=12\nMirror Frequency=5\n; end\r\n"},
        // Without any line ending in the file, added lines end as Windows' own do.
        FileCase{"NoLineEndingAtAll", "[Glide]", Defaults, withMirrorFrequency(Defaults, 5),
                 "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=5"},
        // Without a final ending, added lines take the file's own.
        FileCase{"LineFeedsOnlyUnterminatedLastLine", "[Glide]\nResolution=8", withResolution(Defaults, 8),
                 withMirrorFrequency(withResolution(Defaults, 8), 5),
                 "[Glide]\nResolution=8\nVarn Override=1\nMirror Frequency=5"},
        FileCase{"LoneCarriageReturnsUnterminatedLastLine", "[Glide]\rResolution=8", withResolution(Defaults, 8),
                 withMirrorFrequency(withResolution(Defaults, 8), 5),
                 "[Glide]\rResolution=8\rVarn Override=1\rMirror Frequency=5"},
        FileCase{"MixedEndingsUnterminatedLastLine", "[Glide]\nVarn Override=1\r\nResolution=8",
                 withResolution(Defaults, 8), withMirrorFrequency(withResolution(Defaults, 8), 5),
                 "[Glide]\nVarn Override=1\r\nResolution=8\r\nMirror Frequency=5"},
        // A lone carriage return ends a line for the reader.
        FileCase{"LoneCarriageReturns", "[Glide]\rVarn Override=1\rResolution=12\rMirror Frequency=1\r", Defaults,
                 withMirrorFrequency(Defaults, 5), "[Glide]\rVarn Override=1\rResolution=12\rMirror Frequency=5\r"},
        FileCase{"LoneCarriageReturnsWithKeysMissing", "[Glide]\rResolution=8\r; mine\r", withResolution(Defaults, 8),
                 withMirrorFrequency(withResolution(Defaults, 8), 5),
                 "[Glide]\rResolution=8\rVarn Override=1\rMirror Frequency=5\r; mine\r"},
        // A key's first line counts even without "=": it gains one, and the
        // later line stays as unread as it was.
        FileCase{"KeyWithoutEquals",
                 "[Glide]\r\nVarn Override=1\r\nResolution\r\nResolution=8\r\nMirror Frequency=1\r\n", Defaults,
                 withResolution(Defaults, 7),
                 "[Glide]\r\nVarn Override=1\r\nResolution=7\r\nResolution=8\r\nMirror Frequency=1\r\n"},
        // Vertical tab, form feed and Ctrl-Z are blanks to the reader too. The
        // value stands apart only to end the escape before it, so it keeps
        // its place in the string rather than a line of its own.
        // clang-format off
        FileCase{"ControlCharactersTheReaderTrims",
                 "\x1A[\vGlide\f]\r\n\vMirror Frequency\f=\x1A" "1" "\x1A\r\nVarn Override=1\r\nResolution=12\r\n\x1A",
                 Defaults, withMirrorFrequency(Defaults, 5),
                 "\x1A[\vGlide\f]\r\n\vMirror Frequency\f=\x1A" "5" "\x1A\r\nVarn Override=1\r\nResolution=12\r\n\x1A"},
        // clang-format on
        FileCase{"Utf16WithLoneCarriageReturnsAndKeysMissing", utf16le("[Glide]\rResolution=8\r"),
                 withResolution(Defaults, 8), withMirrorFrequency(withResolution(Defaults, 8), 5),
                 utf16le("[Glide]\rResolution=8\rVarn Override=1\rMirror Frequency=5\r")},
        FileCase{"ResolutionChangedWhileTheOverrideIsOff",
                 "[Glide]\r\nVarn Override=0\r\nResolution=8\r\nMirror Frequency=1\r\n",
                 withResolution(withOverride(Defaults, false), 8), withResolution(withOverride(Defaults, false), 7),
                 "[Glide]\r\nVarn Override=0\r\nResolution=7\r\nMirror Frequency=1\r\n"}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// ---- Where the reader finds a key ----

// Each rule of the profile reader that decides where a key stands, read by
// the real reader and by the editor's own reading of the file, which must
// agree: the editor changes the line the reader reads.
struct ReaderRuleCase {
    const char* name;
    std::string file;
    const char* key;
    const char* value;  // the reader's answer; "-": no value
};

class SetupSaveReaderRule : public testing::TestWithParam<ReaderRuleCase> {};

TEST_P(SetupSaveReaderRule, TheEditorFindsTheValueTheReaderReads) {
    const ReaderRuleCase& c = GetParam();
    enterFreshCurrentDirectory();
    writeGlideIni(c.file);
    EXPECT_EQ(readerValue(c.key), c.value) << "the profile reader";

    int key = 0;
    while (key < SettingsKeyCount && std::string(SettingsKeys[key]) != c.key) ++key;
    ASSERT_LT(key, SettingsKeyCount);
    std::string found;
    EXPECT_EQ(settingValueText(c.file, key, &found) ? found : "-", c.value) << "the editor";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SetupSaveReaderRule,
    testing::Values(
        ReaderRuleCase{"LoneCarriageReturnEndsALine", "[Glide]\rVarn Override=0\rResolution=8\r", "Resolution", "8"},
        ReaderRuleCase{"RunsOfLineEndings", "[Glide]\n\r\n\rVarn Override=0\r\r\nResolution=8\n\r", "Resolution", "8"},
        ReaderRuleCase{"SpacesAndTabsAroundNameAndValue", "[Glide]\r\n \tResolution \t= \t8 \t\r\n", "Resolution", "8"},
        // The value stands apart only to end the escape before it.
        // clang-format off
        ReaderRuleCase{"ControlCharactersAroundNameAndValue", "[Glide]\r\n\v\fResolution\x1A\v=\f\x1A" "8" "\v\f\x1A\r\n",
                       "Resolution", "8"},
        // clang-format on
        ReaderRuleCase{"ControlCharactersAroundTheHeading", "\x1A\v[\f\x1AGlide\v]\f\r\nResolution=8\r\n", "Resolution",
                       "8"},
        ReaderRuleCase{"BlanksAndCaseInTheHeading", "[ \tgLIDE ]\r\nresolution=8\r\n", "Resolution", "8"},
        ReaderRuleCase{"TextAfterTheHeadingsLastBracket", "[Glide] ; mine\r\nResolution=8\r\n", "Resolution", "8"},
        ReaderRuleCase{"TheHeadingEndsAtItsLastBracket", "[Glide] ; [mine]\r\nResolution=8\r\n", "Resolution", "-"},
        ReaderRuleCase{"AnUnclosedHeadingIsAKeyLine", "[Glide]\r\n[Other\r\nResolution=8\r\n", "Resolution", "8"},
        ReaderRuleCase{"OnlyTheFirstGlideSection", "[Glide]\r\nVarn Override=1\r\n[Glide]\r\nResolution=8\r\n",
                       "Resolution", "-"},
        ReaderRuleCase{"OnlyTheFirstGlideSectionAcrossAnother",
                       "[Glide]\r\nA=1\r\n[Other]\r\nResolution=9\r\n[Glide]\r\nResolution=8\r\n", "Resolution", "-"},
        ReaderRuleCase{"KeysBeforeAnyHeadingAreNotInGlide", "Resolution=9\r\n[Glide]\r\nResolution=8\r\n", "Resolution",
                       "8"},
        ReaderRuleCase{"TheFirstLineOfAKey", "[Glide]\r\nResolution=8\r\nRESOLUTION=9\r\n", "Resolution", "8"},
        ReaderRuleCase{"AKeyLineWithoutEqualsHidesALaterOne", "[Glide]\r\nResolution\r\nResolution=8\r\n", "Resolution",
                       "-"},
        ReaderRuleCase{"AnEmptyValue", "[Glide]\r\nResolution=\r\nResolution=8\r\n", "Resolution", ""},
        ReaderRuleCase{"ACommentIsNoKey", "[Glide]\r\n;Resolution=9\r\nResolution=8\r\n", "Resolution", "8"},
        ReaderRuleCase{"TheFirstEqualsSignEndsTheName", "[Glide]\r\nResolution=8=9\r\n", "Resolution", "8=9"},
        ReaderRuleCase{"BrightnessInAnyCase", "[Glide]\r\nbRIGHTNESS = 170\r\nBrightness=80\r\n", "Brightness", "170"},
        ReaderRuleCase{"SpaceInsideTheNameCounts", "[Glide]\r\nMirror  Frequency=3\r\n", "Mirror Frequency", "-"},
        // clang-format off
        ReaderRuleCase{"Utf16", utf16le("[Glide]\rMirror Frequency\v=\f" "3" "\r"), "Mirror Frequency", "3"}),
    // clang-format on
    [](const testing::TestParamInfo<ReaderRuleCase>& info) { return std::string(info.param.name); });

// ---- A form the window cannot write ----

// A NUL in a key's name: Wine's reader takes the name up to it, and the
// editor, which does not guess at it, adds the key as missing. The
// read-back sees the library read the old line, and the save refuses,
// names the line and leaves nothing behind. With the override off only the
// reading of the written resolution itself can tell.
struct RefusedCase {
    const char* name;
    std::string before;
    ChosenSettings shown;
    ChosenSettings chosen;
};

class SetupSaveRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(SetupSaveRefused, NamesTheLineAndLeavesNothingBehind) {
    const RefusedCase& c = GetParam();
    enterFreshCurrentDirectory();
    writeGlideIni(c.before);
    ASSERT_EQ(readerValue(ResolutionKey), "8") << "the reader reads the line with the NUL";
    const SettingsFileBytes read = readSettingsFileBytes(settingsPath());

    const SaveOutcome outcome = saveSettings(settingsPath(), c.chosen, &c.shown, &read);
    EXPECT_EQ(outcome.fault, SaveFault::FormNotWritable);
    EXPECT_EQ(outcome.linesNotRead, std::vector<std::string>{"Resolution=7"});
    EXPECT_TRUE(outcome.fileExisted);
    const std::string message = utf8(saveFaultMessage(outcome));
    EXPECT_TRUE(startsWith(message, "Glide.ini was not saved: this window cannot write this file's form safely."))
        << message;
    EXPECT_TRUE(contains(message, "\"Resolution=7\"")) << message;
    EXPECT_TRUE(contains(message, "Notepad")) << message;
    EXPECT_FALSE(contains(message, "another program")) << message;
    EXPECT_TRUE(contains(message, "Glide.ini was left as it was.")) << message;
    EXPECT_EQ(readWholeFile(SettingsFile), c.before);
    EXPECT_EQ(filesBesideGlideIni(), std::vector<std::string>{}) << "the new file was left behind";
}

const char NulInTheName[] = "[Glide]\r\nVarn Override=1\r\nResolution\0=8\r\nMirror Frequency=1\r\n";
const char NulInTheNameOverrideOff[] = "[Glide]\r\nVarn Override=0\r\nResolution\0=8\r\nMirror Frequency=1\r\n";

INSTANTIATE_TEST_SUITE_P(
    Forms, SetupSaveRefused,
    testing::Values(RefusedCase{"OverrideOn", std::string(NulInTheName, sizeof NulInTheName - 1),
                                withResolution(Defaults, 8), withResolution(Defaults, 7)},
                    RefusedCase{"OverrideOff", std::string(NulInTheNameOverrideOff, sizeof NulInTheNameOverrideOff - 1),
                                withResolution(withOverride(Defaults, false), 8),
                                withResolution(withOverride(Defaults, false), 7)}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// ---- Another program on the way ----

const char PlayersFileBytes[] = "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=1\r\n";
const char OtherProgramsBytes[] = "[Glide]\r\nMirror Frequency=9\r\n; written by another program\r\n";

void removeTheNewFile(const std::wstring& newFile) { ASSERT_TRUE(DeleteFileW(newFile.c_str())); }
void changeTheNewFile(const std::wstring& newFile) { writeTextFile(newFile, OtherProgramsBytes); }
void putAnotherFileInItsPlace(const std::wstring& newFile) {
    ASSERT_TRUE(DeleteFileW(newFile.c_str()));
    writeTextFile(newFile, OtherProgramsBytes);
}
void changeGlideIni(const std::wstring&) { writeGlideIni(OtherProgramsBytes); }
// Another program that opens the new file and keeps it open until the save
// is over, changing nothing: the save cannot hold it, and removes it.
HANDLE otherProgramsHandle = INVALID_HANDLE_VALUE;
void holdTheNewFileOpen(const std::wstring& newFile) {
    otherProgramsHandle = CreateFileW(newFile.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(otherProgramsHandle, INVALID_HANDLE_VALUE) << "error " << GetLastError();
}

struct DisturbedCase {
    const char* name;
    SaveSteps steps;
    SaveFault fault;
    const char* glideIniAfter;  // the other program's bytes, or null: the player's as they were
    bool otherFileStays;        // what the other program left under the new file's name: the save cannot
                                // tell it from its own, so it stays
};

class SetupSaveDisturbed : public testing::TestWithParam<DisturbedCase> {};

TEST_P(SetupSaveDisturbed, RefusesAndLeavesGlideIniAsTheOtherProgramLeftIt) {
    const DisturbedCase& c = GetParam();
    enterFreshCurrentDirectory();
    writeGlideIni(PlayersFileBytes);
    const SettingsFileBytes read = readSettingsFileBytes(settingsPath());

    const SaveOutcome outcome = saveSettings(settingsPath(), withMirrorFrequency(Defaults, 5), &Defaults, &read,
                                             &c.steps);
    if (otherProgramsHandle != INVALID_HANDLE_VALUE) {
        CloseHandle(otherProgramsHandle);
        otherProgramsHandle = INVALID_HANDLE_VALUE;
    }
    EXPECT_EQ(outcome.fault, c.fault);
    EXPECT_TRUE(outcome.fileExisted);
    EXPECT_EQ(readWholeFile(SettingsFile), c.glideIniAfter ? c.glideIniAfter : PlayersFileBytes);
    EXPECT_EQ(filesBesideGlideIni().size(), c.otherFileStays ? 1u : 0u);
    EXPECT_TRUE(startsWith(utf8(saveFaultMessage(outcome)), "Glide.ini was not saved"))
        << utf8(saveFaultMessage(outcome));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SetupSaveDisturbed,
    testing::Values(
        DisturbedCase{"NewFileRemoved", {removeTheNewFile, nullptr}, SaveFault::NewFileDisturbed, nullptr, false},
        DisturbedCase{"NewFileChanged", {changeTheNewFile, nullptr}, SaveFault::NewFileDisturbed, nullptr, true},
        DisturbedCase{"NewFileReplacedByAnother",
                      {putAnotherFileInItsPlace, nullptr},
                      SaveFault::NewFileDisturbed,
                      nullptr,
                      true},
        DisturbedCase{
            "NewFileHeldOpenByAnother", {holdTheNewFileOpen, nullptr}, SaveFault::NewFileDisturbed, nullptr, false},
        DisturbedCase{"GlideIniChangedJustBeforeTheReplace",
                      {nullptr, changeGlideIni},
                      SaveFault::ChangedOnDisk,
                      OtherProgramsBytes,
                      false}),
    [](const testing::TestParamInfo<DisturbedCase>& info) { return std::string(info.param.name); });

TEST(SetupSave, WritesNothingOverAFileChangedSinceTheWindowReadIt) {
    enterFreshCurrentDirectory();
    writeGlideIni(PlayersFileBytes);
    const SettingsFileBytes read = readSettingsFileBytes(settingsPath());
    writeGlideIni(OtherProgramsBytes);

    const SaveOutcome outcome = saveSettings(settingsPath(), withMirrorFrequency(Defaults, 5), &Defaults, &read);
    EXPECT_EQ(outcome.fault, SaveFault::ChangedOnDisk);
    EXPECT_EQ(readWholeFile(SettingsFile), OtherProgramsBytes);
    EXPECT_TRUE(filesBesideGlideIni().empty());

    // Nor over one that appeared since the window found none.
    const SettingsFileBytes none = {SettingsFileBytes::Missing, "", 0};
    EXPECT_EQ(saveSettings(settingsPath(), Defaults, &Defaults, &none).fault, SaveFault::ChangedOnDisk);
    EXPECT_EQ(readWholeFile(SettingsFile), OtherProgramsBytes);
}

// The save creates its new file only under a name no file has: a player's
// file of the name it picks first stays as it was, and the save takes the
// next name.
std::vector<int> namesAskedFor;
std::wstring namesFromG0001(int attempt) {
    namesAskedFor.push_back(attempt);
    return attempt == 0 ? L"G0001.tmp" : L"G0002.tmp";
}

TEST(SetupSave, LeavesAPlayersFileOfTheNameItPicksAsItWas) {
    enterFreshCurrentDirectory();
    writeGlideIni(PlayersFileBytes);
    writeTextFile("G0001.tmp", "the player's own\r\n");
    const SettingsFileBytes read = readSettingsFileBytes(settingsPath());
    namesAskedFor.clear();
    const SaveSteps steps = {nullptr, nullptr, namesFromG0001};

    const SaveOutcome outcome = saveSettings(settingsPath(), withMirrorFrequency(Defaults, 6), &Defaults, &read,
                                             &steps);
    EXPECT_EQ(outcome.fault, SaveFault::None) << utf8(saveFaultMessage(outcome));
    EXPECT_EQ(namesAskedFor, (std::vector<int>{0, 1}));
    EXPECT_EQ(readWholeFile(SettingsFile), "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=6\r\n");
    EXPECT_EQ(readWholeFile("G0001.tmp"), "the player's own\r\n");
    EXPECT_EQ(filesBesideGlideIni(), std::vector<std::string>{"G0001.tmp"});
}

// The save's new file has a name of its own: a player's Glide.tmp, even a
// read-only one, and a folder of that name stay as they are.
void readOnlyGlideTmp() {
    writeTextFile("Glide.tmp", "the player's own\r\n");
    ASSERT_TRUE(SetFileAttributesA("Glide.tmp", FILE_ATTRIBUTE_READONLY));
}
void folderNamedGlideTmp() {
    ASSERT_TRUE(CreateDirectoryA("Glide.tmp", nullptr));
    writeTextFile("Glide.tmp\\inside.txt", "kept\r\n");
}

struct PlayersTmpCase {
    const char* name;
    void (*prepare)();
};

class SetupSavePlayersTmp : public testing::TestWithParam<PlayersTmpCase> {};

TEST_P(SetupSavePlayersTmp, StaysAsItWasAndTheSaveWorks) {
    enterFreshCurrentDirectory();
    writeGlideIni(PlayersFileBytes);
    ASSERT_NO_FATAL_FAILURE(GetParam().prepare());
    const DWORD attributes = GetFileAttributesA("Glide.tmp");
    const std::string bytes = readWholeFile("Glide.tmp");
    const std::string inside = readWholeFile("Glide.tmp\\inside.txt");
    const SettingsFileBytes read = readSettingsFileBytes(settingsPath());

    const SaveOutcome outcome = saveSettings(settingsPath(), withMirrorFrequency(Defaults, 6), &Defaults, &read);
    EXPECT_EQ(outcome.fault, SaveFault::None) << utf8(saveFaultMessage(outcome));
    EXPECT_EQ(readWholeFile(SettingsFile), "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=6\r\n");
    EXPECT_EQ(GetFileAttributesA("Glide.tmp"), attributes);
    EXPECT_EQ(readWholeFile("Glide.tmp"), bytes);
    EXPECT_EQ(readWholeFile("Glide.tmp\\inside.txt"), inside);
    EXPECT_EQ(filesBesideGlideIni(), std::vector<std::string>{"Glide.tmp"});
    SetFileAttributesA("Glide.tmp", FILE_ATTRIBUTE_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SetupSavePlayersTmp,
                         testing::Values(PlayersTmpCase{"ReadOnlyFile", readOnlyGlideTmp},
                                         PlayersTmpCase{"Folder", folderNamedGlideTmp}),
                         [](const testing::TestParamInfo<PlayersTmpCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- On Windows XP ----

// Windows XP has no SetFileInformationByHandle: there the save renames and
// removes its file through the system call beneath it. With
// GLIDE2X_ASSUME_WINDOWS_XP=1 it takes that way here too. Each case saves both
// ways, each in a folder of its own, and both must end the same: the same
// outcome, the same bytes in Glide.ini and nothing else left beside it. That
// the XP way did not call SetFileInformationByHandle is counted at kernel32's
// export, where the save looks the call up.

typedef BOOL(WINAPI* SetInformationByHandleCall)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
SetInformationByHandleCall windowsSetInformation = nullptr;
int setInformationCalls = 0;

BOOL WINAPI countedSetInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information, DWORD size) {
    ++setInformationCalls;
    return windowsSetInformation(file, kind, information, size);
}

HANDLE heldGlideIni = INVALID_HANDLE_VALUE;
// Another program opens Glide.ini, and lets others read but not replace it.
void holdGlideIni(const std::wstring&) {
    heldGlideIni = CreateFileA(SettingsFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(heldGlideIni, INVALID_HANDLE_VALUE);
}

struct BothWaysCase {
    const char* name;
    const char* before;  // Glide.ini before the save; null: none
    SaveSteps steps;
    SaveFault fault;
    const char* after;  // Glide.ini after it; null: the sample, with the value chosen
};

struct SaveEnd {
    SaveOutcome outcome;
    std::string file;
    std::vector<std::string> besides;
    int setInformationCalls;
};

SaveEnd saveIn(const wchar_t* folder, const BothWaysCase& c, bool asOnXp) {
    enterFreshCurrentDirectory(folder);
    if (c.before != nullptr) writeGlideIni(c.before);
    const SettingsFileBytes read = readSettingsFileBytes(settingsPath());
    SetEnvironmentVariableA("GLIDE2X_ASSUME_WINDOWS_XP", asOnXp ? "1" : nullptr);
    const int callsBefore = setInformationCalls;
    SaveEnd end = {saveSettings(settingsPath(), withMirrorFrequency(Defaults, 5), &Defaults, &read, &c.steps),
                   "",
                   {},
                   0};
    end.setInformationCalls = setInformationCalls - callsBefore;
    SetEnvironmentVariableA("GLIDE2X_ASSUME_WINDOWS_XP", nullptr);
    if (heldGlideIni != INVALID_HANDLE_VALUE) {
        CloseHandle(heldGlideIni);
        heldGlideIni = INVALID_HANDLE_VALUE;
    }
    end.file = readWholeFile(SettingsFile);
    end.besides = filesBesideGlideIni();
    return end;
}

class SetupSaveOnWindowsXp : public testing::TestWithParam<BothWaysCase> {};

TEST_P(SetupSaveOnWindowsXp, EndsAsTheSaveThroughSetFileInformationByHandle) {
    const BothWaysCase& c = GetParam();
    windowsSetInformation = reinterpret_cast<SetInformationByHandleCall>(
        replaceKernel32Export("SetFileInformationByHandle", reinterpret_cast<void*>(&countedSetInformation)));
    ASSERT_NE(windowsSetInformation, nullptr) << "this Windows has no SetFileInformationByHandle";

    const SaveEnd ordinary = saveIn(L"ordinary", c, false);
    const SaveEnd xp = saveIn(L"xp", c, true);
    replaceKernel32Export("SetFileInformationByHandle", reinterpret_cast<void*>(windowsSetInformation));

    EXPECT_EQ(ordinary.outcome.fault, c.fault) << utf8(saveFaultMessage(ordinary.outcome));
    if (c.after != nullptr) {
        EXPECT_EQ(ordinary.file, c.after);
    } else {
        EXPECT_TRUE(hasLine(ordinary.file, "Mirror Frequency=5")) << ordinary.file;
    }
    EXPECT_TRUE(ordinary.besides.empty()) << ordinary.besides.front();
    EXPECT_GT(ordinary.setInformationCalls, 0) << "the ordinary way did not go through SetFileInformationByHandle";

    EXPECT_EQ(xp.setInformationCalls, 0) << "the XP way called SetFileInformationByHandle";
    EXPECT_EQ(xp.outcome.fault, ordinary.outcome.fault) << utf8(saveFaultMessage(xp.outcome));
    EXPECT_EQ(xp.outcome.error, ordinary.outcome.error);
    EXPECT_EQ(xp.outcome.fileExisted, ordinary.outcome.fileExisted);
    EXPECT_EQ(utf8(saveFaultMessage(xp.outcome)), utf8(saveFaultMessage(ordinary.outcome)));
    EXPECT_EQ(xp.file, ordinary.file);
    EXPECT_EQ(xp.besides, ordinary.besides);
}

const char SavedPlayersFile[] = "[Glide]\r\nVarn Override=1\r\nResolution=12\r\nMirror Frequency=5\r\n";

INSTANTIATE_TEST_SUITE_P(
    Saves, SetupSaveOnWindowsXp,
    testing::Values(
        // The rename over Glide.ini.
        BothWaysCase{"Replaced", PlayersFileBytes, {nullptr, nullptr}, SaveFault::None, SavedPlayersFile},
        // The rename where there was no Glide.ini: the sample, with the value.
        BothWaysCase{"Created", nullptr, {nullptr, nullptr}, SaveFault::None, nullptr},
        // The new file removed by its disposition, after a refused check...
        BothWaysCase{"GlideIniChangedJustBeforeTheReplace",
                     PlayersFileBytes,
                     {nullptr, changeGlideIni},
                     SaveFault::ChangedOnDisk,
                     OtherProgramsBytes},
        // ...and after a refused rename, with the error Windows gave.
        BothWaysCase{"GlideIniHeldOpenAtTheReplace",
                     PlayersFileBytes,
                     {nullptr, holdGlideIni},
                     SaveFault::FileHeldOpen,
                     PlayersFileBytes}),
    [](const testing::TestParamInfo<BothWaysCase>& info) { return std::string(info.param.name); });

}  // namespace
