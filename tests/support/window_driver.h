#pragma once
// Drives a program of the build that has a window, from this process, the
// way a player does: its window and message boxes are found among the
// windows of its process, buttons are pressed, the drop-down list is moved
// with the keyboard and digits are typed. Every wait has a bound; a program
// still running when its StartedProgram ends is ended by force.
#include <windows.h>

#include <string>
#include <vector>

struct StartedProgram {
    HANDLE process = nullptr;
    DWORD processId = 0;
    DWORD threadId = 0;
    StartedProgram() = default;
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    StartedProgram(StartedProgram&& other) noexcept;
    ~StartedProgram();
};

// Starts <build>\program with the arguments (UTF-8) in the current directory,
// without waiting for it. processId is 0 when it could not be started.
void startBuildProgram(StartedProgram& program, const std::string& name, const std::string& arguments);

// Waits for the program to end; false when it still runs at the bound.
bool waitForExit(const StartedProgram& program, DWORD boundMilliseconds, DWORD* exitCode);

// The visible top-level windows of the class (e.g. "#32770", a dialog or a
// message box) that belong to the process.
std::vector<HWND> windowsOfProcess(DWORD processId, const char* className);

// Waits until the process shows such a window other than `except`; null at
// the bound.
HWND waitForWindowOf(DWORD processId, const char* className, HWND except, DWORD boundMilliseconds);

// Waits until the window is gone; false at the bound.
bool waitForWindowGone(HWND window, DWORD boundMilliseconds);

// Sends a message and waits until the window's thread has handled it; fails
// the test when that takes longer than the bound.
LRESULT sendMessageBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Whether a check box is ticked.
bool isChecked(HWND checkBox);

// A control's text (WM_GETTEXT, answered by the control's own thread), UTF-8.
std::string windowText(HWND window);

// Presses a button (BM_CLICK) and waits until the program has handled it.
void clickButton(HWND button);
// Presses it without waiting: for a button whose handler shows a message box.
void clickButtonLater(HWND button);

// Sends a key press (down and up) to a control, as its keyboard focus would
// get it, and waits until the program has handled it.
void pressKey(HWND control, UINT virtualKey);
// Posts it, for keys the dialog manager handles (Tab, Enter, Esc), which
// only sees keys that arrive in the program's message queue.
void pressKeyLater(HWND control, UINT virtualKey);

// Selects all of an edit control's text and types the characters over it.
void typeInto(HWND edit, const std::string& characters);

// The control that has the keyboard focus in the program's window thread.
HWND focusedControl(DWORD threadId);

// A message box the program shows: its text and which of the buttons it has.
struct ShownBox {
    HWND window = nullptr;
    std::string caption;
    std::string text;
    bool hasButton(int id) const;
};

// Waits for a message box of the process other than `mainWindow`.
ShownBox waitForMessageBox(DWORD processId, HWND mainWindow, DWORD boundMilliseconds);

// Presses one of its buttons (IDOK, IDYES, IDNO, IDCANCEL) and waits until
// the box is gone.
void answerMessageBox(const ShownBox& box, int button);
