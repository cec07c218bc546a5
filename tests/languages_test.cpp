// The player programs' languages: which one is chosen (Windows' display
// language, or "/lang:" on the command line of either program, anything
// unknown meaning English), how a message's inserts and forms for a count
// come out, and both programs started as a player starts them, in each
// language.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "glide2x_version.h"
#include "setup/resource.h"
#include "strings/utf.h"
#include "tests/languages_test_ids.h"
#include "tests/support/checker_run.h"
#include "tests/support/program_languages.h"
#include "tests/support/setup_window.h"
#include "tests/support/test_environment.h"
#include "tests/support/window_driver.h"
#include "texts/language.h"
#include "texts/translated_text.h"

namespace {

// The texts as this program itself finds them in a language (it carries
// every language's texts, the pseudo-language's too).
class InLanguage {
public:
    // The member initializer runs before the body, so the language in force is remembered before
    // it is replaced. Guards can therefore be nested, each putting back what it found.
    explicit InLanguage(const wchar_t* tag) : before(&currentLanguage()) { useLanguage(languageOfTag(tag)); }
    ~InLanguage() { useLanguage(*before); }

private:
    // Not owned: it is the address of the object currentLanguage() refers to, which has to outlive
    // this guard.
    const Language* before;
};

// The guard lives until the result has been built, so the lookup happens in the language of the
// tag and the caller's own language is back on return. The text comes back as a string of its own,
// so it stays valid after the switch back.
std::string textIn(const wchar_t* tag, UINT message, std::initializer_list<std::string> inserts = {}) {
    InLanguage language(tag);
    return translated(message, inserts);
}

// ---- Choosing ----

struct DisplayLanguageCase {
    // Becomes the end of the test's name, so it must be unique in its list and hold only letters,
    // digits and underscores.
    const char* name;
    // A LANGID keeps the primary language in its low ten bits and the sublanguage above them:
    // 0x0807 & 0x3FF is 0x07, German, with sublanguage 2 for Switzerland.
    LANGID displayLanguage;
    const wchar_t* chosen;
};

class DisplayLanguage : public testing::TestWithParam<DisplayLanguageCase> {};

// Compares the tags as text, because equal wide strings from different places need not share an
// address.
TEST_P(DisplayLanguage, ChoosesTheSamePrimaryLanguageOrEnglish) {
    EXPECT_STREQ(languageForDisplayLanguage(GetParam().displayLanguage).tag, GetParam().chosen);
}

// The rows pair a language's default with a second region, to show that the sublanguage plays no
// part: 0x040C and 0x0C0C both have the primary number 0x0C and give French. Portuguese has one
// translation, so 0x0416 and 0x0816 both give pt-BR. Primary languages without a translation, and
// the neutral 0, end at English.
INSTANTIATE_TEST_SUITE_P(
    Languages, DisplayLanguage,
    testing::Values(DisplayLanguageCase{"EnglishUnitedStates", 0x0409, L"en"},
                    DisplayLanguageCase{"EnglishUnitedKingdom", 0x0809, L"en"},
                    DisplayLanguageCase{"German", 0x0407, L"de"},
                    DisplayLanguageCase{"GermanSwitzerland", 0x0807, L"de"},
                    DisplayLanguageCase{"French", 0x040C, L"fr"}, DisplayLanguageCase{"FrenchCanada", 0x0C0C, L"fr"},
                    DisplayLanguageCase{"SpanishTraditionalSort", 0x040A, L"es"},
                    DisplayLanguageCase{"SpanishMexico", 0x080A, L"es"}, DisplayLanguageCase{"Italian", 0x0410, L"it"},
                    DisplayLanguageCase{"Polish", 0x0415, L"pl"}, DisplayLanguageCase{"Russian", 0x0419, L"ru"},
                    DisplayLanguageCase{"Hungarian", 0x040E, L"hu"},
                    DisplayLanguageCase{"PortugueseBrazil", 0x0416, L"pt-BR"},
                    DisplayLanguageCase{"PortuguesePortugalGetsBrazilian", 0x0816, L"pt-BR"},
                    DisplayLanguageCase{"JapaneseGetsEnglish", 0x0411, L"en"},
                    DisplayLanguageCase{"UkrainianGetsEnglish", 0x0422, L"en"},
                    DisplayLanguageCase{"NeutralGetsEnglish", 0x0000, L"en"}),
    [](const testing::TestParamInfo<DisplayLanguageCase>& info) { return std::string(info.param.name); });

// A tag as it might be typed after "/lang:", and the tag of the language it must lead to.
struct TagCase {
    const char* name;
    const wchar_t* tag;
    const wchar_t* chosen;
};

class LanguageTag : public testing::TestWithParam<TagCase> {};

TEST_P(LanguageTag, NamesOneOfTheLanguagesOrEnglish) {
    EXPECT_STREQ(languageOfTag(GetParam().tag).tag, GetParam().chosen);
}

// Letter case does not matter, and a region after a dash or an underscore may be one the program
// does not know: "de-AT" gives de and "ru_RU" gives ru. A bare "pt" still finds pt-BR, although
// "p" finds nothing. The pseudo-language is found here because this program carries its texts.
INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageTag,
    testing::Values(TagCase{"English", L"en", L"en"}, TagCase{"German", L"de", L"de"},
                    TagCase{"UpperCase", L"DE", L"de"}, TagCase{"BrazilianPortuguese", L"pt-BR", L"pt-BR"},
                    TagCase{"BrazilianPortugueseAnyCase", L"PT-br", L"pt-BR"}, TagCase{"Portuguese", L"pt", L"pt-BR"},
                    TagCase{"GermanAustria", L"de-AT", L"de"}, TagCase{"Underscore", L"ru_RU", L"ru"},
                    TagCase{"Pseudo", L"qps-ploc", L"qps-ploc"}, TagCase{"UnknownGetsEnglish", L"xx", L"en"},
                    TagCase{"KlingonGetsEnglish", L"tlh", L"en"}, TagCase{"EmptyGetsEnglish", L"", L"en"},
                    TagCase{"DashOnlyGetsEnglish", L"-", L"en"},
                    // A whole tag only: the start of one names no language.
                    TagCase{"InitialOfGermanGetsEnglish", L"d", L"en"},
                    TagCase{"InitialOfPolishGetsEnglish", L"p", L"en"}),
    [](const testing::TestParamInfo<TagCase>& info) { return std::string(info.param.name); });

// Only the switch itself is recognised here, not its value: "/Lang:" with nothing after the colon
// still counts, and its empty tag then means English. Without the colon, or with the same letters
// further inside a path, an argument is no switch, so a folder whose name contains "lang:de"
// remains a folder.
TEST(LanguageArgument, IsTheLangSwitchInAnyCaseAndNothingElse) {
    EXPECT_TRUE(isLanguageArgument(L"/lang:de"));
    EXPECT_TRUE(isLanguageArgument(L"/LANG:pt-BR"));
    EXPECT_TRUE(isLanguageArgument(L"/Lang:"));
    EXPECT_FALSE(isLanguageArgument(L"/lang"));
    EXPECT_FALSE(isLanguageArgument(L"C:\\Games\\lang:de"));
    EXPECT_FALSE(isLanguageArgument(L"-lang:de"));
    EXPECT_FALSE(isLanguageArgument(L""));
}

// ---- Counts ----

struct PluralCase {
    const char* name;
    PluralRule rule;
    unsigned long count;
    // The index of the form, in the order the rule lists them. OneOther and ZeroOneOther have 0
    // and 1; Polish and Russian use 0 for one, 1 for few and 2 for many.
    size_t form;
};

class PluralForms : public testing::TestWithParam<PluralCase> {};

TEST_P(PluralForms, FollowTheLanguagesRule) {
    EXPECT_EQ(pluralFormOf(GetParam().rule, GetParam().count), GetParam().form);
}

// The counts sit where the rules part. For 21, Russian goes by the last digit and takes form 0,
// while Polish keeps form 0 for exactly 1 and takes 2. For 22, Polish takes few, but 112 ends in
// 12 and is many in spite of its last digit. Zero is "other" in English, "one" in French and
// "many" in both Slavic rules.
INSTANTIATE_TEST_SUITE_P(Rules, PluralForms,
                         testing::Values(PluralCase{"EnglishZeroIsOther", PluralRule::OneOther, 0, 1},
                                         PluralCase{"EnglishOne", PluralRule::OneOther, 1, 0},
                                         PluralCase{"EnglishTwo", PluralRule::OneOther, 2, 1},
                                         PluralCase{"EnglishTwentyOne", PluralRule::OneOther, 21, 1},
                                         PluralCase{"FrenchZeroIsOne", PluralRule::ZeroOneOther, 0, 0},
                                         PluralCase{"FrenchOne", PluralRule::ZeroOneOther, 1, 0},
                                         PluralCase{"FrenchTwo", PluralRule::ZeroOneOther, 2, 1},
                                         PluralCase{"PolishOne", PluralRule::Polish, 1, 0},
                                         PluralCase{"PolishTwoIsFew", PluralRule::Polish, 2, 1},
                                         PluralCase{"PolishFourIsFew", PluralRule::Polish, 4, 1},
                                         PluralCase{"PolishFiveIsMany", PluralRule::Polish, 5, 2},
                                         PluralCase{"PolishZeroIsMany", PluralRule::Polish, 0, 2},
                                         PluralCase{"PolishTwelveIsMany", PluralRule::Polish, 12, 2},
                                         PluralCase{"PolishTwentyOneIsMany", PluralRule::Polish, 21, 2},
                                         PluralCase{"PolishTwentyTwoIsFew", PluralRule::Polish, 22, 1},
                                         PluralCase{"PolishOneHundredTwelveIsMany", PluralRule::Polish, 112, 2},
                                         PluralCase{"RussianOne", PluralRule::Russian, 1, 0},
                                         PluralCase{"RussianElevenIsMany", PluralRule::Russian, 11, 2},
                                         PluralCase{"RussianTwentyOneIsOne", PluralRule::Russian, 21, 0},
                                         PluralCase{"RussianThreeIsFew", PluralRule::Russian, 3, 1},
                                         PluralCase{"RussianFourteenIsMany", PluralRule::Russian, 14, 2},
                                         PluralCase{"RussianOneHundredOneIsOne", PluralRule::Russian, 101, 0},
                                         PluralCase{"RussianZeroIsMany", PluralRule::Russian, 0, 2}),
                         [](const testing::TestParamInfo<PluralCase>& info) { return std::string(info.param.name); });

// ---- Messages ----

struct CountedCase {
    const char* name;
    const wchar_t* language;
    unsigned long count;
    // UTF-8 bytes, compared directly with the narrow text and with the wide text after conversion,
    // so this source has to be compiled with UTF-8 literals.
    const char* expected;
};

class CountedMessage : public testing::TestWithParam<CountedCase> {};

TEST_P(CountedMessage, TakesTheFormTheLanguagesRuleGivesTheCount) {
    const CountedCase& c = GetParam();
    // Holds the language for both lookups below, since the counted functions take no language and
    // use the current one.
    InLanguage language(c.language);
    // The count goes in twice, with separate jobs: the number picks the form, and the string is
    // the insert that appears in the text. Passing only the number would choose the right form but
    // leave the place for the figure empty.
    EXPECT_EQ(translatedCount(IDS_TEST_FILES, c.count, {std::to_string(c.count)}), c.expected);
    EXPECT_EQ(utf8(wideTranslatedCount(IDS_TEST_FILES, c.count, {std::to_wstring(c.count)})), c.expected);
}

// These rows join the rule to real texts: 21 in Russian picks form 0 and reads "21 файл", and 0 in
// French picks form 0 and reads "0 fichier". The Italian row shows that a borrowed English message
// is counted the English way, so 0 takes form 1, "0 files".
INSTANTIATE_TEST_SUITE_P(
    Languages, CountedMessage,
    testing::Values(CountedCase{"EnglishOne", L"en", 1, "1 file"}, CountedCase{"EnglishZero", L"en", 0, "0 files"},
                    CountedCase{"GermanThree", L"de", 3, "3 Dateien"}, CountedCase{"FrenchZero", L"fr", 0, "0 fichier"},
                    CountedCase{"FrenchTwo", L"fr", 2, "2 fichiers"}, CountedCase{"PolishOne", L"pl", 1, "1 plik"},
                    CountedCase{"PolishThree", L"pl", 3, "3 pliki"}, CountedCase{"PolishFive", L"pl", 5, "5 plików"},
                    CountedCase{"PolishTwentyTwo", L"pl", 22, "22 pliki"},
                    CountedCase{"RussianTwentyOne", L"ru", 21, "21 файл"},
                    CountedCase{"RussianTwo", L"ru", 2, "2 файла"},
                    CountedCase{"RussianEleven", L"ru", 11, "11 файлов"},
                    // A language without the message speaks English, by English's rule.
                    CountedCase{"ItalianFallsBackToEnglish", L"it", 0, "0 files"}),
    [](const testing::TestParamInfo<CountedCase>& info) { return std::string(info.param.name); });

// Inserts are numbered, not taken in order of appearance, which lets the German text put the
// second one first. The Russian line mixes a Latin letter with an umlaut and a Cyrillic one. No
// single Windows code page for Cyrillic holds both, so the pair would not survive a conversion
// through one.
TEST(Message, PutsItsInsertsWhereTheLanguageWantsThem) {
    EXPECT_EQ(textIn(L"en", IDS_TEST_TWO_INSERTS, {"Alpha", "Beta"}), "Alpha before Beta");
    EXPECT_EQ(textIn(L"de", IDS_TEST_TWO_INSERTS, {"Alpha", "Beta"}), "Beta nach Alpha");
    EXPECT_EQ(textIn(L"ru", IDS_TEST_TWO_INSERTS, {"Ä", "Ж"}), "Ä перед Ж");
}

TEST(Message, TakesAnInsertAsItIsAndNeverReadsBeyondTheInsertsGiven) {
    // An insert that looks like one is not filled in again.
    EXPECT_EQ(textIn(L"en", IDS_TEST_TWO_INSERTS, {"%2", "100%"}), "%2 before 100%");
    // One insert short: the other is empty.
    EXPECT_EQ(textIn(L"en", IDS_TEST_TWO_INSERTS, {"Alpha"}), "Alpha before ");
}

TEST(Message, ThatALanguageLacksIsTheEnglishOne) {
    EXPECT_EQ(textIn(L"de", IDS_TEST_ENGLISH_ONLY, {"x"}), "Only in English: x");
}

TEST(Message, OfThePseudoLanguageIsLongerAndKeepsInsertsAndAccelerators) {
    const std::string english = textIn(L"en", IDS_SETUP_OVERRIDE);
    const std::string pseudo = textIn(PseudoLanguageTag, IDS_SETUP_OVERRIDE);
    // Written in whole numbers, this asks for at least 1.3 times the English width: 20 columns of
    // English need 26. Columns are compared, not bytes, because each accented letter takes two
    // bytes in UTF-8 and would make the text look longer than it is.
    EXPECT_GE(columnsOf(pseudo) * 10, columnsOf(english) * 13) << pseudo;
    // The letter after the ampersand is the accelerator key, so it has to stay a plain O when the
    // letters around it are accented.
    EXPECT_NE(pseudo.find("&O"), std::string::npos) << pseudo;
    // The two bytes are the UTF-8 form of an accented e.
    EXPECT_NE(pseudo.find("\xc3\xa9"), std::string::npos) << "no accented letter: " << pseudo;
    const std::string folder = textIn(PseudoLanguageTag, IDS_CHECK_FOLDER, {"C:\\Games\\Game"});
    // Inserts go in unaltered; an accented path would name a different folder.
    EXPECT_NE(folder.find("C:\\Games\\Game"), std::string::npos) << folder;
}

// ---- The programs ----

// The shipped checker, but for the pseudo-language, which only the tests'
// copy carries.
std::string checkerFor(const wchar_t* tag) {
    // Compares the text, not the pointer, and does so with regard to case, so the tag must be
    // spelled exactly like PseudoLanguageTag.
    return lstrcmpW(tag, PseudoLanguageTag) == 0 ? "glide2x-check-pseudo.exe" : "glide2x-check.exe";
}

class CheckerLanguage : public testing::TestWithParam<ProgramLanguage> {};

TEST_P(CheckerLanguage, SpeaksItAndEveryLineFitsTheConsole) {
    const wchar_t* tag = GetParam().tag;
    const std::string folder = enterFreshGameFolder();
    // The language is always given on the command line, so the result does not depend on the
    // display language of the machine running the tests.
    ProgramRun run = runBuildProgram(checkerFor(tag), "/lang:" + utf8(tag));
    // Stops here for a program that hung, as its output may break off anywhere and the comparisons
    // below would only mislead.
    ASSERT_FALSE(run.hung);
    expectEveryLineFitsTheConsole(run);
    // The width check above needs the lines as printed. The comparisons need whole messages, so
    // lines that were wrapped for the console are put together again first.
    const std::vector<std::string> lines = joinedWrappedLines(run.lines);
    // Ends the test before the indexing below could read past the end of a short output.
    ASSERT_GE(lines.size(), 3u) << run.output;
    // The expected texts come from this program's own copy of the messages, so the checker has to
    // have used the same language and the same inserts.
    EXPECT_EQ(lines[0], textIn(tag, IDS_CHECK_HEADING, {GLIDE2X_VERSION_TEXT}));
    EXPECT_EQ(lines[1], textIn(tag, IDS_CHECK_ONLY_LOOKS));
    EXPECT_EQ(lines[2], textIn(tag, IDS_CHECK_FOLDER, {folder}));
}

INSTANTIATE_TEST_SUITE_P(Languages, CheckerLanguage, testing::ValuesIn(EveryProgramLanguage),
                         [](const testing::TestParamInfo<ProgramLanguage>& info) {
                             return std::string(info.param.name);
                         });

// The parameterised tests above run under the name "Languages/CheckerLanguage", so this plain test
// can share the short name without a clash.
TEST(CheckerLanguage, ShippedDoesNotSpeakThePseudoLanguage) {
    enterFreshGameFolder();
    const ProgramRun run = runBuildProgram("glide2x-check.exe", "/lang:qps-ploc");
    const std::vector<std::string> lines = joinedWrappedLines(run.lines);
    ASSERT_GE(lines.size(), 2u) << run.output;
    // Spelled out rather than looked up, so that the check does not rest on this program's own
    // lookup, which does know the pseudo-language.
    EXPECT_EQ(lines[1], "It only looks; it changes nothing.");
}

struct OverrideCase {
    const char* name;
    const char* program;
    const char* before;  // the arguments before the folder, and after it
    const char* after;
    // The language the program must end up speaking, which differs from the one asked for when the
    // tag is unknown to that program.
    const wchar_t* spoken;
};

class LanguageOverride : public testing::TestWithParam<OverrideCase> {};

TEST_P(LanguageOverride, ChoosesTheProgramsLanguage) {
    const OverrideCase& c = GetParam();
    const std::string folder = enterFreshGameFolder();
    const std::string onlyLooks = textIn(c.spoken, IDS_CHECK_ONLY_LOOKS);
    // The checker prints to the console and is given no folder here, so its second line is enough
    // and the test ends early. The setup programs show a window instead and go through the part
    // below.
    if (std::string(c.program) == "glide2x-check.exe") {
        const ProgramRun run = runBuildProgram(c.program, std::string(c.before) + " " + c.after);
        const std::vector<std::string> lines = joinedWrappedLines(run.lines);
        ASSERT_GE(lines.size(), 2u) << run.output;
        EXPECT_EQ(lines[1], onlyLooks);
        return;
    }
    SetupWindow window;
    // The folder is quoted because its path may contain spaces, which would split it into several
    // arguments.
    startBuildProgram(window.program, c.program, std::string(c.before) + " \"" + folder + "\" " + c.after);
    ASSERT_NE(window.program.processId, 0u);
    // "#32770" is the class name Windows gives its dialog boxes.
    window.dialog = waitForWindowOf(window.program.processId, "#32770", nullptr, WindowBound);
    ASSERT_NE(window.dialog, nullptr) << c.program << " showed no window";
    // The caption, a button and two field values are compared, so texts fetched in different ways
    // must all have followed the switch.
    EXPECT_EQ(windowText(window.dialog), textIn(c.spoken, IDS_SETUP_CAPTION));
    EXPECT_EQ(window.text(IDOK), textIn(c.spoken, IDS_SETUP_SAVE));
    EXPECT_EQ(window.text(IDC_FRAME_RATE), textIn(c.spoken, IDS_SETUP_FRAME_RATE_OFF));
    EXPECT_EQ(window.text(IDC_BRIGHTNESS), textIn(c.spoken, IDS_SETUP_BRIGHTNESS_OFF));
    // The folder argument is still the folder, wherever the switch stands.
    EXPECT_EQ(window.text(IDC_FOLDER), folder);
}

// With two switches the later one wins: "/lang:de /lang:pl" speaks Polish. The rows without a
// switch expect English, so they hold only where the programs find a display language that leads
// to English. The same pseudo tag is run against both setups, to show that the difference lies in
// the texts each carries and not in how the switch is read.
INSTANTIATE_TEST_SUITE_P(
    Programs, LanguageOverride,
    testing::Values(OverrideCase{"CheckerGerman", "glide2x-check.exe", "/lang:de", "", L"de"},
                    OverrideCase{"CheckerUpperCase", "glide2x-check.exe", "/LANG:PT-BR", "", L"pt-BR"},
                    OverrideCase{"CheckerLastSwitchCounts", "glide2x-check.exe", "/lang:de", "/lang:pl", L"pl"},
                    OverrideCase{"CheckerUnknownIsEnglish", "glide2x-check.exe", "/lang:xx", "", L"en"},
                    OverrideCase{"CheckerWithoutSwitchIsTheDisplayLanguage", "glide2x-check.exe", "", "", L"en"},
                    OverrideCase{"SetupSwitchBeforeTheFolder", "glide2x-setup.exe", "/lang:de", "", L"de"},
                    OverrideCase{"SetupSwitchAfterTheFolder", "glide2x-setup.exe", "", "/Lang:ru", L"ru"},
                    OverrideCase{"SetupUnknownIsEnglish", "glide2x-setup.exe", "/lang:xx", "", L"en"},
                    OverrideCase{"SetupWithoutSwitchIsTheDisplayLanguage", "glide2x-setup.exe", "", "", L"en"},
                    OverrideCase{"ShippedSetupHasNoPseudoLanguage", "glide2x-setup.exe", "/lang:qps-ploc", "", L"en"},
                    OverrideCase{"TestsSetupHasThePseudoLanguage", "glide2x-setup-pseudo.exe", "/lang:qps-ploc", "",
                                 PseudoLanguageTag}),
    [](const testing::TestParamInfo<OverrideCase>& info) { return std::string(info.param.name); });

// The file has no limit and no brightness: a word for Off leaves nothing to
// save, any other word is no value the file can carry.
TEST(SetupLanguage, TakesOffInThePlayersLanguageAndInEnglish) {
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni("[Glide]\r\nMirror Frequency=3\r\n");
    SetupWindow window;
    // A failed ASSERT inside the helper returns only from the helper; this wrapper ends the test
    // as well, before the window is used.
    ASSERT_NO_FATAL_FAILURE(openSetupWindowWith(window, "/lang:de \"" + folder + "\""));
    EXPECT_EQ(window.text(IDC_FRAME_RATE), "Aus");
    EXPECT_EQ(window.text(IDC_BRIGHTNESS), "Aus");
    const std::string unsaved = textIn(L"de", IDS_SETUP_UNSAVED);
    // Both fields go through the same words, because each has to understand Off by itself.
    for (HWND field : {frameRateField(window), brightnessField(window)}) {
        ASSERT_NE(field, nullptr);
        // The German word in lower case, the English one in two spellings, and the German one with
        // blanks around it.
        for (const char* word : {"aus", "off", "OFF", "  Aus "}) {
            // Typed before every word to make the status say there are unsaved changes. Otherwise
            // an empty status afterwards could simply be left over from the start, and the word
            // would have proved nothing.
            typeInto(field, "nein");
            EXPECT_EQ(waitForStatus(window, unsaved), unsaved) << "nein";
            typeInto(field, word);
            EXPECT_EQ(waitForStatus(window, ""), "") << word;
        }
    }
    expectNoMessageBox(window);
}

// ---- The window's questions and refusals ----

const char GermansFile[] = "[Glide]\r\nMirror Frequency=2\r\n";
// Three mirror frequencies are in play, 2 in the file first loaded, 9 here and 4 typed into the
// window, so whatever is on disk at the end tells who wrote it. The extra comment line would also
// be missed if the file were rewritten.
const char OtherProgramsFile[] = "[Glide]\r\nMirror Frequency=9\r\n; written by another program\r\n";

struct QuestionWay {
    const char* name;
    bool asOnWindowsXp;  // in the program's own dialog, not a task dialog
};

class SetupQuestionLanguage : public testing::TestWithParam<QuestionWay> {};

// Every word of the question is the program's language, Cancel too, which a
// task dialog would otherwise label in Windows' language.
TEST_P(SetupQuestionLanguage, AsksAboutAnotherProgramsFileInThePlayersLanguage) {
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni(GermansFile);
    // Set before the start because a new process inherits its parent's environment as it is at
    // that moment. A null value removes the variable, so the task dialog case does not pick up a
    // setting left from outside.
    SetEnvironmentVariableA("GLIDE2X_ASSUME_WINDOWS_XP", GetParam().asOnWindowsXp ? "1" : nullptr);
    SetupWindow window;
    openSetupWindowWith(window, "/lang:de \"" + folder + "\"");
    // Removed before the first ASSERT, so a failed start cannot leave it behind for the programs
    // that later tests run.
    SetEnvironmentVariableA("GLIDE2X_ASSUME_WINDOWS_XP", nullptr);
    ASSERT_NE(window.dialog, nullptr);
    // Must come after the window has loaded the first file: the question is only asked when the
    // file differs from what the window read.
    writeGlideIni(OtherProgramsFile);
    typeInto(window.control(IDC_MIRROR), "4");

    // The save puts up a modal question. A click that waited for its handler to finish would not
    // return until the question was answered, and the answer is given further down.
    clickButtonLater(window.control(IDOK));
    const ShownBox box = waitForMessageBox(window.program.processId, window.dialog, WindowBound);
    ASSERT_NE(box.window, nullptr) << "no question";
    // Only the program's own dialog has this control, so its presence or absence proves that the
    // case ran the way it was meant to.
    EXPECT_EQ(GetDlgItem(box.window, IDC_QUESTION_TEXT) != nullptr, GetParam().asOnWindowsXp);
    EXPECT_EQ(box.caption, textIn(L"de", IDS_SETUP_CAPTION));
    // The question is made of several texts, so each is looked for inside the whole rather than
    // compared with it.
    EXPECT_TRUE(contains(box.text, textIn(L"de", IDS_SETUP_CHANGED_BY_ANOTHER_PROGRAM))) << box.text;
    EXPECT_TRUE(contains(box.text, textIn(L"de", IDS_SETUP_RELOAD_OR_SAVE_OVER))) << box.text;
    const struct {
        int id;
        UINT label;
    } buttons[] = {{IDC_RELOAD, IDS_SETUP_RELOAD}, {IDC_SAVE_OVER, IDS_SETUP_SAVE_OVER}, {IDCANCEL, IDS_SETUP_CANCEL}};
    for (const auto& button : buttons) {
        // The button has to exist before its label is read below.
        ASSERT_TRUE(box.hasButton(button.id)) << button.id;
        EXPECT_EQ(windowText(GetDlgItem(box.window, button.id)), textIn(L"de", button.label));
    }
    answerMessageBox(box, IDCANCEL);
    EXPECT_EQ(readWholeFile(SettingsFile), OtherProgramsFile) << "cancel leaves the other program's file";
    expectNoMessageBox(window);
}

INSTANTIATE_TEST_SUITE_P(Ways, SetupQuestionLanguage,
                         testing::Values(QuestionWay{"TaskDialog", false}, QuestionWay{"OwnDialogOnWindowsXp", true}),
                         [](const testing::TestParamInfo<QuestionWay>& info) { return std::string(info.param.name); });

// A save that fails says why, and that the file stayed as it was, in the
// player's language.
TEST(SetupFaultLanguage, SaysWhyTheSaveFailedInThePlayersLanguage) {
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni(GermansFile);
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindowWith(window, "/lang:pl \"" + folder + "\""));
    // A value other than the 2 in the file, so there is something to save.
    typeInto(window.control(IDC_MIRROR), "7");
    // A share mode of 0 refuses every other open of the file while this handle lives, which is
    // what makes the save fail.
    HANDLE held = CreateFileA(SettingsFile, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    clickButtonLater(window.control(IDOK));
    const ShownBox box = waitForMessageBox(window.program.processId, window.dialog, WindowBound);
    // Released only once the box is up, when the save has already failed, and before the next
    // ASSERT could leave the test with the handle still open. The file is read again at the end,
    // which the handle would prevent.
    CloseHandle(held);
    ASSERT_NE(box.window, nullptr) << "no message box";
    EXPECT_EQ(box.caption, textIn(L"pl", IDS_SETUP_CAPTION));
    // The whole text is compared: the reason, a blank line, then the assurance that the file was
    // left alone.
    EXPECT_EQ(box.text, textIn(L"pl", IDS_SETUP_FAULT_HELD_OPEN) + "\n\n" + textIn(L"pl", IDS_SETUP_LEFT_AS_IT_WAS));
    answerMessageBox(box, IDOK);
    EXPECT_EQ(readWholeFile(SettingsFile), GermansFile);
}

}  // namespace
