/*
 * Gives each test a folder, files and an installed runtime to work with.
 * enterFreshCurrentDirectory names a folder under the build's "scratch" after the running test,
 * empties it and makes it the process's current directory. writeGlideIni and currentLog use bare
 * file names, so they act on whatever folder was entered last. installRuntime works outside that
 * folder, on the one Glide2x.dll in the system directory, and what it puts there stays until the
 * next call.
 */
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <stdio.h>

std::string buildDirectory() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string file(path, length);
    // "C:\\build\\tests.exe" gives "C:\\build", without a backslash at the end, so callers add
    // their own.
    return file.substr(0, file.find_last_of('\\'));
}

namespace {
// A narrow path of the tests is ASCII or came from an ANSI call, so the ANSI
// code page gives it back whole.
std::wstring widened(const std::string& path) {
    // The first call counts the wide characters and the second fills them in. The size is passed
    // explicitly, so no terminator is counted.
    const int length = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), &wide[0], length);
    return wide;
}

// Takes over the handle and closes it. An empty file gives an empty text, which the "<missing>"
// marker keeps apart from a file that did not open.
std::string readAll(HANDLE file) {
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(file);
    return text;
}
}  // namespace

// Wide, so that folders whose names the ANSI code page cannot spell go too.
void removeDirectoryTree(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Following "." or ".." would recurse into this folder again or climb out of it.
            if (name == L"." || name == L"..") continue;
            const std::wstring child = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeDirectoryTree(child);
            } else {
                // Windows refuses to delete a file marked read-only, and markReadOnly leaves such
                // files behind.
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(search, &found));
        // The search holds the folder open, so it has to end before RemoveDirectoryW.
        FindClose(search);
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(path.c_str());
}

void removeDirectoryTree(const std::string& path) { removeDirectoryTree(widened(path)); }

std::string enterFreshCurrentDirectory() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "no-test";
    for (char& c : name) {
        // Names of parameterized tests contain slashes: "Sizes/Setup.Keeps/3" becomes the single
        // folder "Sizes_Setup.Keeps_3".
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?') c = '_';
    }
    std::string root = buildDirectory() + "\\scratch";
    CreateDirectoryA(root.c_str(), nullptr);
    std::string directory = root + "\\" + name;
    removeDirectoryTree(directory);
    CreateDirectoryA(directory.c_str(), nullptr);
    SetCurrentDirectoryA(directory.c_str());
    return directory;
}

std::wstring enterFreshCurrentDirectory(const std::wstring& relativePath) {
    std::wstring directory = widened(enterFreshCurrentDirectory());
    size_t start = 0;
    // For L"Games\\Varn" the first pass takes 0 to 5 and creates Games, the second takes 6 to 10
    // and creates Varn, and start 11 ends the loop. An empty part, as after a trailing backslash,
    // names a folder that exists already and fails the test.
    while (start <= relativePath.size()) {
        size_t end = relativePath.find(L'\\', start);
        if (end == std::wstring::npos) end = relativePath.size();
        directory += L"\\" + relativePath.substr(start, end - start);
        EXPECT_TRUE(CreateDirectoryW(directory.c_str(), nullptr)) << "error " << GetLastError();
        start = end + 1;
    }
    EXPECT_TRUE(SetCurrentDirectoryW(directory.c_str())) << "error " << GetLastError();
    return directory;
}

void enterFoldersUntilPathLength(size_t length) {
    wchar_t current[MAX_PATH];
    const DWORD got = GetCurrentDirectoryW(MAX_PATH, current);
    // The call answers 0 on failure and the size it needs when the buffer is too small; both are
    // turned away here.
    ASSERT_TRUE(got != 0 && got < MAX_PATH);
    std::wstring folder(current, got);
    ASSERT_LT(folder.size() + 2, length);
    while (folder.size() < length) {
        const size_t room = length - folder.size() - 1;  // after the backslash
        // Never leave a one-character remainder that a backslash alone would eat.
        const size_t part = room > 60 ? 40 : room;
        folder += L"\\" + std::wstring(part, L'd');
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
            << "error " << GetLastError() << " at " << folder.size() << " characters";
    }
    ASSERT_EQ(folder.size(), length);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str())) << "error " << GetLastError();
}

void writeTextFile(const std::string& path, const std::string& text) {
    // Binary mode keeps "\n" from being written as "\r\n", so the file holds exactly the bytes
    // given.
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
}

void writeTextFile(const std::wstring& path, const std::string& text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    // Closed before the ASSERT, which returns at once when it fails and would leave the file open.
    CloseHandle(file);
    ASSERT_TRUE(wrote && written == text.size());
}

std::string readWholeFile(const std::string& path) {
    // Sharing everything lets a file be read while another handle has it open for writing, if that
    // handle shares reading.
    return readAll(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::string readWholeFile(const std::wstring& path) {
    return readAll(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// True for a folder as well as for a file.
bool fileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
bool fileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void writeGlideIni(const std::string& text) { writeTextFile("Glide.ini", text); }

std::string currentLog() { return readWholeFile("Glide2xLog.txt"); }

std::string systemRuntimeFile() {
    char directory[MAX_PATH];
    GetSystemDirectoryA(directory, MAX_PATH);
    return std::string(directory) + "\\Glide2x.dll";
}

void installRuntime(const std::string& variant) {
    const std::string target = systemRuntimeFile();
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(target.c_str());
    // The delete's own result says little, as it also fails when no file was there. What counts is
    // that none is left, since "none" ends here and must not leave an older runtime in place.
    ASSERT_FALSE(fileExists(target)) << "could not remove " << target;
    if (variant == "none") return;
    // "full" is copied from standin\\full\\Glide2x.dll. A variant that was not built fails at the
    // copy, with the former runtime already gone.
    const std::string source = variant == "self" ? buildDirectory() + "\\Glide2x.dll"
                                                 : buildDirectory() + "\\standin\\" + variant + "\\Glide2x.dll";
    ASSERT_TRUE(CopyFileA(source.c_str(), target.c_str(), FALSE)) << source << " -> " << target;
}
