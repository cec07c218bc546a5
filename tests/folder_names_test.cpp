// A game folder whose name the ANSI code page cannot spell, such as
// C:\Игры\Game on a Western Windows: the ANSI calls see '?' in place of those
// characters and name a folder that is not there. The library must still
// read that folder's "Glide.ini" and write its log there.
#include <gtest/gtest.h>
#include <stdio.h>
#include <windows.h>

#include <string>
#include <vector>

#include "settings_and_log/settings.h"
#include "sample/import_slots.h"
#include "tests/support/glide_session.h"
#include "tests/support/probe_process.h"
#include "tests/support/test_environment.h"

namespace {
const std::string FirstLine = "Glide remapped\r\n";
const std::string BothLines = "Glide remapped\r\nGlide unmapped\r\n";

// 800x600 and a read-back throttle of 5: neither is a default, so a file
// that is not found shows as 1024x768 and every read-back let through.
const char SettingsText[] = "[Glide]\r\nVarn Override=1\r\nResolution=8\r\nMirror Frequency=5\r\n";

struct FolderCase {
    const char* name;
    const wchar_t* folder;
};

const FolderCase folderCases[] = {
    {"Cyrillic", L"Игры"},
    {"Greek", L"Παιχνίδια"},
    {"Chinese", L"游戏"},
};

// Whether the ANSI code page holds every character of the name, so that an
// ANSI call could name the folder at all.
bool ansiCodePageSpells(const std::wstring& name) {
    char narrow[MAX_PATH * 4];
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, narrow, sizeof narrow,
                                           nullptr, &usedDefault);
    return length > 0 && !usedDefault;
}

// The game's folder, entered, with SettingsText as its Glide.ini. Where the
// ANSI code page cannot spell the folder's name, first shows that the ANSI
// path of the file finds nothing there: what the library read before.
std::wstring enterGameFolderWithSettings(const FolderCase& c) {
    const std::wstring folder = enterFreshCurrentDirectory(std::wstring(c.folder) + L"\\Game");
    writeTextFile(folder + L"\\Glide.ini", SettingsText);
    EXPECT_EQ(GetPrivateProfileIntW(L"Glide", L"Resolution", 12, (folder + L"\\Glide.ini").c_str()), 8u);

    if (!ansiCodePageSpells(c.folder)) {
        char ansiFolder[MAX_PATH] = "";
        GetCurrentDirectoryA(MAX_PATH, ansiFolder);
        const std::string ansiPath = std::string(ansiFolder) + "\\Glide.ini";
        EXPECT_EQ(GetPrivateProfileIntA("Glide", "Resolution", 12, ansiPath.c_str()), 12u)
            << "code page " << GetACP() << " cannot spell the folder, so its ANSI path " << ansiPath
            << " should find no file";
    } else {
        printf("note: code page %u spells the %s folder name, so this case shows no lost file here\n", GetACP(),
               c.name);
    }
    return folder;
}

class FolderNames : public testing::TestWithParam<FolderCase> {};
}  // namespace

TEST_P(FolderNames, SettingsComeFromTheFolder) {
    enterGameFolderWithSettings(GetParam());
    wrapperSettings = WrapperSettings{0, 12, 0, 0, 0, 0};
    readSettings();
    EXPECT_EQ(wrapperSettings.overrideEnabled, 1);
    EXPECT_EQ(wrapperSettings.resolutionCode, 8);
    EXPECT_EQ(wrapperSettings.screenWidth, 800);
    EXPECT_EQ(wrapperSettings.screenHeight, 600);
    EXPECT_EQ(wrapperSettings.mirrorFrequency, 5);
}

TEST_P(FolderNames, LoadedHostOpensAtTheFilesResolutionAndLogsThere) {
    const std::wstring folder = enterGameFolderWithSettings(GetParam());
    HMODULE host = loadHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(readWholeFile(folder + L"\\Glide2xLog.txt"), FirstLine);

    // Mirror Frequency 5: the host's read-backs keep going through the library.
    uint32_t* readSlot = findImportSlot(host, "Glide2x.dll", "_grLfbReadRegion@28");
    ASSERT_NE(readSlot, nullptr);
    EXPECT_EQ(*readSlot, reinterpret_cast<uintptr_t>(libraryExport(ep_grLfbReadRegion)));

    ASSERT_EQ(procAddress<RastOpenFn>(host, "rastOpen")(7), 1);
    const std::vector<StandInCall> opens = runtimeCallsOf(ep_grSstWinOpen);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].words[1], 8u) << "the file's 800x600, not the host's 640x480 nor the default 1024x768";

    procAddress<RastCloseFn>(host, "rastClose")();
    const std::vector<StandInCall> clips = runtimeCallsOf(ep_grClipWindow);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].words[2], 800u);
    EXPECT_EQ(clips[0].words[3], 600u);

    FreeLibrary(host);
    EXPECT_EQ(readWholeFile(folder + L"\\Glide2xLog.txt"), BothLines);
}

TEST_P(FolderNames, GameStartedThereOpensAtTheFilesResolution) {
    const std::wstring folder = enterGameFolderWithSettings(GetParam());
    const ProgramRun game = runBuildProgram("glide_game.exe", "--report");
    ASSERT_EQ(game.exitCode, 0u) << game.output;

    const std::string marker = "grSstWinOpen(0, ";
    const size_t at = game.output.find(marker);
    ASSERT_NE(at, std::string::npos) << game.output;
    const size_t code = at + marker.size();
    EXPECT_EQ(game.output.substr(code, game.output.find(',', code) - code), "8") << game.output;

    // Of its four partial read-backs, Mirror Frequency 5 lets none through.
    const std::string refusal = "game: read back 64x64 -> 0";
    int refused = 0;
    for (const std::string& line : game.lines) {
        if (line.compare(0, refusal.size(), refusal) == 0) ++refused;
    }
    EXPECT_EQ(refused, 4) << game.output;
    EXPECT_EQ(readWholeFile(folder + L"\\Glide2xLog.txt"), BothLines);
}

INSTANTIATE_TEST_SUITE_P(Scripts, FolderNames, testing::ValuesIn(folderCases),
                         [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });
