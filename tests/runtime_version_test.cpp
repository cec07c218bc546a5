// Which Glide runtime is installed, as glide2x-check.exe tells it from the
// runtime's version information: run as a player runs it, against stand-in
// runtimes with the version information of a runtime for modern cards, of
// 3dfx's own and none, and against a damaged one. The runtime's verdict stays
// what the library itself does with the file.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "glide2x_version.h"
#include "sentences/folder_findings.h"
#include "tests/support/checker_run.h"
#include "tests/support/probe_process.h"
#include "tests/support/test_environment.h"

namespace {

const char Yes[] = "Glide2x.dll would attach: yes";
const char NoRuntime[] = "Glide2x.dll would attach: no: the game would show \"Unable to load old DLL\"";
const char Heading[] = "The Glide runtime, Glide2x.dll in the system folder:";
const char ThereA32BitDll[] = "  Glide2x.dll: there, a 32-bit DLL";
const char NotACopy[] = "  It is not a copy of this library.";
const char AllEntryPoints[] = "  It has all 132 Glide entry points the library looks for.";
const char VoodooNote1[] = "  This is the original 3dfx runtime: it needs a 3dfx Voodoo card.";
const char VoodooNote2[] = "  On a PC without one, replace it with a Glide runtime made for modern graphics cards.";

std::string verdict(const ProgramRun& run) { return run.lines.empty() ? "<no output>" : run.lines.back(); }

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The runtime section's lines after its "System folder:" line, up to the
// empty line that ends it.
std::vector<std::string> runtimeLinesAfterTheFolder(const std::vector<std::string>& lines) {
    std::vector<std::string> section;
    auto line = std::find(lines.begin(), lines.end(), Heading);
    if (line == lines.end() || ++line == lines.end() || !startsWith(*line, "  System folder: ")) return section;
    for (++line; line != lines.end() && !line->empty(); ++line) section.push_back(*line);
    return section;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A copy of the voodoo stand-in whose VS_VERSIONINFO claims more bytes than
// its resource holds. Windows loads it all the same.
void installDamagedVoodooRuntime() {
    ASSERT_NO_FATAL_FAILURE(installRuntime("none"));
    std::string dll = readWholeFile(buildDirectory() + "\\standin\\voodoo\\Glide2x.dll");
    const std::string key("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0\0", 32);
    const size_t at = dll.find(key);
    ASSERT_NE(at, std::string::npos);
    dll[at - 6] = static_cast<char>(0xFF);
    dll[at - 5] = static_cast<char>(0xFF);
    writeTextFile(systemRuntimeFile(), dll);
}

struct RuntimeVersionCase {
    const char* name;
    const char* runtime;  // for installRuntime, or "damaged"
    unsigned long exitCode;
    const char* verdictStart;
    std::vector<std::string> lines;  // the runtime section after "System folder:"
};

class RuntimeVersion : public testing::TestWithParam<RuntimeVersionCase> {};

TEST_P(RuntimeVersion, TheCheckerNamesTheRuntimeAndKeepsItsVerdict) {
    const RuntimeVersionCase& c = GetParam();
    if (std::string(c.runtime) == "damaged") {
        ASSERT_NO_FATAL_FAILURE(installDamagedVoodooRuntime());
    } else {
        ASSERT_NO_FATAL_FAILURE(installRuntime(c.runtime));
    }
    enterFreshGameFolder();

    const ProgramRun run = runCheckerInCurrentDirectory();
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_TRUE(startsWith(verdict(run), c.verdictStart)) << run.output;
    EXPECT_EQ(joined(runtimeLinesAfterTheFolder(run.lines)), joined(c.lines)) << run.output;

    // The library itself, in the same place, does what the verdict says.
    const ProgramRun probe = runProbe("load");
    EXPECT_EQ(probeValue(probe, "host") == "1", startsWith(verdict(run), Yes)) << probe.output;
}

INSTANTIATE_TEST_SUITE_P(
    Runtimes, RuntimeVersion,
    testing::Values(
        RuntimeVersionCase{"ModernCardRuntime",
                           "modern",
                           0,
                           Yes,
                           {ThereA32BitDll, NotACopy, "  Runtime: Nightjar Glide Bridge 1.4.2 (Nightjar Graphics Labs)",
                            AllEntryPoints}},
        // It keeps 3dfx's company name, but names a product of its own: it is
        // named, and no Voodoo card is asked for.
        RuntimeVersionCase{"ModernRuntimeWithTheVendorsCompanyName",
                           "vendorname",
                           0,
                           Yes,
                           {ThereA32BitDll, NotACopy,
                            "  Runtime: Kestrel Glide 9x 0.4.2025.23 (3Dfx Interactive, Inc.)", AllEntryPoints}},
        // Its company's name only starts like 3dfx's: only 3dfx Interactive
        // made runtimes that need a Voodoo card.
        RuntimeVersionCase{"RuntimeOfACompanyNamedLike3dfx",
                           "lookalike",
                           0,
                           Yes,
                           {ThereA32BitDll, NotACopy, "  Runtime: Glide for Voodoo Graphics 2.56 (3dfx Fans United)",
                            AllEntryPoints}},
        RuntimeVersionCase{"VoodooRuntime",
                           "voodoo",
                           0,
                           Yes,
                           {ThereA32BitDll, NotACopy,
                            "  Runtime: Glide for Voodoo Graphics 2.53 (3dfx Interactive, Inc.)", VoodooNote1,
                            VoodooNote2, AllEntryPoints}},
        RuntimeVersionCase{"NoVersionInformation",
                           "full",
                           0,
                           Yes,
                           {ThereA32BitDll, NotACopy, "  Runtime: no version information", AllEntryPoints}},
        RuntimeVersionCase{"DamagedVersionInformation",
                           "damaged",
                           0,
                           Yes,
                           {ThereA32BitDll, NotACopy, "  Runtime: no version information", AllEntryPoints}},
        // A copy of this library is no runtime: it is named as such, and
        // gets no Runtime line.
        RuntimeVersionCase{"ThisLibrary",
                           "self",
                           1,
                           NoRuntime,
                           {ThereA32BitDll,
                            "  It is a copy of this library, not the real runtime: its version information names "
                            "it \"" GLIDE2X_PRODUCT_NAME "\", version " GLIDE2X_VERSION_TEXT "."}}),
    [](const testing::TestParamInfo<RuntimeVersionCase>& info) { return std::string(info.param.name); });

// The settings window shows the findings that glide2x-check prints: the
// same Runtime line and note are in its runtime section.
TEST(RuntimeVersion, TheFolderFindingsHoldTheRuntimeLineAndNote) {
    ASSERT_NO_FATAL_FAILURE(installRuntime("voodoo"));
    enterFreshGameFolder();

    const FolderFindings findings = findFolderFindings();
    const std::vector<std::string>& lines = findings.runtime.lines;
    auto runtime = std::find(lines.begin(), lines.end(),
                             "  Runtime: Glide for Voodoo Graphics 2.53 (3dfx Interactive, Inc.)");
    ASSERT_NE(runtime, lines.end()) << joined(lines);
    ASSERT_GE(lines.end() - runtime, 3);
    EXPECT_EQ(runtime[1], VoodooNote1);
    EXPECT_EQ(runtime[2], VoodooNote2);
    EXPECT_TRUE(findings.wouldAttach);
    EXPECT_FALSE(findings.runtimeObstacle.found);
}

}  // namespace
