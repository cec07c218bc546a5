#include "setup/settings_window.h"

#include <commctrl.h>
#include <shlobj.h>
#include <stdint.h>

#include <string>

#include "file_reading/settings_findings.h"
#include "platform/glide_types.h"
#include "sentences/folder_findings.h"
#include "setup/details_box.h"
#include "setup/game_folder.h"
#include "setup/question_dialog.h"
#include "setup/resource.h"
#include "setup/settings_save.h"
#include "setup/window_layout.h"
#include "strings/utf.h"
#include "texts/translated_text.h"
#include "windows_queries/current_directory.h"
#include "windows_queries/game_file_access.h"

const wchar_t* settingsWindowTitle() {
    static const std::wstring title = wideTranslated(IDS_SETUP_CAPTION);
    return title.c_str();
}

namespace {

// Posted to lay the window out again once the dialog manager is done with
// a change (a new DPI, a selection whose text the drop-down sets later).
const UINT LayOutAgain = WM_APP + 1;
const UINT StatusAgain = WM_APP + 2;

struct WindowState {
    SettingsFindings settings;  // what the library reads from the folder now
    ChosenSettings read;        // the same, as the controls show it
    SettingsFileBytes file;     // Glide.ini's bytes when the window read it
    bool filling;               // the program, not the player, is setting the controls
    bool saved;                 // the controls hold what the last save wrote
};

WindowState state;

// The VirtualStore's folder for the game is Windows' to create when the game
// first writes; a save that comes first makes it, so that its file has a place.
void makeFolderOf(const std::wstring& file) {
    const std::wstring folder = file.substr(0, file.find_last_of(L'\\'));
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
        SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    }
}

// The drop-downs that take Off or a number, chosen from their list or typed:
// Frame Rate Limit and Brightness.
struct OffOrNumber {
    int control;
    const int32_t* offered;  // the numbers of the list, after Off; any other is typed
    size_t offeredCount;
    UINT offText;                  // the word for off, in the player's language
    int32_t (*accepted)(int32_t);  // the library's own rule: the value it keeps, 0 for off
    int32_t alsoOff;               // a number besides 0 that means off when typed; 0: none
};

const int32_t OfferedFrameRates[] = {30, 60, 75, 85, 100, 120, 144, 165, 240};
const OffOrNumber FrameRateField = {
    IDC_FRAME_RATE,           OfferedFrameRates,      sizeof OfferedFrameRates / sizeof OfferedFrameRates[0],
    IDS_SETUP_FRAME_RATE_OFF, acceptedFrameRateLimit, 0,
};
// 130 and 170 give a game that sets no gamma the curve of Voodoo2's and
// Voodoo Graphics' own runtimes; 100 is the game's own, off.
const int32_t OfferedBrightness[] = {80, 90, 110, 120, 130, 150, 170, 200};
const OffOrNumber BrightnessField = {
    IDC_BRIGHTNESS,           OfferedBrightness,  sizeof OfferedBrightness / sizeof OfferedBrightness[0],
    IDS_SETUP_BRIGHTNESS_OFF, acceptedBrightness, UnchangedBrightness,
};

// The word for off, in the player's language; typed, the English word,
// which Glide.ini's comments use, is understood as well.
const wchar_t OffInEnglish[] = L"Off";
std::wstring offWord(const OffOrNumber& field) { return wideTranslated(field.offText); }

std::wstring offOrNumberText(const OffOrNumber& field, int32_t value) {
    return value == 0 ? offWord(field) : std::to_wstring(value);
}

// The window's own texts in the player's language; the layout is measured
// from them.
void showWindowTexts(HWND dialog) {
    SetWindowTextW(dialog, settingsWindowTitle());
    const struct {
        int control;
        UINT message;
    } texts[] = {
        {IDC_FOLDER_LABEL, IDS_SETUP_FOLDER_LABEL},
        {IDC_SETTINGS_GROUP, IDS_SETUP_SETTINGS_GROUP},
        {IDC_OVERRIDE, IDS_SETUP_OVERRIDE},
        {IDC_MIRROR_HELP, IDS_SETUP_MIRROR_HELP},
        {IDC_FINDINGS_GROUP, IDS_SETUP_FINDINGS_GROUP},
        {IDC_FINDINGS_LABEL, IDS_SETUP_DETAILS_LABEL},
        {IDOK, IDS_SETUP_SAVE},
        {IDCANCEL, IDS_SETUP_CLOSE},
    };
    for (const auto& text : texts) SetDlgItemTextW(dialog, text.control, wideTranslated(text.message).c_str());
    SetDlgItemTextW(dialog, IDC_FRAME_RATE_HELP,
                    wideTranslated(IDS_SETUP_FRAME_RATE_HELP, {offWord(FrameRateField)}).c_str());
    SetDlgItemTextW(dialog, IDC_BRIGHTNESS_HELP,
                    wideTranslated(IDS_SETUP_BRIGHTNESS_HELP, {offWord(BrightnessField)}).c_str());
}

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
    shown.frameRateLimit = settings.inEffect.frameRateLimit;
    shown.brightnessPercent = settings.inEffect.brightnessPercent;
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
    for (const OffOrNumber* field : {&FrameRateField, &BrightnessField}) {
        HWND items = GetDlgItem(dialog, field->control);
        SendMessageW(items, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(offWord(*field).c_str()));
        for (size_t i = 0; i < field->offeredCount; ++i) {
            SendMessageW(items, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(field->offered[i]).c_str()));
        }
    }
}

// A value of the list is shown as that item, so that the arrow keys step on
// from it.
void showOffOrNumber(HWND dialog, const OffOrNumber& field, int32_t value) {
    HWND items = GetDlgItem(dialog, field.control);
    const std::wstring text = offOrNumberText(field, value);
    const LRESULT item = SendMessageW(items, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(items, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    if (item == CB_ERR) SetWindowTextW(items, text.c_str());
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
    showOffOrNumber(dialog, FrameRateField, shown.frameRateLimit);
    showOffOrNumber(dialog, BrightnessField, shown.brightnessPercent);
    enableResolution(dialog);
    state.filling = false;
}

// A whole number of at most `digits` digits, blanks around it allowed.
bool parseNumber(const wchar_t* text, size_t digits, uint64_t* value) {
    while (*text == L' ') ++text;
    size_t count = 0;
    *value = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text, ++count) {
        if (count >= digits) return false;
        *value = *value * 10 + static_cast<uint64_t>(*text - L'0');
    }
    while (*text == L' ') ++text;
    return count > 0 && *text == L'\0';
}

// Off (the word, in the player's language or English, 0, the field's other
// number for off, or nothing typed) or a number the library takes.
bool parseOffOrNumber(const OffOrNumber& field, const wchar_t* text, int32_t* result) {
    const wchar_t* start = text;
    while (*start == L' ') ++start;
    std::wstring word(start);
    while (!word.empty() && word.back() == L' ') word.pop_back();
    if (word.empty() || lstrcmpiW(word.c_str(), offWord(field).c_str()) == 0 ||
        lstrcmpiW(word.c_str(), OffInEnglish) == 0) {
        *result = 0;
        return true;
    }
    uint64_t value = 0;
    if (!parseNumber(word.c_str(), 4, &value)) return false;
    const int32_t number = static_cast<int32_t>(value);
    const int32_t kept = field.accepted(number);
    if (kept == 0 && number != 0 && number != field.alsoOff) return false;
    *result = kept;
    return true;
}

// The controls' values; 0, or the field that holds no value the file can
// carry.
int readControls(HWND dialog, ChosenSettings* chosen) {
    chosen->overrideOn = IsDlgButtonChecked(dialog, IDC_OVERRIDE) == BST_CHECKED;
    HWND list = GetDlgItem(dialog, IDC_RESOLUTION);
    const LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
    chosen->resolutionCode =
        selected == CB_ERR ? static_cast<int32_t>(DefaultResolution)
                           : static_cast<int32_t>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    wchar_t text[32] = L"";
    GetDlgItemTextW(dialog, IDC_MIRROR, text, 32);
    uint64_t value = 0;
    if (!parseNumber(text, 10, &value) || value > UINT32_MAX) return IDC_MIRROR;
    chosen->mirrorFrequency = static_cast<uint32_t>(value);
    GetDlgItemTextW(dialog, IDC_FRAME_RATE, text, 32);
    if (!parseOffOrNumber(FrameRateField, text, &chosen->frameRateLimit)) return IDC_FRAME_RATE;
    GetDlgItemTextW(dialog, IDC_BRIGHTNESS, text, 32);
    if (!parseOffOrNumber(BrightnessField, text, &chosen->brightnessPercent)) return IDC_BRIGHTNESS;
    return 0;
}

std::wstring windowText(HWND control) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, &text[0], static_cast<int>(text.size()))));
    return text;
}

bool hasUnsavedChanges(HWND dialog) {
    ChosenSettings chosen;
    return readControls(dialog, &chosen) != 0 || chosen != state.read;
}

void showStatus(HWND dialog) {
    std::wstring status;
    if (hasUnsavedChanges(dialog)) {
        status = wideTranslated(IDS_SETUP_UNSAVED);
    } else if (state.saved) {
        status = wideTranslated(IDS_SETUP_SAVED);
    }
    if (windowText(GetDlgItem(dialog, IDC_STATUS)) != status) {
        SetDlgItemTextW(dialog, IDC_STATUS, status.c_str());
        layOutSettingsWindow(dialog);
    }
}

void showNotes(HWND dialog) {
    std::wstring notes;
    if (state.settings.fromVirtualStore) {
        // The controls show that file: the player must know it is not the folder's.
        notes = wideTranslated(IDS_SETUP_READS_VIRTUAL_STORE, {utf16(state.settings.path)});
    } else if (state.file.state == SettingsFileBytes::Unreadable &&
               state.settings.file != SettingsFileState::CannotOpen) {
        // The findings name a file held open themselves; this is a read that
        // failed between theirs and the window's.
        notes = wideTranslated(IDS_SETUP_UNREADABLE);
    } else if (state.settings.file == SettingsFileState::Missing) {
        notes = wideTranslated(IDS_SETUP_NO_GLIDE_INI);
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
    const MissingEntryPointsEffect missing = findings.missingEntryPoints;
    const UINT verdict = !findings.wouldAttach                                   ? IDS_SETUP_VERDICT_WOULD_NOT_START
                         : missing == MissingEntryPointsEffect::PartsWillNotWork ? IDS_SETUP_VERDICT_PARTS_WILL_NOT_WORK
                         : missing == MissingEntryPointsEffect::MayNotShow       ? IDS_SETUP_VERDICT_MAY_NOT_SHOW
                                                                                 : IDS_SETUP_VERDICT_WILL_START;
    SetDlgItemTextW(dialog, IDC_VERDICT, wideTranslated(verdict).c_str());
    std::vector<std::string> details = findings.verdict;
    for (const FindingsSection* section : {&findings.gameFolder, &findings.runtime, &findings.log}) {
        details.push_back("");
        details.push_back(section->heading);
        details.insert(details.end(), section->lines.begin(), section->lines.end());
    }
    showDetails(GetDlgItem(dialog, IDC_FINDINGS), details);
}

// Reads the folder afresh: the controls then show what the library reads,
// and the window remembers the bytes it read them from.
void showFolder(HWND dialog) {
    // The bytes and what the library makes of them, from the same file: read
    // again while another program is changing it.
    // The Glide.ini the game reads: the current directory's, or, in a folder
    // that Windows virtualizes for the game, the VirtualStore's copy.
    const GameFileAccess access = findGameFileAccess();
    const std::wstring& file = access.settingsPath;
    state.file = readSettingsFileBytes(file);
    state.settings = findSettings(access);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const SettingsFileBytes again = readSettingsFileBytes(file);
        if (again.state == state.file.state && again.bytes == state.file.bytes) break;
        state.file = again;
        state.settings = findSettings(access);
    }
    state.read = settingsShown(state.settings);
    showSettings(dialog, state.read);
    showNotes(dialog);
    showFindings(dialog);
    showStatus(dialog);
    layOutSettingsWindow(dialog);
}

enum class Overwrite { Reload, SaveOver, Cancel };

// Asks what to do with a Glide.ini the window did not read as it is now;
// `what` says what happened to it.
Overwrite askAboutOtherProgram(HWND dialog, UINT what) {
    const std::wstring reload = wideTranslated(IDS_SETUP_RELOAD);
    const std::wstring saveOver = wideTranslated(IDS_SETUP_SAVE_OVER);
    const std::wstring cancel = wideTranslated(IDS_SETUP_CANCEL);
    const TASKDIALOG_BUTTON buttons[] = {
        {IDC_RELOAD, reload.c_str()},
        {IDC_SAVE_OVER, saveOver.c_str()},
    };
    const Question question = {settingsWindowTitle(),
                               wideTranslated(what) + L"\n\n" + wideTranslated(IDS_SETUP_RELOAD_OR_SAVE_OVER),
                               buttons,
                               sizeof buttons / sizeof buttons[0],
                               cancel.c_str(),
                               IDD_OTHER_PROGRAM};
    const int pressed = askQuestion(dialog, question);
    if (pressed == IDC_RELOAD) return Overwrite::Reload;
    return pressed == IDC_SAVE_OVER ? Overwrite::SaveOver : Overwrite::Cancel;
}

void tellProblem(HWND dialog, const std::wstring& text) {
    MessageBoxW(dialog, text.c_str(), settingsWindowTitle(), MB_OK | MB_ICONERROR);
}

bool save(HWND dialog) {
    ChosenSettings chosen;
    const int badField = readControls(dialog, &chosen);
    if (badField == IDC_MIRROR) {
        tellProblem(dialog, wideTranslated(IDS_SETUP_MIRROR_REFUSED));
        SetFocus(GetDlgItem(dialog, IDC_MIRROR));
        return false;
    }
    if (badField == IDC_FRAME_RATE) {
        tellProblem(dialog, wideTranslated(IDS_SETUP_FRAME_RATE_REFUSED,
                                           {offWord(FrameRateField), std::to_wstring(LowestFrameRateLimit),
                                            std::to_wstring(HighestFrameRateLimit)}));
        SetFocus(GetDlgItem(dialog, IDC_FRAME_RATE));
        return false;
    }
    if (badField == IDC_BRIGHTNESS) {
        tellProblem(dialog, wideTranslated(IDS_SETUP_BRIGHTNESS_REFUSED,
                                           {offWord(BrightnessField), std::to_wstring(LowestBrightness),
                                            std::to_wstring(HighestBrightness)}));
        SetFocus(GetDlgItem(dialog, IDC_BRIGHTNESS));
        return false;
    }
    if (state.settings.file == SettingsFileState::Unreadable) {
        const size_t longest = longestSettingsDirectory();
        tellProblem(dialog,
                    wideTranslatedCount(IDS_SETUP_PATH_TOO_LONG, static_cast<unsigned long>(longest),
                                        {std::to_wstring(longest), std::to_wstring(state.settings.folderLength)}));
        return false;
    }

    // The file as the window read it, unless the player chose to save over
    // what another program left: then every value shown is written.
    // Where the game will read what is saved: the current directory's
    // Glide.ini, or, where Windows virtualizes Glide.ini for the game (the
    // game may not write the folder's, or the VirtualStore has a copy), the
    // VirtualStore's.
    const GameFileAccess access = findGameFileAccess();
    if (access.saveTarget.empty()) {
        tellProblem(dialog, wideTranslated(IDS_SETUP_NOT_SAVED_BECAUSE, {utf16(access.cannotSaveBecause)}));
        return false;
    }
    const std::wstring& file = access.saveTarget;
    // Until the VirtualStore has a copy, the game reads the folder's file,
    // and so did the window: the save starts from it and leaves it as it is.
    const std::wstring* startFrom = file != access.settingsPath ? &access.settingsPath : nullptr;
    bool overwrite = false;
    if (state.file.state == SettingsFileBytes::Unreadable) {
        const Overwrite answer = askAboutOtherProgram(dialog, IDS_SETUP_UNREADABLE_AT_OPENING);
        if (answer == Overwrite::Reload) showFolder(dialog);
        if (answer != Overwrite::SaveOver) return false;
        overwrite = true;
    }
    if (startFrom != nullptr) makeFolderOf(file);
    SaveOutcome outcome = saveSettings(file, chosen, overwrite ? nullptr : &state.read,
                                       overwrite ? nullptr : &state.file, nullptr, startFrom);
    if (outcome.fault == SaveFault::ChangedOnDisk) {
        const Overwrite answer = askAboutOtherProgram(dialog, IDS_SETUP_CHANGED_BY_ANOTHER_PROGRAM);
        if (answer == Overwrite::Reload) showFolder(dialog);
        if (answer != Overwrite::SaveOver) return false;
        outcome = saveSettings(file, chosen, nullptr, nullptr, nullptr, startFrom);
    }
    if (outcome.fault != SaveFault::None) {
        tellProblem(dialog, saveFaultMessage(outcome));
        return false;
    }
    showFolder(dialog);
    state.saved = true;
    showStatus(dialog);
    return true;
}

// The arrows step Mirror Frequency through 0 to 4294967295 and stop at both
// ends. They work on the field's text, since the up-down control's own
// position is a signed 32-bit number.
void stepMirrorFrequency(HWND dialog, int delta) {
    wchar_t text[32] = L"";
    GetDlgItemTextW(dialog, IDC_MIRROR, text, 32);
    uint64_t value = 0;
    const bool valid = parseNumber(text, 10, &value) && value <= UINT32_MAX;
    if (!valid) value = 0;
    const int64_t stepped = static_cast<int64_t>(value) + delta;
    const uint64_t next = stepped < 0                                  ? 0
                          : stepped > static_cast<int64_t>(UINT32_MAX) ? static_cast<uint64_t>(UINT32_MAX)
                                                                       : static_cast<uint64_t>(stepped);
    if (valid && next == value) return;
    SetDlgItemTextW(dialog, IDC_MIRROR, std::to_wstring(next).c_str());
}

void closeWindow(HWND dialog) {
    if (hasUnsavedChanges(dialog)) {
        const int answer = MessageBoxW(dialog, wideTranslated(IDS_SETUP_SAVE_CHANGES).c_str(), settingsWindowTitle(),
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
        case IDC_FRAME_RATE:
        case IDC_BRIGHTNESS:
            // A chosen item becomes the field's text only after this notice.
            if (notification == CBN_SELCHANGE) PostMessageW(dialog, StatusAgain, 0, 0);
            if (notification != CBN_EDITCHANGE) return;
            break;
        default:
            return;
    }
    if (!state.filling) showStatus(dialog);
}

INT_PTR CALLBACK settingsDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            showWindowTexts(dialog);
            SetDlgItemTextW(dialog, IDC_FOLDER, currentDirectory().c_str());
            fillResolutionList(dialog);
            SendDlgItemMessageW(dialog, IDC_MIRROR, EM_LIMITTEXT, 10, 0);
            SendDlgItemMessageW(dialog, IDC_FRAME_RATE, CB_LIMITTEXT, 5, 0);
            SendDlgItemMessageW(dialog, IDC_BRIGHTNESS, CB_LIMITTEXT, 5, 0);
            // The notes read as text of the window, in line with the labels.
            SendDlgItemMessageW(dialog, IDC_NOTES, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
            // The up-down control only reports the arrows (stepMirrorFrequency
            // does the counting): its own position stays in the middle of a
            // small range, so that it never refuses a step at an end.
            SendDlgItemMessageW(dialog, IDC_MIRROR_SPIN, UDM_SETBUDDY,
                                reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_MIRROR)), 0);
            SendDlgItemMessageW(dialog, IDC_MIRROR_SPIN, UDM_SETRANGE32, 0, 2);
            SendDlgItemMessageW(dialog, IDC_MIRROR_SPIN, UDM_SETPOS32, 0, 1);
            showFolder(dialog);
            return TRUE;
        }
        case WM_COMMAND:
            onCommand(dialog, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_NOTIFY: {
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->idFrom != IDC_MIRROR_SPIN || header->code != UDN_DELTAPOS) return FALSE;
            stepMirrorFrequency(dialog, reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);  // the control keeps its own position
            return TRUE;
        }
        case WM_DPICHANGED:
            // The dialog manager sets the new font and scales the controls;
            // then they are laid out from their texts again.
            PostMessageW(dialog, LayOutAgain, 0, 0);
            return FALSE;
        case LayOutAgain:
            layOutSettingsWindow(dialog);
            return TRUE;
        case StatusAgain:
            showStatus(dialog);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void runSettingsWindow(HINSTANCE instance) {
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_SETTINGS), nullptr, settingsDialog, 0);
}
