// Where Windows lets the game write its log and Glide.ini: the token the game
// would run with, checked by the real AccessCheck against real security
// descriptors, and what the findings make of real folders under Program
// Files with the permissions of Steam's folders, of Program Files' default
// and others, with the standard user's seam on and off.
#include <gtest/gtest.h>
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sample/import_slots.h"
#include "sentences/folder_findings.h"
#include "strings/utf.h"
#include "tests/support/file_permissions.h"
#include "tests/support/test_environment.h"
#include "windows_queries/game_file_access.h"
#include "windows_queries/write_permission.h"

namespace {

const char* placeName(GameFilePlace place) {
    switch (place) {
        case GameFilePlace::Folder:
            return "Folder";
        case GameFilePlace::VirtualStore:
            return "VirtualStore";
        case GameFilePlace::VirtualStoreCopy:
            return "VirtualStoreCopy";
        case GameFilePlace::Unknown:
            return "Unknown";
    }
    return "?";
}

const char* answerName(WriteAnswer answer) {
    switch (answer) {
        case WriteAnswer::Allowed:
            return "Allowed";
        case WriteAnswer::Refused:
            return "Refused";
        case WriteAnswer::Unknown:
            return "Unknown";
    }
    return "?";
}

std::wstring environment(const wchar_t* name) {
    wchar_t value[MAX_PATH * 2] = L"";
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return length < MAX_PATH * 2 ? value : L"";
}

std::wstring windowsFolder() {
    wchar_t folder[MAX_PATH] = L"";
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? folder : L"";
}

// The VirtualStore's folder of a folder, as Windows names it.
std::wstring virtualStoreOf(const std::wstring& folder) {
    return environment(L"LOCALAPPDATA") + L"\\VirtualStore" + folder.substr(2);
}

// Out of the test's folder, so that it can be removed.
void leaveTheFolder() { SetCurrentDirectoryA(buildDirectory().c_str()); }

void makeFolders(const std::wstring& path) {
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1)) {
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    }
    CreateDirectoryW(path.c_str(), nullptr);
}

// ---- The game's token ----

std::vector<BYTE> administratorsSid() {
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    EXPECT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid.data(), &size));
    return sid;
}

// The token's attributes of a group it holds; 0 when it holds none.
DWORD groupAttributes(HANDLE token, PSID group) {
    DWORD size = 0;
    GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token, TokenGroups, buffer.data(), size, &size)) return 0;
    const TOKEN_GROUPS* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        if (EqualSid(groups->Groups[i].Sid, group)) return groups->Groups[i].Attributes;
    }
    return 0;
}

// An impersonation token of this test process as it is (elevated, under
// Wine), for the checks the game's token is compared with.
HANDLE openOwnToken() {
    HANDLE own = nullptr;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &own)) return nullptr;
    DuplicateTokenEx(own, TOKEN_QUERY | TOKEN_IMPERSONATE, nullptr, SecurityIdentification, TokenImpersonation, &token);
    CloseHandle(own);
    return token;
}

// Wine gives every program an administrator's token with Administrators
// enabled; the game started as usual with UAC on gets it filtered.
TEST(GameToken, HoldsAdministratorsForDenyingOnly) {
    std::vector<BYTE> administrators = administratorsSid();
    HANDLE own = openOwnToken();
    ASSERT_NE(own, nullptr);
    BOOL ownMember = FALSE;
    ASSERT_TRUE(CheckTokenMembership(own, administrators.data(), &ownMember));
    CloseHandle(own);
    if (!ownMember) GTEST_SKIP() << "this test runs without Administrators, so there is nothing to filter";

    HANDLE game = openGameToken();
    ASSERT_NE(game, nullptr) << "error " << GetLastError();
    BOOL member = TRUE;
    ASSERT_TRUE(CheckTokenMembership(game, administrators.data(), &member));
    EXPECT_FALSE(member);
    const DWORD attributes = groupAttributes(game, administrators.data());
    EXPECT_NE(attributes & SE_GROUP_USE_FOR_DENY_ONLY, 0u) << std::hex << attributes;
    EXPECT_EQ(attributes & SE_GROUP_ENABLED, 0u) << std::hex << attributes;
    CloseHandle(game);
}

struct DescriptorCase {
    const char* name;
    const wchar_t* descriptor;  // SDDL
    DWORD access;               // FILE_ADD_FILE: creating a file in a folder; GENERIC_WRITE: writing a file
    WriteAnswer forTheGame;     // the game's filtered token
    WriteAnswer elevated;       // this test's own token, Administrators enabled
};

class GameTokenAgainst : public testing::TestWithParam<DescriptorCase> {};

TEST_P(GameTokenAgainst, ADescriptor) {
    const DescriptorCase& c = GetParam();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(
        ConvertStringSecurityDescriptorToSecurityDescriptorW(c.descriptor, SDDL_REVISION_1, &descriptor, nullptr));
    HANDLE game = openGameToken();
    HANDLE own = openOwnToken();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(answerName(checkAccess(game, descriptor, c.access)), answerName(c.forTheGame));
    EXPECT_STREQ(answerName(checkAccess(own, descriptor, c.access)), answerName(c.elevated));
    CloseHandle(game);
    CloseHandle(own);
    LocalFree(descriptor);
}

// Program Files as Windows installs it, and the folders and files a game's
// installer makes in it, which inherit its permissions.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, GameTokenAgainst,
    testing::Values(
        DescriptorCase{"ProgramFilesFolder",
                       L"O:SYG:SYD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)(A;OICIIO;GA;;;CO)",
                       FILE_ADD_FILE, WriteAnswer::Refused, WriteAnswer::Allowed},
        DescriptorCase{"ProgramFilesFile", L"O:BAG:SYD:AI(A;ID;FA;;;SY)(A;ID;FA;;;BA)(A;ID;0x1200a9;;;BU)",
                       GENERIC_WRITE, WriteAnswer::Refused, WriteAnswer::Allowed},
        DescriptorCase{"SteamFolder", L"O:BAG:SYD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;BU)", FILE_ADD_FILE,
                       WriteAnswer::Allowed, WriteAnswer::Allowed},
        DescriptorCase{"UsersMayModify", L"O:BAG:SYD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1301bf;;;BU)", GENERIC_WRITE,
                       WriteAnswer::Allowed, WriteAnswer::Allowed},
        // Reading and appending is not writing.
        DescriptorCase{"UsersMayOnlyAppend", L"O:BAG:SYD:P(A;;FA;;;BA)(A;;0x1200ad;;;BU)", GENERIC_WRITE,
                       WriteAnswer::Refused, WriteAnswer::Allowed},
        DescriptorCase{"AdministratorsOnly", L"O:BAG:SYD:P(A;;FA;;;SY)(A;;FA;;;BA)", FILE_ADD_FILE,
                       WriteAnswer::Refused, WriteAnswer::Allowed},
        DescriptorCase{"UsersDenied", L"O:BAG:SYD:P(D;;FW;;;BU)(A;;FA;;;BA)(A;;FA;;;BU)", GENERIC_WRITE,
                       WriteAnswer::Refused, WriteAnswer::Refused},
        DescriptorCase{"AuthenticatedUsers", L"O:BAG:SYD:P(A;;FA;;;AU)", FILE_ADD_FILE, WriteAnswer::Allowed,
                       WriteAnswer::Allowed},
        // No DACL at all lets everyone in; an empty one lets nobody.
        DescriptorCase{"NoDacl", L"O:BAG:SY", GENERIC_WRITE, WriteAnswer::Allowed, WriteAnswer::Allowed},
        DescriptorCase{"EmptyDacl", L"O:BAG:SYD:P", GENERIC_WRITE, WriteAnswer::Refused, WriteAnswer::Refused}),
    [](const testing::TestParamInfo<DescriptorCase>& info) { return std::string(info.param.name); });

// ---- Folders and their permissions ----

struct FolderCase {
    const char* name;
    bool underProgramFiles;
    const wchar_t* folderPermissions;    // set on the folder and what it holds; null: as Wine makes them
    const wchar_t* settingsPermissions;  // then on Glide.ini alone; null: the folder's
    bool storedSettings;                 // a Glide.ini in the VirtualStore
    bool standardUser;                   // the seam: UAC on, a standard user, not elevated
    bool virtualized;
    GameFilePlace log;
    GameFilePlace settings;
    // Wine keeps permissions as a Unix mode, which cannot tell the right to
    // make folders from the right to make files: for folderPermissions that
    // tell them apart, the folder's and its files' descriptors are answered
    // as Windows keeps them.
    bool permissionsAsOnWindows = false;
};

// Users may read and make folders (FILE_ADD_SUBDIRECTORY), but not make files.
const wchar_t UsersMayMakeFoldersButNotFiles[] = L"D:P(A;OICI;FA;;;SY)(A;OICI;0x1200ad;;;BU)";

// The slot through which the findings, linked into this program, call
// GetNamedSecurityInfoW.
uint32_t* namedSecurityInfoSlot() {
    return findImportSlot(GetModuleHandleW(nullptr), "advapi32.dll", "GetNamedSecurityInfoW");
}

void setSlot(uint32_t* slot, const void* function) {
    DWORD previous = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &previous);
    *slot = reinterpret_cast<uint32_t>(function);
    VirtualProtect(slot, sizeof *slot, previous, &previous);
}

typedef DWORD(WINAPI* NamedSecurityInfoCall)(LPCWSTR, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID*, PSID*, PACL*, PACL*,
                                             PSECURITY_DESCRIPTOR*);
NamedSecurityInfoCall windowsNamedSecurityInfo = nullptr;
std::wstring folderAsOnWindows;
std::wstring daclAsOnWindows;

DWORD WINAPI namedSecurityInfoAsOnWindows(LPCWSTR path, SE_OBJECT_TYPE type, SECURITY_INFORMATION parts, PSID* owner,
                                          PSID* group, PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor) {
    const std::wstring named(path);
    const size_t length = folderAsOnWindows.size();
    const bool inFolder = named.compare(0, length, folderAsOnWindows) == 0 &&
                          (named.size() == length || named[length] == L'\\');
    if (!inFolder || descriptor == nullptr || owner != nullptr || group != nullptr || dacl != nullptr ||
        sacl != nullptr) {
        return windowsNamedSecurityInfo(path, type, parts, owner, group, dacl, sacl, descriptor);
    }
    // Owned by Administrators, as an installer leaves it; LocalFree frees it.
    const std::wstring sddl = L"O:BAG:SY" + daclAsOnWindows;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, descriptor, nullptr)) {
        return GetLastError();
    }
    return ERROR_SUCCESS;
}

class GameFileAccessIn : public testing::TestWithParam<FolderCase> {
protected:
    void TearDown() override {
        if (windowsNamedSecurityInfo != nullptr) {
            setSlot(namedSecurityInfoSlot(), reinterpret_cast<const void*>(windowsNamedSecurityInfo));
            windowsNamedSecurityInfo = nullptr;
        }
        SetEnvironmentVariableW(L"GLIDE2X_ASSUME_STANDARD_USER", nullptr);
        leaveTheFolder();
        if (!folder.empty()) removeTreeWithPermissions(folder);
        if (!store.empty()) removeDirectoryTree(store);
    }
    std::wstring folder;
    std::wstring store;
};

TEST_P(GameFileAccessIn, AFolder) {
    const FolderCase& c = GetParam();
    if (c.underProgramFiles) {
        folder = environment(L"ProgramFiles") + L"\\Glide2x game file access " + utf16(c.name);
        removeTreeWithPermissions(folder);
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    } else {
        folder = utf16(enterFreshCurrentDirectory());
    }
    store = virtualStoreOf(folder);
    removeDirectoryTree(store);
    writeGlideIni("[Glide]\r\nResolution=8\r\n");
    if (c.storedSettings) {
        makeFolders(store);
        writeTextFile(store + L"\\Glide.ini", "[Glide]\r\nResolution=7\r\n");
    }
    if (c.folderPermissions != nullptr) {
        ASSERT_TRUE(setPermissions(folder, c.folderPermissions));
    }
    if (c.settingsPermissions != nullptr) {
        ASSERT_TRUE(setPermissions(folder + L"\\Glide.ini", c.settingsPermissions));
    }
    if (c.standardUser) SetEnvironmentVariableW(L"GLIDE2X_ASSUME_STANDARD_USER", L"1");
    if (c.permissionsAsOnWindows) {
        uint32_t* slot = namedSecurityInfoSlot();
        ASSERT_NE(slot, nullptr) << "this test program calls GetNamedSecurityInfoW through no import slot";
        folderAsOnWindows = folder;
        daclAsOnWindows = c.folderPermissions;
        windowsNamedSecurityInfo = reinterpret_cast<NamedSecurityInfoCall>(*slot);
        setSlot(slot, reinterpret_cast<const void*>(&namedSecurityInfoAsOnWindows));
    }

    const GameFileAccess access = findGameFileAccess();
    EXPECT_EQ(access.folder, folder);
    EXPECT_EQ(access.virtualized, c.virtualized);
    EXPECT_STREQ(placeName(access.logPlace), placeName(c.log));
    EXPECT_STREQ(placeName(access.settingsPlace), placeName(c.settings));
    EXPECT_EQ(access.unknownBecause, "");
    EXPECT_EQ(access.virtualStoreFolder, c.virtualized ? store : L"");
    EXPECT_EQ(access.logPath, c.log == GameFilePlace::Folder ? L"Glide2xLog.txt" : store + L"\\Glide2xLog.txt");
    const bool shadowed = c.settings == GameFilePlace::VirtualStoreCopy;
    EXPECT_EQ(access.settingsFromVirtualStore, shadowed);
    EXPECT_EQ(access.settingsPath, (shadowed ? store : folder) + L"\\Glide.ini");
    EXPECT_EQ(access.saveTarget, (c.settings == GameFilePlace::Folder ? folder : store) + L"\\Glide.ini");
    EXPECT_EQ(access.cannotSaveBecause, "");
    // It only looks.
    if (!c.storedSettings) {
        EXPECT_EQ(GetFileAttributesW(store.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_EQ(GetFileAttributesW((folder + L"\\Glide2xLog.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

const GameFilePlace InFolder = GameFilePlace::Folder;
const GameFilePlace InStore = GameFilePlace::VirtualStore;
const GameFilePlace StoreCopy = GameFilePlace::VirtualStoreCopy;

INSTANTIATE_TEST_SUITE_P(
    Folders, GameFileAccessIn,
    testing::Values(
        // Steam's: Users may write, so nothing goes to the VirtualStore.
        FolderCase{"SteamLike", true, UsersFullControl, nullptr, false, true, true, InFolder, InFolder},
        FolderCase{"SteamLikeElevated", true, UsersFullControl, nullptr, false, false, false, InFolder, InFolder},
        // A copy that an earlier save left in the VirtualStore is what the
        // game opens all the same.
        FolderCase{"SteamLikeWithAVirtualStoreCopy", true, UsersFullControl, nullptr, true, true, true, InFolder,
                   StoreCopy},
        // Program Files' default: Users may only read and execute.
        FolderCase{"ProgramFilesDefault", true, UsersReadAndExecute, nullptr, false, true, true, InStore, InStore},
        FolderCase{"ProgramFilesDefaultElevated", true, UsersReadAndExecute, nullptr, false, false, false, InFolder,
                   InFolder},
        FolderCase{"ProgramFilesDefaultWithAVirtualStoreCopy", true, UsersReadAndExecute, nullptr, true, true, true,
                   InStore, StoreCopy},
        // Users may make folders here, but not files: the log is a file.
        FolderCase{"UsersMayMakeFoldersButNotFiles", true, UsersMayMakeFoldersButNotFiles, nullptr, false, true, true,
                   InStore, InStore, true},
        // The folder is writable, its Glide.ini is not.
        FolderCase{"ReadOnlyGlideIniForUsers", true, UsersFullControl, UsersReadAndExecute, false, true, true, InFolder,
                   InStore},
        FolderCase{"ReadOnlyGlideIniForUsersElevated", true, UsersFullControl, UsersReadAndExecute, false, false, false,
                   InFolder, InFolder},
        // Outside Program Files and the Windows folder nothing is virtualized,
        // however little Users may do there.
        FolderCase{"OutsideProgramFiles", false, UsersReadAndExecute, nullptr, false, true, false, InFolder, InFolder},
        FolderCase{"OutsideProgramFilesElevated", false, UsersReadAndExecute, nullptr, false, false, false, InFolder,
                   InFolder}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// A folder whose files cannot be looked up (Glide.ini and the log of an
// earlier run are there): whether the game may write them is not guessed. The save goes to the VirtualStore, whose copy
// the game reads first whatever the folder's permissions.
TEST(GameFileAccessUnknown, AFolderThatCannotBeLookedIntoIsSaidSo) {
    const std::wstring folder = environment(L"ProgramFiles") + L"\\Glide2x game file access unreadable";
    const std::wstring store = virtualStoreOf(folder);
    removeTreeWithPermissions(folder);
    removeDirectoryTree(store);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    writeGlideIni("[Glide]\r\nResolution=8\r\n");
    writeTextFile(folder + L"\\Glide2xLog.txt", "Glide remapped\r\nGlide unmapped\r\n");
    ASSERT_TRUE(setPermissions(folder, UsersListOnly));
    SetEnvironmentVariableW(L"GLIDE2X_ASSUME_STANDARD_USER", L"1");

    const GameFileAccess access = findGameFileAccess();
    const FolderFindings findings = findFolderFindings();
    SetEnvironmentVariableW(L"GLIDE2X_ASSUME_STANDARD_USER", nullptr);
    leaveTheFolder();
    const bool lookedInto = GetFileAttributesW((folder + L"\\Glide.ini").c_str()) != INVALID_FILE_ATTRIBUTES;
    removeTreeWithPermissions(folder);
    if (lookedInto) GTEST_SKIP() << "this machine lets the test look into a folder Users may only list";

    EXPECT_TRUE(access.virtualized);
    EXPECT_STREQ(placeName(access.logPlace), "Unknown");
    EXPECT_STREQ(placeName(access.settingsPlace), "Unknown");
    EXPECT_EQ(access.unknownBecause, "Windows error 5 looking into this folder");
    EXPECT_EQ(access.logPath, store + L"\\Glide2xLog.txt");
    EXPECT_EQ(access.saveTarget, store + L"\\Glide.ini");

    const std::vector<std::string>& folderLines = findings.gameFolder.lines;
    EXPECT_NE(std::find(folderLines.begin(), folderLines.end(),
                        "  Windows virtualizes this folder for the game (UAC is on and the game runs as a standard "
                        "user) where the game may not write, but whether it may write Glide2xLog.txt and Glide.ini "
                        "here cannot be found out (Windows error 5 looking into this folder)."),
              folderLines.end())
        << findings.gameFolder.lines.size();
    EXPECT_EQ(findings.log.heading, "The log, Glide2xLog.txt:");
    EXPECT_EQ(findings.log.lines,
              std::vector<std::string>({"  Glide2xLog.txt: in this folder if Windows lets the game write it here, "
                                        "else in your VirtualStore; which of the two cannot be found out (Windows "
                                        "error 5 looking into this folder):",
                                        "    " + utf8(store) + "\\Glide2xLog.txt"}));
    EXPECT_FALSE(findings.logObstacle.found) << findings.logObstacle.reason;
    EXPECT_EQ(GetFileAttributesW(store.c_str()), INVALID_FILE_ATTRIBUTES) << "the check made the VirtualStore's folder";
}

// ---- Program Files and the Windows folder, whole folders only ----

enum class Root { ProgramFiles, Windows };

struct FolderNameCase {
    const char* name;
    Root root;
    const wchar_t* rest;  // after the root's path
    bool virtualized;
};

class VirtualizedFolderName : public testing::TestWithParam<FolderNameCase> {
protected:
    void TearDown() override {
        SetEnvironmentVariableW(L"GLIDE2X_ASSUME_STANDARD_USER", nullptr);
        leaveTheFolder();
        if (!made.empty()) removeTreeWithPermissions(made);
    }
    std::wstring made;  // the outermost folder the test made
};

// Each folder is one Users may only read, so that only its name can keep it
// from being virtualized: a rule that took a plain prefix of the path would
// call the names that merely start like Program Files' virtualized too.
TEST_P(VirtualizedFolderName, IsToldByWholeFolders) {
    const FolderNameCase& c = GetParam();
    const std::wstring root = c.root == Root::ProgramFiles ? environment(L"ProgramFiles") : windowsFolder();
    ASSERT_FALSE(root.empty());
    const std::wstring folder = root + c.rest;
    made = root + std::wstring(c.rest).substr(0, std::wstring(c.rest).find(L'\\', 1));
    removeTreeWithPermissions(made);
    makeFolders(folder);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str())) << utf8(folder);
    ASSERT_TRUE(setPermissions(folder, UsersReadAndExecute));
    SetEnvironmentVariableW(L"GLIDE2X_ASSUME_STANDARD_USER", L"1");

    const GameFileAccess access = findGameFileAccess();
    EXPECT_EQ(access.virtualized, c.virtualized) << utf8(folder);
    EXPECT_STREQ(placeName(access.logPlace), placeName(c.virtualized ? InStore : InFolder)) << utf8(folder);
    EXPECT_EQ(access.saveTarget, (c.virtualized ? virtualStoreOf(folder) : folder) + L"\\Glide.ini");
}

INSTANTIATE_TEST_SUITE_P(
    Names, VirtualizedFolderName,
    testing::Values(FolderNameCase{"InsideProgramFiles", Root::ProgramFiles, L"\\Glide2x name inside", true},
                    FolderNameCase{"DeepInsideProgramFiles", Root::ProgramFiles, L"\\Glide2x name deep\\Game\\X", true},
                    FolderNameCase{"InsideTheWindowsFolder", Root::Windows, L"\\Glide2x name inside", true},
                    FolderNameCase{"ProgramFilesGames", Root::ProgramFiles, L" Games\\Glide2x name", false},
                    FolderNameCase{"ProgramFilesX86x", Root::ProgramFiles, L" (x86)x", false},
                    FolderNameCase{"ProgramFilesWithALetterMore", Root::ProgramFiles, L"X\\Glide2x name", false},
                    FolderNameCase{"WindowsOld", Root::Windows, L".old\\Glide2x name", false},
                    FolderNameCase{"WindowsWithALetterMore", Root::Windows, L"s\\Glide2x name", false}),
    [](const testing::TestParamInfo<FolderNameCase>& info) { return std::string(info.param.name); });

}  // namespace
