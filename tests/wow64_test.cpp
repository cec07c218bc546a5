// On 64-bit Windows a 32-bit program is told C:\Windows\system32 by
// GetSystemDirectory, but the files it gets lie in C:\Windows\SysWOW64, and
// that is the folder a player must look in. These tests run in a 64-bit Wine
// prefix whose stand-in runtime lies in syswow64, the way the real runtime
// lies on such a machine.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "sentences/line_wrapping.h"
#include "setup/resource.h"
#include "strings/utf.h"
#include "tests/support/checker_run.h"
#include "tests/support/file_permissions.h"
#include "tests/support/probe_process.h"
#include "tests/support/setup_window.h"
#include "tests/support/test_environment.h"
#include "tests/support/window_driver.h"

namespace {

// A new, empty folder of this name under Program Files (here Program Files
// (x86)), made the current directory; `store` is where Windows would put
// the game's virtualized files of it, removed.
void enterNewProgramFilesFolder(const std::string& name, std::string* folder, std::string* store) {
    char programFiles[MAX_PATH] = "";
    char localAppData[MAX_PATH] = "";
    ASSERT_NE(GetEnvironmentVariableA("ProgramFiles", programFiles, MAX_PATH), 0u);
    ASSERT_NE(GetEnvironmentVariableA("LOCALAPPDATA", localAppData, MAX_PATH), 0u);
    *folder = std::string(programFiles) + "\\" + name;
    *store = std::string(localAppData) + "\\VirtualStore" + folder->substr(2);
    removeTreeWithPermissions(*folder);
    removeDirectoryTree(*store);
    ASSERT_TRUE(CreateDirectoryA(folder->c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryA(folder->c_str()));
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(tolower(c)); });
    return text;
}

// The line the player is sent to the folder by: it names SysWOW64 and says
// whose system folder that is.
bool namesSysWow64(const std::string& line) {
    return lowered(line).find("syswow64") != std::string::npos && line.find("32-bit programs") != std::string::npos;
}

TEST(Wow64, TheTestRunsUnderWow64) {
    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    EXPECT_TRUE(wow64) << "this prefix is not a 64-bit one";
}

TEST(Wow64, TheCheckerNamesSysWow64AsTheSystemFolder) {
    enterFreshGameFolder();
    const ProgramRun run = runCheckerInCurrentDirectory();
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    const auto line = std::find_if(run.lines.begin(), run.lines.end(),
                                   [](const std::string& l) { return l.compare(0, 16, "  System folder:") == 0; });
    ASSERT_NE(line, run.lines.end()) << run.output;
    ASSERT_NE(line + 1, run.lines.end()) << run.output;
    // The path alone on its line, so that nothing runs on behind it past
    // the console's width; what it is, on the next.
    EXPECT_NE(lowered(*line).find("syswow64"), std::string::npos) << run.output;
    EXPECT_LE(columnsOf(*line), static_cast<size_t>(ConsoleColumns)) << run.output;
    EXPECT_TRUE(namesSysWow64(*line + *(line + 1))) << run.output;
    EXPECT_EQ(*(line + 1), "    (the system folder of 32-bit programs on 64-bit Windows)") << run.output;
    EXPECT_EQ(run.lines.back(), "Glide2x.dll would attach: yes") << run.output;
}

TEST(Wow64, TheWindowNamesSysWow64AsTheSystemFolder) {
    const std::string folder = enterFreshGameFolder();
    StartedProgram program;
    startBuildProgram(program, "glide2x-setup.exe", "\"" + folder + "\"");
    HWND dialog = waitForWindowOf(program.processId, "#32770", nullptr, 20000);
    ASSERT_NE(dialog, nullptr) << "glide2x-setup.exe showed no window";

    const std::string findings = detailsOf(dialog);
    const size_t start = findings.find("  System folder:");
    ASSERT_NE(start, std::string::npos) << findings;
    const size_t end = findings.find('\r', findings.find('\r', start) + 1);
    EXPECT_TRUE(namesSysWow64(findings.substr(start, end - start))) << findings;
    EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_VERDICT)), "The game will start with Glide2x.dll.");
}

// A copy of SysWOW64's own runtime in the game's folder is named as the
// same file there, SysWOW64 named so; another runtime there belongs in
// Glide2x-runtime\ of the game's folder instead.
TEST(Wow64, TheSameRuntimeInTheGamesFolderIsSaidToBeInSysWow64) {
    enterFreshCurrentDirectory();
    char system[MAX_PATH];
    ASSERT_NE(GetSystemWow64DirectoryA(system, MAX_PATH), 0u);
    ASSERT_TRUE(CopyFileA((std::string(system) + "\\Glide2x.dll").c_str(), "Glide2x.dll", FALSE));
    const ProgramRun run = runCheckerInCurrentDirectory();
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    EXPECT_TRUE(namesSysWow64(run.lines.back())) << run.output;
    EXPECT_NE(run.lines.back().find("the system folder ("), std::string::npos) << run.output;
    EXPECT_NE(run.lines.back().find("already holds the same file"), std::string::npos) << run.output;
}

TEST(Wow64, AnotherRuntimeInTheGamesFolderIsSentToGlide2xRuntime) {
    enterFreshCurrentDirectory();
    ASSERT_TRUE(CopyFileA((buildDirectory() + "\\standin\\modern\\Glide2x.dll").c_str(), "Glide2x.dll", FALSE));
    const ProgramRun run = runCheckerInCurrentDirectory();
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    EXPECT_NE(run.lines.back().find("move it into a new folder named Glide2x-runtime here"), std::string::npos)
        << run.output;
}

// The window shows the checker's findings of the game's folder, first, and
// its verdict.
TEST(Wow64, TheWindowShowsTheGameFoldersFindingsFirst) {
    const std::string folder = enterFreshCurrentDirectory();
    StartedProgram program;
    startBuildProgram(program, "glide2x-setup.exe", "\"" + folder + "\"");
    HWND dialog = waitForWindowOf(program.processId, "#32770", nullptr, 20000);
    ASSERT_NE(dialog, nullptr) << "glide2x-setup.exe showed no window";

    EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_VERDICT)), "The game would not start: see why below.");
    const std::string findings = detailsOf(dialog);
    const size_t section = findings.find("The game's folder:\r\n  Glide2x.dll: not there\r\n");
    EXPECT_NE(section, std::string::npos) << findings;
    EXPECT_LT(section, findings.find("The Glide runtime, Glide2x.dll in the system folder:")) << findings;
    EXPECT_NE(findings.find("Glide2x.dll would attach: no: there is no Glide2x.dll in this folder, so the game would "
                            "load the runtime in the system folder directly"),
              std::string::npos)
        << findings;
}

// Under Program Files (x86), for a standard user with UAC on (the seam
// stands in for one), the window shows the VirtualStore's Glide.ini, which
// the game reads first, and says where the log goes.
TEST(Wow64, TheWindowShowsTheVirtualStoresGlideIniUnderProgramFiles) {
    std::string folder, store;
    ASSERT_NO_FATAL_FAILURE(enterNewProgramFilesFolder("Glide2x window test", &folder, &store));
    EXPECT_NE(folder.find("(x86)"), std::string::npos) << folder;
    putGameFilesHere();
    writeGlideIni("[Glide]\r\nResolution=8\r\n");
    for (size_t at = store.find('\\'); at != std::string::npos; at = store.find('\\', at + 1)) {
        CreateDirectoryA(store.substr(0, at).c_str(), nullptr);
    }
    ASSERT_TRUE(CreateDirectoryA(store.c_str(), nullptr));
    writeTextFile(store + "\\Glide.ini", "[Glide]\r\nResolution=7\r\nMirror Frequency=3\r\n");
    // Program Files' own permissions: Users may read and execute, not write.
    ASSERT_TRUE(setPermissions(folder, UsersReadAndExecute));

    SetEnvironmentVariableA("GLIDE2X_ASSUME_STANDARD_USER", "1");
    StartedProgram program;
    startBuildProgram(program, "glide2x-setup.exe", "\"" + folder + "\"");
    SetEnvironmentVariableA("GLIDE2X_ASSUME_STANDARD_USER", nullptr);
    HWND dialog = waitForWindowOf(program.processId, "#32770", nullptr, 20000);
    ASSERT_NE(dialog, nullptr) << "glide2x-setup.exe showed no window";

    EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_RESOLUTION)), "640 x 480");
    EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_MIRROR)), "3");
    EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_NOTES)),
              "The game reads the Glide.ini in your VirtualStore, not this folder's: " + store + "\\Glide.ini");
    EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_VERDICT)), "The game will start with Glide2x.dll.");
    const std::string findings = detailsOf(dialog);
    EXPECT_NE(findings.find("The log, Glide2xLog.txt, which Windows puts in your VirtualStore:\r\n  " + store +
                            "\\Glide2xLog.txt"),
              std::string::npos)
        << findings;
    EXPECT_NE(findings.find("Windows virtualizes this folder for the game"), std::string::npos) << findings;

    PostMessageA(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitForExit(program, 20000, nullptr)) << "glide2x-setup.exe did not close";
    enterFreshCurrentDirectory();
    removeTreeWithPermissions(folder);
    removeDirectoryTree(store);
}

}  // namespace

namespace {

// A game under Program Files for a standard user with UAC on (the seam): the
// game reads the VirtualStore's Glide.ini first, so a save must go there,
// and the folder's own file, which Windows would not let the player change,
// stays as it was.
struct VirtualizedSaveCase {
    const char* name;
    const char* storedFile;  // the VirtualStore's Glide.ini; null: none yet
    const char* expected;    // the VirtualStore's Glide.ini after the save (a save adds the missing keys)
};

const char FoldersOwnFile[] = "[Glide]\r\n; my own line\r\nResolution=8\r\nMirror Frequency=2\r\n";

class Wow64VirtualizedSave : public testing::TestWithParam<VirtualizedSaveCase> {};

TEST_P(Wow64VirtualizedSave, TheWindowSavesWhereTheGameReads) {
    const VirtualizedSaveCase& c = GetParam();
    std::string folder, store;
    ASSERT_NO_FATAL_FAILURE(enterNewProgramFilesFolder(std::string("Glide2x save test ") + c.name, &folder, &store));
    putGameFilesHere();
    writeGlideIni(FoldersOwnFile);
    if (c.storedFile != nullptr) {
        for (size_t at = store.find('\\'); at != std::string::npos; at = store.find('\\', at + 1)) {
            CreateDirectoryA(store.substr(0, at).c_str(), nullptr);
        }
        ASSERT_TRUE(CreateDirectoryA(store.c_str(), nullptr));
        writeTextFile(store + "\\Glide.ini", c.storedFile);
    }
    // Program Files' own permissions: Users may read and execute, not write.
    ASSERT_TRUE(setPermissions(folder, UsersReadAndExecute));

    SetEnvironmentVariableA("GLIDE2X_ASSUME_STANDARD_USER", "1");
    SetupWindow window;
    startBuildProgram(window.program, "glide2x-setup.exe", "\"" + folder + "\"");
    SetEnvironmentVariableA("GLIDE2X_ASSUME_STANDARD_USER", nullptr);
    window.dialog = waitForWindowOf(window.program.processId, "#32770", nullptr, WindowBound);
    ASSERT_NE(window.dialog, nullptr) << "glide2x-setup.exe showed no window";

    typeInto(window.control(IDC_MIRROR), "5");
    clickButton(window.control(IDOK));
    EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
    expectNoMessageBox(window);
    EXPECT_EQ(readWholeFile(store + "\\Glide.ini"), c.expected);
    EXPECT_EQ(readWholeFile(folder + "\\Glide.ini"), FoldersOwnFile) << "the folder's own file was changed";
    // After the save the window shows the file it wrote, the one the game reads.
    EXPECT_EQ(window.text(IDC_MIRROR), "5");
    EXPECT_TRUE(contains(window.text(IDC_NOTES), store + "\\Glide.ini")) << window.text(IDC_NOTES);

    PostMessageA(window.dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitForExit(window.program, WindowBound, nullptr)) << "glide2x-setup.exe did not close";
    enterFreshCurrentDirectory();
    removeTreeWithPermissions(folder);
    removeDirectoryTree(store);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, Wow64VirtualizedSave,
    testing::Values(
        // The VirtualStore's copy is what the window showed and what it edits.
        VirtualizedSaveCase{"WithTheVirtualStoresCopy", "[Glide]\r\nResolution=7\r\nMirror Frequency=3\r\n",
                            "[Glide]\r\nResolution=7\r\nMirror Frequency=5\r\nVarn Override=1\r\n"},
        // No copy yet: the window showed the folder's file; the save makes the
        // VirtualStore's folder and a copy of that file with the change.
        VirtualizedSaveCase{"BeforeTheVirtualStoreHasACopy", nullptr,
                            "[Glide]\r\n; my own line\r\nResolution=8\r\nMirror Frequency=5\r\nVarn Override=1\r\n"}),
    [](const testing::TestParamInfo<VirtualizedSaveCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Store installs under Program Files (x86): Steam gives Users full control of
// its folders, so the window saves the folder's own Glide.ini, the one the
// game reads; only a Glide.ini that Users may not write is saved into the
// VirtualStore, and the folder's stays as it was.
struct StoreSaveCase {
    const char* name;
    const wchar_t* settingsPermissions;  // on Glide.ini after the folder's (Users' full control); null: the folder's
    bool standardUser;                   // the seam: UAC on, a standard user, not elevated
    bool savedInVirtualStore;            // else in the folder's own file
    const char* refusal;                 // the start of the box a refused save shows; null: saved
};

const char FoldersFileSaved[] = "[Glide]\r\n; my own line\r\nResolution=8\r\nMirror Frequency=5\r\nVarn Override=1\r\n";

class Wow64StoreSave : public testing::TestWithParam<StoreSaveCase> {
protected:
    void TearDown() override {
        SetEnvironmentVariableA("GLIDE2X_ASSUME_STANDARD_USER", nullptr);
        enterFreshCurrentDirectory();
        if (!folder.empty()) removeTreeWithPermissions(folder);
        if (!store.empty()) removeDirectoryTree(store);
    }
    std::string folder;
    std::string store;
};

TEST_P(Wow64StoreSave, TheWindowSavesWhereTheGameReads) {
    const StoreSaveCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterNewProgramFilesFolder(std::string("Glide2x store save ") + c.name, &folder, &store));
    putGameFilesHere();
    writeGlideIni(FoldersOwnFile);
    ASSERT_TRUE(setPermissions(folder, UsersFullControl));
    if (c.settingsPermissions != nullptr) {
        ASSERT_TRUE(setPermissions(folder + "\\Glide.ini", c.settingsPermissions));
    }

    if (c.standardUser) SetEnvironmentVariableA("GLIDE2X_ASSUME_STANDARD_USER", "1");
    SetupWindow window;
    startBuildProgram(window.program, "glide2x-setup.exe", "\"" + folder + "\"");
    SetEnvironmentVariableA("GLIDE2X_ASSUME_STANDARD_USER", nullptr);
    window.dialog = waitForWindowOf(window.program.processId, "#32770", nullptr, WindowBound);
    ASSERT_NE(window.dialog, nullptr) << "glide2x-setup.exe showed no window";
    EXPECT_EQ(window.text(IDC_MIRROR), "2") << "the window shows the folder's own file";

    typeInto(window.control(IDC_MIRROR), "5");
    if (c.refusal != nullptr) {
        clickButtonLater(window.control(IDOK));
        const ShownBox box = waitForMessageBox(window.program.processId, window.dialog, WindowBound);
        ASSERT_NE(box.window, nullptr) << "no message box";
        EXPECT_TRUE(startsWith(box.text, c.refusal)) << box.text;
        answerMessageBox(box, IDOK);
    } else {
        clickButton(window.control(IDOK));
        EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
        expectNoMessageBox(window);
    }
    const bool savedInFolder = c.refusal == nullptr && !c.savedInVirtualStore;
    EXPECT_EQ(readWholeFile(folder + "\\Glide.ini"), savedInFolder ? FoldersFileSaved : FoldersOwnFile);
    if (c.savedInVirtualStore) {
        EXPECT_EQ(readWholeFile(store + "\\Glide.ini"), FoldersFileSaved);
    } else {
        EXPECT_EQ(GetFileAttributesA(store.c_str()), INVALID_FILE_ATTRIBUTES)
            << "the save made the VirtualStore's folder";
    }
    EXPECT_EQ(contains(window.text(IDC_NOTES), "VirtualStore"), c.savedInVirtualStore) << window.text(IDC_NOTES);

    // A refused save leaves the change unsaved: closing asks about it, and
    // the window closes only once that is answered.
    PostMessageA(window.dialog, WM_CLOSE, 0, 0);
    if (c.refusal != nullptr) {
        const ShownBox question = waitForMessageBox(window.program.processId, window.dialog, WindowBound);
        ASSERT_NE(question.window, nullptr) << "closing with the change unsaved asked nothing";
        EXPECT_EQ(question.text, "Save changes to Glide.ini?");
        answerMessageBox(question, IDNO);
    }
    EXPECT_TRUE(waitForExit(window.program, WindowBound, nullptr)) << "glide2x-setup.exe did not close";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, Wow64StoreSave,
    testing::Values(StoreSaveCase{"SteamLike", nullptr, true, false, nullptr},
                    StoreSaveCase{"SteamLikeElevated", nullptr, false, false, nullptr},
                    StoreSaveCase{"ReadOnlyGlideIniForUsers", UsersReadAndExecute, true, true, nullptr},
                    // Not virtualized: the save meets the file that Users may only read.
                    StoreSaveCase{"ReadOnlyGlideIniForUsersElevated", UsersReadAndExecute, false, false,
                                  "Glide.ini was not saved: the file is read-only."}),
    [](const testing::TestParamInfo<StoreSaveCase>& info) { return std::string(info.param.name); });

}  // namespace
