#include "setup/window_layout.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "setup/details_box.h"
#include "setup/resource.h"

namespace {

std::wstring textOf(HWND control) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, &text[0], static_cast<int>(text.size()))));
    return text;
}

// Lengths in dialog units, which follow the window's font and DPI, turned
// into pixels: the spacing Windows' own dialogs use.
struct Units {
    HWND dialog;
    int x(int units) const {
        RECT r = {0, 0, units, 0};
        MapDialogRect(dialog, &r);
        return r.right;
    }
    int y(int units) const {
        RECT r = {0, 0, 0, units};
        MapDialogRect(dialog, &r);
        return r.bottom;
    }
};

// Text measured as the controls draw it: DrawText in the window's font.
struct Measure {
    HDC dc;
    int lineHeight;
    SIZE text(const std::wstring& text, int wrapWidth, UINT flags) const {
        if (text.empty()) return SIZE{0, lineHeight};
        RECT r = {0, 0, wrapWidth > 0 ? wrapWidth : 32767, 0};
        DrawTextW(dc, text.c_str(), -1, &r,
                  DT_CALCRECT | DT_EXPANDTABS | flags | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
        return SIZE{r.right, std::max<LONG>(r.bottom, lineHeight)};
    }
    SIZE control(HWND control, int wrapWidth) const {
        const LONG style = GetWindowLongW(control, GWL_STYLE);
        return text(textOf(control), wrapWidth,
                    ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0) | ((style & SS_EDITCONTROL) ? DT_EDITCONTROL : 0));
    }
};

// A device context of the window's with its own font, to measure in; each
// start has its stop.
Measure startMeasuring(HWND dialog, HGDIOBJ& oldFont) {
    HDC dc = GetDC(dialog);
    oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    return Measure{dc, metrics.tmHeight};
}

void stopMeasuring(HWND dialog, const Measure& measure, HGDIOBJ oldFont) {
    SelectObject(measure.dc, oldFont);
    ReleaseDC(dialog, measure.dc);
}

void place(HWND dialog, int id, int x, int y, int width, int height) {
    SetWindowPos(GetDlgItem(dialog, id), nullptr, x, y, std::max(width, 0), std::max(height, 0),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

int heightOf(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    return r.bottom - r.top;
}

// The widest item of a drop-down list.
int widestItem(HWND list, const Measure& measure) {
    int widest = 0;
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
        const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
        if (length <= 0) continue;
        std::wstring item(static_cast<size_t>(length) + 1, L'\0');
        SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item[0]));
        item.resize(static_cast<size_t>(length));
        widest = std::max<int>(widest, measure.text(item, 0, DT_NOPREFIX).cx);
    }
    return widest;
}

// Lines a multi-line edit control shows its text in at its present width.
int editLines(HWND edit) {
    if (GetWindowTextLengthW(edit) == 0) return 0;
    return static_cast<int>(SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
}

int editMargins(HWND edit) {
    const LRESULT margins = SendMessageW(edit, EM_GETMARGINS, 0, 0);
    return LOWORD(margins) + HIWORD(margins);
}

struct Caps {
    int notesLines;    // at most this many lines of notes before they scroll; 0: all
    int detailsLines;  // lines of the details box
    bool pairedRows;   // two fields a row, where a screen is too low for one each
};

// Lays every control out for a client area `width` wide and answers the
// client height it needs.
int layOut(HWND dialog, const Measure& measure, const Units& du, int width, const Caps& caps) {
    const int margin = du.x(7), marginY = du.y(7);
    const int gap = du.x(4), gapY = du.y(3);
    const int line = measure.lineHeight;
    int y = marginY;

    // The folder: a label and the whole path, on as many lines as it takes
    // (broken anywhere, as a path has few spaces).
    const int folderLabel = measure.control(GetDlgItem(dialog, IDC_FOLDER_LABEL), 0).cx;
    const int folderWidth = width - 2 * margin - folderLabel - gap;
    const int folder = measure.control(GetDlgItem(dialog, IDC_FOLDER), folderWidth).cy;
    place(dialog, IDC_FOLDER_LABEL, margin, y, folderLabel, line);
    place(dialog, IDC_FOLDER, margin + folderLabel + gap, y, folderWidth, folder);
    y += folder + du.y(6);

    // The settings.
    const int groupX = margin, groupWidth = width - 2 * margin;
    const int inner = groupX + du.x(7), innerWidth = groupWidth - 2 * du.x(7);
    const int settingsTop = y;
    y += line + du.y(4);

    HWND check = GetDlgItem(dialog, IDC_OVERRIDE);
    const int checkGlyph = GetSystemMetrics(SM_CXMENUCHECK) + du.x(4) + 2;
    // Room around the text for the focus rectangle the button draws there.
    const int checkHeight =
        std::max<int>(measure.control(check, innerWidth - checkGlyph).cy, GetSystemMetrics(SM_CYMENUCHECK)) + du.y(2);
    place(dialog, IDC_OVERRIDE, inner, y, innerWidth, checkHeight);
    y += checkHeight + du.y(5);

    int labels = 0;
    for (int id : {IDC_RESOLUTION_LABEL, IDC_MIRROR_LABEL, IDC_FRAME_RATE_LABEL, IDC_BRIGHTNESS_LABEL}) {
        labels = std::max<int>(labels, measure.control(GetDlgItem(dialog, id), 0).cx);
    }
    const int fieldX = inner + labels + gap;
    HWND resolution = GetDlgItem(dialog, IDC_RESOLUTION);
    const int fieldHeight = heightOf(resolution);  // a drop-down list's own height, from its font
    const int dropped = fieldHeight + 10 * line;
    const int arrow = GetSystemMetrics(SM_CXVSCROLL);
    const int listPadding = 2 * GetSystemMetrics(SM_CXEDGE) + du.x(6);
    auto fieldRow = [&](int labelId) { place(dialog, labelId, inner, y + (fieldHeight - line) / 2, labels, line); };

    // The sizes of the fields: the resolutions; room for the largest
    // number, 4294967295, beside the arrows; the items of the frame rate
    // limit and the brightness, and what a player may type, as long as "1000".
    const int resolutionWidth = widestItem(resolution, measure) + arrow + listPadding;
    HWND mirror = GetDlgItem(dialog, IDC_MIRROR);
    const int mirrorWidth = measure.text(L"4294967295", 0, 0).cx + editMargins(mirror) +
                            4 * GetSystemMetrics(SM_CXEDGE) + du.x(4);
    const int spinWidth = GetSystemMetrics(SM_CXVSCROLL);
    auto offOrNumberWidth = [&](int field) {
        return std::max(widestItem(GetDlgItem(dialog, field), measure),
                        static_cast<int>(measure.text(L"1000", 0, 0).cx)) +
               arrow + listPadding + du.x(4);
    };
    const int frameRateWidth = offOrNumberWidth(IDC_FRAME_RATE), brightnessWidth = offOrNumberWidth(IDC_BRIGHTNESS);

    // Each field has a row of its own, its help below it. On a screen too
    // low for that, Mirror Frequency shares the row of Resolution, and
    // Brightness that of Frame Rate Limit, in a second column; the helps
    // then stand below the shared rows.
    int secondLabels = 0;
    for (int id : {IDC_MIRROR_LABEL, IDC_BRIGHTNESS_LABEL}) {
        secondLabels = std::max<int>(secondLabels, measure.control(GetDlgItem(dialog, id), 0).cx);
    }
    const int secondX = fieldX + std::max(resolutionWidth, frameRateWidth) + du.x(14);
    const int secondFieldX = secondX + secondLabels + gap;
    const bool paired = caps.pairedRows &&
                        secondFieldX + std::max(mirrorWidth + spinWidth, brightnessWidth) <= inner + innerWidth;
    auto secondRow = [&](int labelId) {
        place(dialog, labelId, secondX, y + (fieldHeight - line) / 2, secondLabels, line);
    };

    fieldRow(IDC_RESOLUTION_LABEL);
    place(dialog, IDC_RESOLUTION, fieldX, y, resolutionWidth, dropped);
    int mirrorX = fieldX;
    if (paired) {
        secondRow(IDC_MIRROR_LABEL);
        mirrorX = secondFieldX;
    } else {
        y += fieldHeight + gapY;
        fieldRow(IDC_MIRROR_LABEL);
    }
    place(dialog, IDC_MIRROR, mirrorX, y, mirrorWidth, fieldHeight);
    place(dialog, IDC_MIRROR_SPIN, mirrorX + mirrorWidth, y, spinWidth, fieldHeight);
    y += fieldHeight + gapY;
    const int mirrorHelp = measure.control(GetDlgItem(dialog, IDC_MIRROR_HELP), innerWidth).cy;
    place(dialog, IDC_MIRROR_HELP, inner, y, innerWidth, mirrorHelp);
    y += mirrorHelp + du.y(5);

    fieldRow(IDC_FRAME_RATE_LABEL);
    place(dialog, IDC_FRAME_RATE, fieldX, y, frameRateWidth, dropped);
    if (paired) {
        secondRow(IDC_BRIGHTNESS_LABEL);
        place(dialog, IDC_BRIGHTNESS, secondFieldX, y, brightnessWidth, dropped);
    }
    y += fieldHeight + gapY;
    const int frameRateHelp = measure.control(GetDlgItem(dialog, IDC_FRAME_RATE_HELP), innerWidth).cy;
    place(dialog, IDC_FRAME_RATE_HELP, inner, y, innerWidth, frameRateHelp);
    y += frameRateHelp;
    if (paired) {
        y += du.y(2);
    } else {
        y += du.y(5);
        fieldRow(IDC_BRIGHTNESS_LABEL);
        place(dialog, IDC_BRIGHTNESS, fieldX, y, brightnessWidth, dropped);
        y += fieldHeight + gapY;
    }
    const int brightnessHelp = measure.control(GetDlgItem(dialog, IDC_BRIGHTNESS_HELP), innerWidth).cy;
    place(dialog, IDC_BRIGHTNESS_HELP, inner, y, innerWidth, brightnessHelp);
    y += brightnessHelp;

    // The notes: as many lines as they take, unless the screen is too small.
    HWND notes = GetDlgItem(dialog, IDC_NOTES);
    place(dialog, IDC_NOTES, inner, y, innerWidth, line);
    int notesLines = editLines(notes);
    const bool notesScroll = caps.notesLines > 0 && notesLines > caps.notesLines;
    if (notesScroll) notesLines = caps.notesLines;
    ShowScrollBar(notes, SB_VERT, notesScroll);
    if (notesLines > 0) {
        y += du.y(5);
        place(dialog, IDC_NOTES, inner, y, innerWidth, notesLines * line + 2);
        y += notesLines * line + 2;
    } else {
        place(dialog, IDC_NOTES, inner, y, innerWidth, 0);
    }
    y += du.y(7);
    place(dialog, IDC_SETTINGS_GROUP, groupX, settingsTop, groupWidth, y - settingsTop);
    y += du.y(6);

    // What the game will find.
    const int findingsTop = y;
    y += line + du.y(4);
    const int verdict = measure.control(GetDlgItem(dialog, IDC_VERDICT), innerWidth).cy;
    place(dialog, IDC_VERDICT, inner, y, innerWidth, verdict);
    y += verdict + du.y(5);
    const int detailsLabel = measure.control(GetDlgItem(dialog, IDC_FINDINGS_LABEL), 0).cx;
    place(dialog, IDC_FINDINGS_LABEL, inner, y, detailsLabel, line);
    y += line + du.y(2);
    const int detailsFrame = 2 * GetSystemMetrics(SM_CYEDGE) + 2;
    place(dialog, IDC_FINDINGS, inner, y, innerWidth, caps.detailsLines * line + detailsFrame);
    y += caps.detailsLines * line + detailsFrame + du.y(7);
    place(dialog, IDC_FINDINGS_GROUP, groupX, findingsTop, groupWidth, y - findingsTop);
    y += du.y(6);

    // The status line beside the buttons.
    int buttonWidth = du.x(50);
    for (int id : {IDOK, IDCANCEL}) {
        buttonWidth = std::max<int>(buttonWidth, measure.control(GetDlgItem(dialog, id), 0).cx + du.x(12));
    }
    const int buttonHeight = std::max(du.y(14), line + du.y(6));
    const int statusWidth = width - 2 * margin - 2 * buttonWidth - 2 * gap;
    const int status = measure.control(GetDlgItem(dialog, IDC_STATUS), statusWidth).cy;
    const int row = std::max(buttonHeight, status);
    place(dialog, IDC_STATUS, margin, y + (row - status) / 2, statusWidth, status);
    place(dialog, IDOK, width - margin - 2 * buttonWidth - gap, y + (row - buttonHeight) / 2, buttonWidth,
          buttonHeight);
    place(dialog, IDCANCEL, width - margin - buttonWidth, y + (row - buttonHeight) / 2, buttonWidth, buttonHeight);
    y += row + marginY;
    return y;
}

// The work area of the monitor a window stands on, and the frame and title
// bar its client area must leave room for.
struct Room {
    RECT work;        // the monitor's work area, less the taskbar
    int frameWidth;   // the frame's width, both sides together
    int frameHeight;  // the title bar and the frame, top and bottom together
    int width;        // the widest client area that fits in the work area
};

Room roomOn(HWND dialog, HWND onMonitorOf) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(onMonitorOf, MONITOR_DEFAULTTONEAREST), &monitor);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE));
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    Room room;
    room.work = monitor.rcWork;
    room.frameWidth = frame.right - frame.left;
    room.frameHeight = frame.bottom - frame.top;
    room.width = room.work.right - room.work.left - room.frameWidth;
    return room;
}

// Lines of the details box's text at the box's present width.
int detailsLinesNeeded(HWND dialog) { return editLines(GetDlgItem(dialog, IDC_FINDINGS)); }

}  // namespace

void layOutSettingsWindow(HWND dialog) {
    HGDIOBJ oldFont;
    const Measure measure = startMeasuring(dialog, oldFont);
    const Units du = {dialog};

    const Room room = roomOn(dialog, dialog);
    const RECT work = room.work;
    const int frameWidth = room.frameWidth, frameHeight = room.frameHeight, roomWidth = room.width;
    // Never taller than a 1024 x 768 screen at this DPI, however large the
    // screen: long texts (some languages run 40 % longer than English) then
    // shrink the details box, which scrolls, rather than grow the window.
    const int smallScreenHeight = MulDiv(768, GetDeviceCaps(measure.dc, LOGPIXELSY), 96);
    const int roomHeight = std::min<int>(work.bottom - work.top, smallScreenHeight) - frameHeight;

    // 330 dialog units, which grow with the font and the DPI; never wider
    // than the screen. Every text wraps within it, the findings' sentences
    // too (broken as the checker breaks them, at the box's width).
    const int width = std::min(du.x(330), roomWidth);

    // First with every note and a details box of its natural size (up to
    // 14 lines), then smaller boxes where the screen is too low (down to 3
    // lines), then the two drop-downs on one row, and last a box of 2 lines.
    // The box's lines are wrapped to its width once it has it.
    auto fit = [&](bool pairedRows, int fewestDetailsLines) {
        Caps caps = {0, 14, pairedRows};
        layOut(dialog, measure, du, width, caps);
        wrapDetailsToWidth(GetDlgItem(dialog, IDC_FINDINGS));
        caps.detailsLines = std::max(4, std::min(14, detailsLinesNeeded(dialog)));
        int height = layOut(dialog, measure, du, width, caps);
        if (height > roomHeight) {
            const int fewerDetails = std::min(caps.detailsLines - fewestDetailsLines,
                                              (height - roomHeight + measure.lineHeight - 1) / measure.lineHeight);
            caps.detailsLines -= std::max(fewerDetails, 0);
            height = layOut(dialog, measure, du, width, caps);
        }
        if (height > roomHeight) {
            const int notesLines = editLines(GetDlgItem(dialog, IDC_NOTES));
            const int fewerNotes = (height - roomHeight + measure.lineHeight - 1) / measure.lineHeight;
            caps.notesLines = std::max(2, notesLines - fewerNotes);
            height = layOut(dialog, measure, du, width, caps);
        }
        return height;
    };
    int height = fit(false, 3);
    if (height > roomHeight) height = fit(true, 3);
    if (height > roomHeight) height = fit(true, 2);
    stopMeasuring(dialog, measure, oldFont);

    // Centred on the work area, as it opened, and never beyond it.
    RECT placed;
    GetWindowRect(dialog, &placed);
    const int windowWidth = width + frameWidth, windowHeight = std::min(height, roomHeight) + frameHeight;
    const int x = std::max<int>(work.left, work.left + (work.right - work.left - windowWidth) / 2);
    const int y = std::max<int>(work.top, work.top + (work.bottom - work.top - windowHeight) / 2);
    const bool firstTime = !IsWindowVisible(dialog);
    SetWindowPos(dialog, nullptr, firstTime ? x : placed.left,
                 firstTime ? y : std::min<int>(placed.top, work.bottom - windowHeight), windowWidth, windowHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(dialog, nullptr, TRUE);
}

void layOutQuestionWindow(HWND dialog, const int* buttonIds, int buttonCount) {
    HGDIOBJ oldFont;
    const Measure measure = startMeasuring(dialog, oldFont);
    const Units du = {dialog};
    const int margin = du.x(7), marginY = du.y(7), gap = du.x(4);

    HWND owner = GetWindow(dialog, GW_OWNER);
    const Room room = roomOn(dialog, owner != nullptr ? owner : dialog);
    const RECT work = room.work;
    const int frameWidth = room.frameWidth, frameHeight = room.frameHeight, roomWidth = room.width;

    // The buttons: each as wide as its label needs, at least Windows' 50
    // units; in a row, or one under the other where the row is too wide.
    int widths[16] = {};
    buttonCount = std::min(buttonCount, 16);
    int rowWidth = 0, widest = 0;
    for (int i = 0; i < buttonCount; ++i) {
        widths[i] = std::max<int>(du.x(50), measure.control(GetDlgItem(dialog, buttonIds[i]), 0).cx + du.x(12));
        rowWidth += widths[i] + (i > 0 ? gap : 0);
        widest = std::max(widest, widths[i]);
    }
    const bool inARow = rowWidth + 2 * margin <= roomWidth;
    const int buttonHeight = std::max(du.y(14), measure.lineHeight + du.y(6));

    // The text beside the icon, wrapped at a width that suits the buttons.
    const int iconWidth = GetSystemMetrics(SM_CXICON), iconHeight = GetSystemMetrics(SM_CYICON);
    const int textX = margin + iconWidth + du.x(7);
    const int buttonsWidth = inARow ? rowWidth : widest;
    const int textWidth =
        std::max(std::min<int>(std::max<int>(du.x(230), buttonsWidth + margin - textX), roomWidth - textX - margin),
                 du.x(50));
    HWND text = GetDlgItem(dialog, IDC_QUESTION_TEXT);
    const int textHeight = measure.control(text, textWidth).cy;
    const int width = std::max(textX + textWidth + margin, buttonsWidth + 2 * margin);
    place(dialog, IDC_QUESTION_ICON, margin, marginY, iconWidth, iconHeight);
    place(dialog, IDC_QUESTION_TEXT, textX, marginY, textWidth, textHeight);

    int y = marginY + std::max(iconHeight, textHeight) + du.y(11);
    int x = width - margin - buttonsWidth;
    for (int i = 0; i < buttonCount; ++i) {
        if (inARow) {
            place(dialog, buttonIds[i], x, y, widths[i], buttonHeight);
            x += widths[i] + gap;
        } else {
            place(dialog, buttonIds[i], x, y, widest, buttonHeight);
            y += buttonHeight + du.y(3);
        }
    }
    const int height = (inARow ? y + buttonHeight : y - du.y(3)) + marginY;
    stopMeasuring(dialog, measure, oldFont);

    // Centred on the window that asks, and within the work area.
    RECT over = work;
    if (owner != nullptr && IsWindowVisible(owner)) GetWindowRect(owner, &over);
    const int windowWidth = width + frameWidth, windowHeight = height + frameHeight;
    const int left = std::max<int>(work.left, std::min<int>(over.left + (over.right - over.left - windowWidth) / 2,
                                                            work.right - windowWidth));
    const int top = std::max<int>(work.top, std::min<int>(over.top + (over.bottom - over.top - windowHeight) / 2,
                                                          work.bottom - windowHeight));
    SetWindowPos(dialog, nullptr, left, top, windowWidth, windowHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(dialog, nullptr, TRUE);
}
