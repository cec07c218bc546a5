/*
 * Puts a warning question in a modal dialog and gives back the id of the button pressed.
 * askQuestion chooses at run time between TaskDialogIndirect and askInOwnDialog. The latter
 * gathers the ids that count as answers in an Asking, which ownQuestionDialog keeps in DWLP_USER
 * to lay out the buttons and to filter clicks. A dialog that cannot be shown answers IDCANCEL on
 * either route, so a caller never takes a failure for consent.
 */
#include "setup/question_dialog.h"

#include "setup/resource.h"
#include "setup/window_layout.h"
#include "windows_queries/later_windows.h"

namespace {

typedef HRESULT(WINAPI* TaskDialogIndirectCall)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

const UINT LayOutAgain = WM_APP + 1;
const UINT MostButtons = 8;

// Lives on askInOwnDialog's stack; the window may point to it because DialogBoxParamW returns only
// once the dialog has ended.
struct Asking {
    const Question* question;
    int buttonIds[MostButtons + 1];  // the question's, then IDCANCEL
    int buttonCount;
};

bool isAnswer(const Asking& asking, int id) {
    for (int i = 0; i < asking.buttonCount; ++i) {
        if (asking.buttonIds[i] == id) return true;
    }
    return false;
}

INT_PTR CALLBACK ownQuestionDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG stores it; the messages that come earlier are why the cases below
    // test it.
    Asking* asking = reinterpret_cast<Asking*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            asking = reinterpret_cast<Asking*>(lParam);
            const Question& question = *asking->question;
            SetWindowTextW(dialog, question.title);
            SetDlgItemTextW(dialog, IDC_QUESTION_TEXT, question.text.c_str());
            SendDlgItemMessageW(dialog, IDC_QUESTION_ICON, STM_SETICON,
                                reinterpret_cast<WPARAM>(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_WARNING))),
                                0);
            for (UINT i = 0; i < question.buttonCount; ++i) {
                SetDlgItemTextW(dialog, question.buttons[i].nButtonID, question.buttons[i].pszButtonText);
            }
            SetDlgItemTextW(dialog, IDCANCEL, question.cancel);
            layOutQuestionWindow(dialog, asking->buttonIds, asking->buttonCount);
            // The task dialog's warning sounds the same.
            MessageBeep(MB_ICONWARNING);
            // FALSE keeps the focus set here; TRUE would let the dialog manager move it to the
            // first control that takes it.
            SetFocus(GetDlgItem(dialog, IDCANCEL));
            return FALSE;
        }
        case WM_COMMAND:
            // Esc and the close box pass this test too: they arrive as IDCANCEL with a high word
            // of 0, which is BN_CLICKED.
            if (HIWORD(wParam) == BN_CLICKED && asking != nullptr && isAnswer(*asking, LOWORD(wParam))) {
                EndDialog(dialog, LOWORD(wParam));
            }
            return TRUE;
        case WM_DPICHANGED:
            // Posted, not done here, so that the layout runs after the handling of the DPI change
            // is over.
            PostMessageW(dialog, LayOutAgain, 0, 0);
            return FALSE;
        case LayOutAgain:
            if (asking != nullptr) layOutQuestionWindow(dialog, asking->buttonIds, asking->buttonCount);
            return TRUE;
        default:
            return FALSE;
    }
}

int askInOwnDialog(HWND owner, const Question& question) {
    Asking asking = {&question, {}, 0};
    // Stops at eight so that Cancel has a place: with eight buttons they fill 0 to 7 and IDCANCEL
    // takes index 8, the last.
    for (UINT i = 0; i < question.buttonCount && i < MostButtons; ++i) {
        asking.buttonIds[asking.buttonCount++] = question.buttons[i].nButtonID;
    }
    asking.buttonIds[asking.buttonCount++] = IDCANCEL;
    const INT_PTR pressed = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(question.ownDialog), owner,
                                            ownQuestionDialog, reinterpret_cast<LPARAM>(&asking));
    // DialogBoxParamW gives 0 or -1 when it fails, and neither may pass for a button.
    return pressed > 0 && isAnswer(asking, static_cast<int>(pressed)) ? static_cast<int>(pressed) : IDCANCEL;
}

}  // namespace

int askQuestion(HWND owner, const Question& question) {
    const TaskDialogIndirectCall taskDialog = reinterpret_cast<TaskDialogIndirectCall>(
        reinterpret_cast<void*>(laterWindowsFunction(L"comctl32.dll", "TaskDialogIndirect")));
    if (taskDialog == nullptr) return askInOwnDialog(owner, question);

    // Cancel is a button of the question's own, not the task dialog's common
    // one, whose label would be in Windows' language, not the program's.
    TASKDIALOG_BUTTON buttons[MostButtons + 1];
    UINT buttonCount = 0;
    for (; buttonCount < question.buttonCount && buttonCount < MostButtons; ++buttonCount) {
        buttons[buttonCount] = question.buttons[buttonCount];
    }
    buttons[buttonCount++] = {IDCANCEL, question.cancel};

    TASKDIALOGCONFIG config = {};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    // Lets Esc and the close box work without a common Cancel button; they report IDCANCEL.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
    config.pszWindowTitle = question.title;
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszContent = question.text.c_str();
    config.cButtons = buttonCount;
    config.pButtons = buttons;
    config.nDefaultButton = IDCANCEL;
    int pressed = IDCANCEL;
    if (FAILED(taskDialog(&config, &pressed, nullptr, nullptr))) return IDCANCEL;
    return pressed;
}
