#include "setup/settings_window.h"

#include <commctrl.h>
#include <stdint.h>

#include <string>

#include "findings/folder_findings.h"
#include "findings/settings_findings.h"
#include "findings/text.h"
#include "platform/glide_types.h"
#include "setup/game_folder.h"
#include "setup/resource.h"
#include "setup/settings_save.h"
#include "setup/wide_text.h"

const wchar_t SettingsWindowTitle[] = L"Glide2x settings";

namespace {

struct WindowState {
    SettingsFindings settings;  // what the library reads from the folder now
    ChosenSettings read;        // the same, as the controls show it
    bool filling;               // the program, not the player, is setting the controls
    bool saved;                 // the controls hold what the last save wrote
};

WindowState state;

// What the controls show for what the library reads. While the override is
// off the library skips "Resolution"; the list then keeps the file's value
// when it is one the library would take.
ChosenSettings settingsShown(const SettingsFindings& settings) {
    ChosenSettings shown;
    shown.overrideOn = settings.inEffect.overrideEnabled == 1;
    shown.resolutionCode = settings.inEffect.resolutionCode;
    if (!shown.overrideOn) {
        const bool fileValueTaken = settings.resolution.set && acceptedResolution(settings.resolution.value) != nullptr;
        shown.resolutionCode = fileValueTaken ? settings.resolution.value : static_cast<int32_t>(DefaultResolution);
    }
    shown.mirrorFrequency = static_cast<uint32_t>(settings.inEffect.mirrorFrequency);
    return shown;
}

// The sizes the library accepts, as its own table answers them.
void fillResolutionList(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_RESOLUTION);
    for (int32_t code = GR_RESOLUTION_320x200; code <= GR_RESOLUTION_400x300; ++code) {
        if (acceptedResolution(code) == nullptr) continue;
        const LRESULT index = SendMessageW(list, CB_ADDSTRING, 0,
                                           reinterpret_cast<LPARAM>(utf16(resolutionText(code)).c_str()));
        SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(index), code);
    }
}

void enableResolution(HWND dialog) {
    const BOOL on = IsDlgButtonChecked(dialog, IDC_OVERRIDE) == BST_CHECKED;
    EnableWindow(GetDlgItem(dialog, IDC_RESOLUTION_LABEL), on);
    EnableWindow(GetDlgItem(dialog, IDC_RESOLUTION), on);
}

void showSettings(HWND dialog, const ChosenSettings& shown) {
    state.filling = true;
    CheckDlgButton(dialog, IDC_OVERRIDE, shown.overrideOn ? BST_CHECKED : BST_UNCHECKED);
    HWND list = GetDlgItem(dialog, IDC_RESOLUTION);
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
        if (SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0) == shown.resolutionCode) {
            SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        }
    }
    SetDlgItemTextW(dialog, IDC_MIRROR, std::to_wstring(shown.mirrorFrequency).c_str());
    enableResolution(dialog);
    state.filling = false;
}

// The controls' values; false when the Mirror Frequency field holds no
// number the file can carry.
bool readControls(HWND dialog, ChosenSettings* chosen) {
    chosen->overrideOn = IsDlgButtonChecked(dialog, IDC_OVERRIDE) == BST_CHECKED;
    HWND list = GetDlgItem(dialog, IDC_RESOLUTION);
    const LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
    chosen->resolutionCode = selected == CB_ERR ? static_cast<int32_t>(DefaultResolution)
                                                : static_cast<int32_t>(SendMessageW(list, CB_GETITEMDATA,
                                                                                    static_cast<WPARAM>(selected), 0));
    wchar_t text[32] = L"";
    GetDlgItemTextW(dialog, IDC_MIRROR, text, 32);
    uint64_t value = 0;
    size_t digits = 0;
    for (const wchar_t* c = text; *c != L'\0'; ++c, ++digits) {
        if (*c < L'0' || *c > L'9' || digits >= 10) return false;
        value = value * 10 + static_cast<uint64_t>(*c - L'0');
    }
    if (digits == 0 || value > UINT32_MAX) return false;
    chosen->mirrorFrequency = static_cast<uint32_t>(value);
    return true;
}

bool hasUnsavedChanges(HWND dialog) {
    ChosenSettings chosen;
    return !readControls(dialog, &chosen) || chosen != state.read;
}

void showStatus(HWND dialog) {
    const wchar_t* status = L"";
    if (hasUnsavedChanges(dialog)) {
        status = L"Changes not saved yet.";
    } else if (state.saved) {
        status = L"Saved. The settings shown are what the game will use.";
    }
    SetDlgItemTextW(dialog, IDC_STATUS, status);
}

void showNotes(HWND dialog) {
    std::wstring notes;
    if (state.settings.fromVirtualStore) {
        // The controls show that file: the player must know it is not the folder's.
        notes = L"The game reads the Glide.ini in your VirtualStore, not this folder's: " + utf16(state.settings.path);
    } else if (state.settings.file == SettingsFileState::Missing) {
        notes = L"There is no Glide.ini in this folder yet, so the game uses the defaults shown. Save writes one.";
    }
    for (const std::string& note : state.settings.notes) {
        if (!notes.empty()) notes += L"\r\n";
        notes += utf16(note);
    }
    SetDlgItemTextW(dialog, IDC_NOTES, notes.c_str());
}

// The verdict first, then the game's folder, the runtime and the log, as
// glide2x-check has them.
void showFindings(HWND dialog) {
    const FolderFindings findings = findFolderFindings();
    const wchar_t* verdict = !findings.wouldAttach               ? L"The game would not start: see why below."
                             : findings.missingEntryPoints > 0 ? L"The game will start, but may not show: see below."
                                                               : L"The game will start with Glide2x.dll.";
    SetDlgItemTextW(dialog, IDC_VERDICT, verdict);
    std::wstring details = joinedLines(findings.verdict);
    for (const FindingsSection* section : {&findings.gameFolder, &findings.runtime, &findings.log}) {
        details += L"\r\n\r\n" + utf16(section->heading) + L"\r\n" + joinedLines(section->lines);
    }
    SetDlgItemTextW(dialog, IDC_FINDINGS, details.c_str());
}

// Reads the folder afresh: the controls then show what the library reads.
void showFolder(HWND dialog) {
    state.settings = findSettings();
    state.read = settingsShown(state.settings);
    showSettings(dialog, state.read);
    showNotes(dialog);
    showFindings(dialog);
    showStatus(dialog);
}

void tellProblem(HWND dialog, const std::wstring& text) {
    MessageBoxW(dialog, text.c_str(), SettingsWindowTitle, MB_OK | MB_ICONERROR);
}

bool save(HWND dialog) {
    ChosenSettings chosen;
    if (!readControls(dialog, &chosen)) {
        tellProblem(dialog, L"Glide.ini was not saved: Mirror Frequency needs a whole number from 0 to 4294967295 "
                            L"(1 lets every read-back through).");
        SetFocus(GetDlgItem(dialog, IDC_MIRROR));
        return false;
    }
    if (state.settings.file == SettingsFileState::Unreadable) {
        tellProblem(dialog, L"Glide.ini was not saved: the library would not read it here. It reads Glide.ini only "
                            L"in folders whose path is at most " +
                                std::to_wstring(longestSettingsDirectory()) + L" characters long, and this one has " +
                                std::to_wstring(state.settings.folderLength) +
                                L".\n\nMove the game to a folder with a shorter path.");
        return false;
    }
    const SaveOutcome outcome = saveSettings(chosen);
    if (outcome.fault != SaveFault::None) {
        tellProblem(dialog, saveFaultMessage(outcome));
        return false;
    }
    showFolder(dialog);
    state.saved = true;
    showStatus(dialog);
    return true;
}

void closeWindow(HWND dialog) {
    if (hasUnsavedChanges(dialog)) {
        const int answer = MessageBoxW(dialog, L"Save changes to Glide.ini?", SettingsWindowTitle,
                                       MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL || (answer == IDYES && !save(dialog))) return;
    }
    EndDialog(dialog, 0);
}

void onCommand(HWND dialog, WORD control, WORD notification) {
    switch (control) {
        case IDOK:
            save(dialog);
            return;
        case IDCANCEL:
            closeWindow(dialog);
            return;
        case IDC_OVERRIDE:
            if (notification == BN_CLICKED) enableResolution(dialog);
            break;
        case IDC_RESOLUTION:
            if (notification != CBN_SELCHANGE) return;
            break;
        case IDC_MIRROR:
            if (notification != EN_CHANGE) return;
            break;
        default:
            return;
    }
    if (!state.filling) showStatus(dialog);
}

INT_PTR CALLBACK settingsDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            SetDlgItemTextW(dialog, IDC_FOLDER, currentDirectory().c_str());
            fillResolutionList(dialog);
            SendDlgItemMessageW(dialog, IDC_MIRROR, EM_LIMITTEXT, 10, 0);
            SendDlgItemMessageW(dialog, IDC_MIRROR_SPIN, UDM_SETRANGE32, 0, INT32_MAX);
            showFolder(dialog);
            return TRUE;
        }
        case WM_COMMAND:
            onCommand(dialog, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void runSettingsWindow(HINSTANCE instance) {
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_SETTINGS), nullptr, settingsDialog, 0);
}
