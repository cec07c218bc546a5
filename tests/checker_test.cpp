// glide2x-check.exe as a player runs it: a process of its own in the game's
// folder, against the real files of each case. Each run is judged by its
// lines and exit code, by the disk being left as it was, and, where Wine
// behaves as Windows does, by what the library itself then does in the same
// place.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "settings_and_log/settings.h"
#include "glide2x_version.h"
#include "sentences/folder_findings.h"
#include "sentences/line_wrapping.h"
#include "strings/utf.h"
#include "tests/support/checker_run.h"
#include "tests/support/file_permissions.h"
#include "tests/support/pe_file.h"
#include "tests/support/probe_process.h"
#include "tests/support/program_languages.h"
#include "tests/support/read_only_file.h"
#include "tests/support/test_environment.h"
#include "texts/language.h"
#include "texts/translated_text.h"

namespace {

// Prepares a system folder and a game's folder on disk, runs the checker there as its own process
// and compares its printed lines and exit code with a table of cases. The usual order is
// installRuntime, enter a fresh folder, put the case's files in it, run through
// runCheckerChangingNothing, then let expectLibraryAgrees load the real library in the same place.
// The current directory, the system folder's Glide2x.dll, the heldLog handle and one environment
// variable are shared by the tests, so fixtures put them back. The line wrapping tests at the
// start need no files and call the functions directly.
const char LogName[] = "Glide2xLog.txt";
// Whole for a clean yes, and also the start of "yes, but the runtime lacks ...". A test that
// compares with startsWith therefore accepts both, and one that must rule out missing entry points
// has to compare for equality.
const char Yes[] = "Glide2x.dll would attach: yes";
// Ends right after the quoted box text, so it matches a verdict as a start whatever reason
// follows, such as ", because Glide2x-runtime\Glide2x.dll in this folder ...".
const char NoRuntime[] = "Glide2x.dll would attach: no: the game would show \"Unable to load old DLL\"";
const char NoLog[] = "Glide2x.dll would attach: no: the game would show \"Unable to open logging output file\"";

const char* const PartialOmits[] = {
#include "standin_partial_omits.inc"
};

// Runs the built checker in the current directory, as the player does.
ProgramRun runChecker() { return runCheckerInCurrentDirectory(); }

// The verdict is by contract the last line printed. The placeholder for no output keeps back() off
// an empty vector and makes the failing comparison readable.
std::string verdict(const ProgramRun& run) { return run.lines.empty() ? "<no output>" : run.lines.back(); }

// A text shorter than the start compares unequal, so no length check is needed. An empty start
// matches every text.
bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// Compares the whole line with its leading spaces, so a changed indent or a missing full stop
// fails the test as much as a changed word.
bool hasLine(const ProgramRun& run, const std::string& line) {
    return std::find(run.lines.begin(), run.lines.end(), line) != run.lines.end();
}

// What must be the same before and after a run. The write time is there to catch a file rewritten
// with the same bytes, which attributes and contents alone would miss.
struct FileState {
    DWORD attributes;
    std::string contents;  // files only
    FILETIME written;
    bool operator==(const FileState& other) const {
        return attributes == other.attributes && contents == other.contents &&
               CompareFileTime(&written, &other.written) == 0;
    }
};

// Every entry of a folder (not below it): attributes, contents (so also the
// size) and last write time. Wide, so that any folder name works.
std::map<std::wstring, FileState> snapshot(const std::wstring& folder) {
    // Keyed by name, so two snapshots can be matched entry by entry whatever order the file system
    // lists them in.
    std::map<std::wstring, FileState> entries;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    // A function that returns a value cannot use ASSERT, so the failure is recorded here and an
    // empty map returned. Without the return the loop would read a find record that was never
    // filled.
    EXPECT_NE(search, INVALID_HANDLE_VALUE) << "cannot list " << utf8(folder);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::wstring name = found.cFileName;
        // Both name folders and not entries of this one; the parent in particular can change for
        // reasons that have nothing to do with the checker.
        if (name == L"." || name == L"..") continue;
        FileState state = {found.dwFileAttributes, "", found.ftLastWriteTime};
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            // Folders keep an empty contents string, so a change inside a subfolder shows at most
            // through that folder's own attributes or write time.
            state.contents = readWholeFile(folder + L"\\" + name);
        }
        // FindFirstFileW has already delivered an entry before the loop starts, which is why the
        // next one is fetched at the end of each round and not at its beginning.
        entries[name] = state;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

std::wstring currentDirectory() {
    wchar_t path[MAX_PATH * 2];
    // The returned length leaves out the terminating zero, so it can size the string. The buffer
    // of 520 characters is well above the folder lengths used here, of which 251 is the longest
    // asked for.
    DWORD length = GetCurrentDirectoryW(MAX_PATH * 2, path);
    return std::wstring(path, length);
}

// Runs the checker and fails the test if it changed anything in the current
// folder or the system folder's runtime.
ProgramRun runCheckerChangingNothing() {
    // Taken once and used for both snapshots, so they describe the same folder. Anything a test
    // wants to add to the folder itself has to be there before this call or come after it.
    const std::wstring folder = currentDirectory();
    const auto folderBefore = snapshot(folder);
    const std::string runtimeBefore = readWholeFile(systemRuntimeFile());
    const ProgramRun run = runChecker();
    const auto folderAfter = snapshot(folder);
    // The count catches a file left behind, which the loop below cannot see because it walks only
    // the entries from before. With one file added and one removed the counts agree, and the loop
    // then reports the one that is gone.
    EXPECT_EQ(folderAfter.size(), folderBefore.size()) << "a file was left behind or removed\n" << run.output;
    for (const auto& entry : folderBefore) {
        auto after = folderAfter.find(entry.first);
        if (after == folderAfter.end()) {
            ADD_FAILURE() << utf8(entry.first) << " is gone";
            continue;
        }
        EXPECT_TRUE(after->second == entry.second) << utf8(entry.first) << " was changed";
    }
    // The system folder is not listed as a whole: only the runtime's bytes are compared, since
    // other programs may change things there during the run.
    EXPECT_EQ(readWholeFile(systemRuntimeFile()), runtimeBefore) << "the runtime was changed";
    return run;
}

// What the library does in the same place, in a fresh process: it attached,
// or the one box it showed.
std::string libraryOutcome() {
    // The probe loads the host in a process of its own, so neither a failed load nor a message box
    // can disturb the tests' process or leave a module in it.
    const ProgramRun probe = runProbe("load");
    if (probeValue(probe, "host") == "1") return Yes;
    const std::string box = probeValue(probe, "box");
    // The box value holds several fields parted by '|', the text first. When there is no '|' the
    // search gives npos and the whole value is returned.
    return box.substr(0, box.find('|'));
}

// The checker's verdict must name what the library really shows.
void expectLibraryAgrees(const ProgramRun& run) {
    // Ties the checker's prediction to the library's behaviour, so that the expected texts in the
    // tables cannot drift away from what a player sees. It needs the same folder and runtime the
    // checker ran with, so it comes before a test changes either.
    const std::string outcome = libraryOutcome();
    if (outcome == Yes) {
        EXPECT_TRUE(startsWith(verdict(run), Yes)) << verdict(run);
    } else {
        // The closing quote belongs to the comparison: without it a shorter box text would pass as
        // the start of a longer one. What follows the quote, the reason, is left to each test.
        EXPECT_TRUE(startsWith(verdict(run), "Glide2x.dll would attach: no: the game would show \"" + outcome + "\""))
            << "the library shows \"" << outcome << "\"; the checker said: " << verdict(run);
    }
}

// ---- Lines that fit the console ----

TEST(CheckerLines, AreBrokenBetweenWordsAndIndentedFourDeeper) {
    // Two spaces, 40 letters, a space and 30 more make 73 columns; a further space and 20 letters
    // would make 94. The third word therefore moves down, indented by the line's own 2 plus 4.
    const std::string line = "  " + std::string(40, 'a') + " " + std::string(30, 'b') + " " + std::string(20, 'c');
    const std::vector<std::string> expected = {"  " + std::string(40, 'a') + " " + std::string(30, 'b'),
                                               "      " + std::string(20, 'c')};
    EXPECT_EQ(wrappedLines(line), expected);
    // Joining has to undo the wrapping exactly, since other tests compare joined output with
    // unwrapped texts.
    EXPECT_EQ(joinedWrappedLines(wrappedLines(line)), std::vector<std::string>{line});
    EXPECT_EQ(wrappedLines("short"), std::vector<std::string>{"short"});
}

TEST(CheckerLines, ALongPathRunsOnOnALineOfItsOwn) {
    // "Folder: " and the 103 characters of the path make 111 columns. The path gets a line of its
    // own and runs past the edge there, as cutting it would leave a player with a path that cannot
    // be used.
    const std::string path = "C:\\" + std::string(100, 'p');
    const std::vector<std::string> lines = wrappedLines("Folder: " + path);
    EXPECT_EQ(lines, (std::vector<std::string>{"Folder:", "    " + path}));
}

// Not even at its own spaces, so that it can be copied as it stands.
TEST(CheckerLines, APathIsNeverBroken) {
    // The path has 92 characters, too many for a line even without its indent, and several spaces
    // where a plain word break would cut it.
    const std::string path = "C:\\Program Files (x86)\\" + std::string(30, 'g') +
                             "\\A Game With A Long Name\\Glide2xLog.txt";
    EXPECT_EQ(wrappedLines("  " + path), std::vector<std::string>{"  " + path});
    const std::string quoted = "    Clear its marks with attrib -r -h -s \"" + path + "\" in a command prompt.";
    // The line is indented by 4, so what follows the first break is indented by 8. The command
    // with its quoted path is one unit, and the words after it start a new line because that unit
    // already overruns the edge.
    const std::vector<std::string> lines = wrappedLines(quoted);
    // The command it belongs to stays with it.
    EXPECT_EQ(lines, (std::vector<std::string>{"    Clear its marks with", "        attrib -r -h -s \"" + path + "\"",
                                               "        in a command prompt."}));
    EXPECT_EQ(joinedWrappedLines(lines), std::vector<std::string>{quoted});
}

// Paths inside a sentence, after "(" or a quote: each stays whole on one
// line, the rest breaks between words as usual.
struct WrappingCase {
    // One sentence and the lines expected from it at the default width. The name becomes part of
    // the test's name, so it may hold only letters and digits.
    const char* name;
    const char* line;
    std::vector<std::string> printed;
};

class CheckerLinesWithAPath : public testing::TestWithParam<WrappingCase> {};

TEST_P(CheckerLinesWithAPath, KeepThePathWhole) {
    const WrappingCase& c = GetParam();
    EXPECT_EQ(wrappedLines(c.line), c.printed);
    // Joins the wrapped lines again, which would go wrong if the wrapping had dropped or doubled a
    // space at a break.
    EXPECT_EQ(joinedWrappedLines(wrappedLines(c.line)), std::vector<std::string>{c.line});
}

// In the first case the line before the path has 71 columns, and "(D:\Old" with its space would
// bring it to exactly 79, which fits. A plain word break would stop there in the middle of "Old
// Windows"; here the whole parenthesis start moves down. The other cases vary what ends the path:
// a closing parenthesis after one of its own, a semicolon, a quote.
INSTANTIATE_TEST_SUITE_P(
    Sentences, CheckerLinesWithAPath,
    testing::Values(
        // Up to the comma that goes on inside the parenthesis.
        WrappingCase{"AfterAnOpeningParenthesis",
                     "  Another runtime's Glide2x.dll is here: move it into the system folder (D:\\Old "
                     "Windows\\SysWOW64, the system folder of 32-bit programs) and extract all files of the release "
                     "here.",
                     {"  Another runtime's Glide2x.dll is here: move it into the system folder",
                      "      (D:\\Old Windows\\SysWOW64, the system folder of 32-bit programs) and",
                      "      extract all files of the release here."}},
        WrappingCase{"WithParenthesesOfItsOwn",
                     "  Copy it into the game's folder, which is the folder (C:\\Program Files (x86)\\Old "
                     "Games\\Varn) where the game's .exe is.",
                     {"  Copy it into the game's folder, which is the folder",
                      "      (C:\\Program Files (x86)\\Old Games\\Varn) where the game's .exe is."}},
        WrappingCase{"EndingThePartBeforeASemicolon",
                     "  There is no Glide2x.dll in the system folder of this PC (D:\\Old Windows\\system32); the "
                     "real runtime must be installed there.",
                     {"  There is no Glide2x.dll in the system folder of this PC",
                      "      (D:\\Old Windows\\system32); the real runtime must be installed there."}},
        WrappingCase{"QuotedInsideAParenthesis",
                     "  Delete the log of an earlier run in this folder with the command (\"D:\\My "
                     "Games\\Varn\\Glide2xLog.txt\") or clear its marks.",
                     {"  Delete the log of an earlier run in this folder with the command",
                      "      (\"D:\\My Games\\Varn\\Glide2xLog.txt\") or clear its marks."}}),
    [](const testing::TestParamInfo<WrappingCase>& info) { return std::string(info.param.name); });

// What a player types, a command with its file or a path, moves to the next
// line whole, and stands alone only when it is longer than a line.
struct TypedCase {
    const char* name;
    const char* line;
    // The width is given per case, so short sentences can be made to break at exactly the place of
    // interest.
    size_t columns;
    std::vector<std::string> printed;
};

class CheckerLinesWithWhatIsTyped : public testing::TestWithParam<TypedCase> {};

TEST_P(CheckerLinesWithWhatIsTyped, KeepItWhole) {
    const TypedCase& c = GetParam();
    EXPECT_EQ(wrappedLines(c.line, c.columns), c.printed);
    // A break takes the place of the spaces there, so only a line without
    // double spaces joins back as it was.
    const std::string line = c.line;
    // The search for a double space starts at the first letter, so the indent does not count. Of
    // the cases below only "AColonAfterASpace" has one, and it is compared by its printed lines
    // alone.
    if (line.find("  ", line.find_first_not_of(' ')) == std::string::npos) {
        EXPECT_EQ(joinedWrappedLines(c.printed), std::vector<std::string>{line});
    }
}

// The widths sit on the edge. In "ACommandThatFits" the first line is exactly 40 columns wide. In
// "ACommandThatWouldStraddleTheEdge" the command would end at column 53 of 41, so it moves down,
// where its line is exactly 41 wide. In "APathAfterAnOpeningParenthesis" the path would end at
// column 40 of 36.
INSTANTIATE_TEST_SUITE_P(
    Sentences, CheckerLinesWithWhatIsTyped,
    testing::Values(
        TypedCase{"ACommandThatFits",
                  "  Type attrib -r -h -s Glide2xLog.txt in a command prompt.",
                  40,
                  {"  Type attrib -r -h -s Glide2xLog.txt in", "      a command prompt."}},
        TypedCase{"ACommandThatWouldStraddleTheEdge",
                  "  Clear its marks with attrib -r -h -s Glide2xLog.txt now.",
                  41,
                  {"  Clear its marks with", "      attrib -r -h -s Glide2xLog.txt now."}},
        TypedCase{"ACommandLongerThanALine",
                  "  Clear them with attrib -r -h -s \"D:\\My Games\\Glide2xLog.txt\" in a prompt.",
                  40,
                  {"  Clear them with", "      attrib -r -h -s \"D:\\My Games\\Glide2xLog.txt\"",
                   "      in a prompt."}},
        TypedCase{"APathAfterAnOpeningParenthesis",
                  "  Move it into (C:\\Old Windows\\SysWOW64) and extract.",
                  36,
                  {"  Move it into", "      (C:\\Old Windows\\SysWOW64) and", "      extract."}},
        // A word merely starting like the command is a word.
        TypedCase{
            "AWordLikeTheCommand", "  attribute -r of a file", 12, {"  attribute", "      -r of", "      a file"}},
        // Only a letter before ":\\" names a drive.
        TypedCase{"AColonAfterASpace", "aaaa bbbb cccc dddd  :\\x y", 20, {"aaaa bbbb cccc dddd", "    :\\x y"}}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

// A line as wide as an 80-column console would leave an empty line after
// it there: 79 columns is the most.
TEST(CheckerLines, NoneFillsAnEightyColumnConsole) {
    // 39 letters, a space and 39 letters are 79 columns, the most that may stay on one line. One
    // letter more makes 80 and forces the break.
    const std::string fits = std::string(39, 'a') + " " + std::string(39, 'b');
    const std::string fills = fits + "c";
    EXPECT_EQ(wrappedLines(fits), std::vector<std::string>{fits});
    EXPECT_EQ(wrappedLines(fills),
              (std::vector<std::string>{std::string(39, 'a'), "    " + std::string(39, 'b') + "c"}));
}

TEST(CheckerLines, CountCharactersNotBytes) {
    // 78 Cyrillic letters are 156 bytes, and fit.
    std::string word;
    // Each round adds one letter of two UTF-8 bytes. Two words of 39 and the space between them
    // are 79 columns but 157 bytes, so a count of bytes would break the line.
    for (int i = 0; i < 39; ++i) word += "\xD0\x98";
    const std::string line = word + " " + word;
    EXPECT_EQ(columnsOf(line), 79u);
    EXPECT_EQ(wrappedLines(line), std::vector<std::string>{line});
}

// ---- The runtime in the system folder ----

struct RuntimeCase {
    const char* runtime;
    unsigned long exitCode;
    // Only the start is compared, so a "yes, but" passes as a yes here; what is missing is the
    // subject of the tests further down.
    const char* verdictStart;
    const char* line;  // one line the report must hold
};

class CheckerRuntime : public testing::TestWithParam<RuntimeCase> {};

TEST_P(CheckerRuntime, ReportsTheSystemFoldersRuntimeAsTheLibraryFindsIt) {
    const RuntimeCase& c = GetParam();
    // installRuntime can fail with an assertion of its own, which ends only that function. The
    // wrapper ends the test as well, so that it does not go on with the runtime of an earlier
    // test.
    ASSERT_NO_FATAL_FAILURE(installRuntime(c.runtime));
    enterFreshGameFolder();

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_TRUE(startsWith(verdict(run), c.verdictStart)) << run.output;
    EXPECT_TRUE(hasLine(run, c.line)) << run.output;
    expectLibraryAgrees(run);
}

// "none" leaves the system folder without a runtime, and "self" puts this library's own DLL there,
// which the checker must know by its version information. Both give the same box in the game, so
// only the extra line tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    Runtimes, CheckerRuntime,
    testing::Values(RuntimeCase{"full", 0, Yes, "  It has all 132 Glide entry points the library looks for."},
                    RuntimeCase{"trivial", 0, Yes, "  It is not a copy of this library."},
                    RuntimeCase{"none", 1, NoRuntime, "  Glide2x.dll: not there"},
                    RuntimeCase{"self", 1, NoRuntime,
                                "  It is a copy of this library, not the real runtime: its version information names "
                                "it \"" GLIDE2X_PRODUCT_NAME "\", version " GLIDE2X_VERSION_TEXT "."}),
    [](const testing::TestParamInfo<RuntimeCase>& info) { return std::string(info.param.runtime); });

// ---- What the entry points the runtime lacks mean for the game ----

const char RuntimeHeading[] = "The Glide runtime, Glide2x.dll in the system folder:";

// The runtime section's lines from its entry point count on.
std::vector<std::string> entryPointLines(const ProgramRun& run) {
    std::vector<std::string> lines;
    auto line = std::find(run.lines.begin(), run.lines.end(), RuntimeHeading);
    for (; line != run.lines.end() && !line->empty(); ++line) {
        // Nothing is kept until the "  It has " line; from then on the first condition holds and
        // every line up to the blank one is taken. A new line the checker prints in that part
        // shows up in the comparison as a difference.
        if (!lines.empty() || startsWith(*line, "  It has ")) lines.push_back(*line);
    }
    return lines;
}

// Another copy of the trivial stand-in, lacking the two entry points that a
// widely used runtime for modern cards lacks; the library looks them up but
// does not export them. Their names are made ones that sort in their place.
void installRuntimeWithoutTheUnexportedTwo() {
    ASSERT_NO_FATAL_FAILURE(installRuntime("none"));
    std::string dll = readWholeFile(buildDirectory() + "\\standin\\trivial\\Glide2x.dll");
    for (const char* name : {"_guFbReadRegion@24", "_guFbWriteRegion@24"}) {
        // With its terminating zero the name is matched to its end, so a longer name with the same
        // beginning is not taken for it.
        const std::string exported = std::string(name) + '\0';
        const size_t at = dll.find(exported);
        ASSERT_NE(at, std::string::npos) << name;
        // A second occurrence could be something other than the exported name, and the patch might
        // then change the wrong one without a sign.
        ASSERT_EQ(dll.find(exported, at + 1), std::string::npos) << name << " is there twice";
        // For "_guFbReadRegion@24" the text with its zero is 19 characters long, so the two
        // replaced characters start at 16, the "24" after the "@". The length stays the same and
        // nothing else in the file moves.
        dll.replace(at + exported.size() - 3, 2, "99");
    }
    writeTextFile(systemRuntimeFile(), dll);
}

// One combination of runtime and rasterizer in the game's folder. The exit code is not in the
// table, because a runtime that lacks entry points still lets the library attach: it is 0 in each
// case.
struct MissingCase {
    const char* name;
    const char* runtime;     // a stand-in, or "lacking the unexported two"
    const char* rasterizer;  // "sample", a rasterizer stand-in, or "none"
    std::string verdict;
    std::vector<std::string> lines;   // entryPointLines
    MissingEntryPointsEffect effect;  // what the settings window is told
};

class CheckerMissingEntryPoints : public testing::TestWithParam<MissingCase> {};

TEST_P(CheckerMissingEntryPoints, MatterOnlyWhereTheGameCanCallThem) {
    const MissingCase& c = GetParam();
    if (std::string(c.runtime) == "lacking the unexported two") {
        ASSERT_NO_FATAL_FAILURE(installRuntimeWithoutTheUnexportedTwo());
    } else {
        ASSERT_NO_FATAL_FAILURE(installRuntime(c.runtime));
    }
    // Not enterFreshGameFolder, since the rasterizer is what varies here and is put in by the
    // branch below.
    enterFreshCurrentDirectory();
    ASSERT_TRUE(CopyFileA((buildDirectory() + "\\Glide2x.dll").c_str(), "Glide2x.dll", FALSE));
    const std::string rasterizer = c.rasterizer;
    // "sample" is the rasterizer the build makes for the tests, "none" leaves the file out, and
    // another name picks the folder standin\rasterizer-<name>.
    if (rasterizer == "sample") {
        ASSERT_TRUE(CopyFileA((buildDirectory() + "\\rast3dfx.dll").c_str(), "rast3dfx.dll", FALSE));
    } else if (rasterizer != "none") {
        const std::string source = buildDirectory() + "\\standin\\rasterizer-" + rasterizer + "\\rast3dfx.dll";
        ASSERT_TRUE(CopyFileA(source.c_str(), "rast3dfx.dll", FALSE)) << source;
    }

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    // Compared whole, unlike in most tests, because the point is whether anything follows "yes"
    // and how many entry points it speaks of.
    EXPECT_EQ(verdict(run), c.verdict) << run.output;
    EXPECT_EQ(entryPointLines(run), c.lines) << run.output;
    expectLibraryAgrees(run);
    // Calls the findings directly in this process, which stands in the same folder, so the value
    // the settings window uses is checked against the same files as the printed lines.
    EXPECT_EQ(findFolderFindings().missingEntryPoints, c.effect);
}

// The 7 are the missing ones the library exports. With the one it does not export, named on the
// "Of no matter" line, they make the 8 the heading counts.
const char RasterizerCallsNone[] =
    "  The game's rasterizer does not call these 7; other parts of the game may, and then what they ask of them is "
    "not done:";
const char OfNoMatterPartial[] =
    "  Of no matter: _guMPInit@0, which this library does not export, so nothing can reach it through the library.";
const char OfNoMatterTwo[] =
    "  Of no matter: _guFbReadRegion@24 and _guFbWriteRegion@24, which this library does not export, so nothing can "
    "reach them through the library.";
// Both totals count what the library looks for, exported or not: 124 + 8 = 132 here, and 130 + 2 =
// 132 in the next one.
const char PartialLacksEight[] = "  It has 124 of the 132 Glide entry points the library looks for; 8 are missing.";
const char LacksTwo[] = "  It has 130 of the 132 Glide entry points the library looks for; 2 are missing.";

// A rasterizer that also calls grDrawTriangle, which "partial" lacks, by
// name or by ordinal: the loader binds both to the same export.
const char CallsDrawTriangleVerdict[] =
    "Glide2x.dll would attach: yes, but the runtime lacks _grDrawTriangle@12, which the game's rasterizer calls, so "
    "that part of the game will not work";
// Shared by three cases that differ only in how the rasterizer imports the function, by name, by
// ordinal or from "Glide2x" without an extension. The report has to be the same for all three.
std::vector<std::string> callsDrawTriangleLines() {
    // The parts add up to the 8 of the first line: 1 the rasterizer calls, 6 it does not, and 1
    // that is of no matter.
    return {PartialLacksEight,
            "  The game's rasterizer calls this one, so that part of the game will not work:",
            "    _grDrawTriangle@12",
            "  The game's rasterizer does not call these 6; other parts of the game may, and then what they ask of "
            "them is not done:",
            "    _ConvertAndDownloadRle@64",
            "    _grBufferNumPending@0",
            "    _grLfbReadRegion@28",
            "    _grSstWinClose@0",
            "    _grSstWinOpen@28",
            "    _guFogTableIndexToW@4",
            OfNoMatterPartial};
}

// The same 8 missing names are sorted differently by each rasterizer: 5, 2 and 1 for the sample,
// 1, 6 and 1 where only the triangle call is imported, 0, 7 and 1 for a rasterizer that calls
// none. Without a rasterizer the 7 cannot be split, and the verdict says only that the game may
// not show. Names that are not exported leave a plain yes in either folder.
INSTANTIATE_TEST_SUITE_P(
    Rasterizers, CheckerMissingEntryPoints,
    testing::Values(
        // The sample rasterizer imports five of the eight.
        MissingCase{"SampleRasterizerCallsFive",
                    "partial",
                    "sample",
                    "Glide2x.dll would attach: yes, but the runtime lacks 5 entry points that the game's rasterizer "
                    "calls, so those parts of the game will not work (they are listed under the runtime)",
                    {PartialLacksEight,
                     "  The game's rasterizer calls these 5, so those parts of the game will not work:",
                     "    _grDrawTriangle@12", "    _grLfbReadRegion@28", "    _grSstWinClose@0",
                     "    _grSstWinOpen@28", "    _guFogTableIndexToW@4",
                     "  The game's rasterizer does not call these 2; other parts of the game may, and then what they "
                     "ask of them is not done:",
                     "    _ConvertAndDownloadRle@64", "    _grBufferNumPending@0", OfNoMatterPartial},
                    MissingEntryPointsEffect::PartsWillNotWork},
        MissingCase{"RasterizerCallsOneByName", "partial", "triangles", CallsDrawTriangleVerdict,
                    callsDrawTriangleLines(), MissingEntryPointsEffect::PartsWillNotWork},
        // The loader binds an import by ordinal to the library's export of
        // that ordinal.
        MissingCase{"RasterizerCallsOneByOrdinal", "partial", "ordinal", CallsDrawTriangleVerdict,
                    callsDrawTriangleLines(), MissingEntryPointsEffect::PartsWillNotWork},
        // The loader adds ".dll" to an import's name without an extension.
        MissingCase{"RasterizerImportsGlide2xWithoutTheExtension", "partial", "extensionless", CallsDrawTriangleVerdict,
                    callsDrawTriangleLines(), MissingEntryPointsEffect::PartsWillNotWork},
        MissingCase{"RasterizerCallsNone",
                    "partial",
                    "plain",
                    Yes,
                    {PartialLacksEight, RasterizerCallsNone, "    _ConvertAndDownloadRle@64",
                     "    _grBufferNumPending@0", "    _grDrawTriangle@12", "    _grLfbReadRegion@28",
                     "    _grSstWinClose@0", "    _grSstWinOpen@28", "    _guFogTableIndexToW@4", OfNoMatterPartial},
                    MissingEntryPointsEffect::None},
        // Nothing tells which the game calls.
        MissingCase{"NoRasterizer",
                    "partial",
                    "none",
                    "Glide2x.dll would attach: yes, but the runtime lacks 7 entry points, so the game may not show "
                    "(they are listed under the runtime)",
                    {PartialLacksEight,
                     "  The library still attaches, but whatever the game asks of these 7 is not done:",
                     "    _ConvertAndDownloadRle@64", "    _grBufferNumPending@0", "    _grDrawTriangle@12",
                     "    _grLfbReadRegion@28", "    _grSstWinClose@0", "    _grSstWinOpen@28",
                     "    _guFogTableIndexToW@4", OfNoMatterPartial},
                    MissingEntryPointsEffect::MayNotShow},
        // No module that imports from this library can reach them.
        MissingCase{"OnlyUnexportedOnes",
                    "lacking the unexported two",
                    "sample",
                    Yes,
                    {LacksTwo, OfNoMatterTwo},
                    MissingEntryPointsEffect::None},
        MissingCase{"OnlyUnexportedOnesWithoutRasterizer",
                    "lacking the unexported two",
                    "none",
                    Yes,
                    {LacksTwo, OfNoMatterTwo},
                    MissingEntryPointsEffect::None}),
    [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

// The names listed under the runtime: each on a line of its own, or, for
// those of no matter, in one line.
std::vector<std::string> listedEntryPoints(const ProgramRun& run) {
    std::vector<std::string> names;
    for (const std::string& line : entryPointLines(run)) {
        // A listed name has four spaces before its underscore. Cutting off those four leaves the
        // decorated name as PartialOmits spells it.
        if (startsWith(line, "    _")) names.push_back(line.substr(4));
        if (!startsWith(line, "  Of no matter: ")) continue;
        // The line's fixed beginning is 16 characters long, and the names end where ", which"
        // starts. For one name the list is just that name; for two it is "_guFbReadRegion@24 and
        // _guFbWriteRegion@24".
        const std::string list = line.substr(16, line.find(", which") - 16);
        for (size_t at = 0; at < list.size();) {
            // Splits at a comma or a space. A comma followed by a space gives an empty word, and
            // "and" is a word too; neither starts with an underscore, so both fall away below.
            size_t end = list.find_first_of(", ", at);
            if (end == std::string::npos) end = list.size();
            const std::string word = list.substr(at, end - at);
            if (startsWith(word, "_")) names.push_back(word);
            // Steps over the separator. After the last word this goes past the end, which is what
            // ends the loop.
            at = end + 1;
        }
    }
    // The names come from up to three groups of the report, each with its own order, so they are
    // sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Checker, ListsExactlyTheEntryPointsAPartialRuntimeLacks) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("partial"));
    enterFreshGameFolder();

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    // Sorted the same way as the listed names, so the test is about which names are reported and
    // not about the order in the include.
    std::vector<std::string> expected(std::begin(PartialOmits), std::end(PartialOmits));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listedEntryPoints(run), expected) << run.output;
}

// The library asks for decorated names such as "_grSstWinOpen@28". A runtime that exports the
// plain names alone gives it none of them, and yet the library attaches, so the exit code is still
// 0 and the warning is all the player gets.
TEST(Checker, ARuntimeWithUndecoratedNamesOnlyLacksEveryEntryPoint) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("undecorated"));
    enterFreshGameFolder();

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_TRUE(startsWith(verdict(run), "Glide2x.dll would attach: yes, but the runtime lacks "));
    // Searched for as a piece, because the number in front of it depends on how many entry points
    // the sample rasterizer imports.
    EXPECT_NE(verdict(run).find(" entry points that the game's rasterizer calls, so those parts of the game will not "
                                "work"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(hasLine(run, "  It has 0 of the 132 Glide entry points the library looks for; 132 are missing."))
        << run.output;
    const std::vector<std::string> missing = listedEntryPoints(run);
    // Has to be an assertion: front() and back() below need a list that is not empty.
    ASSERT_EQ(missing.size(), 132u) << run.output;
    // Sorting is by byte value, so the capital C comes before the lower-case names. The two ends
    // show that the list runs over the whole range and not over a part of it.
    EXPECT_EQ(missing.front(), "_ConvertAndDownloadRle@64");
    EXPECT_EQ(missing.back(), "_guTexSource@4");
}

// A copy of a build's DLL whose optional header is `extra` bytes longer
// than the standard one, as some packers write it: the section table moves
// down into the headers' slack. Empty when the headers have no room for it.
std::string withLongerOptionalHeader(const std::string& file, uint16_t extra) {
    std::string dll = readWholeFile(file);
    // The four bytes at 0x3C give the place of the PE signature. Counted from there, the number of
    // sections is at 6, the optional header's size at 20 and the optional header itself at 24,
    // with the size of all headers 60 bytes into it.
    const uint32_t header = *reinterpret_cast<const uint32_t*>(&dll[0x3C]);
    const uint16_t sections = *reinterpret_cast<const uint16_t*>(&dll[header + 6]);
    const uint16_t optionalSize = *reinterpret_cast<const uint16_t*>(&dll[header + 20]);
    const uint32_t headersSize = *reinterpret_cast<const uint32_t*>(&dll[header + 24 + 60]);
    const size_t table = header + 24 + optionalSize, tableSize = sections * sizeof(IMAGE_SECTION_HEADER);
    // Two things must hold: the moved table still ends within the headers, and the bytes it moves
    // over are zero. Otherwise section data or other header data would be overwritten.
    if (table + extra + tableSize > headersSize ||
        dll.compare(table + tableSize, extra, std::string(extra, '\0')) != 0) {
        return "";
    }
    // Putting in zeros before the table and taking out as many after its new end leaves the file's
    // length unchanged. The sections' data stay where their headers say they are.
    dll.insert(table, extra, '\0');
    dll.erase(table + extra + tableSize, extra);
    // Without the new size in the file header a reader would look for the section table at its old
    // place and find zeros. The low byte is written first, as the format is little-endian.
    const uint16_t longer = static_cast<uint16_t>(optionalSize + extra);
    dll[header + 20] = static_cast<char>(longer & 0xFF);
    dll[header + 21] = static_cast<char>(longer >> 8);
    return dll;
}

// Files that are no 32-bit DLL, put in the runtime's place, and one that is.
TEST(Checker, TellsWhenTheRuntimeIsNotA32BitDll) {
    struct Case {
        const char* what;
        std::string contents;
        unsigned long exitCode;
        const char* verdictStart;
        const char* line;
    };
    // A real 32-bit program, with valid headers but no DLL mark. Windows loads it as a module all
    // the same, which is why this case ends in exit code 0.
    const std::string program = readWholeFile(buildDirectory() + "\\glide2x-check.exe");
    std::string wide = readWholeFile(buildDirectory() + "\\standin\\full\\Glide2x.dll");
    // The same DLL, claiming to be made for x86-64.
    const uint32_t header = *reinterpret_cast<const uint32_t*>(&wide[0x3C]);
    // The machine field is two bytes, low byte first: 0x64 and 0x86 make 0x8664. Nothing else is
    // changed, so only a reader that looks at this field can tell the file from the good one.
    wide[header + 4] = static_cast<char>(0x64);
    wide[header + 5] = static_cast<char>(0x86);
    const std::string longerOptionalHeader = withLongerOptionalHeader(buildDirectory() + "\\standin\\full\\Glide2x.dll",
                                                                      32);
    // An empty string would be written as an empty file and test something else, so the test stops
    // here when the headers had no room.
    ASSERT_FALSE(longerOptionalHeader.empty()) << "the stand-in's headers have no room for a longer optional header";
    const Case cases[] = {
        {"text", "This is not a DLL.\r\n", 1, NoRuntime, "  Glide2x.dll: there, but it is not a Windows DLL at all"},
        // Loaded all the same, like a DLL without any Glide entry point.
        {"program", program, 0, Yes,
         "  Glide2x.dll: there, but it is a 32-bit program, not a DLL: Windows can still load it, but it is no Glide "
         "runtime"},
        {"64-bit", wide, 1, NoRuntime, "  Glide2x.dll: there, but it is a 64-bit file; the game needs a 32-bit DLL"},
        // A 32-bit DLL all the same, its sections found after the longer header.
        {"longer optional header", longerOptionalHeader, 0, Yes,
         "  It has all 132 Glide entry points the library looks for."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the system folder first, so that each case starts from no runtime and the file
        // written next is the only one.
        ASSERT_NO_FATAL_FAILURE(installRuntime("none"));
        writeTextFile(systemRuntimeFile(), c.contents);
        enterFreshGameFolder();

        const ProgramRun run = runCheckerChangingNothing();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE(startsWith(verdict(run), c.verdictStart)) << run.output;
        EXPECT_TRUE(hasLine(run, c.line)) << run.output;
        // Makes sure of the surprising rows as well: the library itself is loaded against the
        // program and against the longer header.
        expectLibraryAgrees(run);
    }
}

// ---- The game's folder ----

const char NoLibraryHere[] =
    "Glide2x.dll would attach: no: there is no Glide2x.dll in this folder, so the game would load the runtime in the "
    "system folder directly, and none of these settings would apply; extract all files of the release here.";
// With no Glide2x.dll in the system folder either, the game has none to
// load, and no box of the library's shows.
const char NoLibraryAnywhere[] =
    "Glide2x.dll would attach: no: there is no Glide2x.dll in this folder nor in the system folder, so the game "
    "finds no Glide runtime at all and cannot load its rasterizer; extract all files of the release here.";
const char AnotherRuntimeHere[] =
    "Glide2x.dll would attach: no: this folder's Glide2x.dll is another Glide runtime, not this library, so the game "
    "would load it directly, and none of these settings would apply; ";

// The build's Glide2x.dll, claiming to be made for x86-64: a 64-bit DLL as
// far as any reader of its headers can tell.
std::string sixtyFourBitDll() {
    std::string dll = readWholeFile(buildDirectory() + "\\Glide2x.dll");
    // Changes the same field as in the runtime test above, but on the library's own DLL: its
    // version information still names this library, and the machine alone has to rule it out.
    const uint32_t header = *reinterpret_cast<const uint32_t*>(&dll[0x3C]);
    dll[header + 4] = static_cast<char>(0x64);
    dll[header + 5] = static_cast<char>(0x86);
    return dll;
}

struct GameFolderCase {
    const char* name;
    // Runs with the fresh folder as the current directory. It may use ASSERT, since its caller
    // wraps it in ASSERT_NO_FATAL_FAILURE.
    void (*prepare)();  // in a fresh, empty folder
    unsigned long exitCode;
    const char* verdictStart;
    // Compared as a whole list, so a line too many fails as well as a missing one.
    std::vector<std::string> lines;  // the game's folder section, whole
};

void libraryAndRasterizer() { putGameFilesHere(); }
void nothingHere() {}
void libraryWithoutRasterizer() {
    ASSERT_TRUE(CopyFileA((buildDirectory() + "\\Glide2x.dll").c_str(), "Glide2x.dll", FALSE));
}
void rasterizerOnly() { ASSERT_TRUE(CopyFileA((buildDirectory() + "\\rast3dfx.dll").c_str(), "rast3dfx.dll", FALSE)); }
void modernRuntimeHere() {
    rasterizerOnly();
    // Takes the place this library would have, which is what happens when a player copies a modern
    // runtime next to the game's .exe.
    ASSERT_TRUE(CopyFileA((buildDirectory() + "\\standin\\modern\\Glide2x.dll").c_str(), "Glide2x.dll", FALSE));
}
void folderNamedLikeTheLibrary() {
    rasterizerOnly();
    // A folder passes a check that asks only whether the name exists, so the checker has to look
    // at what kind of entry it is.
    ASSERT_TRUE(CreateDirectoryA("Glide2x.dll", nullptr));
}
void programNamedLikeTheLibrary() {
    rasterizerOnly();
    ASSERT_TRUE(CopyFileA((buildDirectory() + "\\glide2x-check.exe").c_str(), "Glide2x.dll", FALSE));
}
void sixtyFourBitHere() {
    rasterizerOnly();
    writeTextFile("Glide2x.dll", sixtyFourBitDll());
}

// Glide2x-runtime\Glide2x.dll in the current directory: a copy of the build's
// file of that name (a stand-in's "standin\\<variant>\\Glide2x.dll", or the
// library's own), or text that is no DLL.
void putBeside(const std::string& buildFile) {
    // Fails when the folder is there already, so a case may call this once and not after
    // emptyFolderBeside.
    ASSERT_TRUE(CreateDirectoryA("Glide2x-runtime", nullptr));
    if (buildFile.empty()) {
        writeTextFile("Glide2x-runtime\\Glide2x.dll", "no Windows DLL");
        return;
    }
    ASSERT_TRUE(CopyFileA((buildDirectory() + "\\" + buildFile).c_str(), "Glide2x-runtime\\Glide2x.dll", FALSE));
}

void modernBeside() { putBeside("standin\\modern\\Glide2x.dll"); }
void libraryBeside() { putBeside("Glide2x.dll"); }
void brokenBeside() { putBeside(""); }
void helperBeside() {
    putBeside("standin\\helper\\Glide2x.dll");
    // The runtime here imports this DLL. It lies only in Glide2x-runtime\, so the load succeeds
    // only if that folder is searched for the runtime's own imports.
    ASSERT_TRUE(CopyFileA((buildDirectory() + "\\standin\\helper\\runtime_helper.dll").c_str(),
                          "Glide2x-runtime\\runtime_helper.dll", FALSE));
}
void emptyFolderBeside() { ASSERT_TRUE(CreateDirectoryA("Glide2x-runtime", nullptr)); }
// A runtime in a Glide2x-runtime\ that Users may list but not look into:
// whether its Glide2x.dll is there cannot be found out.
void closedFolderBeside() {
    // The file goes in first, because once the folder is closed this test could no longer put it
    // there.
    modernBeside();
    ASSERT_TRUE(setPermissions("Glide2x-runtime", UsersListOnly));
    // If the file can still be seen, the permissions have no effect for this user and the case
    // would prove nothing. The skip ends only this function, so the test that called it has to ask
    // IsSkipped before it goes on.
    if (fileExists("Glide2x-runtime\\Glide2x.dll")) {
        GTEST_SKIP() << "this machine lets the test look into a folder Users may only list";
    }
}

const char RasterizerThere[] = "  rast3dfx.dll: there, the game's rasterizer";
const char RasterizerMissing[] =
    "  rast3dfx.dll: not there, so this may not be the game's folder (unless the game keeps its rasterizer "
    "elsewhere): run this where the game's .exe is";

class CheckerGameFolder : public testing::TestWithParam<GameFolderCase> {};

TEST_P(CheckerGameFolder, NamesTheGlide2xDllTheGameWouldLoadAndOnlyThisLibraryIsAYes) {
    const GameFolderCase& c = GetParam();
    // Always a good runtime here, so a "no" in the table can come from the game's folder alone.
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    enterFreshCurrentDirectory();
    ASSERT_NO_FATAL_FAILURE(c.prepare());

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_TRUE(startsWith(verdict(run), c.verdictStart)) << run.output;
    auto heading = std::find(run.lines.begin(), run.lines.end(), "The game's folder:");
    // An assertion, as the loop below starts one line after the heading and must not start past
    // the end.
    ASSERT_NE(heading, run.lines.end()) << run.output;
    std::vector<std::string> section;
    // The section ends at the first blank line or at the end of the output, whichever comes first.
    for (auto line = heading + 1; line != run.lines.end() && !line->empty(); ++line) section.push_back(*line);
    EXPECT_EQ(section, c.lines) << run.output;
    // First of the findings, before the settings.
    EXPECT_LT(heading - run.lines.begin(),
              std::find(run.lines.begin(), run.lines.end(), "Settings, from Glide.ini in this folder:") -
                  run.lines.begin());
}

// Exit code 0 appears only where the folder's Glide2x.dll is this library; a missing rasterizer
// adds a line but leaves the yes. Each other kind of Glide2x.dll, and none at all, has its own
// verdict, so the player is told what stands in the way and not merely that something does.
INSTANTIATE_TEST_SUITE_P(
    Folders, CheckerGameFolder,
    testing::Values(
        GameFolderCase{"ThisLibrary",
                       libraryAndRasterizer,
                       0,
                       Yes,
                       {"  Glide2x.dll: this library, version " GLIDE2X_VERSION_TEXT, RasterizerThere}},
        GameFolderCase{"NoGlide2xDll", rasterizerOnly, 1, NoLibraryHere, {"  Glide2x.dll: not there", RasterizerThere}},
        // The guides of runtimes for modern cards say to copy it next to the
        // game's .exe, which overwrites this library.
        GameFolderCase{"ModernRuntime",
                       modernRuntimeHere,
                       1,
                       AnotherRuntimeHere,
                       {"  Glide2x.dll: another runtime, not this library: Nightjar Glide Bridge 1.4.2 (Nightjar "
                        "Graphics Labs)",
                        RasterizerThere}},
        GameFolderCase{"SixtyFourBitDll",
                       sixtyFourBitHere,
                       1,
                       "Glide2x.dll would attach: no: this folder's Glide2x.dll is not a 32-bit DLL, so the game "
                       "cannot load it; extract all files of the release here.",
                       {"  Glide2x.dll: there, but it is a 64-bit file, not this library", RasterizerThere}},
        GameFolderCase{"AFolderOfThatName",
                       folderNamedLikeTheLibrary,
                       1,
                       "Glide2x.dll would attach: no: this folder's Glide2x.dll is a folder, which the game cannot "
                       "load; move it away and extract all files of the release here.",
                       {"  Glide2x.dll: there, but it is a folder", RasterizerThere}},
        GameFolderCase{"AProgramOfThatName",
                       programNamedLikeTheLibrary,
                       1,
                       "Glide2x.dll would attach: no: this folder's Glide2x.dll is a program, not this library; "
                       "extract all files of the release here.",
                       {"  Glide2x.dll: there, but it is a program, not this library", RasterizerThere}},
        // Perhaps not the game's folder, but that alone changes no verdict.
        GameFolderCase{"NoRasterizer",
                       libraryWithoutRasterizer,
                       0,
                       Yes,
                       {"  Glide2x.dll: this library, version " GLIDE2X_VERSION_TEXT, RasterizerMissing}},
        GameFolderCase{"NothingAtAll", nothingHere, 1, NoLibraryHere, {"  Glide2x.dll: not there", RasterizerMissing}},
        // The game loads the system folder's runtime itself, and what
        // Glide2x-runtime\ holds is never loaded: no box comes first.
        GameFolderCase{"NoGlide2xDllAndACopyOfThisLibraryBeside",
                       [] {
                           rasterizerOnly();
                           libraryBeside();
                       },
                       1,
                       NoLibraryHere,
                       {"  Glide2x.dll: not there", RasterizerThere}}),
    [](const testing::TestParamInfo<GameFolderCase>& info) { return std::string(info.param.name); });

// The same folders in every language: every line fits the console, the
// translated verdict comes right above the English one, and the English one
// is the last line, as players quote it and scripts read it.
// A text in a language, whatever the test's own language is.
std::string inLanguage(const wchar_t* tag, std::string (*text)()) {
    // Kept so that the language can be put back at the end; the tests that follow read translated
    // texts too and would otherwise get the wrong ones.
    const Language& before = currentLanguage();
    useLanguage(languageOfTag(tag));
    // The text is passed as a function and made only now, since a translation is looked up in the
    // language in effect at the moment of the call.
    std::string said = text();
    useLanguage(before);
    return said;
}

std::string systemFolder() {
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    return system;
}

// A folder, and its verdict in the language in effect.
struct TranslatedFolderCase {
    const char* name;
    void (*prepare)();
    const char* systemRuntime;  // for installRuntime
    std::string (*verdict)();
    std::string (*note)();  // a line the closing lines must hold too, or null
};

std::string attachesVerdict() { return translated(IDS_FIND_ATTACH_YES); }
std::string noLibraryVerdict() {
    // The reason is itself a translated text put into the frame of the verdict, so both parts
    // change with the language.
    return translated(IDS_FIND_ATTACH_NO, {translated(IDS_FIND_REASON_LIBRARY_NOT_THERE)});
}
std::string sixtyFourBitVerdict() {
    return translated(IDS_FIND_ATTACH_NO, {translated(IDS_FIND_REASON_LIBRARY_OTHER_MACHINE)});
}

// A read-only log of an earlier run, whose findings tell the command that
// clears its marks, and a read-only Glide.ini with values the library reads
// its own way, which give notes.
void readOnlyLogAndGlideIni() {
    // The files are written first and marked read-only afterwards, as a marked file would refuse
    // the writing. This is the case with the longest mixture of findings: notes on values, a
    // marked log and a command to type.
    putGameFilesHere();
    writeGlideIni("[Glide]\r\nVarn Override=2\r\nMirror Frequency=2\r\nFrame Rate Limit=fast\r\n");
    ASSERT_TRUE(SetFileAttributesA("Glide.ini", FILE_ATTRIBUTE_READONLY));
    writeTextFile(LogName, "Glide remapped\r\nGlide unmapped\r\n");
    ASSERT_TRUE(SetFileAttributesA(LogName, FILE_ATTRIBUTE_READONLY));
}
std::string readOnlyLogVerdict() {
    // The box text is passed in as it is and not translated: the library shows it in English, and
    // the player has to recognise it.
    return translated(IDS_FIND_ATTACH_NO_BOX,
                      {"Unable to open logging output file",
                       translated(IDS_FIND_REASON_LOG_MARKED_HERE, {LogName, translated(IDS_FIND_MARK_READ_ONLY)})});
}
std::string besideCopyVerdict() {
    // Three texts inside one another: the advice goes into the reason and the reason into the
    // verdict. The order of the arguments has to match the placeholders in each of them.
    return translated(IDS_FIND_ATTACH_NO_BOX,
                      {"Unable to load old DLL", translated(IDS_FIND_REASON_BESIDE_IS_COPY,
                                                            {translated(IDS_FIND_ADVICE_FIX_BESIDE_OR_USE_SYSTEM)})});
}
// The runtime's name is a parameter, because one without version information is described by a
// translated phrase, while a named one is the same in every language.
std::string otherSystemMoveBesideVerdict(const std::string& systemRuntime) {
    const std::string advice = translated(IDS_FIND_ADVICE_OTHER_SYSTEM_MOVE_BESIDE, {systemRuntime});
    return translated(IDS_FIND_ATTACH_NO, {translated(IDS_FIND_REASON_LIBRARY_OTHER_RUNTIME, {advice})});
}
std::string moveBesideVerdict() { return otherSystemMoveBesideVerdict(translated(IDS_FIND_RUNTIME_UNVERSIONED)); }
std::string moveBesideNamedVerdict() {
    return otherSystemMoveBesideVerdict("Glide for Voodoo Graphics 2.53 (3dfx Interactive, Inc.)");
}
// Without a Glide2x.dll anywhere, nothing of the release was extracted here.
std::string noLibraryAnywhereVerdict() {
    return translated(IDS_FIND_ATTACH_NO, {translated(IDS_FIND_REASON_NO_LIBRARY_ANYWHERE)});
}
std::string gamesRuntimeNotHereNote() { return translated(IDS_FIND_GAMES_RUNTIME_NOT_HERE); }
std::string noRuntimeAnywhereVerdict() {
    // The system folder's real path is part of this verdict, which makes it one of the longer
    // texts and a good trial for wrapping.
    return translated(IDS_FIND_ATTACH_NO_BOX,
                      {"Unable to load old DLL", translated(IDS_FIND_REASON_NO_RUNTIME_ANYWHERE, {systemFolder()})});
}
std::string replacedRuntimeNote() { return translated(IDS_FIND_REPLACED_RUNTIME_BESIDE); }
// Removing Glide2x-runtime\ would bring the same box: the system folder
// holds no runtime.
std::string brokenBesideNoneInSystemVerdict() {
    return translated(IDS_FIND_ATTACH_NO_BOX,
                      {"Unable to load old DLL", translated(IDS_FIND_REASON_BESIDE_NOT_PE,
                                                            {translated(IDS_FIND_ADVICE_FIX_BESIDE_NONE_IN_SYSTEM)})});
}
// Puts in the library as well, unlike modernBeside alone: only then does the game come to look
// into Glide2x-runtime\.
void libraryAndRuntimeBeside() {
    libraryAndRasterizer();
    modernBeside();
}
void libraryAndLibraryBeside() {
    libraryAndRasterizer();
    libraryBeside();
}
void libraryAndBrokenBeside() {
    libraryAndRasterizer();
    brokenBeside();
}

// The cases are chosen for the different verdict texts they bring out, with a plain yes, reasons
// with and without a box, and advice that holds a path or a runtime's name. Each is run in every
// program language, so a new row costs one checker run per language.
const TranslatedFolderCase TranslatedFolders[] = {
    {"ThisLibrary", libraryAndRasterizer, "full", attachesVerdict, nullptr},
    {"NoGlide2xDll", rasterizerOnly, "full", noLibraryVerdict, nullptr},
    {"SixtyFourBitDll", sixtyFourBitHere, "full", sixtyFourBitVerdict, nullptr},
    {"ReadOnlyLogAndGlideIni", readOnlyLogAndGlideIni, "full", readOnlyLogVerdict, nullptr},
    {"ARuntimeBeside", libraryAndRuntimeBeside, "full", attachesVerdict, nullptr},
    {"ThisLibraryBeside", libraryAndLibraryBeside, "full", besideCopyVerdict, nullptr},
    {"AnotherRuntimeHere", modernRuntimeHere, "full", moveBesideVerdict, nullptr},
    {"AnotherRuntimeHereANamedOneThere", modernRuntimeHere, "voodoo", moveBesideNamedVerdict, nullptr},
    {"NoGlide2xDllNoRuntime", rasterizerOnly, "none", noLibraryAnywhereVerdict, gamesRuntimeNotHereNote},
    {"ThisLibraryNoRuntime", libraryAndRasterizer, "none", noRuntimeAnywhereVerdict, replacedRuntimeNote},
    {"BrokenRuntimeBesideNoneInTheSystemFolder", libraryAndBrokenBeside, "none", brokenBesideNoneInSystemVerdict,
     nullptr},
};

// A player types what one printed line shows: every attrib command stands
// whole on one line, with its options and its file.
void expectEveryCommandWhole(const ProgramRun& run) {
    for (const std::string& line : run.lines) {
        // The line is padded with a space at both ends so that a command at its edge is found too.
        // The match starts at the space before the command, and the padding moves everything by
        // one, so the result is exactly where "attrib" starts in the line itself.
        const size_t command = (" " + line + " ").find(" attrib ");
        if (command == std::string::npos) continue;
        const std::string options = "attrib -r -h -s ";
        // The 16 characters of the options must follow whole, and after them at least one more
        // that is no space, the start of the file's name. A break inside the options or before the
        // file fails here. Only the first command of a line is looked at.
        EXPECT_TRUE(line.compare(command, options.size(), options) == 0 && line.size() > command + options.size() &&
                    line[command + options.size()] != ' ')
            << "a command broken across lines:\n"
            << line << "\n"
            << run.output;
    }
}

class CheckerGameFolderInLanguage : public testing::TestWithParam<std::tuple<ProgramLanguage, TranslatedFolderCase>> {};

TEST_P(CheckerGameFolderInLanguage, FitsTheConsoleAndEndsWithTheEnglishVerdict) {
    const ProgramLanguage& language = std::get<0>(GetParam());
    const TranslatedFolderCase& c = std::get<1>(GetParam());
    ASSERT_NO_FATAL_FAILURE(installRuntime(c.systemRuntime));
    enterFreshCurrentDirectory();
    ASSERT_NO_FATAL_FAILURE(c.prepare());
    // The pseudo language is not part of the shipped program but of a build of its own, which is
    // why the program's name depends on it.
    const bool pseudo = lstrcmpW(language.tag, PseudoLanguageTag) == 0;

    // Run directly and not through runCheckerChangingNothing, because this test is about the
    // wording; that the disk is left alone is checked with the same kinds of folders above.
    ProgramRun run = runBuildProgram(pseudo ? "glide2x-check-pseudo.exe" : "glide2x-check.exe",
                                     "/lang:" + utf8(language.tag));
    // An assertion, since a program that hung has no complete output and the checks below would
    // only add noise.
    ASSERT_FALSE(run.hung);
    expectEveryLineFitsTheConsole(run);
    expectNoLineBeginsWithPunctuation(run);
    expectEveryCommandWhole(run);
    // Verdicts longer than the console's width are printed over several lines, broken at different
    // places in each language. Joined again they can be compared with the unwrapped translation.
    const std::vector<std::string> lines = joinedWrappedLines(run.lines);
    ASSERT_GE(lines.size(), 2u) << run.output;
    EXPECT_EQ(lines.back(), inLanguage(L"en", c.verdict)) << run.output;
    const std::string above = lines[lines.size() - 2];
    // In English the two verdicts would be the same sentence twice, so the line above must be
    // something else. In other languages it is the translated verdict.
    if (lstrcmpW(language.tag, L"en") == 0) {
        EXPECT_FALSE(startsWith(above, "Glide2x.dll would attach:")) << run.output;
    } else {
        EXPECT_EQ(above, inLanguage(language.tag, c.verdict)) << run.output;
    }
    // The game's folder is named in the language too.
    const std::string heading = inLanguage(language.tag, [] { return translated(IDS_FIND_GAME_FOLDER_HEADING); });
    EXPECT_NE(std::find(lines.begin(), lines.end(), heading), lines.end()) << run.output;
    // Some cases have a second closing line of importance; the others leave the function null.
    if (c.note != nullptr) {
        const std::string note = inLanguage(language.tag, c.note);
        EXPECT_NE(std::find(lines.begin(), lines.end(), note), lines.end()) << note << "\n" << run.output;
    }
}

// Each language is combined with each folder. The two names run together into the test's name,
// which must be unique, so neither table may hold a name twice.
INSTANTIATE_TEST_SUITE_P(Languages, CheckerGameFolderInLanguage,
                         testing::Combine(testing::ValuesIn(EveryProgramLanguage),
                                          testing::ValuesIn(TranslatedFolders)),
                         [](const testing::TestParamInfo<std::tuple<ProgramLanguage, TranslatedFolderCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// What to do with another runtime's Glide2x.dll in the game's folder fits
// what the system folder already holds: it goes into Glide2x-runtime\ here,
// unless the system folder has the very same file.
struct AdviceCase {
    const char* name;
    const char* systemRuntime;  // for installRuntime
    // The system folder is known only when the test runs, hence a placeholder in the text and not
    // the path itself.
    std::string advice;         // after AnotherRuntimeHere; any "%s" stands for the system folder
};

const char MoveItBeside[] =
    "move it into a new folder named Glide2x-runtime here and extract all files of the release here: that needs no "
    "administrator rights and changes no other game.";

class CheckerAnotherRuntimeHere : public testing::TestWithParam<AdviceCase> {};

TEST_P(CheckerAnotherRuntimeHere, IsAdvisedAsFitsTheSystemFolder) {
    const AdviceCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(installRuntime(c.systemRuntime));
    enterFreshCurrentDirectory();
    ASSERT_NO_FATAL_FAILURE(modernRuntimeHere());
    std::string advice = c.advice;
    // Only the row with the same file in both places names the folder, so the search comes first;
    // replacing at npos would throw.
    if (advice.find("%s") != std::string::npos) advice.replace(advice.find("%s"), 2, systemFolder());

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    // Compared whole, since each row differs from the others only in the advice at the end of the
    // sentence.
    EXPECT_EQ(verdict(run), AnotherRuntimeHere + advice) << run.output;
    // Whatever the system folder holds, the advice leaves a runtime there,
    // and nothing was replaced here.
    for (const std::string& line : run.lines) {
        EXPECT_FALSE(startsWith(line, "With ")) << line;
        EXPECT_FALSE(startsWith(line, "If a Glide runtime was next to")) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    SystemFolders, CheckerAnotherRuntimeHere,
    testing::Values(
        AdviceCase{"NothingThere", "none", MoveItBeside}, AdviceCase{"ACopyOfThisLibraryThere", "self", MoveItBeside},
        AdviceCase{"TheSameFileThere", "modern",
                   "the system folder (%s) already holds the same file, so delete this one and extract all files of "
                   "the release here."},
        AdviceCase{"AnotherRuntimeWithoutVersionInformationThere", "full",
                   "the system folder holds another runtime, one without version information: to have this game use "
                   "this one, move it into a new folder named Glide2x-runtime here, or else delete this one; then "
                   "extract all files of the release here."},
        AdviceCase{"AnotherRuntimeThere", "voodoo",
                   "the system folder holds another runtime, Glide for Voodoo Graphics 2.53 (3dfx Interactive, Inc.): "
                   "to have this game use this one, move it into a new folder named Glide2x-runtime here, or else "
                   "delete this one; then extract all files of the release here."}),
    [](const testing::TestParamInfo<AdviceCase>& info) { return std::string(info.param.name); });

// ---- A runtime in Glide2x-runtime\ of the game's folder ----

const char BesideHeading[] = "The Glide runtime, Glide2x.dll in Glide2x-runtime\\ of this folder:";
const char SystemRuntimeNotUsed[] = "  The Glide2x.dll in the system folder is not used while this one is here.";
const char BesideTail[] =
    ", and while it is there the library does not look for a runtime in the system folder; put a Glide runtime's own "
    "Glide2x.dll into Glide2x-runtime\\ instead, or remove the Glide2x-runtime folder to use the system folder's "
    "runtime.";
// Where removing the folder would bring the same box.
const char BesideTailNoneInTheSystemFolder[] =
    ", and while it is there the library does not look for a runtime in the system folder; the system folder holds no "
    "runtime that the game could use either, so put a Glide runtime's own Glide2x.dll into Glide2x-runtime\\ instead.";

struct BesideCase {
    const char* name;
    // Runs before the probe's files are put in, so it may move to a deeper folder; whatever folder
    // is current afterwards is the game's.
    void (*prepare)();          // Glide2x-runtime\ in a game's folder that holds this library
    const char* systemRuntime;  // for installRuntime
    unsigned long exitCode;
    // Held as a string and not a pointer, because the "no" rows are put together from a box text,
    // a reason and one of the two tails.
    std::string verdict;                // the last line, whole, or its start for a yes
    std::vector<std::string> lines;     // lines the report must hold
    // Lines that would contradict the verdict, such as a description of the system folder's
    // runtime while another one is used.
    std::vector<std::string> notLines;  // lines it must not hold
};

class CheckerRuntimeBeside : public testing::TestWithParam<BesideCase> {
protected:
    // A Glide2x-runtime\ closed to Users is opened up again to go.
    void TearDown() override {
        // Empty when the test ended before it knew its folder; the check then keeps a bare
        // "\Glide2x-runtime" from being removed. The plain removal would not do for a folder whose
        // permissions shut the test out.
        if (!folder.empty()) removeTreeWithPermissions(folder + L"\\Glide2x-runtime");
    }
    std::wstring folder;  // the game's
};

TEST_P(CheckerRuntimeBeside, NamesTheRuntimeTheGameWouldUseAndWhereItIs) {
    const BesideCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(installRuntime(c.systemRuntime));
    enterFreshCurrentDirectory();
    // It may make the game's folder deeper.
    ASSERT_NO_FATAL_FAILURE(c.prepare());
    // Read back after the preparation, since two of the cases go down into deeper folders. It is
    // also stored before the skip below, so that TearDown opens up a closed folder even when the
    // case is skipped.
    folder = currentDirectory();
    if (IsSkipped()) return;
    // The probe has to lie in the game's folder itself, because Windows looks for Glide2x.dll
    // first beside the program that is being started.
    ASSERT_NO_FATAL_FAILURE(putProbeGameIn(folder));

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_TRUE(startsWith(verdict(run), c.verdict)) << run.output;
    for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(run, line)) << line << "\n" << run.output;
    for (const std::string& line : c.notLines) EXPECT_FALSE(hasLine(run, line)) << line << "\n" << run.output;

    // The library beside the probe here does what the verdict says.
    const ProgramRun probe = runProgram(folder + L"\\glide_probe.exe", "load");
    ASSERT_FALSE(probe.hung) << probe.output;
    if (c.exitCode == 0) {
        EXPECT_EQ(probeValue(probe, "host"), "1") << probe.output;
    } else {
        // The first 22 characters of the value are exactly the box's text. The fields after it are
        // not of interest here.
        EXPECT_EQ(probeValue(probe, "box").substr(0, 22), "Unable to load old DLL") << probe.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, CheckerRuntimeBeside,
    testing::Values(
        BesideCase{"ARuntimeAndNoneInTheSystemFolder",
                   modernBeside,
                   "none",
                   0,
                   Yes,
                   {BesideHeading, "  Runtime: Nightjar Glide Bridge 1.4.2 (Nightjar Graphics Labs)",
                    "  It has all 132 Glide entry points the library looks for."},
                   {SystemRuntimeNotUsed, "The Glide runtime, Glide2x.dll in the system folder:"}},
        // The system folder's is named as not used, and not described.
        BesideCase{"ARuntimeBeforeTheSystemFolders",
                   modernBeside,
                   "voodoo",
                   0,
                   Yes,
                   {BesideHeading, "  Runtime: Nightjar Glide Bridge 1.4.2 (Nightjar Graphics Labs)",
                    SystemRuntimeNotUsed},
                   {"  This is the original 3dfx runtime: it needs a 3dfx Voodoo card."}},
        BesideCase{"ARuntimeImportingADllOfItsOwnFolder", helperBeside, "none", 0, Yes, {BesideHeading}, {}},
        BesideCase{"ThisLibrary",
                   libraryBeside,
                   "full",
                   1,
                   std::string(NoRuntime) +
                       ", because Glide2x-runtime\\Glide2x.dll in this folder is a copy of this "
                       "library, not a Glide runtime" +
                       BesideTail,
                   {BesideHeading, SystemRuntimeNotUsed},
                   {}},
        BesideCase{"ABrokenFile",
                   brokenBeside,
                   "full",
                   1,
                   std::string(NoRuntime) +
                       ", because Glide2x-runtime\\Glide2x.dll in this folder is not a Windows "
                       "DLL" +
                       BesideTail,
                   {BesideHeading, "  Glide2x.dll: there, but it is not a Windows DLL at all"},
                   {}},
        BesideCase{"ABrokenFileAndNoneInTheSystemFolder",
                   brokenBeside,
                   "none",
                   1,
                   std::string(NoRuntime) +
                       ", because Glide2x-runtime\\Glide2x.dll in this folder is not a Windows DLL" +
                       BesideTailNoneInTheSystemFolder,
                   {BesideHeading, "  Glide2x.dll: there, but it is not a Windows DLL at all"},
                   {SystemRuntimeNotUsed}},
        BesideCase{"ThisLibraryAndACopyInTheSystemFolder",
                   libraryBeside,
                   "self",
                   1,
                   std::string(NoRuntime) +
                       ", because Glide2x-runtime\\Glide2x.dll in this folder is a copy of this library, not a "
                       "Glide runtime" +
                       BesideTailNoneInTheSystemFolder,
                   {BesideHeading, SystemRuntimeNotUsed},
                   {}},
        // An empty folder is no runtime: the system folder's is used.
        BesideCase{"AnEmptyFolder",
                   emptyFolderBeside,
                   "full",
                   0,
                   Yes,
                   {"The Glide runtime, Glide2x.dll in the system folder:"},
                   {BesideHeading}},
        // Windows will not say whether it is there (access denied): the
        // library tries it, and it does not load.
        BesideCase{"AFolderTheGameMayNotLookInto",
                   closedFolderBeside,
                   "full",
                   1,
                   std::string(NoRuntime) + ", because Glide2x-runtime\\Glide2x.dll in this folder could not be read" +
                       BesideTail,
                   {BesideHeading, "  Glide2x.dll: there, but it could not be read (Windows error 5)",
                    SystemRuntimeNotUsed},
                   {}},
        // In a game's folder of 232 characters the library's path of
        // Glide2x-runtime\Glide2x.dll just fits; in one of 233 it does not,
        // and the library cannot reach what is there.
        BesideCase{"ABrokenFileInTheDeepestGameFolderItsPathFits",
                   [] {
                       ASSERT_NO_FATAL_FAILURE(enterFoldersUntilPathLength(232));
                       brokenBeside();
                   },
                   "full",
                   1,
                   std::string(NoRuntime) +
                       ", because Glide2x-runtime\\Glide2x.dll in this folder is not a Windows "
                       "DLL" +
                       BesideTail,
                   {BesideHeading},
                   {}},
        BesideCase{"ABrokenFileInAGameFolderTooDeepForItsPath",
                   [] {
                       // One character deeper than the case before and otherwise the same, yet the
                       // outcome turns from no to yes: the broken file is out of the library's
                       // reach and the system folder's runtime is used.
                       ASSERT_NO_FATAL_FAILURE(enterFoldersUntilPathLength(233));
                       brokenBeside();
                   },
                   "full",
                   0,
                   Yes,
                   {"The Glide runtime, Glide2x.dll in the system folder:"},
                   {BesideHeading}}),
    [](const testing::TestParamInfo<BesideCase>& info) { return std::string(info.param.name); });

// A Glide2x-runtime\Glide2x.dll that does not load: the way "remove the
// Glide2x-runtime folder" is offered exactly where the game then starts, as
// the library itself shows once the folder is gone.
struct RemovingBesideCase {
    const char* name;
    void (*beside)();
    const char* systemRuntime;  // for installRuntime
    // Stands for two things that must agree: the checker offers the way, and the game starts once
    // it is followed.
    bool offered;
};

class CheckerUnusableRuntimeBeside : public testing::TestWithParam<RemovingBesideCase> {};

// A piece of the verdict and not the whole, since the reason before it differs with the kind of
// file.
const char RemoveTheFolder[] = "or remove the Glide2x-runtime folder to use the system folder's runtime.";
const char NoneInTheSystemFolderEither[] = "the system folder holds no runtime that the game could use either";

TEST_P(CheckerUnusableRuntimeBeside, OffersRemovingTheFolderOnlyWhereTheGameThenStarts) {
    const RemovingBesideCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(installRuntime(c.systemRuntime));
    const std::string folder = enterFreshCurrentDirectory();
    // The probe is put in before the check, so the folder is the same for the checker and for the
    // run at the end, apart from the removed Glide2x-runtime\.
    ASSERT_NO_FATAL_FAILURE(putProbeGameIn(utf16(folder)));
    ASSERT_NO_FATAL_FAILURE(c.beside());

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    EXPECT_TRUE(startsWith(verdict(run), NoRuntime)) << run.output;
    // This and the next check are opposites: exactly one of the two phrases has to be in the
    // verdict.
    EXPECT_EQ(verdict(run).find(RemoveTheFolder) != std::string::npos, c.offered) << run.output;
    EXPECT_EQ(verdict(run).find(NoneInTheSystemFolderEither) != std::string::npos, !c.offered) << run.output;

    // The player follows the way, or would.
    removeDirectoryTree(folder + "\\Glide2x-runtime");
    // If the folder were still there, the probe would meet the bad file again and a false result
    // would look like wrong advice.
    ASSERT_EQ(GetFileAttributesA((folder + "\\Glide2x-runtime").c_str()), INVALID_FILE_ATTRIBUTES);
    const ProgramRun probe = runProgram(folder + "\\glide_probe.exe", "load");
    ASSERT_FALSE(probe.hung) << probe.output;
    // Compares a truth with a truth, so the rows where removal is not offered are proven as well:
    // there the game must still fail to start.
    EXPECT_EQ(probeValue(probe, "host") == "1", c.offered) << probe.output;
}

void folderNamedLikeTheRuntimeBeside() {
    emptyFolderBeside();
    // A folder in place of the DLL exists by name but cannot be loaded, and no reading of its
    // contents can tell why; it has to be known by its attributes.
    ASSERT_TRUE(CreateDirectoryA("Glide2x-runtime\\Glide2x.dll", nullptr));
}

// The system folder alone decides the last column. "full" and "voodoo" are runtimes the game could
// use; "none" and "self" are not, since a copy of this library there would only bring the same
// box. The three kinds of bad file beside change nothing about that.
INSTANTIATE_TEST_SUITE_P(
    Beside, CheckerUnusableRuntimeBeside,
    testing::Values(RemovingBesideCase{"ABrokenFileAndARuntimeThere", brokenBeside, "full", true},
                    RemovingBesideCase{"ABrokenFileAndAnotherRuntimeThere", brokenBeside, "voodoo", true},
                    RemovingBesideCase{"ABrokenFileAndNoneThere", brokenBeside, "none", false},
                    RemovingBesideCase{"ABrokenFileAndACopyThere", brokenBeside, "self", false},
                    RemovingBesideCase{"ACopyAndARuntimeThere", libraryBeside, "full", true},
                    RemovingBesideCase{"ACopyAndNoneThere", libraryBeside, "none", false},
                    RemovingBesideCase{"ACopyAndACopyThere", libraryBeside, "self", false},
                    RemovingBesideCase{"AFolderAndARuntimeThere", folderNamedLikeTheRuntimeBeside, "full", true},
                    RemovingBesideCase{"AFolderAndNoneThere", folderNamedLikeTheRuntimeBeside, "none", false}),
    [](const testing::TestParamInfo<RemovingBesideCase>& info) { return std::string(info.param.name); });

// Another runtime in this library's place, with Glide2x-runtime\ already
// holding one: the advice fits what is there.
struct BesideAdviceCase {
    const char* name;
    void (*beside)();
    std::string advice;  // after AnotherRuntimeHere
};

class CheckerAnotherRuntimeHereWithOneBeside : public testing::TestWithParam<BesideAdviceCase> {};

TEST_P(CheckerAnotherRuntimeHereWithOneBeside, IsAdvisedAsFitsGlide2xRuntime) {
    const BesideAdviceCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    enterFreshCurrentDirectory();
    ASSERT_NO_FATAL_FAILURE(modernRuntimeHere());
    ASSERT_NO_FATAL_FAILURE(c.beside());

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    EXPECT_EQ(verdict(run), AnotherRuntimeHere + c.advice) << run.output;
}

// A broken file beside counts as nothing there, so the advice is the plain one. A copy of this
// library is to be replaced, the same file makes the one here needless, and another runtime is
// named so that the player can choose between them.
INSTANTIATE_TEST_SUITE_P(
    Beside, CheckerAnotherRuntimeHereWithOneBeside,
    testing::Values(
        BesideAdviceCase{"TheSameFile", modernBeside,
                         "Glide2x-runtime\\ here already holds the same file, so delete this one and extract all "
                         "files of the release here."},
        BesideAdviceCase{"AnotherRuntime", [] { putBeside("standin\\voodoo\\Glide2x.dll"); },
                         "Glide2x-runtime\\ here holds another runtime, Glide for Voodoo Graphics 2.53 (3dfx "
                         "Interactive, Inc.): to have the game use this one, move it there in its place, or else "
                         "delete this one; then extract all files of the release here."},
        BesideAdviceCase{"ACopyOfThisLibrary", libraryBeside,
                         "move it into Glide2x-runtime\\ here, in place of the copy of this library there, and extract "
                         "all files of the release here."},
        BesideAdviceCase{"ABrokenFile", brokenBeside, MoveItBeside}),
    [](const testing::TestParamInfo<BesideAdviceCase>& info) { return std::string(info.param.name); });

// The system folder's runtime is named in each verdict's own language: the
// English last line says "unnamed" of a runtime without a product name,
// also when the checker speaks another language.
TEST(Checker, NamesTheSystemFoldersRuntimeInEachVerdictsLanguage) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("unnamed"));
    enterFreshCurrentDirectory();
    ASSERT_NO_FATAL_FAILURE(modernRuntimeHere());

    // German stands for any language other than English. The translated verdict and the English
    // one then differ, and each must describe the runtime in its own words.
    const ProgramRun run = runBuildProgram("glide2x-check.exe", "/lang:de");
    ASSERT_FALSE(run.hung);
    const std::vector<std::string> lines = joinedWrappedLines(run.lines);
    ASSERT_GE(lines.size(), 2u) << run.output;
    const std::string advice =
        "the system folder holds another runtime, unnamed 2.1 (Maker Labs): to have this game use this one, move it "
        "into a new folder named Glide2x-runtime here, or else delete this one; then extract all files of the release "
        "here.";
    EXPECT_EQ(lines.back(), AnotherRuntimeHere + advice) << run.output;
    const std::string germanName = inLanguage(L"de", [] { return translated(IDS_FIND_UNNAMED); });
    // Guards the next check: if the translation were missing and fell back to English, finding it
    // would prove nothing.
    ASSERT_NE(germanName, "unnamed");
    EXPECT_NE(lines[lines.size() - 2].find(germanName + " 2.1 (Maker Labs)"), std::string::npos) << run.output;
}

// Without this library in the folder, what the runtime and the log would
// still bring is said after it.
TEST(Checker, NamesWhatWouldStillFailOnceTheFolderIsRight) {
    // Two things are wrong at once, no library in the folder and no runtime anywhere. The verdict
    // has room for the first one only.
    ASSERT_NO_FATAL_FAILURE(installRuntime("none"));
    enterFreshCurrentDirectory();
    ASSERT_NO_FATAL_FAILURE(rasterizerOnly());

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    EXPECT_EQ(verdict(run), NoLibraryAnywhere) << run.output;
    ASSERT_GE(run.lines.size(), 2u);
    // The line before the last tells what comes next, so a player who repairs the folder is not
    // surprised by a second box.
    EXPECT_TRUE(startsWith(run.lines[run.lines.size() - 2],
                           "With this folder's Glide2x.dll fixed, the game would still show \"Unable to load old "
                           "DLL\", because there is no Glide2x.dll in Glide2x-runtime\\ of this folder nor in the "
                           "system folder"))
        << run.output;
}

// ---- The log ----

// Whether the library under Wine shows what it shows on Windows.
enum class WineAgrees {
    Yes,
    WhenReadOnlyIsHonoured,  // Wine run with root's rights lets a read-only file be emptied
    No,                      // Wine lets a hidden or system file be replaced; Windows does not
};

struct LogCase {
    const char* name;
    const char* runtime;
    void (*prepare)();
    unsigned long exitCode;
    const char* verdictStart;
    const char* line;
    WineAgrees wineAgrees;
    // Used where the advice stands on a line of its own or where a second failure is reported as
    // well.
    const char* secondLine;  // another line the report must hold, or null
};

// Whether a read-only file refuses a writer here, as on Windows.
bool readOnlyIsHonoured() {
    // Made in the current folder, so this may be called only after the checker's run, not between
    // its two snapshots.
    const char probe[] = "read-only-probe.txt";
    writeTextFile(probe, "x");
    std::string whyNot;
    const bool honoured = markReadOnly(probe, &whyNot);
    // The mark has to go before the file: Windows refuses to delete a read-only file, and it would
    // stay in the folder.
    SetFileAttributesA(probe, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(probe);
    return honoured;
}

const char EarlierLog[] = "Glide remapped\r\nGlide unmapped\r\n";

// Global because the preparing functions are plain function pointers and cannot hand a handle
// back. Each fixture whose cases set it closes it in TearDown, also when the test has failed
// halfway.
HANDLE heldLog = INVALID_HANDLE_VALUE;

void noLog() {}
void earlierLog() { writeTextFile(LogName, EarlierLog); }
// Held the way a running game's library holds it: for writing, shared for reading only.
void logHeldByAnotherProcess() {
    earlierLog();
    // OPEN_EXISTING keeps the earlier text, so the later comparison can tell whether the checker
    // emptied the file. Any other program that wants to write is refused while this handle is
    // open.
    heldLog = CreateFileA(LogName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
    ASSERT_NE(heldLog, INVALID_HANDLE_VALUE);
}
void readOnlyLog() {
    earlierLog();
    // Marked last, since the text could not be written into a read-only file.
    ASSERT_TRUE(SetFileAttributesA(LogName, FILE_ATTRIBUTE_READONLY));
}
void folderNamedLikeTheLog() { ASSERT_TRUE(CreateDirectoryA(LogName, nullptr)); }
void markedLog(DWORD attributes) {
    earlierLog();
    ASSERT_TRUE(SetFileAttributesA(LogName, attributes));
    // Read back, because a file system may accept the call and drop the mark; the case would then
    // test an ordinary log. The bits are compared as a mask, so further attributes such as the
    // archive bit do no harm.
    ASSERT_EQ(GetFileAttributesA(LogName) & attributes, attributes) << "this file system keeps no such mark";
}
void hiddenLog() { markedLog(FILE_ATTRIBUTE_HIDDEN); }
void systemLog() { markedLog(FILE_ATTRIBUTE_SYSTEM); }
void hiddenSystemLog() { markedLog(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM); }
// Hidden and system first: Wine keeps those marks in an extended attribute,
// which a file already read-only no longer takes.
void readOnlyHiddenSystemLog() {
    markedLog(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    // Sets all three marks again and not the new one alone, as SetFileAttributesA replaces the
    // whole set and would clear the first two.
    SetFileAttributesA(LogName, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    const DWORD all = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    ASSERT_EQ(GetFileAttributesA(LogName) & all, all) << "this file system keeps not all three marks";
}

class CheckerLog : public testing::TestWithParam<LogCase> {
protected:
    void TearDown() override {
        // The handle goes first, and the marks after it, so that the file can be deleted when the
        // folder is cleaned up. Both steps are harmless for cases that left no log.
        if (heldLog != INVALID_HANDLE_VALUE) CloseHandle(heldLog);
        heldLog = INVALID_HANDLE_VALUE;
        SetFileAttributesA(LogName, FILE_ATTRIBUTE_NORMAL);
    }
};

TEST_P(CheckerLog, ReportsWhetherTheLogCouldBeCreatedAndLeavesItAsItWas) {
    const LogCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(installRuntime(c.runtime));
    enterFreshGameFolder();
    ASSERT_NO_FATAL_FAILURE(c.prepare());
    // A second look at the log beside the snapshot, through the helper that other tests read it
    // with.
    const std::string logBefore = currentLog();

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_TRUE(startsWith(verdict(run), c.verdictStart)) << run.output;
    EXPECT_TRUE(hasLine(run, c.line)) << run.output;
    if (c.secondLine != nullptr) {
        EXPECT_TRUE(hasLine(run, c.secondLine)) << run.output;
    }
    EXPECT_EQ(currentLog(), logBefore) << "an existing log must not be emptied";
    // A read-only file is a fair test only where it really stops a writer, for instance not when
    // Wine runs with root's rights, so that is tried out on a file of its own. Hidden and system
    // files are left out altogether.
    const bool agrees = c.wineAgrees == WineAgrees::Yes ||
                        (c.wineAgrees == WineAgrees::WhenReadOnlyIsHonoured && readOnlyIsHonoured());
    if (agrees) expectLibraryAgrees(run);
}

// The indent of four makes it a continuation of the finding above. The command clears all three
// marks whichever are set, so one text does for every combination.
const char HowToClearTheMarks[] =
    "    Clear its marks with attrib -r -h -s Glide2xLog.txt in a command prompt in this folder, or delete the file.";

// The line for a log of an earlier run with these marks.
#define MARKED_LOG(marks)                                                                 \
    "  Glide2xLog.txt: cannot be created: the Glide2xLog.txt of an earlier run is " marks \
    ", and Windows "                                                                      \
    "does not let the game replace it"

// In the rows with marks the names are listed in a fixed order, read-only, hidden, system, joined
// with "and" before the last. The row with all three checks the verdict in full, as the advice
// must be in it too. In "HeldAndNoRuntime" the first box is the runtime's, because the library
// loads the runtime before it opens the log.
INSTANTIATE_TEST_SUITE_P(
    Logs, CheckerLog,
    testing::Values(
        LogCase{"NoLogYet", "full", noLog, 0, Yes,
                "  Glide2xLog.txt: not there yet; it can be created (this check left none behind)", WineAgrees::Yes,
                nullptr},
        LogCase{"EarlierLog", "full", earlierLog, 0, Yes,
                "  Glide2xLog.txt: there from an earlier run; it can be replaced (it was left as it is)",
                WineAgrees::Yes, nullptr},
        LogCase{"HeldByAnotherProcess", "full", logHeldByAnotherProcess, 1, NoLog,
                "  Glide2xLog.txt: cannot be created: another program has it open (is a copy of the game still "
                "running from this folder?)",
                WineAgrees::Yes, nullptr},
        LogCase{"ReadOnly", "full", readOnlyLog, 1, NoLog, MARKED_LOG("read-only"), WineAgrees::WhenReadOnlyIsHonoured,
                HowToClearTheMarks},
        LogCase{"Hidden", "full", hiddenLog, 1, NoLog, MARKED_LOG("hidden"), WineAgrees::No, HowToClearTheMarks},
        LogCase{"SystemFile", "full", systemLog, 1, NoLog, MARKED_LOG("a system file"), WineAgrees::No,
                HowToClearTheMarks},
        LogCase{"HiddenSystemFile", "full", hiddenSystemLog, 1, NoLog, MARKED_LOG("hidden and a system file"),
                WineAgrees::No, HowToClearTheMarks},
        // Every mark at once: one message names them all, with the one
        // command that clears them all, also in the verdict.
        LogCase{"ReadOnlyHiddenSystemFile", "full", readOnlyHiddenSystemLog, 1,
                "Glide2x.dll would attach: no: the game would show \"Unable to open logging output file\", because "
                "the Glide2xLog.txt of an earlier run in this folder is read-only, hidden and a system file; clear its "
                "marks with attrib -r -h -s Glide2xLog.txt in a command prompt in this folder, or delete the file.",
                MARKED_LOG("read-only, hidden and a system file"), WineAgrees::No, HowToClearTheMarks},
        LogCase{"AFolderOfThatName", "full", folderNamedLikeTheLog, 1, NoLog,
                "  Glide2xLog.txt: cannot be created: there is a folder of that name here", WineAgrees::Yes, nullptr},
        // Both fail: the runtime's box comes first, the log's is named too.
        LogCase{"HeldAndNoRuntime", "none", logHeldByAnotherProcess, 1, NoRuntime,
                "With the runtime fixed, the game would still show \"Unable to open logging output file\", because "
                "Glide2xLog.txt cannot be created in this folder: another program has it open (is a copy of the "
                "game still running from this folder?).",
                WineAgrees::Yes, nullptr}),
    [](const testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

// ---- What the system folder holds, for the verdict ----

// With a copy of this library in the system folder and none here, the game
// loads that copy itself, which shows its box at once.
struct FirstBoxCase {
    const char* name;
    void (*prepare)();
    // Begins with an empty string for the blank line that parts the closing lines from the
    // findings, so an unexpected line between them fails the test.
    std::vector<std::string> verdict;  // the closing lines, whole
};

class CheckerFirstBox : public testing::TestWithParam<FirstBoxCase> {
protected:
    void TearDown() override {
        // The third case holds the log open, and the folder could not be cleaned up while the
        // handle is there.
        if (heldLog != INVALID_HANDLE_VALUE) CloseHandle(heldLog);
        heldLog = INVALID_HANDLE_VALUE;
    }
};

TEST_P(CheckerFirstBox, IsTheBoxOfTheCopyInTheSystemFolder) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("self"));
    enterFreshCurrentDirectory();
    // The library is left out on purpose: without a Glide2x.dll beside it the game finds the one
    // in the system folder, which here is a copy of this library.
    ASSERT_NO_FATAL_FAILURE(rasterizerOnly());
    ASSERT_NO_FATAL_FAILURE(GetParam().prepare());

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    const std::vector<std::string>& expected = GetParam().verdict;
    // Needed before the next step: with fewer lines than expected the iterator below would point
    // before the first one.
    ASSERT_GE(run.lines.size(), expected.size()) << run.output;
    // Takes as many lines from the end as are expected. The cast makes the size signed before it
    // is negated.
    EXPECT_EQ(std::vector<std::string>(run.lines.end() - static_cast<ptrdiff_t>(expected.size()), run.lines.end()),
              expected)
        << run.output;
    // The copy shows the box the library shows in its place.
    expectLibraryAgrees(run);
    // And the game started here, which loads that copy itself.
    ASSERT_TRUE(CopyFileA((buildDirectory() + "\\glide_probe.exe").c_str(), "glide_probe.exe", FALSE));
    // The probe is copied in only now, after the checker's two snapshots, so that the folder it
    // judged held nothing but the case's own files.
    const ProgramRun game = runProgram(currentDirectory() + L"\\glide_probe.exe", "load");
    ASSERT_FALSE(game.hung) << game.output;
    EXPECT_EQ(probeValue(game, "host"), "0") << game.output;
    // Here the box comes from the system folder's copy and not from a library in the folder, and
    // its text has to be the same one.
    EXPECT_EQ(probeValue(game, "box").substr(0, 22), "Unable to load old DLL") << game.output;
}

const char CopyInTheSystemFolderOnly[] =
    "Glide2x.dll would attach: no: the game would show \"Unable to load old DLL\", because there is no Glide2x.dll in "
    "this folder, so the game would load the system folder's Glide2x.dll, which is a copy of this library, not the "
    "real 3dfx Glide 2.x runtime; put the real one back there and extract all files of the release here.";

// The first two rows expect the same text although the second has a good runtime in
// Glide2x-runtime\, since the copy in the system folder does not reach it from there. With the log
// held as well, a line about it comes before the verdict.
INSTANTIATE_TEST_SUITE_P(
    Folders, CheckerFirstBox,
    testing::Values(FirstBoxCase{"NothingElseInTheWay", [] {}, {"", CopyInTheSystemFolderOnly}},
                    // The game never comes to what Glide2x-runtime\ holds.
                    FirstBoxCase{"AndARuntimeBeside", modernBeside, {"", CopyInTheSystemFolderOnly}},
                    FirstBoxCase{"AndTheLogHeld",
                                 [] { logHeldByAnotherProcess(); },
                                 {"",
                                  "With the runtime and this folder's Glide2x.dll fixed, the game would still show "
                                  "\"Unable to open logging output file\", because Glide2xLog.txt cannot be "
                                  "created in this folder: another program has it open (is a copy of the game "
                                  "still running from this folder?).",
                                  CopyInTheSystemFolderOnly}}),
    [](const testing::TestParamInfo<FirstBoxCase>& info) { return std::string(info.param.name); });

// A runtime that was next to the game's .exe is gone once the release is
// extracted there: when no runtime is found, the advice says how to get it
// back, and that the release replaced it only where this library is the
// folder's Glide2x.dll. The settings window shows the same closing lines.
enum class RuntimeNote { None, Replaced, NotHere };

struct ReplacedRuntimeCase {
    const char* name;
    const char* systemRuntime;
    void (*prepare)();  // the game's folder, from empty
    RuntimeNote note;
};

class CheckerReplacedRuntime : public testing::TestWithParam<ReplacedRuntimeCase> {};

const char ReplacedRuntimeNote[] =
    "If a Glide runtime was next to the game's .exe before you extracted this release, the release's Glide2x.dll has "
    "replaced it: get that runtime's Glide2x.dll again and put it into a folder named Glide2x-runtime here. A store's "
    "\"verify files\" puts it back next to the game's .exe, replacing this library: then move it into Glide2x-runtime "
    "and extract this release again.";
const char RuntimeNotHereNote[] =
    "If the game came with a Glide runtime next to its .exe, that runtime's Glide2x.dll is no longer here: get it "
    "again (a store's \"verify files\" puts it back next to the game's .exe), then move it into a folder named "
    "Glide2x-runtime here before you extract the release here.";

TEST_P(CheckerReplacedRuntime, IsNotedOnlyWhereItCanBeTrue) {
    const ReplacedRuntimeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(installRuntime(c.systemRuntime));
    enterFreshCurrentDirectory();
    ASSERT_NO_FATAL_FAILURE(c.prepare());

    const ProgramRun run = runCheckerChangingNothing();
    // The same findings, made in this process and not read from the output, so the list shared
    // with the settings window is checked too.
    const std::vector<std::string> verdict = findFolderFindings().verdict;
    // Pairs each text with the value that calls for it, so one loop can check that the right note
    // is there and that the other is not.
    const struct {
        const char* line;
        RuntimeNote note;
    } notes[] = {{ReplacedRuntimeNote, RuntimeNote::Replaced}, {RuntimeNotHereNote, RuntimeNote::NotHere}};
    for (const auto& note : notes) {
        // True on both sides or false on both: a note that is missing and one that should not be
        // there both fail.
        EXPECT_EQ(hasLine(run, note.line), c.note == note.note) << note.line << "\n" << run.output;
        EXPECT_EQ(std::find(verdict.begin(), verdict.end(), note.line) != verdict.end(), c.note == note.note);
        // Said once, before the verdict's last line.
        EXPECT_LE(std::count(run.lines.begin(), run.lines.end(), note.line), 1);
        EXPECT_NE(run.lines.back(), note.line);
    }
}

void sixtyFourBitHereOnly() { writeTextFile("Glide2x.dll", sixtyFourBitDll()); }
void gameFilesAndBrokenBeside() {
    putGameFilesHere();
    brokenBeside();
}

// A note needs two things: no runtime in either place, and a folder that could once have held one.
// A Glide2x.dll that is neither this library nor missing gives no note, and neither does a system
// folder that holds a file, be it a runtime or a copy of this library.
INSTANTIATE_TEST_SUITE_P(
    Folders, CheckerReplacedRuntime,
    testing::Values(
        ReplacedRuntimeCase{"ThisLibraryHereNoRuntime", "none", putGameFilesHere, RuntimeNote::Replaced},
        // Nothing of the release here to have replaced it.
        ReplacedRuntimeCase{"NothingHereNoRuntime", "none", rasterizerOnly, RuntimeNote::NotHere},
        ReplacedRuntimeCase{"NothingAtAllNoRuntime", "none", [] {}, RuntimeNote::NotHere},
        ReplacedRuntimeCase{"ASixtyFourBitDllHereNoRuntime", "none", sixtyFourBitHereOnly, RuntimeNote::None},
        // Nothing was replaced: the runtime is still here.
        ReplacedRuntimeCase{"AnotherRuntimeHereNoRuntime", "none", modernRuntimeHere, RuntimeNote::None},
        ReplacedRuntimeCase{"ThisLibraryHereARuntimeThere", "full", putGameFilesHere, RuntimeNote::None},
        ReplacedRuntimeCase{"ThisLibraryHereACopyThere", "self", putGameFilesHere, RuntimeNote::None},
        ReplacedRuntimeCase{"NothingHereARuntimeThere", "full", rasterizerOnly, RuntimeNote::None},
        // Glide2x-runtime\ is there already; its reason says what to put in.
        ReplacedRuntimeCase{"ThisLibraryHereABrokenOneBeside", "none", gameFilesAndBrokenBeside, RuntimeNote::None}),
    [](const testing::TestParamInfo<ReplacedRuntimeCase>& info) { return std::string(info.param.name); });

// ---- Files for another processor ----

// A copy of a build's file with another machine in its file header.
std::string withMachine(const std::string& file, uint16_t machine) {
    // Works on a copy in memory; the build's file stays as it is.
    std::string dll = readWholeFile(file);
    const uint32_t header = *reinterpret_cast<const uint32_t*>(&dll[0x3C]);
    // The machine number is stored low byte first. 0x01C0 becomes 0xC0 and then 0x01, at 4 and 5
    // bytes after the PE signature's start.
    dll[header + 4] = static_cast<char>(machine & 0xFF);
    dll[header + 5] = static_cast<char>(machine >> 8);
    return dll;
}

struct MachineCase {
    const char* name;
    uint16_t machine;
    const char* description;
};

class CheckerForeignMachine : public testing::TestWithParam<MachineCase> {};

// Only i386 is a 32-bit DLL for the game, in either place.
TEST_P(CheckerForeignMachine, IsNamedAndNeverTakenForA32BitDll) {
    const MachineCase& c = GetParam();
    SCOPED_TRACE("in the system folder");
    // The system folder is cleared before the patched file goes in, so the runtime from an earlier
    // test cannot stand in for it.
    ASSERT_NO_FATAL_FAILURE(installRuntime("none"));
    writeTextFile(systemRuntimeFile(), withMachine(buildDirectory() + "\\standin\\full\\Glide2x.dll", c.machine));
    enterFreshGameFolder();
    ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    EXPECT_TRUE(startsWith(verdict(run), NoRuntime)) << run.output;
    EXPECT_TRUE(
        hasLine(run, std::string("  Glide2x.dll: there, but it is ") + c.description + "; the game needs a 32-bit DLL"))
        << run.output;
    expectLibraryAgrees(run);

    SCOPED_TRACE("in the game's folder");
    // The second half needs a good runtime again, so that the folder's own DLL is the only thing
    // wrong.
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    enterFreshCurrentDirectory();
    ASSERT_NO_FATAL_FAILURE(rasterizerOnly());
    writeTextFile("Glide2x.dll", withMachine(buildDirectory() + "\\Glide2x.dll", c.machine));
    run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    // The verdict does not name the processor, so one sentence serves all rows; the finding above
    // it does.
    EXPECT_EQ(verdict(run),
              "Glide2x.dll would attach: no: this folder's Glide2x.dll is not a 32-bit DLL, so the game "
              "cannot load it; extract all files of the release here.")
        << run.output;
    EXPECT_TRUE(hasLine(run, std::string("  Glide2x.dll: there, but it is ") + c.description + ", not this library"))
        << run.output;
}

// Three ARM values share one description, and a number that is not known is printed in hexadecimal
// as it stands. The last row makes sure that such a file is reported and not taken for a 32-bit
// DLL.
INSTANTIATE_TEST_SUITE_P(Machines, CheckerForeignMachine,
                         testing::Values(MachineCase{"X86_64", 0x8664, "a 64-bit file"},
                                         MachineCase{"Arm", 0x01C0, "a file for ARM processors"},
                                         MachineCase{"ArmThumb2", 0x01C4, "a file for ARM processors"},
                                         MachineCase{"Arm64", 0xAA64, "a file for ARM processors"},
                                         MachineCase{"Itanium", 0x0200, "a file for Itanium processors"},
                                         MachineCase{"Unknown", 0x9041,
                                                     "a file for another kind of processor (machine 0x9041)"}),
                         [](const testing::TestParamInfo<MachineCase>& info) { return std::string(info.param.name); });

// /sys, seen through Wine's drive Z:, is a folder nobody may create files in,
// not even root. Nor can this library be put there, so the verdict is the
// folder's, and the log's box is named after it.
TEST(Checker, ReportsAFolderThatCannotBeWrittenTo) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    const char folder[] = "Z:\\sys";
    if (GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no " << folder << " here";
    // Entered directly, since nothing can be prepared here: no fresh folder can be made and no
    // file copied in.
    ASSERT_TRUE(SetCurrentDirectoryA(folder));

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    EXPECT_TRUE(startsWith(verdict(run), "Glide2x.dll would attach: no: there is no Glide2x.dll in this folder"))
        << run.output;
    EXPECT_TRUE(hasLine(run,
                        "  Glide2xLog.txt: cannot be created: this folder cannot be written to (install the game in a "
                        "folder you can write to)"))
        << run.output;
    // Asks what the library shows when it is loaded from here. The text goes into the line below,
    // so the checker's second finding is held against the real box and not against a copy of it.
    const std::string outcome = libraryOutcome();
    EXPECT_TRUE(hasLine(run, "With this folder's Glide2x.dll fixed, the game would still show \"" + outcome +
                                 "\", because Glide2xLog.txt cannot be created in this folder: this folder cannot be "
                                 "written to (install the game in a folder you can write to)."))
        << "the library shows \"" << outcome << "\"\n"
        << run.output;
    // Neither the checker nor the probe may have managed to create the log; if one had, the folder
    // would not be the kind this test needs.
    EXPECT_FALSE(fileExists(LogName));
}

// ---- Glide.ini ----

struct SettingsCase {
    const char* name;
    // Null and an empty file are not the same: with null no Glide.ini is written at all, and the
    // report says so.
    const char* ini;  // null: no Glide.ini
    std::vector<std::string> lines;
};

class CheckerSettings : public testing::TestWithParam<SettingsCase> {};

TEST_P(CheckerSettings, ReportsWhatTheLibraryMakesOfGlideIni) {
    const SettingsCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    enterFreshGameFolder();
    if (c.ini != nullptr) writeGlideIni(c.ini);

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    // Whatever Glide.ini holds, the verdict stays a plain yes, since a value the library does not
    // accept is replaced by a default or turned off and does not stop it.
    EXPECT_EQ(verdict(run), Yes) << run.output;
    for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(run, line)) << line << "\n" << run.output;
    // The checker tries whether a log could be created, so this makes sure that the trial leaves
    // no file.
    EXPECT_FALSE(fileExists(LogName));
}

// Each row gives the lines of interest and not the whole report. The frequency is read as an
// unsigned number: -1 becomes 4294967295, and 0 lets one in 4294967296 pass, a full round of 32
// bits. The ranges are tried at both ends and one step outside: 1000 and 1001 for the frame rate,
// 49, 50, 300 and 301 for the brightness.
INSTANTIATE_TEST_SUITE_P(
    Files, CheckerSettings,
    testing::Values(
        SettingsCase{"NoFile",
                     nullptr,
                     {"  Glide.ini: not found, so every setting takes its default",
                      "  Varn Override: not set, 1 is used: the override is on",
                      "  Resolution: not set, 12 (1024 x 768) is used",
                      "  Mirror Frequency: not set, 1 is used: every partial read-back passes",
                      "    (and then the game's read-backs go straight to the runtime)",
                      "  Brightness: not set, 0 is used: off, the game's own gamma"}},
        SettingsCase{"OverrideOff",
                     "[Glide]\r\nVarn Override=0\r\nResolution=8\r\nMirror Frequency=3\r\n",
                     {"  Glide.ini: found", "  Varn Override = 0: the override is off",
                      "  Resolution: not read, the override is off",
                      "  Mirror Frequency = 3: one partial read-back in 3 passes, the other 2 are skipped",
                      "  Frame Rate Limit: not set, 0 is used: off, no limit on the frame rate"}},
        SettingsCase{"OverrideOtherThanOne",
                     "[Glide]\r\nVarn Override=2\r\nResolution=8\r\n",
                     {"  Varn Override = 2: only 1 turns it on, so the override is off",
                      "  Resolution: not read, the override is off"}},
        SettingsCase{"AcceptedResolution",
                     "[Glide]\r\nVarn Override=1\r\nResolution=14\r\nMirror Frequency=1\r\n",
                     {"  Varn Override = 1: the override is on", "  Resolution = 14: 1600 x 1200",
                      "  Mirror Frequency = 1: every partial read-back passes"}},
        SettingsCase{"ResolutionNotAccepted",
                     "[Glide]\r\nResolution=10\r\n",
                     {"  Resolution = 10: not an accepted code, 12 (1024 x 768) is used",
                      "    (accepted: 3 (512 x 384), 7 (640 x 480), 8 (800 x 600), 9 (960 x 720),",
                      "     12 (1024 x 768), 13 (1280 x 1024), 14 (1600 x 1200))"}},
        SettingsCase{"TextAfterTheNumber",
                     "[Glide]\r\nResolution= 7 px\r\n",
                     {"  Resolution = \"7 px\" (read as 7): 640 x 480"}},
        SettingsCase{"MirrorFrequencyZeroAndNegative",
                     "[Glide]\r\nMirror Frequency=0\r\n",
                     {"  Mirror Frequency = 0: practically none pass (only one partial read-back in 4294967296)",
                      "    (full-height read-backs, and those 50 pixels wide or less, always pass)"}},
        SettingsCase{"MirrorFrequencyNegative",
                     "[Glide]\r\nMirror Frequency=-1\r\n",
                     {"  Mirror Frequency = -1: counts as 4294967295, so practically none pass"}},
        SettingsCase{"NoGlideHeading",
                     "[Video]\r\nVarn Override=0\r\nResolution=8\r\n",
                     {"  Glide.ini: found, but it has no [Glide] heading, so every setting takes its default",
                      "  Varn Override: not set, 1 is used: the override is on",
                      "  Resolution: not set, 12 (1024 x 768) is used"}},
        SettingsCase{"MisspeltKey",
                     "[Glide]\r\nVarnOverride=0\r\n",
                     {"  Glide.ini has \"VarnOverride\" under [Glide], which is not a setting (check its spelling).",
                      "  Varn Override: not set, 1 is used: the override is on"}},
        // The profile reader takes the first of a key given twice, and only
        // the first [Glide] section.
        SettingsCase{"KeyGivenTwice",
                     "[Glide]\r\nResolution=7\r\nMirror Frequency=3\r\nresolution=8\r\n",
                     {"  Glide.ini gives Resolution more than once under [Glide]: the library reads the first, "
                      "Resolution=7.",
                      "  Resolution = 7: 640 x 480"}},
        SettingsCase{"TwoGlideHeadings",
                     "[Glide]\r\nResolution=7\r\n[Video]\r\nDepth=16\r\n[Glide]\r\nMirror Frequency=3\r\n",
                     {"  Glide.ini has a second [Glide] heading: the library reads only what stands under the first.",
                      "  Resolution = 7: 640 x 480",
                      "  Mirror Frequency: not set, 1 is used: every partial read-back passes"}},
        SettingsCase{"FrameRateLimit",
                     "[Glide]\r\nFrame Rate Limit=60\r\n",
                     {"  Frame Rate Limit = 60: at most 60 frames a second"}},
        SettingsCase{"FrameRateLimitOne",
                     "[Glide]\r\nFrame Rate Limit=1\r\n",
                     {"  Frame Rate Limit = 1: at most 1 frame a second"}},
        SettingsCase{"FrameRateLimitHighest",
                     "[Glide]\r\nFrame Rate Limit=1000\r\n",
                     {"  Frame Rate Limit = 1000: at most 1000 frames a second"}},
        SettingsCase{"FrameRateLimitZero",
                     "[Glide]\r\nFrame Rate Limit=0\r\n",
                     {"  Frame Rate Limit = 0: off, no limit on the frame rate"}},
        SettingsCase{"FrameRateLimitNotSet",
                     "[Glide]\r\nResolution=8\r\n",
                     {"  Frame Rate Limit: not set, 0 is used: off, no limit on the frame rate"}},
        SettingsCase{"FrameRateLimitOutOfRange",
                     "[Glide]\r\nFrame Rate Limit=1001\r\n",
                     {"  Frame Rate Limit = 1001: not a rate from 1 to 1000, so it is off"}},
        SettingsCase{"Brightness",
                     "[Glide]\r\nBrightness=130\r\n",
                     {"  Brightness = 130: 130% of the game's own gamma"}},
        SettingsCase{"BrightnessLowest",
                     "[Glide]\r\nBrightness=50\r\n",
                     {"  Brightness = 50: 50% of the game's own gamma"}},
        SettingsCase{"BrightnessHighest",
                     "[Glide]\r\nBrightness=300\r\n",
                     {"  Brightness = 300: 300% of the game's own gamma"}},
        SettingsCase{"BrightnessWithAPercentSign",
                     "[Glide]\r\nBrightness = 150 %\r\n",
                     {"  Brightness = \"150 %\" (read as 150): 150% of the game's own gamma"}},
        SettingsCase{"BrightnessOfTheGamesOwn",
                     "[Glide]\r\nBrightness=100\r\n",
                     {"  Brightness = 100: off, the game's own gamma"}},
        SettingsCase{"BrightnessZero", "[Glide]\r\nBrightness=0\r\n", {"  Brightness = 0: off, the game's own gamma"}},
        SettingsCase{"BrightnessNotSet",
                     "[Glide]\r\nFrame Rate Limit=60\r\n",
                     {"  Brightness: not set, 0 is used: off, the game's own gamma"}},
        SettingsCase{"BrightnessBelowTheLowest",
                     "[Glide]\r\nBrightness=49\r\n",
                     {"  Brightness = 49: not a percentage from 50 to 300, so it is off"}},
        SettingsCase{"BrightnessAboveTheHighest",
                     "[Glide]\r\nBrightness=301\r\n",
                     {"  Brightness = 301: not a percentage from 50 to 300, so it is off"}},
        SettingsCase{"MirrorFrequencyTwo",
                     "[Glide]\r\nMirror Frequency=2\r\n",
                     {"  Mirror Frequency = 2: one partial read-back in 2 passes, the other is skipped"}}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// Held open without sharing by another program (an editor that locks it):
// the library then reads every default, and the checker says why.
TEST(Checker, AGlideIniAnotherProgramHoldsOpenIsNamedSoNotAsHeadingless) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    enterFreshGameFolder();
    writeGlideIni("[Glide]\r\nResolution=7\r\nMirror Frequency=3\r\n");
    // The share mode 0 refuses every other open, also one that only reads, so the file is seen in
    // the folder but its text cannot be had.
    HANDLE held = CreateFileA("Glide.ini", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const ProgramRun run = runCheckerChangingNothing();
    // Has to happen while the handle is still open, or the library's reader would find the real
    // values 7 and 3.
    readSettings();
    // A copy of the settings as read under the lock, so the checks after CloseHandle do not depend
    // on a later reading.
    const WrapperSettings library = wrapperSettings;
    CloseHandle(held);

    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_TRUE(hasLine(run,
                        "  Glide.ini: found, but another program has it open: while it does, every setting "
                        "takes its default"))
        << run.output;
    EXPECT_TRUE(hasLine(run, "  Resolution: not read, 12 (1024 x 768) is used")) << run.output;
    // A profile reader that cannot open a file reports no sections, just as for a file without
    // [Glide]. The word must not turn up anywhere, or the player would look for a mistake in a
    // good file.
    for (const std::string& line : run.lines) EXPECT_EQ(line.find("heading"), std::string::npos) << line;
    // What the library itself reads meanwhile.
    EXPECT_EQ(library.resolutionCode, 12);
    EXPECT_EQ(library.mirrorFrequency, 1);
}

// The section names are read whole, however many there are.
TEST(Checker, ALongGlideIniIsReadWhole) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    enterFreshGameFolder();
    std::string ini;
    // 700 names of 16 to 18 characters, with a zero after each, come to more than 13,000
    // characters. A reader with a small fixed buffer would miss the [Glide] that follows them.
    for (int i = 0; i < 700; ++i) ini += "[Section number " + std::to_string(i) + "]\r\nKey=1\r\n";
    ini += "[Glide]\r\nResolution=7\r\n";
    // The same for the keys: the last one, number 699, must still be reported as no setting.
    for (int i = 0; i < 700; ++i) ini += "Comment line " + std::to_string(i) + "=not a setting of ours\r\n";
    writeGlideIni(ini);

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_TRUE(hasLine(run, "  Glide.ini: found")) << run.output;
    EXPECT_TRUE(hasLine(run, "  Resolution = 7: 640 x 480")) << run.output;
    EXPECT_TRUE(hasLine(run,
                        "  Glide.ini has \"Comment line 699\" under [Glide], which is not a setting (check its "
                        "spelling)."))
        << run.output;
}

// ---- Folders Windows virtualizes ----

std::string environment(const char* name) {
    char value[MAX_PATH * 2] = "";
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    // A value that does not fit makes the call return the size needed, which is not smaller than
    // the buffer, so an empty string is returned instead of a cut one. A variable that is not set
    // leaves the buffer empty as well.
    return length < sizeof value ? value : "";
}

// A game's folder under Program Files, and where Windows would keep its
// files for a standard user with UAC on. Wine virtualizes nothing, so the
// seam GLIDE2X_ASSUME_STANDARD_USER stands in for that user.
struct ProgramFilesGame {
    std::string folder;
    std::string virtualStore;

    ProgramFilesGame() {
        const std::string programFiles = environment("ProgramFiles");
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        // The running test's name makes the folder its own, so one test's leftovers are not taken
        // for another's.
        const std::string relative = "\\Glide2x tests\\" + std::string(test->name());
        folder = programFiles + relative;
        // Drops the drive's two characters: C:\Program Files\Glide2x tests\Name is kept under
        // ...\VirtualStore\Program Files\Glide2x tests\Name.
        virtualStore = environment("LOCALAPPDATA") + "\\VirtualStore" + programFiles.substr(2) + relative;
        // What an earlier, broken-off run left may be write-protected for Users, so the removal
        // has to change permissions first.
        removeTreeWithPermissions(folder);
        removeDirectoryTree(virtualStore);
        // Not checked, as the folder is there already when another of these tests has run before.
        CreateDirectoryA((programFiles + "\\Glide2x tests").c_str(), nullptr);
        EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
        EXPECT_TRUE(SetCurrentDirectoryA(folder.c_str())) << folder;
    }
    ~ProgramFilesGame() {
        // The checker inherits the tests' environment, so the variable has to go, or later tests
        // would be reported on as a standard user's.
        SetEnvironmentVariableA("GLIDE2X_ASSUME_STANDARD_USER", nullptr);
        // Moves out of the folder before it is removed, since Windows does not delete a process's
        // current directory.
        enterFreshCurrentDirectory();
        removeTreeWithPermissions(folder);
        removeDirectoryTree(virtualStore);
    }
    // Program Files' own permissions for what is in the folder now: Users may
    // read and execute, and not write (Wine's own let its user write).
    void protect() { ASSERT_TRUE(setPermissions(folder, UsersReadAndExecute)); }
    void makeVirtualStore() {
        for (size_t at = virtualStore.find('\\'); at != std::string::npos; at = virtualStore.find('\\', at + 1)) {
            CreateDirectoryA(virtualStore.substr(0, at).c_str(), nullptr);
        }
        ASSERT_TRUE(CreateDirectoryA(virtualStore.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    }
};

const char VirtualizedLine[] =
    "  Windows virtualizes this folder for the game (UAC is on and the game runs as a standard user): what the game "
    "writes here goes to your VirtualStore, and it reads a file from there first:";

TEST(Checker, UnderProgramFilesAStandardUsersGameReadsTheVirtualStoresGlideIniFirst) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    ProgramFilesGame game;
    putGameFilesHere();
    writeGlideIni("[Glide]\r\nResolution=8\r\n");
    ASSERT_NO_FATAL_FAILURE(game.makeVirtualStore());
    // Both places get a Glide.ini with a different resolution, 8 in the folder and 7 in the
    // VirtualStore, so the reported line shows which file was read.
    writeTextFile(game.virtualStore + "\\Glide.ini", "[Glide]\r\nResolution=7\r\nMirror Frequency=3\r\n");
    ASSERT_NO_FATAL_FAILURE(game.protect());
    // Set after the preparation and just before the run; the checker reads it from its inherited
    // environment.
    SetEnvironmentVariableA("GLIDE2X_ASSUME_STANDARD_USER", "1");

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(verdict(run), Yes) << run.output;
    for (const std::string& line :
         {std::string(VirtualizedLine), "    " + game.virtualStore,
          std::string("Settings, from the Glide.ini in your VirtualStore, which the game reads first:"),
          "  " + game.virtualStore + "\\Glide.ini", std::string("  Resolution = 7: 640 x 480"),
          std::string("  Mirror Frequency = 3: one partial read-back in 3 passes, the other 2 are skipped"),
          std::string("The log, Glide2xLog.txt, which Windows puts in your VirtualStore:"),
          "  " + game.virtualStore + "\\Glide2xLog.txt",
          std::string("  Glide2xLog.txt: not there yet; it can be created (this check left none behind)")}) {
        EXPECT_TRUE(hasLine(run, line)) << line << "\n" << run.output;
    }
    // runCheckerChangingNothing looks only at the game's folder, so the VirtualStore needs a check
    // of its own.
    EXPECT_FALSE(fileExists(game.virtualStore + "\\Glide2xLog.txt"));
}

TEST(Checker, UnderProgramFilesWithoutAVirtualStoreCopyTheFoldersGlideIniIsRead) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    ProgramFilesGame game;
    putGameFilesHere();
    writeGlideIni("[Glide]\r\nResolution=8\r\n");
    ASSERT_NO_FATAL_FAILURE(game.protect());
    // As before, but with no file in the VirtualStore and not even its folder, so the game's own
    // Glide.ini is what counts.
    SetEnvironmentVariableA("GLIDE2X_ASSUME_STANDARD_USER", "1");

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(verdict(run), Yes) << run.output;
    for (const std::string& line :
         {std::string(VirtualizedLine), std::string("Settings, from Glide.ini in this folder:"),
          std::string("  Resolution = 8: 800 x 600"),
          std::string("The log, Glide2xLog.txt, which Windows puts in your VirtualStore:"),
          std::string("  Glide2xLog.txt: not there yet; Windows creates it, and its folder, when the game starts")}) {
        EXPECT_TRUE(hasLine(run, line)) << line << "\n" << run.output;
    }
    // On a real system Windows makes this folder when the game first writes. A checker that made
    // it would change what it reports on.
    EXPECT_FALSE(fileExists(game.virtualStore)) << "the check made the VirtualStore's folder";
}

// Plain Wine runs every program elevated: nothing is virtualized, and the
// library's own reading is the folder's.
TEST(Checker, UnderProgramFilesWithoutTheStandardUserNothingIsVirtualized) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    ProgramFilesGame game;
    putGameFilesHere();
    writeGlideIni("[Glide]\r\nResolution=8\r\n");
    ASSERT_NO_FATAL_FAILURE(game.makeVirtualStore());
    // Laid out as bait: a VirtualStore copy exists, but for an elevated program it has no meaning,
    // and a 7 in the report would show that it was read.
    writeTextFile(game.virtualStore + "\\Glide.ini", "[Glide]\r\nResolution=7\r\n");

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(verdict(run), Yes) << run.output;
    EXPECT_TRUE(hasLine(run, "  Resolution = 8: 800 x 600")) << run.output;
    EXPECT_TRUE(hasLine(run, "The log, Glide2xLog.txt in this folder:")) << run.output;
    for (const std::string& line : run.lines) EXPECT_EQ(line.find("VirtualStore"), std::string::npos) << line;
    // The library's reader runs in this process, in the same folder, and has to give the folder's
    // 8 too.
    readSettings();
    EXPECT_EQ(wrapperSettings.resolutionCode, 8);
}

// ---- Folder names outside the ANSI code page ----

struct FolderNameCase {
    const char* name;    // the case's name
    const char* folder;  // UTF-8
};

class CheckerFolderName : public testing::TestWithParam<FolderNameCase> {};

// The checker finds Glide.ini in a folder whose name the ANSI code page
// cannot spell, and prints the name as it is (UTF-8, the output being a pipe).
TEST_P(CheckerFolderName, FindsGlideIniAndNamesTheFolderAsItIs) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    // The wide overload returns the path it made, because the narrow functions could not spell it.
    const std::wstring game = enterFreshCurrentDirectory(utf16(GetParam().folder));
    ASSERT_NO_FATAL_FAILURE(putGameFilesHere());
    BOOL lossy = FALSE;
    char ansi[MAX_PATH * 2];
    // Windows sets the flag when a character has no place in the code page and a substitute is
    // used. If the name can be spelt after all, the narrow path would work too, and the case would
    // no longer test what it is meant to.
    WideCharToMultiByte(CP_ACP, 0, game.c_str(), -1, ansi, sizeof ansi, nullptr, &lossy);
    EXPECT_TRUE(lossy) << "the ANSI code page here spells " << GetParam().folder << ": the case proves less";
    writeGlideIni("[Glide]\r\nVarn Override=1\r\nResolution=8\r\nMirror Frequency=3\r\n");

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(verdict(run), Yes) << run.output;
    // The settings are compared with values other than the defaults, so a Glide.ini that was not
    // found could not pass for one that was read.
    for (const std::string& line :
         {"Folder: " + utf8(game), std::string("  Glide.ini: found"), std::string("  Resolution = 8: 800 x 600"),
          std::string("  Mirror Frequency = 3: one partial read-back in 3 passes, the other 2 are skipped")}) {
        EXPECT_TRUE(hasLine(run, line)) << line << "\n" << run.output;
    }
}

// Three scripts, since one code page may well hold one of them, such as Cyrillic, but not all.
INSTANTIATE_TEST_SUITE_P(Scripts, CheckerFolderName,
                         testing::Values(FolderNameCase{"Cyrillic", "Игры"}, FolderNameCase{"Greek", "Παιχνίδια"},
                                         FolderNameCase{"Chinese", "游戏"}),
                         [](const testing::TestParamInfo<FolderNameCase>& info) {
                             return std::string(info.param.name);
                         });

// A folder whose path is exactly `length` characters long, made current.
void enterFolderOfLength(size_t length) {
    enterFreshCurrentDirectory();
    enterFoldersUntilPathLength(length);
}

// After a folder of 249 characters "\Glide.ini" makes a path of 259, the
// longest Windows opens; after 250 the library still builds the path but the
// profile reader cannot open it; after 251 the path does not fit at all.
TEST(Checker, AFolderPathTooLongForGlideIniMeansEveryDefault) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    struct Case {
        size_t length;
        // "Varn Override=0" is the file's value and 1 the default, so the number tells directly
        // whether the file was read.
        int32_t overrideEnabled;  // what the library's reader makes of "Varn Override=0" there
        std::vector<std::string> lines;
    };
    // The lines for a folder path of `length` characters, too long.
    auto tooLong = [](const std::string& length) {
        return std::vector<std::string>{"  Glide.ini: not read, the path of this folder is too long (" + length +
                                            " characters, at most 249 fit), so every setting takes its default",
                                        "  Varn Override: not read, 1 is used: the override is on",
                                        "  Resolution: not read, 12 (1024 x 768) is used"};
    };
    const Case cases[] = {
        {249, 0, {"  Glide.ini: found", "  Varn Override = 0: the override is off"}},
        {250, 1, tooLong("250")},
        {251, 1, tooLong("251")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // A fresh folder for each length, so the Glide.ini of the shorter path is not met again.
        ASSERT_NO_FATAL_FAILURE(enterFolderOfLength(c.length));
        writeGlideIni("[Glide]\r\nVarn Override=0\r\n");

        // Short paths reach the game's files and long ones do not, so this case leaves out the
        // library and expects the exit code of a folder without it.
        const ProgramRun run = runCheckerChangingNothing();
        // No Glide2x.dll fits in such a folder beside the game's files.
        EXPECT_EQ(run.exitCode, 1u) << run.output;
        EXPECT_TRUE(startsWith(verdict(run), "Glide2x.dll would attach: no: there is no Glide2x.dll in this folder"))
            << run.output;
        for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(run, line)) << line << "\n" << run.output;

        // The library's own reader, here in the same folder, agrees.
        readSettings();
        EXPECT_EQ(wrapperSettings.overrideEnabled, c.overrideEnabled);
    }
}

// ---- The files themselves ----

TEST(Checker, ImportsOnlySystemDllsAndNeverTheLibrary) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    // Reads the import table from the file without starting the program, so it covers what the
    // loader would bring in before any code of the checker runs.
    const PeFile checker = readPeFile(buildDirectory() + "\\glide2x-check.exe");
    ASSERT_TRUE(checker.valid);
    // Without this an import table that could not be read would let the loop below pass with
    // nothing checked.
    ASSERT_FALSE(checker.importedDlls.empty());
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    for (const std::string& dll : checker.importedDlls) {
        // Needs its own check: the runtime installed above puts a Glide2x.dll into the system
        // folder, so the test for a system DLL in the next line would let that name through.
        EXPECT_NE(lstrcmpiA(dll.c_str(), "Glide2x.dll"), 0) << "the checker must never load a Glide2x.dll";
        EXPECT_TRUE(fileExists(std::string(system) + "\\" + dll)) << dll << " is no system DLL";
    }
}

// The program's own manifest, as Windows reads it before the program runs.
std::string manifestOf(const std::string& path) {
    // Mapped as data, so neither its code nor its imports are run, and a program can be looked
    // into like a file.
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return "<not loaded>";
    std::string text = "<none>";
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    if (resource != nullptr) {
        const void* data = LockResource(LoadResource(module, resource));
        // The resource has no terminating zero, hence the size. It is copied before FreeLibrary,
        // after which the pointer would lead nowhere.
        if (data != nullptr) text.assign(static_cast<const char*>(data), SizeofResource(module, resource));
    }
    FreeLibrary(module);
    return text;
}

// Without a manifest, Windows would virtualize the checker's own probes
// under Program Files, and not the window's: both ask to run as invoked.
TEST(Checker, RunsUnderTheSameManifestRulesAsTheSettingsWindow) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    // Both programs are held to the same line: if one of them lost it, the two could see different
    // files in the same protected folder and give different answers.
    for (const char* program : {"glide2x-check.exe", "glide2x-setup.exe"}) {
        const std::string manifest = manifestOf(buildDirectory() + "\\" + program);
        EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"), std::string::npos)
            << program << ":\n"
            << manifest;
    }
}

std::string versionString(const std::vector<char>& info, const char* name) {
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    // The table lists the language and code page pairs the file has strings for. Fewer bytes than
    // one pair would make the read below go past the value.
    if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length) ||
        length < sizeof(Translation)) {
        return "<no translation>";
    }
    char query[96];
    // The strings are filed under language and code page, four hexadecimal digits each: language
    // 0x0409 and code page 0x04B0 give "\StringFileInfo\040904b0\ProductName". Only the first pair
    // is used.
    snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", translations[0].language, translations[0].codePage,
             name);
    char* value = nullptr;
    if (!VerQueryValueA(info.data(), query, reinterpret_cast<void**>(&value), &length)) return "<absent>";
    // The value points into info and ends with a zero; returning a std::string copies it, so it
    // outlives the buffer.
    return value;
}

TEST(Checker, EveryShippedProgramCarriesTheProjectsVersionInformation) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    const std::string projectVersion = std::to_string(GLIDE2X_VERSION_MAJOR) + "." +
                                       std::to_string(GLIDE2X_VERSION_MINOR) + "." +
                                       std::to_string(GLIDE2X_VERSION_PATCH);
    // The version exists as three numbers and as a text. If the two did not agree, the string
    // checks and the numeric checks below would be testing different versions.
    ASSERT_EQ(projectVersion, GLIDE2X_VERSION_TEXT);
    struct Case {
        const char* file;
        DWORD fileType;
    };
    const Case cases[] = {{"Glide2x.dll", VFT_DLL}, {"glide2x-check.exe", VFT_APP}, {"glide2x-setup.exe", VFT_APP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = buildDirectory() + "\\" + c.file;
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
        ASSERT_NE(size, 0u) << "no version information";
        std::vector<char> info(size);
        // The size comes from the call before; the block is opaque and is read only through
        // VerQueryValueA.
        ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

        EXPECT_EQ(versionString(info, "ProductName"), GLIDE2X_PRODUCT_NAME);
        EXPECT_EQ(versionString(info, "FileVersion"), projectVersion);
        EXPECT_EQ(versionString(info, "ProductVersion"), projectVersion);
        // Each file has to name itself, which catches a resource copied from one program to
        // another without a change.
        EXPECT_EQ(versionString(info, "OriginalFilename"), c.file);
        EXPECT_NE(versionString(info, "FileDescription"), "<absent>");

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
        ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
        // The fixed signature that marks the start of this structure, checked before its fields
        // are believed.
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        // MAKELONG takes the low half first. Version 1.2.3 gives 0x00010002 here and, with the
        // patch number in the high half, 0x00030000 in the next line.
        EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(GLIDE2X_VERSION_MINOR, GLIDE2X_VERSION_MAJOR)));
        EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, GLIDE2X_VERSION_PATCH)));
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
        EXPECT_EQ(fixed->dwFileType, c.fileType);
    }
}

}  // namespace

namespace {

// ---- Store installs: the VirtualStore only where the game may not write ----

const char WritableFolderLine[] =
    "  The game may write Glide2xLog.txt and Glide.ini in this folder, so Windows keeps them here, not in your "
    "VirtualStore (UAC is on and the game runs as a standard user).";
// Expected when the game may write neither file here. The VirtualStore's path follows on a line of
// its own, which is why the text ends in a colon.
const char BothVirtualizedLine[] =
    "  Windows virtualizes this folder for the game (UAC is on and the game runs as a standard user): what the game "
    "writes here goes to your VirtualStore, and it reads a file from there first:";
// Expected when only Glide.ini is closed to the game: the log is still written in the folder, and
// the sentence must not claim otherwise.
const char GlideIniVirtualizedLine[] =
    "  Windows virtualizes Glide.ini in this folder for the game (UAC is on, the game runs as a standard user, and "
    "it may not write that file here): a Glide.ini saved for the game goes to your VirtualStore, and the game reads "
    "it from there first:";

struct StoreFolderCase {
    const char* name;
    bool underProgramFiles;
    const wchar_t* folderPermissions;    // on the folder and what it holds
    // Applied after the folder's, so that this one file can be stricter than everything around it.
    const wchar_t* settingsPermissions;  // then on Glide.ini alone; null: the folder's
    bool standardUser;                   // the seam: UAC on, a standard user, not elevated
    const char* virtualStoreLine;        // the game folder's line about the VirtualStore; null: none
    // Separate from the line above, because a Glide.ini alone can be virtualized while the log
    // stays in the folder.
    bool logInVirtualStore;
    // Has to be one of the shared constants and not a text of its own, as the test compares its
    // address with NoLog's.
    const char* verdict;
};

class CheckerInStoreFolder : public testing::TestWithParam<StoreFolderCase> {
protected:
    void TearDown() override {
        SetEnvironmentVariableA("GLIDE2X_ASSUME_STANDARD_USER", nullptr);
        // Left before the removal, since the current directory cannot be deleted. The build's
        // folder exists whatever the test did.
        SetCurrentDirectoryA(buildDirectory().c_str());
        // Both names are empty when the test ended early, and nothing is then removed.
        if (!folder.empty()) removeTreeWithPermissions(folder);
        if (!store.empty()) removeDirectoryTree(store);
    }
    std::string folder;
    std::string store;
};

TEST_P(CheckerInStoreFolder, SaysWhereTheGameWritesAndReads) {
    const StoreFolderCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(installRuntime("full"));
    if (c.underProgramFiles) {
        folder = environment("ProgramFiles") + "\\Glide2x store install " + c.name;
        // Clears what a broken-off run has left; CreateDirectoryA below would fail on a folder
        // that is still there.
        removeTreeWithPermissions(folder);
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
        ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str())) << folder;
    } else {
        // Outside Program Files the usual fresh folder will do, and its full path is needed for
        // the VirtualStore's name and the permissions.
        folder = utf8(enterFreshCurrentDirectory(L"Game"));
    }
    // Where Windows would keep the folder's files, made by leaving out the drive. It is worked out
    // for the folders that are not virtualized too, so that the checks can show its path is not
    // printed.
    store = environment("LOCALAPPDATA") + "\\VirtualStore" + folder.substr(2);
    removeDirectoryTree(store);
    putGameFilesHere();
    writeGlideIni("[Glide]\r\nResolution=8\r\n");
    // Compares pointers, which works because the table uses the constant itself. The cases that
    // expect a refused log make sense only where permissions stop this user; the trial file is
    // written before they are set.
    if (c.verdict == NoLog && !readOnlyIsHonoured()) {
        GTEST_SKIP() << "this Wine writes where the permissions say no (see tools/without-root-override)";
    }
    // The files are in place by now. The folder's permissions come first and Glide.ini's after
    // them, as the first call also covers the files and would undo the second.
    ASSERT_TRUE(setPermissions(folder, c.folderPermissions));
    if (c.settingsPermissions != nullptr) {
        ASSERT_TRUE(setPermissions(folder + "\\Glide.ini", c.settingsPermissions));
    }
    if (c.standardUser) SetEnvironmentVariableA("GLIDE2X_ASSUME_STANDARD_USER", "1");

    const ProgramRun run = runCheckerChangingNothing();
    EXPECT_TRUE(startsWith(verdict(run), c.verdict)) << run.output;
    if (c.virtualStoreLine != nullptr) {
        EXPECT_TRUE(hasLine(run, c.virtualStoreLine)) << c.virtualStoreLine << "\n" << run.output;
    }
    // The reassuring line says that nothing goes to the VirtualStore, so it comes without the
    // path. This too compares the address of a constant.
    const bool namesTheStore = c.virtualStoreLine != nullptr && c.virtualStoreLine != WritableFolderLine;
    EXPECT_EQ(hasLine(run, "    " + store), namesTheStore) << run.output;
    if (c.virtualStoreLine == nullptr) {
        // Where nothing is virtualized the word itself would only confuse, so no line may hold it.
        for (const std::string& line : run.lines) EXPECT_EQ(line.find("VirtualStore"), std::string::npos) << line;
    }
    // True for every row: no case puts a Glide.ini into the VirtualStore, so the folder's is the
    // one read even where it is virtualized.
    EXPECT_TRUE(hasLine(run, "Settings, from Glide.ini in this folder:")) << run.output;
    if (c.logInVirtualStore) {
        EXPECT_TRUE(hasLine(run, "The log, Glide2xLog.txt, which Windows puts in your VirtualStore:")) << run.output;
        EXPECT_TRUE(hasLine(run, "  " + store + "\\Glide2xLog.txt")) << run.output;
    } else {
        EXPECT_TRUE(hasLine(run, "The log, Glide2xLog.txt in this folder:")) << run.output;
    }
    // The store's folder was removed before the run, so if it exists now the checker has made it.
    EXPECT_EQ(GetFileAttributesA(store.c_str()), INVALID_FILE_ATTRIBUTES) << "the check made the VirtualStore's folder";
    // Without the seam this is what the library itself meets here.
    if (!c.standardUser) expectLibraryAgrees(run);
}

// Each set of permissions comes twice, for a standard user and elevated. Under Program Files the
// standard user's refused writes are redirected, so the verdict stays yes; elevated there is no
// redirection, and the log cannot be created. Outside Program Files both rows end in NoLog. A
// Glide.ini that is read-only for Users changes no verdict, since the library only reads it.
INSTANTIATE_TEST_SUITE_P(
    Folders, CheckerInStoreFolder,
    testing::Values(
        // Steam's: Users may write, so the game's files stay in the folder.
        StoreFolderCase{"SteamLike", true, UsersFullControl, nullptr, true, WritableFolderLine, false, Yes},
        StoreFolderCase{"SteamLikeElevated", true, UsersFullControl, nullptr, false, nullptr, false, Yes},
        // Program Files' default: Users may read and execute.
        StoreFolderCase{"ProgramFilesDefault", true, UsersReadAndExecute, nullptr, true, BothVirtualizedLine, true,
                        Yes},
        // Not virtualized, the game cannot write its log there.
        StoreFolderCase{"ProgramFilesDefaultElevated", true, UsersReadAndExecute, nullptr, false, nullptr, false,
                        NoLog},
        // Users may write in the folder, but not its Glide.ini.
        StoreFolderCase{"ReadOnlyGlideIniForUsers", true, UsersFullControl, UsersReadAndExecute, true,
                        GlideIniVirtualizedLine, false, Yes},
        StoreFolderCase{"ReadOnlyGlideIniForUsersElevated", true, UsersFullControl, UsersReadAndExecute, false, nullptr,
                        false, Yes},
        // Outside Program Files nothing is virtualized, however little Users
        // may do there.
        StoreFolderCase{"OutsideProgramFiles", false, UsersReadAndExecute, nullptr, true, nullptr, false, NoLog},
        StoreFolderCase{"OutsideProgramFilesElevated", false, UsersReadAndExecute, nullptr, false, nullptr, false,
                        NoLog}),
    [](const testing::TestParamInfo<StoreFolderCase>& info) { return std::string(info.param.name); });

}  // namespace
