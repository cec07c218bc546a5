#pragma once
// A question with buttons of its own, asked the same way on every Windows:
// a task dialog where comctl32 has one (Vista and later), else a dialog of
// the program's own that looks and answers alike (Windows XP): the caption,
// a warning icon, the text, the buttons in the same order with the same
// labels, then Cancel, the default. Esc and the close box cancel.
#include <windows.h>
#include <commctrl.h>

#include <string>

struct Question {
    const wchar_t* title;
    std::wstring text;
    const TASKDIALOG_BUTTON* buttons;  // before Cancel
    UINT buttonCount;
    const wchar_t* cancel;  // Cancel's label, in the program's language rather than Windows'
    int ownDialog;          // the template of the dialog of its own: a button for each, by id, and IDCANCEL
};

// Asks over `owner` and answers the id of the button pressed: one of the
// question's, or IDCANCEL.
int askQuestion(HWND owner, const Question& question);
