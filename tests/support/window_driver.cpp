/*
 * Starts programs of the build and works their windows from the test process. startBuildProgram
 * fills a StartedProgram, whose process id finds the windows and whose destructor ends the program
 * if it still runs. Messages are either sent with a time bound, so the program has handled them
 * when the call returns, or posted by the functions ending in Later, which return at once. A press
 * that opens a message box needs the posted kind, followed by waitForMessageBox and
 * answerMessageBox.
 */
#include "tests/support/window_driver.h"

#include <gtest/gtest.h>

#include "strings/utf.h"
#include "tests/support/test_environment.h"

namespace {

// Long enough for a loaded machine, short enough that a hung program fails
// its test well within ctest's bound.
const UINT MessageBound = 20000;

LRESULT sendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    // A timeout is recorded as a failure but does not end the test; the caller goes on with a
    // result of 0.
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, MessageBound, &result)) {
        ADD_FAILURE() << "the program did not handle message 0x" << std::hex << message << " within " << std::dec
                      << MessageBound << " ms (error " << GetLastError() << ")";
    }
    return static_cast<LRESULT>(result);
}

struct WindowSearch {
    DWORD processId;
    const char* className;
    std::vector<HWND> found;
};

// The context is the WindowSearch on windowsOfProcess's stack, valid because EnumWindows returns
// after the last callback. Hidden windows are passed over, so a dialog counts once it shows. TRUE
// keeps the enumeration going after a match.
BOOL CALLBACK collectWindow(HWND window, LPARAM context) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    if (owner == search->processId && IsWindowVisible(window) && strcmp(className, search->className) == 0) {
        search->found.push_back(window);
    }
    return TRUE;
}

BOOL CALLBACK longestStaticText(HWND child, LPARAM context) {
    std::string* text = reinterpret_cast<std::string*>(context);
    char className[64] = "";
    GetClassNameA(child, className, sizeof className);
    if (_stricmp(className, "Static") == 0) {
        const std::string childText = windowText(child);
        if (childText.size() > text->size()) *text = childText;
    }
    return TRUE;
}

// Builds the lParam of a key message: repeat count 1 in the low bits, the scan code from bit 16,
// and for a release bits 30 and 31, key was down and is going up. Scan code 0x50 gives 0x00500001
// for the press and 0xC0500001 for the release.
LPARAM keyData(UINT virtualKey, bool release) {
    const UINT scanCode = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    LPARAM data = 1 | (static_cast<LPARAM>(scanCode) << 16);
    if (release) data |= (static_cast<LPARAM>(1) << 30) | (static_cast<LPARAM>(1) << 31);
    return data;
}

}  // namespace

LRESULT sendMessageBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return sendBounded(window, message, wParam, lParam);
}

// A timeout gives 0, which equals BST_UNCHECKED, so it reads as not checked beside the recorded
// failure.
bool isChecked(HWND checkBox) { return sendBounded(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED; }

StartedProgram::StartedProgram(StartedProgram&& other) noexcept
    : process(other.process), processId(other.processId), threadId(other.threadId) {
    // Without this the moved-from object's destructor would end the program and close a handle
    // that now belongs to the new one.
    other.process = nullptr;
    other.processId = 0;
}

StartedProgram::~StartedProgram() {
    if (process == nullptr) return;
    if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process, 99);
        // TerminateProcess returns before the process is gone. The wait lets it release its files,
        // which the next removal of the test's folder needs.
        WaitForSingleObject(process, 10000);
    }
    CloseHandle(process);
}

// The program must not hold a process yet, since its handle would be overwritten. A failed start
// leaves it untouched. The new process inherits the test's current directory.
void startBuildProgram(StartedProgram& program, const std::string& name, const std::string& arguments) {
    std::wstring command = L"\"" + utf16(buildDirectory() + "\\" + name) + L"\"";
    if (!arguments.empty()) command += L" " + utf16(arguments);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        ADD_FAILURE() << "could not start " << name << " (error " << GetLastError() << ")";
        return;
    }
    // The thread's handle is not needed; its id is kept, as focusedControl takes one.
    CloseHandle(started.hThread);
    program.process = started.hProcess;
    program.processId = started.dwProcessId;
    program.threadId = started.dwThreadId;
}

bool waitForExit(const StartedProgram& program, DWORD boundMilliseconds, DWORD* exitCode) {
    // False both for a program that did not start and for one still running; exitCode is then left
    // as it was, and the program is not ended.
    if (program.process == nullptr || WaitForSingleObject(program.process, boundMilliseconds) != WAIT_OBJECT_0) {
        return false;
    }
    GetExitCodeProcess(program.process, exitCode);
    return true;
}

std::vector<HWND> windowsOfProcess(DWORD processId, const char* className) {
    WindowSearch search = {processId, className, {}};
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND waitForWindowOf(DWORD processId, const char* className, HWND except, DWORD boundMilliseconds) {
    const DWORD start = GetTickCount();
    // The body runs before the time is checked, so a bound of 0 still looks once. The unsigned
    // difference stays right when the tick count wraps round to 0.
    do {
        for (HWND window : windowsOfProcess(processId, className)) {
            if (window != except) return window;
        }
        Sleep(20);
    } while (GetTickCount() - start < boundMilliseconds);
    return nullptr;
}

bool waitForWindowGone(HWND window, DWORD boundMilliseconds) {
    const DWORD start = GetTickCount();
    // A window that is hidden but not destroyed counts as gone.
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount() - start >= boundMilliseconds) return false;
        Sleep(20);
    }
    return true;
}

// Asks by message because GetWindowText does not fetch a control's text from another process.
// "Off" has length 3, needs a buffer of 4 for the terminator, and is cut back to the 3 characters
// copied.
std::string windowText(HWND window) {
    if (window == nullptr) return "<no window>";
    const LRESULT length = sendBounded(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = sendBounded(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                       reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(copied));
    return utf8(text);
}

// Returns after the click is handled. If the handler opens a message box, that is not before the
// box closes, so such a button needs clickButtonLater.
void clickButton(HWND button) {
    ASSERT_NE(button, nullptr);
    sendBounded(button, BM_CLICK, 0, 0);
}

void clickButtonLater(HWND button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(PostMessageW(button, BM_CLICK, 0, 0));
}

void pressKey(HWND control, UINT virtualKey) {
    ASSERT_NE(control, nullptr);
    sendBounded(control, WM_KEYDOWN, virtualKey, keyData(virtualKey, false));
    sendBounded(control, WM_KEYUP, virtualKey, keyData(virtualKey, true));
}

void pressKeyLater(HWND control, UINT virtualKey) {
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(PostMessageW(control, WM_KEYDOWN, virtualKey, keyData(virtualKey, false)));
    ASSERT_TRUE(PostMessageW(control, WM_KEYUP, virtualKey, keyData(virtualKey, true)));
}

void typeInto(HWND edit, const std::string& characters) {
    ASSERT_NE(edit, nullptr);
    // Selects the whole text, so the first character typed replaces it. With no characters the old
    // text stays, selected.
    sendBounded(edit, EM_SETSEL, 0, -1);
    // The step through unsigned char keeps a byte such as 0xE9 from being sign-extended. Each byte
    // is sent as a character of its own, so a multi-byte UTF-8 letter would arrive as several.
    for (char c : characters) sendBounded(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
}

HWND focusedControl(DWORD threadId) {
    GUITHREADINFO info = {};
    // GetGUIThreadInfo fails unless the size is set first. It is used because GetFocus sees only
    // the calling thread's own windows.
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

bool ShownBox::hasButton(int id) const {
    HWND button = GetDlgItem(window, id);
    return button != nullptr && IsWindowVisible(button);
}

ShownBox waitForMessageBox(DWORD processId, HWND mainWindow, DWORD boundMilliseconds) {
    ShownBox box;
    // The main window is a dialog of the same class as a message box, so it has to be excluded.
    // When no box shows in time, the window stays null.
    box.window = waitForWindowOf(processId, "#32770", mainWindow, boundMilliseconds);
    if (box.window == nullptr) return box;
    box.caption = windowText(box.window);
    // The message is the static control 0xFFFF on Windows and under Wine;
    // failing that, the box's longest static text.
    box.text = windowText(GetDlgItem(box.window, 0xFFFF));
    if (box.text.empty() || box.text == "<no window>") {
        // The search keeps a text only if it is longer than the one held, so the 11 characters of
        // "<no window>" would beat a short message.
        box.text.clear();
        EnumChildWindows(box.window, longestStaticText, reinterpret_cast<LPARAM>(&box.text));
    }
    return box;
}

void answerMessageBox(const ShownBox& box, int button) {
    ASSERT_NE(box.window, nullptr);
    ASSERT_TRUE(box.hasButton(button)) << "the box has no button " << button << ": " << box.text;
    clickButton(GetDlgItem(box.window, button));
    // Waiting until the box is gone keeps the next waitForMessageBox from finding this one again.
    EXPECT_TRUE(waitForWindowGone(box.window, MessageBound)) << "the box stayed after its button was pressed";
}
