#include "setup/details_box.h"

#include "sentences/line_wrapping.h"
#include "setup/wide_text.h"
#include "strings/utf.h"

namespace {

// The lines as the findings have them, before wrapping: the program has one
// details box.
std::vector<std::string> shownLines;

size_t pixelsOf(const std::string& text, const void* context) {
    const std::wstring wide = utf16(text);
    SIZE size = {0, 0};
    GetTextExtentPoint32W(static_cast<HDC>(const_cast<void*>(context)), wide.c_str(), static_cast<int>(wide.size()),
                          &size);
    return static_cast<size_t>(size.cx);
}

// The width the box lays its text out in: the formatting rectangle, within
// the margins and beside the scroll bar.
int textWidthOf(HWND box) {
    RECT format = {0, 0, 0, 0};
    SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    return format.right - format.left;
}

}  // namespace

void showDetails(HWND box, const std::vector<std::string>& lines) {
    shownLines = lines;
    SetWindowTextW(box, L"");
    wrapDetailsToWidth(box);
}

void wrapDetailsToWidth(HWND box) {
    const int width = textWidthOf(box);
    if (width <= 0) return;
    HDC dc = GetDC(box);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    std::vector<std::string> wrapped;
    for (const std::string& line : shownLines) {
        for (const std::string& part : wrappedLines(line, static_cast<size_t>(width), TextWidth{pixelsOf, dc})) {
            wrapped.push_back(part);
        }
    }
    SelectObject(dc, oldFont);
    ReleaseDC(box, dc);
    // Set only when it changed: a new text scrolls the box back to its top.
    const std::wstring text = joinedLines(wrapped);
    std::wstring shown(static_cast<size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    shown.resize(static_cast<size_t>(GetWindowTextW(box, &shown[0], static_cast<int>(shown.size()))));
    if (text != shown) SetWindowTextW(box, text.c_str());
}
