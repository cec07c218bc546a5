// glide2x-setup.exe as a player uses it: started on a game's folder, its
// window found among the windows of its process, each setting changed
// through its control, saved, and the file then read by the library's own
// reader. The window runs on the tests' virtual display.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "settings_and_log/settings.h"
#include "setup/resource.h"
#include "strings/utf.h"
#include "tests/support/checker_run.h"
#include "tests/support/setup_window.h"
#include "tests/support/test_environment.h"
#include "tests/support/window_driver.h"

namespace {

// Drives glide2x-setup.exe through its own window and compares three things: what the controls
// show, what Glide.ini holds, and what the library reads from that file. The usual path is to
// enter a fresh folder, write a Glide.ini, open the window on the folder, work a control, save,
// then read the file back by its bare name, so the folder must be current before anything is
// written. A click that may bring a message box or end the program goes through clickButtonLater,
// and the test then waits for the box or the exit. Tables of cases feed the parameterised tests.
// The current directory, heldFile, wrapperSettings and one environment variable are shared by the
// whole test process, so tests that change them must leave them fit for the next.
const DWORD Bound = WindowBound;
// The status expected while the controls still match the file as it was read, after opening and
// after a reload. Once a save has gone through in the same window, matching the file is reported
// as SavedStatus instead, so the two are not interchangeable.
const char NoChangesStatus[] = "";

// ---- Opening ----

TEST(SetupWindow, WithoutAFileShowsTheFolderTheDefaultsAndTheFindings) {
    const std::string folder = enterFreshGameFolder();
    // Listed before the window opens, because a game folder already holds files of its own. The
    // same list is taken again after the window has closed, so anything the window or its log
    // check left behind shows as a difference.
    const std::vector<std::string> gameFiles = filesBesideGlideIni();
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));

    EXPECT_TRUE(contains(windowText(window.dialog), "Glide2x")) << windowText(window.dialog);
    EXPECT_EQ(window.text(IDC_FOLDER), folder);
    EXPECT_TRUE(window.overrideTicked());
    // This is the control's raw text: the ampersand marks the access key and is not drawn as a
    // character, but it is part of what the control returns.
    EXPECT_EQ(window.text(IDC_OVERRIDE),
              "&One window at the resolution below; closing the game's window only clears the screen");
    // The resolution the library takes when no file names one, code 12 in Glide.ini. The literals
    // here pin the defaults themselves; the comparison with the library's reading further down
    // catches a default changed on one side only.
    EXPECT_EQ(window.text(IDC_RESOLUTION), "1024 x 768");
    EXPECT_TRUE(window.enabled(IDC_RESOLUTION));
    EXPECT_EQ(window.text(IDC_MIRROR), "1");
    EXPECT_TRUE(contains(window.text(IDC_MIRROR_HELP), "1: all of them. 3: one in three"))
        << window.text(IDC_MIRROR_HELP);
    EXPECT_TRUE(contains(window.text(IDC_NOTES), "There is no Glide.ini in this folder yet")) << window.text(IDC_NOTES);
    EXPECT_EQ(window.text(IDC_STATUS), NoChangesStatus);
    expectWindowShowsLibraryReading(window, folder);

    // The checker's findings: the runtime, the log and the verdict.
    EXPECT_EQ(window.text(IDC_VERDICT), "The game will start with Glide2x.dll.");
    const std::string findings = window.details();
    EXPECT_TRUE(hasLine(findings, "Glide2x.dll would attach: yes")) << findings;
    EXPECT_TRUE(hasLine(findings, "The Glide runtime, Glide2x.dll in the system folder:")) << findings;
    // The two leading spaces belong to the expected line: findings about the runtime or the log
    // are indented under their heading, so dropping the spaces makes the match fail.
    EXPECT_TRUE(hasLine(findings, "  It has all 132 Glide entry points the library looks for.")) << findings;
    EXPECT_TRUE(hasLine(findings, "  Glide2xLog.txt: not there yet; it can be created (this check left none behind)"))
        << findings;

    // Opening and closing an unchanged window writes nothing and asks nothing.
    clickButtonLater(window.control(IDCANCEL));
    // Starts at a value the program is not expected to return, so an exit code that was never
    // filled in cannot pass for the 0 checked below.
    DWORD exitCode = 99;
    EXPECT_TRUE(waitForExit(window.program, Bound, &exitCode)) << "the window did not close";
    EXPECT_EQ(exitCode, 0u);
    EXPECT_FALSE(fileExists(SettingsFile));
    EXPECT_EQ(filesBesideGlideIni(), gameFiles);
}

// A runtime in Glide2x-runtime\ of the game's folder: the window names it as
// the one the game uses, and a copy of this library there as no runtime.
struct BesideWindowCase {
    // Becomes the last part of the test's name, for which GoogleTest accepts only letters, digits
    // and underscores and which must be unique within the suite. The same holds for the name field
    // of the other case tables here.
    const char* name;
    const char* besideFile;  // the build's file copied to Glide2x-runtime\Glide2x.dll
    const char* verdict;
    // A whole line of the findings, with its indent. For a runtime it is the line identifying the
    // product; for a copy of this library it is the line saying why the game would not start.
    const char* findingsLine;
};

// Parameterised over the file that is put where the game folder's own runtime belongs. Both cases
// end up under the same name, Glide2x.dll, so the program has to tell them apart by something
// other than the name.
class SetupWindowRuntimeBeside : public testing::TestWithParam<BesideWindowCase> {};

// The folder is filled before the window opens, since the verdict is read right after opening
// without a save to refresh it. The lines naming the runtime folder and setting the system folder
// aside are expected in both cases, even when the file found there is no runtime: its presence
// alone decides where the library looks.
TEST_P(SetupWindowRuntimeBeside, NamesTheRuntimeTheGameWouldUse) {
    const BesideWindowCase& c = GetParam();
    const std::string folder = enterFreshGameFolder();
    ASSERT_TRUE(CreateDirectoryA("Glide2x-runtime", nullptr));
    // The source needs its full path because the current directory is now the test's folder, which
    // is also where the relative target lands. FALSE lets the copy overwrite a file already there.
    ASSERT_TRUE(CopyFileA((buildDirectory() + "\\" + c.besideFile).c_str(), "Glide2x-runtime\\Glide2x.dll", FALSE));
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));

    EXPECT_EQ(window.text(IDC_VERDICT), c.verdict);
    const std::string findings = window.details();
    EXPECT_TRUE(hasLine(findings, "The Glide runtime, Glide2x.dll in Glide2x-runtime\\ of this folder:")) << findings;
    EXPECT_TRUE(hasLine(findings, "  Runtime folder: " + folder + "\\Glide2x-runtime")) << findings;
    EXPECT_TRUE(hasLine(findings, "  The Glide2x.dll in the system folder is not used while this one is here."))
        << findings;
    EXPECT_TRUE(hasLine(findings, c.findingsLine)) << findings;
    clickButtonLater(window.control(IDCANCEL));
    DWORD exitCode = 99;
    EXPECT_TRUE(waitForExit(window.program, Bound, &exitCode)) << "the window did not close";
    EXPECT_EQ(exitCode, 0u);
}

// The second case copies the library under test into the runtime folder. Its findings line is one
// single line, however long, because hasLine looks for it whole; the pieces here are joined by the
// compiler without any break.
INSTANTIATE_TEST_SUITE_P(
    Files, SetupWindowRuntimeBeside,
    testing::Values(BesideWindowCase{"ARuntime", "standin\\modern\\Glide2x.dll",
                                     "The game will start with Glide2x.dll.",
                                     "  Runtime: Nightjar Glide Bridge 1.4.2 (Nightjar Graphics Labs)"},
                    BesideWindowCase{"ThisLibrary", "Glide2x.dll", "The game would not start: see why below.",
                                     "Glide2x.dll would attach: no: the game would show \"Unable to load old DLL\", "
                                     "because Glide2x-runtime\\Glide2x.dll in this folder is a copy of this library, "
                                     "not a Glide runtime, and while it is there the library does not look for a "
                                     "runtime in the system folder; put a Glide runtime's own Glide2x.dll into "
                                     "Glide2x-runtime\\ instead, or remove the Glide2x-runtime folder to use the "
                                     "system folder's runtime."}),
    [](const testing::TestParamInfo<BesideWindowCase>& info) { return std::string(info.param.name); });

// One Glide.ini and what the window must make of it. The expected values are what the library
// would use, not what the file says: Resolution=99 is expected to show as 1024 x 768, with a note
// that explains the difference.
struct OpeningCase {
    const char* name;
    const char* ini;
    // Serves two checks: whether the box is ticked, and whether the resolution list is enabled,
    // since the list follows the tick.
    bool overrideTicked;
    // Expected even while the list is greyed: with Varn Override=0 and Resolution=13 the list
    // still shows 1280 x 1024, so the player's choice is not lost when the override is off.
    const char* resolution;
    const char* mirrorFrequency;
    const char* note;  // a line the notes must hold; null: no notes at all
};

class SetupWindowOpening : public testing::TestWithParam<OpeningCase> {};

// Opens the window on the case's file, changes nothing, and checks every control the case
// describes. The final comparison is byte for byte, so a window that tidied up the file merely by
// opening it would fail.
TEST_P(SetupWindowOpening, ShowsWhatTheLibraryMakesOfTheFile) {
    const OpeningCase& c = GetParam();
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni(c.ini);
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));

    EXPECT_EQ(window.overrideTicked(), c.overrideTicked);
    EXPECT_EQ(window.enabled(IDC_RESOLUTION), c.overrideTicked) << "greyed exactly while the override is off";
    EXPECT_EQ(window.text(IDC_RESOLUTION), c.resolution);
    EXPECT_EQ(window.text(IDC_MIRROR), c.mirrorFrequency);
    const std::string notes = window.text(IDC_NOTES);
    // A null note is a strict demand: the notes must be empty, so an unexpected remark about an
    // accepted file fails. With a note given, only that one line is required and further lines are
    // tolerated.
    if (c.note == nullptr) {
        EXPECT_EQ(notes, "");
    } else {
        EXPECT_TRUE(hasLine(notes, c.note)) << notes;
    }
    EXPECT_EQ(window.text(IDC_STATUS), NoChangesStatus) << "nothing was changed yet";
    expectWindowShowsLibraryReading(window, folder);
    EXPECT_EQ(readWholeFile(SettingsFile), c.ini) << "opening must not write";
}

// Some rows trace a rule of reading. Mirror Frequency=-1 is shown as 4294967295, the same 32 bits
// taken as unsigned. Varn Override=2 counts as off because only 1 turns it on. Under [Video]
// neither Varn Override=0 nor Resolution=8 counts, so the box is ticked at 1024 x 768.
// VarnOverride=0, without its space, is no setting either, and the override stays on.
INSTANTIATE_TEST_SUITE_P(
    Files, SetupWindowOpening,
    testing::Values(
        OpeningCase{"AllAccepted", "[Glide]\r\nVarn Override=1\r\nResolution=8\r\nMirror Frequency=3\r\n", true,
                    "800 x 600", "3", nullptr},
        OpeningCase{"ResolutionNotAccepted", "[Glide]\r\nResolution=99\r\n", true, "1024 x 768", "1",
                    "Resolution=99 is not accepted; the library uses 1024 x 768."},
        OpeningCase{"OverrideOff", "[Glide]\r\nVarn Override=0\r\nResolution=13\r\n", false, "1280 x 1024", "1",
                    nullptr},
        OpeningCase{"OverrideOtherThanOne", "[Glide]\r\nVarn Override=2\r\nResolution=8\r\n", false, "800 x 600", "1",
                    "Varn Override=2: only 1 turns it on, so the library takes it as off."},
        OpeningCase{"OverrideOffResolutionNotAccepted", "[Glide]\r\nVarn Override=0\r\nResolution=10\r\n", false,
                    "1024 x 768", "1", "Resolution=10 is not accepted; the library uses 1024 x 768."},
        OpeningCase{"TextAfterTheNumber", "[Glide]\r\nResolution= 7 px\r\n", true, "640 x 480", "1",
                    "Resolution=\"7 px\" is read as 7; the library uses 640 x 480."},
        OpeningCase{"MirrorFrequencyZero", "[Glide]\r\nMirror Frequency=0\r\n", true, "1024 x 768", "0", nullptr},
        OpeningCase{"MirrorFrequencyNegative", "[Glide]\r\nMirror Frequency=-1\r\n", true, "1024 x 768", "4294967295",
                    "Mirror Frequency=-1 counts as 4294967295: practically no partial read-back passes."},
        OpeningCase{"NoGlideHeading", "[Video]\r\nVarn Override=0\r\nResolution=8\r\n", true, "1024 x 768", "1",
                    "Glide.ini has no [Glide] heading: the library uses every default."},
        OpeningCase{"MisspeltKey", "[Glide]\r\nVarnOverride=0\r\n", true, "1024 x 768", "1",
                    "Glide.ini has \"VarnOverride\" under [Glide], which is not a setting (check its spelling)."}),
    [](const testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.name); });

// No setup window is expected here, so the program is started directly instead of through
// openSetupWindow, and null is passed where other tests pass the dialog the box belongs to.
TEST(SetupWindow, TellsWhenTheFolderGivenDoesNotExist) {
    const std::string folder = enterFreshCurrentDirectory() + "\\no such folder";
    StartedProgram program;
    // The folder's name contains spaces, so it has to be quoted to reach the program as one
    // argument.
    startBuildProgram(program, "glide2x-setup.exe", "\"" + folder + "\"");
    const ShownBox box = waitForMessageBox(program.processId, nullptr, Bound);
    ASSERT_NE(box.window, nullptr) << "no message box";
    EXPECT_EQ(box.text, "There is no folder " + folder + ".");
    EXPECT_TRUE(contains(box.caption, "Glide2x")) << box.caption;
    answerMessageBox(box, IDOK);
    // Starts at 0 because this run must end with 2; a code that was never filled in would then
    // fail the check. The separate value tells a folder that does not exist from a window that was
    // closed normally, which returns 0.
    DWORD exitCode = 0;
    EXPECT_TRUE(waitForExit(program, Bound, &exitCode));
    EXPECT_EQ(exitCode, 2u);
}

// ---- Saving ----

TEST(SetupWindow, SavesEachSettingChangedThroughItsControls) {
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni(PlayersFile);
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));

    // Resolution, with the arrow keys; Mirror Frequency, typed.
    ASSERT_NO_FATAL_FAILURE(chooseResolution(window, "800 x 600"));
    // The status must turn as soon as one control differs from the file, before anything is saved.
    EXPECT_EQ(window.text(IDC_STATUS), UnsavedStatus);
    typeInto(window.control(IDC_MIRROR), "5");
    EXPECT_EQ(window.text(IDC_MIRROR), "5");
    // IDOK is the Save button. It does not close the window, which goes on being used below for
    // two more rounds of changes.
    clickButton(window.control(IDOK));
    EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
    expectNoMessageBox(window);

    std::string file = readWholeFile(SettingsFile);
    EXPECT_TRUE(hasLine(file, "Varn Override=1")) << file;
    EXPECT_TRUE(hasLine(file, "Resolution=8")) << file;
    EXPECT_TRUE(hasLine(file, "Mirror Frequency=5")) << file;
    expectPlayersOtherLinesKept(file);
    // Given as a full path: the Windows profile functions look for a bare file name in the Windows
    // folder, not in the current one.
    WrapperSettings read = libraryReading(folder + "\\" + SettingsFile);
    EXPECT_EQ(read.overrideEnabled, 1);
    // Code 8 is 800 x 600 in the file's numbering. The code and the width are checked apart, so
    // the mapping from one to the other is covered as well.
    EXPECT_EQ(read.resolutionCode, 8);
    EXPECT_EQ(read.screenWidth, 800);
    EXPECT_EQ(read.mirrorFrequency, 5);
    expectWindowShowsLibraryReading(window, folder);
    // This folder was made without the game's files, so once a save is done nothing but Glide.ini
    // may be in it. The check is repeated after failed saves, where a half-finished new file would
    // be the likely remnant.
    EXPECT_TRUE(filesBesideGlideIni().empty()) << "the new file was left behind";

    // The override, clicked off: the list greys and keeps its value.
    clickButton(window.control(IDC_OVERRIDE));
    EXPECT_FALSE(window.overrideTicked());
    EXPECT_FALSE(window.enabled(IDC_RESOLUTION));
    EXPECT_EQ(window.text(IDC_STATUS), UnsavedStatus);
    clickButton(window.control(IDOK));
    EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
    expectNoMessageBox(window);

    file = readWholeFile(SettingsFile);
    EXPECT_TRUE(hasLine(file, "Varn Override=0")) << file;
    // The override is off now, yet the resolution line must still be written with its value.
    // Otherwise turning the override on again later would fall back to the default instead of 800
    // x 600.
    EXPECT_TRUE(hasLine(file, "Resolution=8")) << file;
    EXPECT_TRUE(hasLine(file, "Mirror Frequency=5")) << file;
    expectPlayersOtherLinesKept(file);
    read = libraryReading(folder + "\\" + SettingsFile);
    EXPECT_EQ(read.overrideEnabled, 0);
    EXPECT_EQ(read.mirrorFrequency, 5);
    EXPECT_FALSE(window.overrideTicked());
    EXPECT_FALSE(window.enabled(IDC_RESOLUTION));
    EXPECT_EQ(window.text(IDC_RESOLUTION), "800 x 600");
    expectWindowShowsLibraryReading(window, folder);

    // Ticked on again: the list comes back.
    clickButton(window.control(IDC_OVERRIDE));
    EXPECT_TRUE(window.enabled(IDC_RESOLUTION));
    EXPECT_EQ(window.text(IDC_STATUS), UnsavedStatus);
    // The second click brings the box back to unticked, which is what the file holds. The status
    // must return to saved, so it has to follow from comparing the present values with the saved
    // ones, not from remembering that something was touched.
    clickButton(window.control(IDC_OVERRIDE));
    EXPECT_EQ(window.text(IDC_STATUS), SavedStatus) << "back to what was saved";
}

// The text with one key line's value replaced; the line must be there.
std::string withKeyLine(std::string text, const std::string& from, const std::string& to) {
    // The line breaks on both sides make this match whole lines only: looking for "Mirror
    // Frequency=1" will not hit "Mirror Frequency=10". They also mean that the line cannot be the
    // very first of the text, nor a last one without its line break.
    const size_t at = text.find("\r\n" + from + "\r\n");
    EXPECT_NE(at, std::string::npos) << from << " is not in the sample";
    // The match starts at the line break, so 2 skips it and only the key line is replaced:
    // "Resolution=12" becomes "Resolution=7" with both breaks kept. If the line is missing, the
    // failure has been recorded and the text goes back unchanged.
    if (at != std::string::npos) text.replace(at + 2, from.size(), to);
    return text;
}

// Saving into a folder without a Glide.ini must produce the build's commented sample, not a bare
// list of keys. Three controls are changed first, and the test applies the same three changes to
// the sample by text replacement and compares the results byte for byte.
TEST(SetupWindow, WritesTheBuildsSampleWithTheChosenValuesWhereThereIsNoFile) {
    const std::string folder = enterFreshCurrentDirectory();
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));

    ASSERT_NO_FATAL_FAILURE(chooseResolution(window, "640 x 480"));
    typeInto(window.control(IDC_MIRROR), "0");
    typeInto(brightnessField(window), "170");
    clickButton(window.control(IDOK));
    EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
    expectNoMessageBox(window);

    // The sample as the release ships it, Windows line endings and all,
    // with only the three values changed, under Wine as under Windows.
    const std::string sample = readWholeFile(buildDirectory() + "\\setup\\sample_settings.ini");
    // Stops the test if the sample is missing or nearly empty; otherwise each replacement and
    // comparison that follows would fail for a reason that has nothing to do with the window.
    ASSERT_GT(sample.size(), 200u) << "the build's sample Glide.ini is missing";
    // Applied from the inside out, each call working on the text the last one returned. Each key
    // line sits in the sample with its default, so a default changed there has to be changed here
    // too, or withKeyLine reports the line as not found.
    const std::string expected = withKeyLine(withKeyLine(withKeyLine(sample, "Resolution=12", "Resolution=7"),
                                                         "Mirror Frequency=1", "Mirror Frequency=0"),
                                             "Brightness=0", "Brightness=170");
    EXPECT_EQ(readWholeFile(SettingsFile), expected);
    const WrapperSettings read = libraryReading(folder + "\\" + SettingsFile);
    EXPECT_EQ(read.overrideEnabled, 1);
    EXPECT_EQ(read.resolutionCode, 7);
    EXPECT_EQ(read.mirrorFrequency, 0);
    EXPECT_EQ(read.frameRateLimit, 0);
    EXPECT_EQ(read.brightnessPercent, 170);
    // Before the save the notes tell that there is no Glide.ini in the folder. They must be gone
    // now, which shows that the window read its state anew from the file it has just written.
    EXPECT_EQ(window.text(IDC_NOTES), "") << "the window now shows the file it wrote";
    expectWindowShowsLibraryReading(window, folder);
    EXPECT_TRUE(filesBesideGlideIni().empty());
}

// A UTF-16 file, which the profile reader reads: the window shows it and
// saves into it in UTF-16, with nothing else changed.
std::string utf16LittleEndian(const std::string& ascii) {
    // The byte order mark FF FE, which tells a reader that UTF-16 with the low byte first follows.
    std::string bytes = "\xFF\xFE";
    // An ASCII character in UTF-16 is its own byte followed by a zero byte: "A" becomes 41 00.
    // This holds for ASCII only, so texts passed here must not contain other characters. The
    // braces matter: with parentheses the string constructor would take the first character as a
    // repeat count.
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

TEST(SetupWindow, SavesIntoAUtf16FileInItsOwnEncoding) {
    const std::string folder = enterFreshCurrentDirectory();
    // The spaces around the equals sign, the leading comment and the blank last line are there to
    // be preserved. In the expected text below only the 8 has become 13.
    const std::string text = "; mine\r\n[Glide]\r\nVarn Override=1\r\nResolution = 8\r\nMirror Frequency=3\r\n\r\n";
    writeGlideIni(utf16LittleEndian(text));
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    EXPECT_EQ(window.text(IDC_RESOLUTION), "800 x 600");
    EXPECT_EQ(window.text(IDC_MIRROR), "3");

    ASSERT_NO_FATAL_FAILURE(chooseResolution(window, "1280 x 1024"));
    clickButton(window.control(IDOK));
    EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
    expectNoMessageBox(window);
    EXPECT_EQ(readWholeFile(SettingsFile),
              utf16LittleEndian(
                  "; mine\r\n[Glide]\r\nVarn Override=1\r\nResolution = 13\r\nMirror Frequency=3\r\n\r\n"));
    EXPECT_EQ(libraryReading(folder + "\\" + SettingsFile).resolutionCode, 13);
    expectWindowShowsLibraryReading(window, folder);
}

// The check of the folder belongs to opening and to saving. This test makes the first result out
// of date by putting a folder where the log file should go, then saves and expects the second
// result to show it.
TEST(SetupWindow, RefreshesTheFindingsAfterASave) {
    const std::string folder = enterFreshGameFolder();
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    ASSERT_EQ(window.text(IDC_VERDICT), "The game will start with Glide2x.dll.");

    // Something in the folder changes while the window is open.
    ASSERT_TRUE(CreateDirectoryA("Glide2xLog.txt", nullptr));
    // Nothing was changed in the window, and the save is still expected to go through and be
    // reported. It serves as the trigger for looking at the folder again.
    clickButton(window.control(IDOK));
    EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);

    EXPECT_EQ(window.text(IDC_VERDICT), "The game would not start: see why below.");
    const std::string findings = window.details();
    EXPECT_TRUE(hasLine(findings, "  Glide2xLog.txt: cannot be created: there is a folder of that name here"))
        << findings;
    // Looks for the start of the message only, and leaves open whatever reason follows it on the
    // same line.
    EXPECT_TRUE(contains(findings,
                         "Glide2x.dll would attach: no: the game would show \"Unable to open logging "
                         "output file\""))
        << findings;
}

// ---- The details box ----

// A line of the findings longer than the box goes on as the checker's does,
// indented deeper, under its text: the box breaks none of its lines itself,
// and the command that clears the log's marks stays whole on one line. In
// every language, with the checker's own lines to compare.
class SetupWindowDetails : public testing::TestWithParam<const char*> {
protected:
    // The test marks the log read-only, and Windows refuses to delete a file so marked. GoogleTest
    // calls TearDown even when an ASSERT has ended the test early, so the mark does not stay
    // behind and block a later clearing of the folder.
    void TearDown() override { SetFileAttributesA("Glide2xLog.txt", FILE_ATTRIBUTE_NORMAL); }
};

// Takes the checker program's output as the standard for the box. Both are run on the same folder
// in the same state and language, and compared in two forms: the raw lines of the box, to judge
// where they break, and the rejoined lines, to judge what they say.
TEST_P(SetupWindowDetails, WrapLikeTheCheckerAndKeepTheCommandWhole) {
    const std::string language = GetParam();
    const std::string folder = enterFreshGameFolder();
    writeTextFile("Glide2xLog.txt", "Glide remapped\r\nGlide unmapped\r\n");
    // A read-only log is the fault that makes the findings offer the attrib command. It must be
    // set before either program runs, or their findings would differ.
    ASSERT_TRUE(SetFileAttributesA("Glide2xLog.txt", FILE_ATTRIBUTE_READONLY));
    const ProgramRun checked = runBuildProgram("glide2x-check.exe", "/lang:" + language);
    ASSERT_FALSE(checked.hung);
    // Undoes the checker's own wrapping. Without this, a sentence broken at different columns by
    // the two programs would never compare equal.
    const std::vector<std::string> checkerLines = joinedWrappedLines(checked.lines);

    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindowWith(window, "\"" + folder + "\" /lang:" + language));
    // The raw lines as the box holds them, continuation lines included. The list after it holds
    // the findings with their continuations joined again.
    const std::vector<std::string> shown = linesOf(window.text(IDC_FINDINGS));
    const std::vector<std::string> details = linesOf(window.details());
    // An ASSERT, since the second line is indexed further down and the test must stop if there is
    // none.
    ASSERT_GE(shown.size(), 2u);
    // EM_GETLINECOUNT counts the lines as displayed, including breaks a multi-line edit control
    // adds when a line is too wide. Equal counts therefore mean that the breaks come from the text
    // alone.
    EXPECT_EQ(static_cast<size_t>(sendMessageBounded(window.control(IDC_FINDINGS), EM_GETLINECOUNT, 0, 0)),
              shown.size())
        << "the box broke a line itself, at its left edge:\n"
        << window.text(IDC_FINDINGS);
    // The verdict, the longest line, goes on under its text.
    EXPECT_TRUE(startsWith(shown[1], "    ") && shown[1][4] != ' ') << window.text(IDC_FINDINGS);
    // The box starts with the verdict, while the checker ends with it. In English it is the
    // checker's last line; in the other languages one more line comes after it, so it is looked
    // for one line earlier.
    EXPECT_EQ(details.front(), checkerLines[checkerLines.size() - (language == "en" ? 1 : 2)]);

    const std::string command = "attrib -r -h -s Glide2xLog.txt";
    size_t commands = 0;
    for (const std::string& line : shown) {
        // The spaces added at both ends let the word match at the start or end of a line too. A
        // command broken right after "attrib" is thus still noticed here, and then fails the check
        // for the whole command.
        if (!contains(" " + line + " ", " attrib ")) continue;
        EXPECT_TRUE(contains(line, command)) << line << "\n" << window.text(IDC_FINDINGS);
        ++commands;
    }
    EXPECT_EQ(commands, 2u) << window.text(IDC_FINDINGS);  // in the verdict and under the log
    // The comparison goes one way and ignores order: each line of the box must be one of the
    // checker's, while lines that only the checker prints are allowed.
    for (const std::string& line : details) {
        if (line.empty()) continue;
        EXPECT_NE(std::find(checkerLines.begin(), checkerLines.end(), line), checkerLines.end())
            << "not the checker's: " << line << "\n"
            << checked.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupWindowDetails,
                         testing::Values("en", "de", "fr", "es", "it", "pl", "ru", "hu", "pt-BR"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names may not contain a hyphen, so "pt-BR" becomes "ptBR". The
                             // other codes pass through as they are.
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// ---- Faults: the box, and the file as it was ----

HANDLE heldFile = INVALID_HANDLE_VALUE;

// Opens Glide.ini in the test's own process, which to the setup program is another program holding
// the file. The handle stays open in heldFile until TearDown closes it. ASSERT returns from this
// function only, so the caller wraps the call in ASSERT_NO_FATAL_FAILURE to stop as well.
void holdFile(DWORD access, DWORD sharing) {
    heldFile = CreateFileA(SettingsFile, access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(heldFile, INVALID_HANDLE_VALUE);
}
// Others may still open the file for reading, but opening it for writing or replacing it is
// refused while this handle is open.
void heldForReadingSharingReading() { holdFile(GENERIC_READ, FILE_SHARE_READ); }
// The handle has write access, so another program can open the file even for reading only if it
// agrees, in its own sharing mode, to someone else writing.
void heldForWritingSharingReading() { holdFile(GENERIC_WRITE, FILE_SHARE_READ); }
// With no sharing at all, each further attempt to open the file for reading or writing fails until
// the handle is closed.
void heldWithoutSharing() { holdFile(GENERIC_READ, 0); }
void markedReadOnly() { ASSERT_TRUE(SetFileAttributesA(SettingsFile, FILE_ATTRIBUTE_READONLY)); }
// The file has to go first, since a file and a folder cannot have the same name in one place.
void replacedByAFolder() {
    ASSERT_TRUE(DeleteFileA(SettingsFile));
    ASSERT_TRUE(CreateDirectoryA(SettingsFile, nullptr));
}

struct FaultCase {
    const char* name;
    // Brings the fault about. It runs after the window has opened and read the file, so the fault
    // meets the save and not the opening.
    void (*prepare)();
    // Only the beginning of the box's text. The advice after it is checked loosely in the test,
    // which looks for the word that introduces the next step.
    const char* boxStart;
};

class SetupWindowFault : public testing::TestWithParam<FaultCase> {
protected:
    // Undoes whatever the case has set up: an open handle or the read-only mark. heldFile is reset
    // because it outlives the test; left as it was, the next TearDown would close the same handle
    // value a second time.
    void TearDown() override {
        if (heldFile != INVALID_HANDLE_VALUE) CloseHandle(heldFile);
        heldFile = INVALID_HANDLE_VALUE;
        SetFileAttributesA(SettingsFile, FILE_ATTRIBUTE_NORMAL);
    }
};

// The change is typed first, then the fault is set up, then Save is clicked. Afterwards the file,
// its attributes and the folder must be as the fault left them, and the window must still hold the
// unsaved change so the player can try again.
TEST_P(SetupWindowFault, SaysWhyTheSaveFailedAndLeavesTheFileAsItWas) {
    const FaultCase& c = GetParam();
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni(PlayersFile);
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    typeInto(window.control(IDC_MIRROR), "7");
    ASSERT_NO_FATAL_FAILURE(c.prepare());
    // Taken after the fault is in place, because some faults change the state themselves: one sets
    // the read-only attribute, another puts a folder in the file's place.
    const std::string before = readWholeFile(SettingsFile);
    const DWORD attributesBefore = GetFileAttributesA(SettingsFile);

    clickButtonLater(window.control(IDOK));
    const ShownBox box = waitForMessageBox(window.program.processId, window.dialog, Bound);
    ASSERT_NE(box.window, nullptr) << "no message box";
    EXPECT_TRUE(startsWith(box.text, c.boxStart)) << box.text;
    EXPECT_TRUE(contains(box.text, "then ")) << "the box says what to do: " << box.text;
    EXPECT_TRUE(contains(box.caption, "Glide2x")) << box.caption;
    answerMessageBox(box, IDOK);

    EXPECT_EQ(readWholeFile(SettingsFile), before) << "the file must stay byte for byte as it was";
    EXPECT_EQ(GetFileAttributesA(SettingsFile), attributesBefore);
    EXPECT_TRUE(filesBesideGlideIni().empty()) << "the new file was left behind";
    EXPECT_EQ(waitForStatus(window, UnsavedStatus), UnsavedStatus) << "a save that failed is not reported";
    EXPECT_EQ(window.text(IDC_MIRROR), "7") << "the player's change is still there to save";
}

// The three ways of holding the file differ in what other programs may still do with it, but the
// player can do the same about each, so the same message is expected.
INSTANTIATE_TEST_SUITE_P(
    Faults, SetupWindowFault,
    testing::Values(FaultCase{"HeldForReadingByAnotherProgram", heldForReadingSharingReading,
                              "Glide.ini was not saved: another program has the file open."},
                    FaultCase{"HeldForWritingByAnotherProgram", heldForWritingSharingReading,
                              "Glide.ini was not saved: another program has the file open."},
                    FaultCase{"HeldWithoutSharingByAnotherProgram", heldWithoutSharing,
                              "Glide.ini was not saved: another program has the file open."},
                    FaultCase{"ReadOnly", markedReadOnly, "Glide.ini was not saved: the file is read-only."},
                    FaultCase{"AFolderOfThatName", replacedByAFolder,
                              "Glide.ini was not saved: there is a folder named Glide.ini in the game's folder."}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// /sys, seen through Wine's drive Z:, is a folder nobody may create files in,
// not even root: it stands for a protected folder such as Program Files.
TEST(SetupWindow, TellsWhenTheFolderCannotBeWrittenTo) {
    const char folder[] = "Z:\\sys";
    // Runs only where this path exists, as under Wine with the Linux root as drive Z:. Elsewhere
    // the test is reported as skipped, not as passed.
    if (GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no " << folder << " here";
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    EXPECT_EQ(window.text(IDC_FOLDER), folder);

    clickButtonLater(window.control(IDOK));
    const ShownBox box = waitForMessageBox(window.program.processId, window.dialog, Bound);
    ASSERT_NE(box.window, nullptr) << "no message box";
    EXPECT_TRUE(
        startsWith(box.text, "Glide.ini was not saved: Windows does not let this program write in the game's folder."))
        << box.text;
    EXPECT_TRUE(contains(box.text, "Nothing was written.")) << box.text;
    EXPECT_TRUE(contains(box.text, "Run as administrator")) << box.text;
    answerMessageBox(box, IDOK);
    // The full path is needed here, unlike in other tests, because the folder under test was never
    // made the current directory.
    EXPECT_FALSE(fileExists(std::string(folder) + "\\" + SettingsFile));
    EXPECT_NE(window.text(IDC_STATUS), SavedStatus);
}

// A folder whose path is exactly `length` characters long, made current.
void enterFolderOfLength(size_t length) {
    std::string folder = enterFreshCurrentDirectory();
    // Leaves room for a backslash and at least one character, so the loop below has a name to
    // create.
    ASSERT_LT(folder.size() + 2, length);
    while (folder.size() < length) {
        const size_t room = length - folder.size() - 1;  // after the backslash
        // Short names of 40 are used while much room is left, and the last name takes all that
        // remains. Starting from 30 characters towards 249, the room is 218, 177, 136 and 95, each
        // taking 40, and then 54, which is taken whole: 194 + 1 + 54 = 249. Since a name of 40 is
        // only used when more than 60 remain, at least 20 are left for the next one and the length
        // is hit exactly.
        const size_t part = room > 60 ? 40 : room;
        folder += "\\" + std::string(part, 'd');
        // A folder that is already there is as good as a new one, so that error is accepted and
        // any other stops the test.
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) << folder;
    }
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str())) << folder;
}

// The library reads Glide.ini only in folders of at most 249 characters
// (the path with "\Glide.ini" must fit in MAX_PATH). Up to there the window
// saves what the library then reads; beyond, it says why it will not save.
class SetupWindowLongFolder : public testing::TestWithParam<size_t> {};

// One save is tried at each length. Because the outcome depends on the length, the click goes
// through clickButtonLater, which suits both branches: the quiet save and the box that has to be
// answered.
TEST_P(SetupWindowLongFolder, SavesOnlyWhereTheLibraryReadsTheFile) {
    const size_t length = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterFolderOfLength(length));
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    const std::string folder = current;
    // Read back from Windows and checked, since a path one character off would move the case to
    // the other side of the limit and test the wrong branch.
    ASSERT_EQ(folder.size(), length);
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    typeInto(window.control(IDC_MIRROR), "8");

    clickButtonLater(window.control(IDOK));
    // The last length that fits: 249 characters, 10 for "\Glide.ini" and the closing null make
    // 260, which is MAX_PATH. At 250 the sum is 261, and the save must be refused.
    if (length <= 249) {
        EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
        expectNoMessageBox(window);
        readSettings();  // the library's own reading, in this folder
        // readSettings leaves its result in the global wrapperSettings, where the game-side code
        // finds it; libraryReading, used in other tests, returns its result instead.
        EXPECT_EQ(wrapperSettings.mirrorFrequency, 8);
    } else {
        const ShownBox box = waitForMessageBox(window.program.processId, window.dialog, Bound);
        ASSERT_NE(box.window, nullptr) << "no message box";
        EXPECT_TRUE(startsWith(box.text, "Glide.ini was not saved: the library would not read it here.")) << box.text;
        EXPECT_TRUE(contains(box.text, "Move the game to a folder with a shorter path.")) << box.text;
        answerMessageBox(box, IDOK);
        EXPECT_FALSE(fileExists(SettingsFile));
        EXPECT_EQ(window.text(IDC_STATUS), UnsavedStatus);
    }
    EXPECT_TRUE(filesBesideGlideIni().empty());
}

// Covers the last accepted length and the first two refused ones, so a limit that is off by one in
// either direction fails. The names come out as Folder249Characters and so on.
INSTANTIATE_TEST_SUITE_P(Lengths, SetupWindowLongFolder, testing::Values(249, 250, 251),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return "Folder" + std::to_string(info.param) + "Characters";
                         });

struct NumberCase {
    const char* name;
    // Sent as keystrokes, so "\b" is the backspace key and not text.
    const char* typed;
    const char* shown;  // what the field holds after the typing
};

class SetupWindowMirrorFrequency : public testing::TestWithParam<NumberCase> {};

// Letters never reach the field; an empty field or a number past what the
// file can carry is refused with a box, and nothing is written.
TEST_P(SetupWindowMirrorFrequency, RefusesWhatIsNoNumberTheFileCanCarry) {
    const NumberCase& c = GetParam();
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni(PlayersFile);
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    typeInto(window.control(IDC_MIRROR), c.typed);
    EXPECT_EQ(window.text(IDC_MIRROR), c.shown);

    clickButtonLater(window.control(IDOK));
    const ShownBox box = waitForMessageBox(window.program.processId, window.dialog, Bound);
    ASSERT_NE(box.window, nullptr) << "no message box";
    EXPECT_EQ(box.text,
              "Glide.ini was not saved: Mirror Frequency needs a whole number from 0 to 4294967295 (1 lets every "
              "read-back through).");
    answerMessageBox(box, IDOK);
    EXPECT_EQ(readWholeFile(SettingsFile), PlayersFile);
}

// typeInto replaces what the field held, so a single backspace leaves it empty and is the way to
// type nothing. Letters after it are dropped and the field stays empty. 4294967296 is one more
// than the largest 32-bit number; the field lets it be typed in full and the save refuses it.
INSTANTIATE_TEST_SUITE_P(Numbers, SetupWindowMirrorFrequency,
                         testing::Values(NumberCase{"Empty", "\b", ""}, NumberCase{"OnlyLetters", "\bxy", ""},
                                         NumberCase{"PastTheLargest", "4294967296", "4294967296"}),
                         [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

// Both the letter and the minus sign are dropped, so "4x-2" leaves 42. A negative number thus
// cannot be typed, and a -1 from a file is shown as its unsigned value.
TEST(SetupWindow, TypedLettersNeverReachMirrorFrequency) {
    const std::string folder = enterFreshCurrentDirectory();
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    typeInto(window.control(IDC_MIRROR), "4x-2");
    EXPECT_EQ(window.text(IDC_MIRROR), "42");
}

// ---- Closing ----

enum class CloseBy { CloseButton, EscapeKey, TitleBar };

// A way of closing, the answer given to the question, and what must follow. The window must stay
// open only on Cancel.
struct CloseCase {
    const char* name;
    CloseBy how;
    int answer;
    bool closes;
    const char* mirrorInFile;  // the file's line afterwards
};

class SetupWindowClosing : public testing::TestWithParam<CloseCase> {};

// An unsaved change is made first, so that each way of closing must lead to the same question. The
// test then gives the case's answer and checks the two things it decides: whether the program
// ends, and whether the file is written.
TEST_P(SetupWindowClosing, AsksBeforeLosingAChange) {
    const CloseCase& c = GetParam();
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni(PlayersFile);
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    typeInto(window.control(IDC_MIRROR), "9");

    switch (c.how) {
        case CloseBy::CloseButton:
            clickButtonLater(window.control(IDCANCEL));
            break;
        case CloseBy::EscapeKey:
            // Sent to the field that is being edited. In a dialog, Escape counts as its Cancel
            // button, so this takes the keyboard's way to the same question.
            pressKeyLater(window.control(IDC_MIRROR), VK_ESCAPE);
            break;
        case CloseBy::TitleBar:
            // Posted, not sent: the question is a modal box, and a sent message would not return
            // until the box was answered, which only this test can do.
            ASSERT_TRUE(PostMessageW(window.dialog, WM_SYSCOMMAND, SC_CLOSE, 0));
            break;
    }
    const ShownBox box = waitForMessageBox(window.program.processId, window.dialog, Bound);
    ASSERT_NE(box.window, nullptr) << "no question";
    EXPECT_EQ(box.text, "Save changes to Glide.ini?");
    EXPECT_TRUE(contains(box.caption, "Glide2x")) << box.caption;
    EXPECT_TRUE(box.hasButton(IDYES) && box.hasButton(IDNO) && box.hasButton(IDCANCEL));
    answerMessageBox(box, c.answer);

    DWORD exitCode = 99;
    if (c.closes) {
        EXPECT_TRUE(waitForExit(window.program, Bound, &exitCode)) << "the window did not close";
        EXPECT_EQ(exitCode, 0u);
    } else {
        // Here the wait is meant to run out, so it takes its full time whenever the test passes; a
        // short limit is used in place of Bound.
        EXPECT_FALSE(waitForExit(window.program, 500, &exitCode)) << "the window closed";
        EXPECT_EQ(window.text(IDC_MIRROR), "9");
    }
    // Read only after the wait above. On Yes the program has ended by then, so its save is
    // complete.
    const std::string file = readWholeFile(SettingsFile);
    // On Yes the case's line is looked for and the player's other lines must be there too. On the
    // other answers the whole file is compared, which is stricter than looking for one line.
    if (c.answer == IDYES) {
        EXPECT_TRUE(hasLine(file, c.mirrorInFile)) << file;
        expectPlayersOtherLinesKept(file);
    } else {
        EXPECT_EQ(file, PlayersFile) << "nothing may be written";
    }
    EXPECT_TRUE(filesBesideGlideIni().empty());
}

// The button is tried with all three answers. Escape and the title bar are tried with No alone, to
// show that they lead to the same question.
INSTANTIATE_TEST_SUITE_P(
    Answers, SetupWindowClosing,
    testing::Values(CloseCase{"CloseButtonNo", CloseBy::CloseButton, IDNO, true, "Mirror Frequency=3"},
                    CloseCase{"CloseButtonCancel", CloseBy::CloseButton, IDCANCEL, false, "Mirror Frequency=3"},
                    CloseCase{"CloseButtonYes", CloseBy::CloseButton, IDYES, true, "Mirror Frequency=9"},
                    CloseCase{"EscapeKeyNo", CloseBy::EscapeKey, IDNO, true, "Mirror Frequency=3"},
                    CloseCase{"TitleBarNo", CloseBy::TitleBar, IDNO, true, "Mirror Frequency=3"}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST(SetupWindow, ClosingAfterSaveAsksNothing) {
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni(PlayersFile);
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    typeInto(window.control(IDC_MIRROR), "4");
    clickButton(window.control(IDOK));
    ASSERT_EQ(waitForStatus(window, SavedStatus), SavedStatus);

    // The change is already in the file, so no question may come. If one did, nobody would answer
    // it, the program would stay, and the wait below would fail.
    clickButtonLater(window.control(IDCANCEL));
    DWORD exitCode = 99;
    EXPECT_TRUE(waitForExit(window.program, Bound, &exitCode)) << "the window asked or stayed";
    EXPECT_EQ(exitCode, 0u);
}

// ---- Folder names outside the ANSI code page ----

struct FolderNameCase {
    const char* name;
    // A wide string, since these names cannot be written in a code page that lacks their letters.
    // The backslash makes two nested folders, with the special letters in the outer one.
    const wchar_t* folder;
};

class SetupWindowFolderName : public testing::TestWithParam<FolderNameCase> {};

// The window shows such a folder as it is, reads its Glide.ini and saves
// there, where the library then reads the new values.
TEST_P(SetupWindowFolderName, ShowsReadsAndSavesTheFolder) {
    const std::wstring wideFolder = enterFreshCurrentDirectory(GetParam().folder);
    // Adds the game's files, which this kind of fresh folder does not get by itself. Without them
    // there would be no basis for the verdict checked below.
    putGameFilesHere();
    // The wide path is turned into UTF-8 once and used in that form for the command line, the
    // folder shown and the library's reading. The bytes are then the same on both sides of each
    // comparison.
    const std::string folder = utf8(wideFolder);
    writeGlideIni("[Glide]\r\nVarn Override=1\r\nResolution=8\r\nMirror Frequency=3\r\n");
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));

    EXPECT_EQ(window.text(IDC_FOLDER), folder);
    EXPECT_TRUE(window.overrideTicked());
    EXPECT_EQ(window.text(IDC_RESOLUTION), "800 x 600");
    EXPECT_EQ(window.text(IDC_MIRROR), "3");
    EXPECT_EQ(window.text(IDC_NOTES), "");
    EXPECT_EQ(window.text(IDC_VERDICT), "The game will start with Glide2x.dll.");

    typeInto(window.control(IDC_MIRROR), "6");
    clickButton(window.control(IDOK));
    EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
    expectNoMessageBox(window);
    // Opened by its full wide path, so the result does not depend on the current directory or on a
    // code page.
    const std::string file = readWholeFile(wideFolder + L"\\Glide.ini");
    EXPECT_TRUE(hasLine(file, "Mirror Frequency=6")) << file;
    const WrapperSettings read = libraryReading(folder + "\\" + SettingsFile);
    EXPECT_EQ(read.resolutionCode, 8);
    EXPECT_EQ(read.mirrorFrequency, 6);
    expectWindowShowsLibraryReading(window, folder);
}

INSTANTIATE_TEST_SUITE_P(Scripts, SetupWindowFolderName,
                         testing::Values(FolderNameCase{"Cyrillic", L"Игры\\Game"},
                                         FolderNameCase{"Greek", L"Παιχνίδια\\Game"},
                                         FolderNameCase{"Chinese", L"游戏\\Game"}),
                         [](const testing::TestParamInfo<FolderNameCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- The up-down arrows of Mirror Frequency ----

enum class StepBy { UpArrow, DownArrow, UpKey, DownKey };

// A starting number, one step by mouse or key, and the number the field must show afterwards.
struct StepCase {
    const char* name;
    const char* start;
    StepBy how;
    const char* after;
};

class SetupWindowArrows : public testing::TestWithParam<StepCase> {};

// The arrows count through 0 to 4294967295, the numbers the file carries,
// and stop at both ends.
TEST_P(SetupWindowArrows, StepWithinTheNumbersTheFileCarries) {
    // The starting number comes from the file and not from typing, so the arrows must work from a
    // value the window has loaded. It is checked before the step, so a value loaded wrongly is not
    // mistaken for a wrong step.
    const StepCase& c = GetParam();
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni(std::string("[Glide]\r\nMirror Frequency=") + c.start + "\r\n");
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    ASSERT_EQ(window.text(IDC_MIRROR), c.start);

    HWND spin = window.control(IDC_MIRROR_SPIN);
    RECT arrows;
    ASSERT_TRUE(GetClientRect(spin, &arrows));
    const int x = arrows.right / 2;
    // An up-down control has its up arrow in the upper half and its down arrow in the lower. A
    // quarter and three quarters of the height hit the middle of each: at a height of 24 that is 6
    // and 18. The position is used only by the mouse cases.
    const int y = c.how == StepBy::UpArrow ? arrows.bottom / 4 : arrows.bottom * 3 / 4;
    switch (c.how) {
        case StepBy::UpArrow:
        case StepBy::DownArrow:
            // The button is released at once, because an up-down control keeps stepping while its
            // arrow is held down, and the case expects exactly one step.
            sendMessageBounded(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            sendMessageBounded(spin, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
            break;
        case StepBy::UpKey:
            // The key goes to the number field, where the player's focus is, and not to the
            // arrows; the field must step just as a click does.
            pressKey(window.control(IDC_MIRROR), VK_UP);
            break;
        case StepBy::DownKey:
            pressKey(window.control(IDC_MIRROR), VK_DOWN);
            break;
    }
    EXPECT_EQ(window.text(IDC_MIRROR), c.after);
}

// The standard up-down control has a signed 32-bit range, which ends at 2147483647, so steps
// across that number in both directions are covered. At 4294967295 one more would wrap round to 0,
// and at 0 one less would wrap to the largest; in both places the number must stay.
INSTANTIATE_TEST_SUITE_P(
    Steps, SetupWindowArrows,
    testing::Values(StepCase{"UpFromZero", "0", StepBy::UpArrow, "1"},
                    StepCase{"DownAtZero", "0", StepBy::DownArrow, "0"},
                    StepCase{"UpPastTheSignedLargest", "2147483647", StepBy::UpArrow, "2147483648"},
                    StepCase{"DownBelowTheSignedLargest", "2147483648", StepBy::DownArrow, "2147483647"},
                    StepCase{"UpFromThreeThousandMillion", "3000000000", StepBy::UpArrow, "3000000001"},
                    StepCase{"UpNearTheEnd", "4294967291", StepBy::UpArrow, "4294967292"},
                    StepCase{"UpAtTheEnd", "4294967295", StepBy::UpArrow, "4294967295"},
                    StepCase{"DownFromTheEnd", "4294967295", StepBy::DownArrow, "4294967294"},
                    StepCase{"UpKeyNearTheEnd", "4294967291", StepBy::UpKey, "4294967292"},
                    StepCase{"UpKeyAtTheEnd", "4294967295", StepBy::UpKey, "4294967295"},
                    StepCase{"DownKeyAtZero", "0", StepBy::DownKey, "0"}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// ---- Frame Rate Limit ----

TEST(SetupWindow, SavesAFrameRateLimitTypedOrChosenFromTheList) {
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni(PlayersFile);
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    // The player's file has no line for this key, so the window shows the setting as off.
    EXPECT_EQ(window.text(IDC_FRAME_RATE), "Off");
    EXPECT_TRUE(contains(window.text(IDC_FRAME_RATE_HELP), "Off:")) << window.text(IDC_FRAME_RATE_HELP);

    // Typed: the key is added under [Glide], the rest stays as it was.
    HWND field = frameRateField(window);
    // The edit field belongs to the drop-down list and is looked up through a helper; it must
    // exist before keys are sent to it.
    ASSERT_NE(field, nullptr);
    typeInto(field, "144");
    EXPECT_EQ(waitForStatus(window, UnsavedStatus), UnsavedStatus);
    clickButton(window.control(IDOK));
    EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
    expectNoMessageBox(window);
    std::string expected = PlayersFile;
    // 12 is the length of "Windowed=1" with its line break, so the new key is expected directly
    // after that line, inside the [Glide] section. Comparing the whole file shows that no other
    // byte has moved.
    expected.insert(expected.find("Windowed=1\r\n") + 12, "Frame Rate Limit=144\r\n");
    EXPECT_EQ(readWholeFile(SettingsFile), expected);
    EXPECT_EQ(libraryReading(folder + "\\" + SettingsFile).frameRateLimit, 144);
    expectWindowShowsLibraryReading(window, folder);

    // From the list, with the arrow keys in the field: the rate after 144.
    pressKey(frameRateField(window), VK_DOWN);
    // 144 was typed, yet the next step down in the list is 165: the list has to find its place
    // from the typed number and not start from the top.
    EXPECT_EQ(window.text(IDC_FRAME_RATE), "165");
    EXPECT_EQ(waitForStatus(window, UnsavedStatus), UnsavedStatus);
    clickButton(window.control(IDOK));
    EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
    // 20 is the length of "Frame Rate Limit=144". The line is changed where it stands, not added a
    // second time. The same length serves below, when it becomes "Frame Rate Limit=0".
    expected.replace(expected.find("Frame Rate Limit=144"), 20, "Frame Rate Limit=165");
    EXPECT_EQ(readWholeFile(SettingsFile), expected);
    EXPECT_EQ(libraryReading(folder + "\\" + SettingsFile).frameRateLimit, 165);

    // Off, typed: the line the file has now says 0.
    typeInto(frameRateField(window), "off");
    // "off" is typed in small letters and must be accepted. The file gets 0 for it, and after the
    // save the field shows the usual spelling, "Off".
    clickButton(window.control(IDOK));
    EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
    expected.replace(expected.find("Frame Rate Limit=165"), 20, "Frame Rate Limit=0");
    EXPECT_EQ(readWholeFile(SettingsFile), expected);
    EXPECT_EQ(window.text(IDC_FRAME_RATE), "Off");
}

// A limit that is already in the file must be shown as the current value without counting as a
// change, so the status stays as it is after any plain opening.
TEST(SetupWindow, ShowsTheFilesFrameRateLimit) {
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni("[Glide]\r\nFrame Rate Limit=75\r\n");
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    EXPECT_EQ(window.text(IDC_FRAME_RATE), "75");
    EXPECT_EQ(window.text(IDC_STATUS), NoChangesStatus);
    expectWindowShowsLibraryReading(window, folder);
}

// ---- Brightness ----

TEST(SetupWindow, SavesABrightnessTypedOrChosenFromTheList) {
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni(PlayersFile);
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    EXPECT_EQ(window.text(IDC_BRIGHTNESS), "Off");
    const std::string help = window.text(IDC_BRIGHTNESS_HELP);
    for (const char* part :
         {"130 and 170", "Voodoo2's and Voodoo Graphics' own runtimes", "(1.3 and 1.7)", "Off: the game's own."}) {
        EXPECT_TRUE(contains(help, part)) << part << "\n" << help;
    }

    // The list: Off, then the percentages offered.
    std::vector<std::string> items;
    // The list is in another process. Windows carries the text of standard combo box messages
    // across, so the buffer below can be the test's own.
    const LRESULT count = SendMessageW(window.control(IDC_BRIGHTNESS), CB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
        // CB_GETLBTEXT is not told how large the buffer is, so it must be large enough for the
        // longest item and its closing null. An item of 32 characters or more would need a larger
        // one.
        wchar_t item[32] = L"";
        SendMessageW(window.control(IDC_BRIGHTNESS), CB_GETLBTEXT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(item));
        items.push_back(utf8(item));
    }
    // 100 is left out on purpose of the list: it means the game's own gamma, which the window
    // offers as "Off". The order counts too, because the arrow key test below steps from 130 to
    // its neighbour 150.
    EXPECT_EQ(items, (std::vector<std::string>{"Off", "80", "90", "110", "120", "130", "150", "170", "200"}));

    // Typed: the key is added under [Glide], the rest stays as it was.
    HWND field = brightnessField(window);
    ASSERT_NE(field, nullptr);
    typeInto(field, "125");
    EXPECT_EQ(waitForStatus(window, UnsavedStatus), UnsavedStatus);
    clickButton(window.control(IDOK));
    EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
    expectNoMessageBox(window);
    std::string expected = PlayersFile;
    // As with the frame rate, 12 skips "Windowed=1" and its line break, and the new key is
    // expected there. 125 is not one of the offered values, so this also shows that a typed number
    // in between is kept as it is.
    expected.insert(expected.find("Windowed=1\r\n") + 12, "Brightness=125\r\n");
    EXPECT_EQ(readWholeFile(SettingsFile), expected);
    EXPECT_EQ(libraryReading(folder + "\\" + SettingsFile).brightnessPercent, 125);
    expectWindowShowsLibraryReading(window, folder);

    // An offered one, typed; then, with the arrow keys in the field, the
    // one after it in the list.
    typeInto(brightnessField(window), "130");
    clickButton(window.control(IDOK));
    EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
    // 14 is the length of "Brightness=125" with no line break, so only the line's own text is
    // exchanged. The later replacements rely on three-digit values for the same reason.
    expected.replace(expected.find("Brightness=125"), 14, "Brightness=130");
    EXPECT_EQ(readWholeFile(SettingsFile), expected);
    pressKey(brightnessField(window), VK_DOWN);
    EXPECT_EQ(window.text(IDC_BRIGHTNESS), "150");
    EXPECT_EQ(waitForStatus(window, UnsavedStatus), UnsavedStatus);
    clickButton(window.control(IDOK));
    EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
    expected.replace(expected.find("Brightness=130"), 14, "Brightness=150");
    EXPECT_EQ(readWholeFile(SettingsFile), expected);
    EXPECT_EQ(libraryReading(folder + "\\" + SettingsFile).brightnessPercent, 150);

    // 100, the game's own gamma, is off: the line says 0.
    typeInto(brightnessField(window), "100");
    // The saved form differs from what was typed: 100 becomes 0 in the file and "Off" in the
    // field, while the status must still say that the save succeeded.
    clickButton(window.control(IDOK));
    EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
    expected.replace(expected.find("Brightness=150"), 14, "Brightness=0");
    EXPECT_EQ(readWholeFile(SettingsFile), expected);
    EXPECT_EQ(window.text(IDC_BRIGHTNESS), "Off");
}

// What the window shows for the file's value: an offered one as that item, any
// other the library takes as typed, and Off, with a note, where it takes none.
struct ShownBrightnessCase {
    const char* name;
    const char* ini;
    const char* shown;
    const char* note;  // null: no notes
};

class SetupWindowShownBrightness : public testing::TestWithParam<ShownBrightnessCase> {};

// Nothing is typed or saved here. The notes are compared whole, so a value that is accepted,
// whether offered or not, must bring no remark at all.
TEST_P(SetupWindowShownBrightness, IsWhatTheLibraryReads) {
    const ShownBrightnessCase& c = GetParam();
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni(c.ini);
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    EXPECT_EQ(window.text(IDC_BRIGHTNESS), c.shown);
    EXPECT_EQ(window.text(IDC_NOTES), c.note == nullptr ? "" : c.note);
    EXPECT_EQ(window.text(IDC_STATUS), NoChangesStatus);
    expectWindowShowsLibraryReading(window, folder);
}

// 285 is not in the list but lies between 50 and 300, so it is shown as a number. 100 is shown as
// Off without a note, since it means the same. 30 is below the range, and there the note has to
// explain why the window shows Off.
INSTANTIATE_TEST_SUITE_P(
    Files, SetupWindowShownBrightness,
    testing::Values(ShownBrightnessCase{"Offered", "[Glide]\r\nBrightness=170\r\n", "170", nullptr},
                    ShownBrightnessCase{"Typed", "[Glide]\r\nBrightness=285\r\n", "285", nullptr},
                    ShownBrightnessCase{"TheGamesOwn", "[Glide]\r\nBrightness=100\r\n", "Off", nullptr},
                    ShownBrightnessCase{"OutOfRange", "[Glide]\r\nBrightness=30\r\n", "Off",
                                        "Brightness=30 is not a percentage from 50 to 300, so the library takes "
                                        "it as off."}),
    [](const testing::TestParamInfo<ShownBrightnessCase>& info) { return std::string(info.param.name); });

// Frame Rate Limit and Brightness take "Off" or a number from a range; a
// value outside it is refused with what the field takes, and nothing is written.
struct RefusedDropDownCase {
    const char* name;
    int control;                        // IDC_FRAME_RATE or IDC_BRIGHTNESS
    // A function and not a handle, because the window does not exist yet when the table is built.
    // The test calls it once its own window is open.
    HWND (*field)(const SetupWindow&);  // its edit field
    const char* typed;
};

// The limits come from the library's constants, so the expected message follows them if they
// change. The numbers typed in the table do not, and would have to be adjusted by hand.
static std::string frameRateTakes() {
    return "Frame Rate Limit needs \"Off\" or a whole number from " + std::to_string(LowestFrameRateLimit) + " to " +
           std::to_string(HighestFrameRateLimit) + " (frames a second).";
}

// Built the same way for the other field, whose number is a percentage. The box shows this text
// after its usual beginning, "Glide.ini was not saved: ".
static std::string brightnessTakes() {
    return "Brightness needs \"Off\" or a whole number from " + std::to_string(LowestBrightness) + " to " +
           std::to_string(HighestBrightness) + " (percent of the game's own gamma).";
}

class SetupWindowDropDownRefused : public testing::TestWithParam<RefusedDropDownCase> {};

// One test serves both drop-down fields. The case says which control to read, how to reach its
// edit field and thereby which of the two messages to expect.
TEST_P(SetupWindowDropDownRefused, SaysWhatTheFieldTakesAndWritesNothing) {
    const RefusedDropDownCase& c = GetParam();
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni(PlayersFile);
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    typeInto(c.field(window), c.typed);
    // Unlike Mirror Frequency, these fields let letters and a minus sign through, since "Off" must
    // be typeable. The refusal has to come when saving, not while typing.
    EXPECT_EQ(window.text(c.control), c.typed);

    clickButtonLater(window.control(IDOK));
    const ShownBox box = waitForMessageBox(window.program.processId, window.dialog, Bound);
    ASSERT_NE(box.window, nullptr) << "no message box";
    const std::string takes = c.control == IDC_FRAME_RATE ? frameRateTakes() : brightnessTakes();
    EXPECT_EQ(box.text, "Glide.ini was not saved: " + takes);
    answerMessageBox(box, IDOK);
    EXPECT_EQ(readWholeFile(SettingsFile), PlayersFile);
    EXPECT_TRUE(filesBesideGlideIni().empty());
}

// 49 and 301 lie one step outside the brightness range at either end. The others cover a sign and
// a word that is not "Off".
INSTANTIATE_TEST_SUITE_P(
    Typed, SetupWindowDropDownRefused,
    testing::Values(RefusedDropDownCase{"FrameRatePastTheHighest", IDC_FRAME_RATE, frameRateField, "1001"},
                    RefusedDropDownCase{"FrameRateNegative", IDC_FRAME_RATE, frameRateField, "-5"},
                    RefusedDropDownCase{"FrameRateLetters", IDC_FRAME_RATE, frameRateField, "fast"},
                    RefusedDropDownCase{"BrightnessBelowTheLowest", IDC_BRIGHTNESS, brightnessField, "49"},
                    RefusedDropDownCase{"BrightnessAboveTheHighest", IDC_BRIGHTNESS, brightnessField, "301"},
                    RefusedDropDownCase{"BrightnessNegative", IDC_BRIGHTNESS, brightnessField, "-130"},
                    RefusedDropDownCase{"BrightnessLetters", IDC_BRIGHTNESS, brightnessField, "dim"}),
    [](const testing::TestParamInfo<RefusedDropDownCase>& info) { return std::string(info.param.name); });

// ---- Another program's Glide.ini ----

const char OtherProgramsFile[] = "[Glide]\r\nMirror Frequency=9\r\n; written by another program\r\n";

// How the window came to lack the file's present content: it read an earlier version, or it could
// not read the file at all. The question begins differently in the two situations.
enum class Changed { WhileOpen, HeldAtOpening };

struct OtherProgramCase {
    const char* name;
    Changed how;
    // The last two are the program's own buttons, so their identifiers come from its resource
    // header and not from Windows.
    int answer;  // IDCANCEL, IDC_RELOAD or IDC_SAVE_OVER
};

class SetupWindowOtherProgram : public testing::TestWithParam<OtherProgramCase> {};

// In each case the file on disk ends up with content the window has never read, and the player has
// a change of their own. Save must then ask, and the test checks for each answer whose values
// survive, both in the file and in the window.
TEST_P(SetupWindowOtherProgram, AsksBeforeWritingOverWhatTheWindowDidNotRead) {
    const OtherProgramCase& c = GetParam();
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni(PlayersFile);
    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.how == Changed::HeldAtOpening) {
        // Held without any sharing while the window opens, so the window's attempt to read the
        // file fails. The handle is this test's own and is closed below as soon as the window is
        // open.
        held = CreateFileA(SettingsFile, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    if (held != INVALID_HANDLE_VALUE) {
        // The findings say why the file was not read.
        EXPECT_TRUE(contains(window.text(IDC_NOTES), "has Glide.ini open")) << window.text(IDC_NOTES);
        // Must come before the next write: while the handle is open, the test's own attempt to
        // write the file would be refused too.
        CloseHandle(held);
    }
    writeGlideIni(OtherProgramsFile);
    typeInto(window.control(IDC_MIRROR), "4");

    clickButtonLater(window.control(IDOK));
    const ShownBox box = waitForMessageBox(window.program.processId, window.dialog, Bound);
    ASSERT_NE(box.window, nullptr) << "no question";
    EXPECT_TRUE(contains(box.text, c.how == Changed::WhileOpen
                                       ? "Glide.ini was changed by another program since this window read it."
                                       : "Glide.ini could not be read when this window opened"))
        << box.text;
    EXPECT_TRUE(box.hasButton(IDC_RELOAD) && box.hasButton(IDC_SAVE_OVER) && box.hasButton(IDCANCEL));
    answerMessageBox(box, c.answer);

    const std::string file = readWholeFile(SettingsFile);
    switch (c.answer) {
        case IDCANCEL:
            // After Cancel both versions are still there: the other program's in the file, the
            // player's in the window, marked as unsaved.
            EXPECT_EQ(file, OtherProgramsFile) << "cancel leaves the other program's file";
            EXPECT_EQ(window.text(IDC_MIRROR), "4");
            EXPECT_EQ(waitForStatus(window, UnsavedStatus), UnsavedStatus);
            break;
        case IDC_RELOAD:
            EXPECT_EQ(file, OtherProgramsFile);
            EXPECT_EQ(window.text(IDC_MIRROR), "9") << "the window shows the file as it is now";
            // After a reload the window is in the state of a fresh opening, so the status is that
            // of an unchanged window and not that of a save.
            EXPECT_EQ(window.text(IDC_STATUS), NoChangesStatus);
            expectWindowShowsLibraryReading(window, folder);
            break;
        default: {
            EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
            // Read again after the wait: the first reading was taken right after the answer, when
            // the save may not have been finished.
            const std::string written = readWholeFile(SettingsFile);
            EXPECT_TRUE(hasLine(written, "Mirror Frequency=4")) << written;
            // The other program's comment must survive. Saving over it therefore means putting the
            // window's values into the file as it is now, not writing back the version the window
            // once read.
            EXPECT_TRUE(hasLine(written, "; written by another program")) << written;
            const WrapperSettings read = libraryReading(folder + "\\" + SettingsFile);
            EXPECT_EQ(read.mirrorFrequency, 4);
            // The code for 1024 x 768. The other program's file has no Resolution line of its own.
            EXPECT_EQ(read.resolutionCode, 12);
            expectWindowShowsLibraryReading(window, folder);
            break;
        }
    }
    expectNoMessageBox(window);
    EXPECT_TRUE(filesBesideGlideIni().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SetupWindowOtherProgram,
    testing::Values(OtherProgramCase{"ChangedWhileOpenCancel", Changed::WhileOpen, IDCANCEL},
                    OtherProgramCase{"ChangedWhileOpenReload", Changed::WhileOpen, IDC_RELOAD},
                    OtherProgramCase{"ChangedWhileOpenSaveOver", Changed::WhileOpen, IDC_SAVE_OVER},
                    OtherProgramCase{"HeldAtOpeningCancel", Changed::HeldAtOpening, IDCANCEL},
                    OtherProgramCase{"HeldAtOpeningSaveOver", Changed::HeldAtOpening, IDC_SAVE_OVER}),
    [](const testing::TestParamInfo<OtherProgramCase>& info) { return std::string(info.param.name); });

// ---- The folder argument ----

struct ArgumentCase {
    const char* name;
    const char* argument;  // "<folder>" stands for the test's folder
    const char* shown;     // the folder the window shows; "<folder>" likewise
};

class SetupWindowFolderArgument : public testing::TestWithParam<ArgumentCase> {};

// Replaces the placeholder, 8 characters long, with the folder the test has just made, which is
// not known when the table is built. Only the first one is replaced, and a text without it, such
// as a drive root, comes back unchanged.
std::string withFolder(std::string text, const std::string& folder) {
    const size_t at = text.find("<folder>");
    if (at != std::string::npos) text.replace(at, 8, folder);
    return text;
}

// The argument goes to the program with exactly the quotes and backslashes of the table, since
// these are what is tested. Opening must also bring no message box, such as the one for a folder
// that does not exist.
TEST_P(SetupWindowFolderArgument, OpensTheFolderNamed) {
    const ArgumentCase& c = GetParam();
    const std::string folder = enterFreshCurrentDirectory();
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindowWith(window, withFolder(c.argument, folder)));
    EXPECT_EQ(window.text(IDC_FOLDER), withFolder(c.shown, folder));
    expectNoMessageBox(window);
}

INSTANTIATE_TEST_SUITE_P(Forms, SetupWindowFolderArgument,
                         testing::Values(ArgumentCase{"DriveRootQuoted", "\"C:\\\"", "C:\\"},
                                         ArgumentCase{"DriveRoot", "C:\\", "C:\\"},
                                         ArgumentCase{"DriveQuoted", "\"C:\"", "C:\\"},
                                         ArgumentCase{"TrailingBackslashQuoted", "\"<folder>\\\"", "<folder>"},
                                         ArgumentCase{"TrailingBackslash", "<folder>\\", "<folder>"}),
                         [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

// ---- The question on Windows XP ----

// Windows XP's comctl32 has no task dialog: there the program asks about
// another program's Glide.ini in a dialog of its own. With
// GLIDE2X_ASSUME_WINDOWS_XP=1 it asks that way here too. Each case asks both
// ways, each in a folder of its own, gives the same answer, and both must
// ask the same and end the same.

struct QuestionEnd {
    // Everything one run shows and leaves behind, gathered so that the two runs can be compared
    // field by field after both have ended.
    std::string caption, text;
    std::string labels[3];   // of Reload, Save over it and Cancel
    bool ownDialog = false;  // the program's own, not a task dialog
    // Filled in only when the program's own dialog was shown; for a task dialog it stays 0 and is
    // not compared.
    int defaultButton = 0;
    std::string file, mirror, status;
    std::vector<std::string> besides;
};

// The controls lie inside the dialog, and no two of them overlap.
void expectLaidOutWithoutOverlaps(HWND dialog, const std::vector<int>& ids) {
    RECT client;
    GetClientRect(dialog, &client);
    // GetClientRect gives positions relative to the dialog, GetWindowRect below gives them on the
    // screen. This brings the first into the second's terms; the 2 is there because a RECT is
    // handled as two points.
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
    std::vector<RECT> placed;
    for (int id : ids) {
        // Zeroed so that a control that does not exist, for which GetWindowRect fails, has no size
        // and fails the first check, where otherwise chance values would be compared.
        RECT r = {0, 0, 0, 0};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        EXPECT_TRUE(r.right > r.left && r.bottom > r.top) << "control " << id << " has no size";
        EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                    r.bottom <= client.bottom)
            << "control " << id << " lies outside the dialog";
        // Compares with the controls already placed, so each pair is looked at once. One rectangle
        // is added per round, which keeps placed and ids in step and lets the message name the
        // other control. Edges that merely touch do not count as an overlap.
        for (size_t other = 0; other < placed.size(); ++other) {
            RECT common;
            EXPECT_FALSE(IntersectRect(&common, &r, &placed[other]))
                << "control " << id << " overlaps control " << ids[other];
        }
        placed.push_back(r);
    }
}

// Runs the whole course once: open, let another program change the file, save, answer, and record
// the outcome. The result goes out through a pointer because ASSERT can only be used in a function
// that returns nothing.
void askAndAnswer(const wchar_t* folderName, int answer, bool asOnXp, QuestionEnd* end) {
    const std::string folder = utf8(enterFreshCurrentDirectory(folderName));
    writeGlideIni(PlayersFile);
    // Set before the program starts, since a process gets its copy of the environment when it is
    // created. For the ordinary way null removes the variable, so a value inherited from outside
    // cannot turn that run into the other one.
    SetEnvironmentVariableA("GLIDE2X_ASSUME_WINDOWS_XP", asOnXp ? "1" : nullptr);
    SetupWindow window;
    // Not wrapped in ASSERT_NO_FATAL_FAILURE, so that the variable is cleared on the next line
    // even if opening fails. The check of the dialog after that ends the run in such a case.
    openSetupWindow(window, folder);
    SetEnvironmentVariableA("GLIDE2X_ASSUME_WINDOWS_XP", nullptr);
    ASSERT_NE(window.dialog, nullptr);
    writeGlideIni(OtherProgramsFile);
    typeInto(window.control(IDC_MIRROR), "4");

    clickButtonLater(window.control(IDOK));
    const ShownBox box = waitForMessageBox(window.program.processId, window.dialog, Bound);
    ASSERT_NE(box.window, nullptr) << "no question";
    end->caption = windowText(box.window);
    end->text = box.text;
    const int buttons[] = {IDC_RELOAD, IDC_SAVE_OVER, IDCANCEL};
    for (int i = 0; i < 3; ++i) {
        // A missing button is recorded as a text no real label has, so it fails the comparison
        // with the expected labels instead of passing as an empty one.
        end->labels[i] = box.hasButton(buttons[i]) ? windowText(GetDlgItem(box.window, buttons[i])) : "<none>";
    }
    // The text control with this identifier exists only in the program's own dialog, which is how
    // the two kinds are told apart.
    end->ownDialog = GetDlgItem(box.window, IDC_QUESTION_TEXT) != nullptr;
    if (end->ownDialog) {
        // DM_GETDEFID returns the button's identifier in the low word and a flag in the high word,
        // so the high word has to be cut off before comparing.
        end->defaultButton = LOWORD(sendMessageBounded(box.window, DM_GETDEFID, 0, 0));
        expectLaidOutWithoutOverlaps(box.window,
                                     {IDC_QUESTION_ICON, IDC_QUESTION_TEXT, IDC_RELOAD, IDC_SAVE_OVER, IDCANCEL});
    }
    answerMessageBox(box, answer);

    const std::string expectedStatus = answer == IDCANCEL     ? UnsavedStatus
                                       : answer == IDC_RELOAD ? NoChangesStatus
                                                              : SavedStatus;
    // Waiting for the status comes first: the file, the field and the folder are read only once
    // the answer has taken effect.
    end->status = waitForStatus(window, expectedStatus);
    end->mirror = window.text(IDC_MIRROR);
    end->file = readWholeFile(SettingsFile);
    end->besides = filesBesideGlideIni();
    expectNoMessageBox(window);
}

struct XpAnswerCase {
    const char* name;
    int answer;
    const char* mirror;  // the field afterwards
};

class SetupWindowQuestionOnWindowsXp : public testing::TestWithParam<XpAnswerCase> {};

// Two runs in folders of different names, so neither finds the other's Glide.ini. Texts are
// checked against fixed strings on one side and against each other on the other, so a wording
// changed in only one of the two dialogs is noticed.
TEST_P(SetupWindowQuestionOnWindowsXp, AsksTheSameInADialogOfItsOwnAndEndsTheSame) {
    const XpAnswerCase& c = GetParam();
    QuestionEnd ordinary, xp;
    ASSERT_NO_FATAL_FAILURE(askAndAnswer(L"ordinary", c.answer, false, &ordinary));
    ASSERT_NO_FATAL_FAILURE(askAndAnswer(L"xp", c.answer, true, &xp));

    EXPECT_FALSE(ordinary.ownDialog) << "the ordinary way asked in the program's own dialog";
    EXPECT_TRUE(xp.ownDialog) << "the XP way asked in a task dialog";
    // Cancel must be the default, so that pressing Enter without reading neither drops the
    // player's changes nor writes over the other program's file.
    EXPECT_EQ(xp.defaultButton, IDCANCEL);
    EXPECT_EQ(xp.caption, "Glide2x settings");
    EXPECT_EQ(xp.caption, ordinary.caption);
    EXPECT_TRUE(contains(xp.text, "Glide.ini was changed by another program since this window read it.")) << xp.text;
    EXPECT_EQ(xp.text, ordinary.text);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(xp.labels[i], ordinary.labels[i]);
    EXPECT_EQ(xp.labels[0], "&Reload it (your changes here are dropped)");
    EXPECT_EQ(xp.labels[1], "&Save over it");
    EXPECT_EQ(xp.labels[2], "Cancel");

    EXPECT_EQ(ordinary.mirror, c.mirror);
    EXPECT_EQ(xp.mirror, ordinary.mirror);
    EXPECT_EQ(xp.status, ordinary.status);
    EXPECT_EQ(xp.file, ordinary.file);
    // Compares two truths: the file must be the other program's, byte for byte, on Cancel and
    // Reload, and must differ from it after saving over it.
    EXPECT_EQ(ordinary.file == OtherProgramsFile, c.answer != IDC_SAVE_OVER) << ordinary.file;
    EXPECT_TRUE(ordinary.besides.empty());
    EXPECT_EQ(xp.besides, ordinary.besides);
}

// The number tells whose value is left in the field: 4 is the player's own, kept on Cancel and
// written by Save over, and 9 is the other program's, taken in by Reload.
INSTANTIATE_TEST_SUITE_P(Answers, SetupWindowQuestionOnWindowsXp,
                         testing::Values(XpAnswerCase{"Cancel", IDCANCEL, "4"}, XpAnswerCase{"Reload", IDC_RELOAD, "9"},
                                         XpAnswerCase{"SaveOver", IDC_SAVE_OVER, "4"}),
                         [](const testing::TestParamInfo<XpAnswerCase>& info) { return std::string(info.param.name); });

}  // namespace
