/*
 * Drives a running glide2x-setup.exe from the tests and compares what it shows with the library's
 * own reading of Glide.ini. A test fills a SetupWindow through openSetupWindow or
 * openSetupWindowWith; the helpers that take one reach its controls through the dialog handle, so
 * the window has to be open first. Texts come from the other process by window messages, while
 * libraryReading runs the library's reader inside the test process and leaves its result in the
 * global wrapperSettings.
 */
#include "tests/support/setup_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "setup/resource.h"
#include "strings/utf.h"
#include "tests/support/checker_run.h"

const char SettingsFile[] = "Glide.ini";
// waitForStatus compares whole texts, so a status given to it must match the program's line to the
// last character.
const char UnsavedStatus[] = "Changes not saved yet.";
const char SavedStatus[] = "Saved. The settings shown are what the game will use.";

bool SetupWindow::overrideTicked() const { return isChecked(control(IDC_OVERRIDE)); }

std::string SetupWindow::details() const { return detailsOf(dialog); }

std::string detailsOf(HWND dialog) {
    const std::vector<std::string> lines = joinedWrappedLines(linesOf(windowText(GetDlgItem(dialog, IDC_FINDINGS))));
    std::string text;
    for (size_t index = 0; index < lines.size(); ++index) {
        // The break goes between lines, so the last line carries none and an empty box gives an
        // empty text.
        if (index > 0) text += "\r\n";
        text += lines[index];
    }
    return text;
}

// Starts the window on a folder, as a shortcut with the folder as its
// argument does, and waits until it shows.
void openSetupWindow(SetupWindow& window, const std::string& folder) {
    // The quotes keep a folder with spaces in its name one argument.
    openSetupWindowWith(window, "\"" + folder + "\"");
}

void openSetupWindowWith(SetupWindow& window, const std::string& arguments) {
    startBuildProgram(window.program, "glide2x-setup.exe", arguments);
    // startBuildProgram reports a failed start without ending the test, so the id still being 0 is
    // what stops the wait below. An ASSERT here leaves this function alone; the caller runs on
    // with a null dialog.
    ASSERT_NE(window.program.processId, 0u);
    window.dialog = waitForWindowOf(window.program.processId, "#32770", nullptr, WindowBound);
    ASSERT_NE(window.dialog, nullptr) << "glide2x-setup.exe showed no window";
}

std::string currentDirectoryPath() {
    wchar_t path[MAX_PATH + 1] = L"";
    GetCurrentDirectoryW(MAX_PATH + 1, path);
    return utf8(path);
}

std::vector<std::string> filesBesideGlideIni() {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(L"*", &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        // The comparison ignores case, so "GLIDE.INI" is left out too. Names of subfolders are
        // listed like those of files.
        if (name != L"." && name != L".." && lstrcmpiW(name.c_str(), L"Glide.ini") != 0) names.push_back(utf8(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

HWND frameRateField(const SetupWindow& window) {
    // The drop-down holds its typing field as a child window of class Edit, and typed characters
    // have to go to that child.
    return FindWindowExW(window.control(IDC_FRAME_RATE), nullptr, L"Edit", nullptr);
}

HWND brightnessField(const SetupWindow& window) {
    return FindWindowExW(window.control(IDC_BRIGHTNESS), nullptr, L"Edit", nullptr);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        // getline cuts at "\n" and leaves the "\r" of a Windows line end. "a\r\n\r\nb" gives "a",
        // "" and "b"; a break at the very end adds no empty line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool hasLine(const std::string& text, const std::string& line) {
    const std::vector<std::string> lines = linesOf(text);
    // The whole line has to match: "Width=640" is not found in a file that says "Width=6400".
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Moves the drop-down list with the arrow keys until it shows `size`.
void chooseResolution(const SetupWindow& window, const std::string& size) {
    HWND list = window.control(IDC_RESOLUTION);
    pressKey(list, VK_HOME);
    // Home starts from the first entry, so seven steps down reach the eighth at most. The bound
    // ends the loop when `size` is not in the list, and the ASSERT then shows where it stopped.
    for (int step = 0; step < 7 && window.text(IDC_RESOLUTION) != size; ++step) pressKey(list, VK_DOWN);
    ASSERT_EQ(window.text(IDC_RESOLUTION), size);
}

// Waits until the status line says `status`; the last text seen otherwise.
std::string waitForStatus(const SetupWindow& window, const std::string& status) {
    std::string seen;
    const DWORD start = GetTickCount();
    do {
        seen = window.text(IDC_STATUS);
        if (seen == status) break;
        Sleep(20);
    } while (GetTickCount() - start < WindowBound);
    return seen;
}

void expectNoMessageBox(const SetupWindow& window) {
    for (HWND shown : windowsOfProcess(window.program.processId, "#32770")) {
        if (shown == window.dialog) continue;
        // The bound of 0 still looks once, which is enough for a box that is already open. The box
        // is left unanswered.
        ShownBox box = waitForMessageBox(window.program.processId, window.dialog, 0);
        ADD_FAILURE() << "a message box is open: " << box.text;
        return;
    }
}

// What the library itself reads from the file (a full path: the profile
// reader takes a bare name for a file in the Windows folder).
WrapperSettings libraryReading(const std::string& file) {
    const std::wstring path = utf16(file);
    // The reader fills the global, which the next reading overwrites; the caller gets a copy that
    // stays as it was.
    readSettingsFrom(path.c_str());
    return wrapperSettings;
}

std::string resolutionSize(int32_t code) {
    const ResolutionSize* size = acceptedResolution(code);
    return size ? std::to_string(size->width) + " x " + std::to_string(size->height) : "<not accepted>";
}

// The window shows what the library reads from the folder's file.
void expectWindowShowsLibraryReading(const SetupWindow& window, const std::string& folder) {
    const WrapperSettings read = libraryReading(folder + "\\" + SettingsFile);
    EXPECT_EQ(window.overrideTicked(), read.overrideEnabled == 1);
    EXPECT_EQ(window.enabled(IDC_RESOLUTION), read.overrideEnabled == 1);
    // With the override off the list is expected to be disabled, and its text is not compared.
    if (read.overrideEnabled == 1) {
        EXPECT_EQ(window.text(IDC_RESOLUTION), resolutionSize(read.resolutionCode));
    }
    // The cast makes the expected text unsigned: the bits of -1 are expected as 4294967295.
    EXPECT_EQ(window.text(IDC_MIRROR), std::to_string(static_cast<uint32_t>(read.mirrorFrequency)));
    EXPECT_EQ(window.text(IDC_FRAME_RATE), read.frameRateLimit == 0 ? "Off" : std::to_string(read.frameRateLimit));
    EXPECT_EQ(window.text(IDC_BRIGHTNESS),
              read.brightnessPercent == 0 ? "Off" : std::to_string(read.brightnessPercent));
}

// A player's own file: comments, a key of their own and another section.
const char PlayersFile[] =
    "; My settings for the game\r\n"
    "[Glide]\r\n"
    "; the override: my own note\r\n"
    "Varn Override=1\r\n"
    "Resolution=12\r\n"
    "Mirror Frequency=3\r\n"
    "Windowed=1\r\n"
    "\r\n"
    "[Video]\r\n"
    "; kept by the game itself\r\n"
    "Width=640\r\n";

void expectPlayersOtherLinesKept(const std::string& file) {
    // The override, resolution and mirror lines of PlayersFile are not looked for here. The check
    // is for presence, so a changed order of the kept lines passes.
    for (const char* line : {"; My settings for the game", "[Glide]", "; the override: my own note", "Windowed=1",
                             "[Video]", "; kept by the game itself", "Width=640"}) {
        EXPECT_TRUE(hasLine(file, line)) << line << "\n" << file;
    }
}
