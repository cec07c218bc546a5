// glide2x-setup.exe's layout at each DPI and with each font a player may
// have: Windows' "larger text" settings (96, 120, 144 and 192 DPI) and a
// fresh Wine prefix's fonts (no Tahoma), Tahoma, a serif and a wide
// monospaced font in its place. For each, the real window opens on a
// Glide.ini with five notes, and a second process, started after the
// settings changed so that it has the same DPI and fonts as the window,
// measures every control's text in the window's own font (the one its
// dialog template names) and checks that the text fits its control, that
// no two controls overlap and that the window fits the work area.
//
// The same in other languages: every language once, and the pseudo-language
// (every text 40 % longer) and the two longest languages at each DPI and
// font of the players' Windows.
//
// These tests change the prefix's DPI, font substitutes and fonts, so each
// runs in a private copy of the prefix on a display of its own (ctest starts
// them through tools/virtual-display private), and they run side by side.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "setup/resource.h"
#include "strings/utf.h"
#include "tests/support/probe_process.h"
#include "tests/support/setup_window.h"
#include "tests/support/test_environment.h"
#include "tests/support/window_driver.h"

namespace {

const char MeasureArgument[] = "--measure-window=";
const char TahomaArgument[] = "--tahoma-expected";
// The window measured is the question about another program's Glide.ini,
// with its five controls, not the settings window.
const char QuestionArgument[] = "--question";

// Five notes: two values the library replaces, one it reads differently,
// two misspelt keys.
const char FiveNotesFile[] =
    "[Glide]\r\nVarn Override=2\r\nResolution=99\r\nMirror Frequency=-5\r\nVarnOverride=1\r\nMirorFrequency=3\r\n";

// ---- The measuring process ----

// The dialog template's font: its point size and face, from the program's
// own resources.
struct TemplateFont {
    int pointSize = 0;
    int weight = 0;
    bool italic = false;
    std::wstring face;
};

TemplateFont templateFont() {
    TemplateFont font;
    const std::wstring program = utf16(buildDirectory() + "\\glide2x-setup.exe");
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return font;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(IDD_SETTINGS), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
    const WORD* words = found ? static_cast<const WORD*>(LockResource(LoadResource(module, found))) : nullptr;
    if (words != nullptr && words[0] == 1 && words[1] == 0xFFFF) {  // DLGTEMPLATEEX
        const WORD* at = words + 2 + 2 + 2 + 2 + 1 + 4;             // versions, help id, styles, count, box
        for (int name = 0; name < 3; ++name) {                      // menu, class, caption
            if (*at == 0xFFFF) {
                at += 2;
            } else {
                while (*at != 0) ++at;
                ++at;
            }
        }
        font.pointSize = at[0];
        font.weight = at[1];
        font.italic = (at[2] & 0xFF) != 0;
        font.face = reinterpret_cast<const wchar_t*>(at + 3);
    }
    FreeLibrary(module);
    return font;
}

std::wstring textOf(HWND control) { return utf16(windowText(control)); }

std::string nameOf(HWND control) {
    char className[32] = "";
    GetClassNameA(control, className, sizeof className);
    return std::string(className) + " " + std::to_string(GetDlgCtrlID(control)) + " \"" + windowText(control) + "\"";
}

struct Measurer {
    HDC dc;
    SIZE text(const std::wstring& text, int wrapWidth, UINT flags) const {
        RECT r = {0, 0, wrapWidth > 0 ? wrapWidth : 32767, 0};
        DrawTextW(dc, text.c_str(), -1, &r,
                  DT_CALCRECT | DT_EXPANDTABS | flags | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
        return SIZE{r.right, r.bottom};
    }
};

BOOL CALLBACK collectChild(HWND child, LPARAM context) {
    if (GetParent(child) == GetAncestor(child, GA_ROOT) && IsWindowVisible(child)) {
        reinterpret_cast<std::vector<HWND>*>(context)->push_back(child);
    }
    return TRUE;
}

RECT rectOf(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return r;
}

bool isGroupBox(HWND control) {
    char className[32] = "";
    GetClassNameA(control, className, sizeof className);
    return lstrcmpiA(className, "Button") == 0 && (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

bool inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Every problem found, one line each; none when the layout is right.
std::vector<std::string> layoutProblems(HWND dialog, bool tahomaExpected, size_t fewestControls) {
    std::vector<std::string> problems;
    const TemplateFont font = templateFont();
    if (font.face.empty()) return {"the dialog template's font could not be read"};
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    HFONT windowFont = CreateFontW(-MulDiv(font.pointSize, dpi, 72), 0, 0, 0, font.weight, font.italic, FALSE, FALSE,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE, font.face.c_str());
    HGDIOBJ old = SelectObject(screen, windowFont);
    const Measurer measure = {screen};
    TEXTMETRICW metrics;
    GetTextMetricsW(screen, &metrics);
    const int line = metrics.tmHeight;
    // The case's fonts are the ones in use: Tahoma where it was put in the
    // prefix, another font where it was not.
    // (the family the font file names itself, not the name asked for).
    std::wstring face = L"<no outline font>";
    const UINT outlineSize = GetOutlineTextMetricsW(screen, 0, nullptr);
    if (outlineSize != 0) {
        std::string outline(outlineSize, '\0');
        OUTLINETEXTMETRICW* described = reinterpret_cast<OUTLINETEXTMETRICW*>(&outline[0]);
        if (GetOutlineTextMetricsW(screen, outlineSize, described) != 0) {
            face = reinterpret_cast<const wchar_t*>(outline.data() +
                                                    reinterpret_cast<uintptr_t>(described->otmpFamilyName));
        }
    }
    if ((lstrcmpiW(face.c_str(), L"Tahoma") == 0) != tahomaExpected) {
        problems.push_back("the window's font is " + utf8(face) + (tahomaExpected ? ", not Tahoma" : ""));
    }

    std::vector<HWND> controls;
    EnumChildWindows(dialog, collectChild, reinterpret_cast<LPARAM>(&controls));
    if (controls.size() < fewestControls)
        problems.push_back("only " + std::to_string(controls.size()) + " controls are shown");

    RECT client;
    GetClientRect(dialog, &client);
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);

    for (HWND control : controls) {
        char className[32] = "";
        GetClassNameA(control, className, sizeof className);
        const LONG style = GetWindowLongW(control, GWL_STYLE);
        RECT box;
        GetClientRect(control, &box);
        const int width = box.right, height = box.bottom;
        const std::wstring text = textOf(control);
        auto tooSmall = [&](const char* what, SIZE needed) {
            problems.push_back(nameOf(control) + ": " + what + " needs " + std::to_string(needed.cx) + " x " +
                               std::to_string(needed.cy) + ", has " + std::to_string(width) + " x " +
                               std::to_string(height));
        };
        if (!inside(rectOf(control), client)) problems.push_back(nameOf(control) + " lies outside the window");

        if (lstrcmpiA(className, "Static") == 0) {
            if (text.empty()) continue;
            const UINT flags = ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0) |
                               ((style & SS_EDITCONTROL) ? DT_EDITCONTROL : 0);
            const SIZE needed = measure.text(text, width, flags);
            if (needed.cx > width || needed.cy > height) tooSmall("its text", needed);
        } else if (lstrcmpiA(className, "Button") == 0) {
            const LONG type = style & BS_TYPEMASK;
            if (type == BS_GROUPBOX) {
                const SIZE needed = measure.text(text, 0, 0);
                if (needed.cx + 2 * line > width) tooSmall("its caption", needed);
            } else if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) {
                // The box itself and the gap beside it take the left.
                const int glyph = GetSystemMetrics(SM_CXMENUCHECK) + MulDiv(4, dpi, 96);
                const SIZE needed = measure.text(text, width - glyph, 0);
                if (needed.cx > width - glyph || needed.cy > height) tooSmall("its label", needed);
            } else {
                const SIZE needed = measure.text(text, 0, 0);
                if (needed.cx + 2 * GetSystemMetrics(SM_CXEDGE) > width || needed.cy > height) {
                    tooSmall("its caption", needed);
                }
            }
        } else if (lstrcmpiA(className, "Edit") == 0) {
            const LRESULT margins = sendMessageBounded(control, EM_GETMARGINS, 0, 0);
            const int room = width - LOWORD(margins) - HIWORD(margins);
            if ((style & ES_MULTILINE) == 0) {
                // All of the number shows: the field has room for the
                // largest, and has not scrolled its start out of sight.
                const SIZE needed = measure.text(L"4294967295", 0, 0);
                if (needed.cx > room || line > height) tooSmall("ten digits", needed);
                const LRESULT first = sendMessageBounded(control, EM_POSFROMCHAR, 0, 0);
                if (first != -1 && static_cast<short>(LOWORD(first)) < 0) {
                    problems.push_back(nameOf(control) + ": its text is scrolled out of sight");
                }
            } else if (GetDlgCtrlID(control) == IDC_FINDINGS) {
                // The findings' sentences wrap between words inside the box:
                // it never scrolls sideways, where half a line would hide.
                if ((style & (ES_AUTOHSCROLL | WS_HSCROLL)) != 0) {
                    problems.push_back(nameOf(control) + ": its lines do not wrap");
                }
                const int lines = static_cast<int>(sendMessageBounded(control, EM_GETLINECOUNT, 0, 0));
                if (lines < static_cast<int>(linesOf(utf8(text)).size())) {
                    problems.push_back(nameOf(control) + ": it shows fewer lines than the findings have");
                }
            } else if ((style & WS_VSCROLL) == 0 && !text.empty()) {
                // The notes: every line in sight, none to scroll to.
                const int lines = static_cast<int>(sendMessageBounded(control, EM_GETLINECOUNT, 0, 0));
                const int firstLine = static_cast<int>(sendMessageBounded(control, EM_GETFIRSTVISIBLELINE, 0, 0));
                if (lines * line > height || firstLine != 0) {
                    tooSmall("all its lines", SIZE{width, lines * line});
                }
            }
        } else if (lstrcmpiA(className, "ComboBox") == 0) {
            const int room = width - GetSystemMetrics(SM_CXVSCROLL) - 2 * GetSystemMetrics(SM_CXEDGE);
            const LRESULT count = sendMessageBounded(control, CB_GETCOUNT, 0, 0);
            std::vector<std::wstring> items = {text, L"1000"};
            for (LRESULT index = 0; index < count; ++index) {
                wchar_t item[64] = L"";
                if (sendMessageBounded(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) < 63) {
                    sendMessageBounded(control, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                       reinterpret_cast<LPARAM>(item));
                    items.push_back(item);
                }
            }
            for (const std::wstring& item : items) {
                const SIZE needed = measure.text(item, 0, DT_NOPREFIX);
                if (needed.cx > room || needed.cy > height) tooSmall(("\"" + utf8(item) + "\"").c_str(), needed);
            }
        }
    }

    // No two controls overlap, but for the group boxes, which hold theirs
    // whole.
    for (size_t a = 0; a < controls.size(); ++a) {
        for (size_t b = a + 1; b < controls.size(); ++b) {
            const RECT first = rectOf(controls[a]), second = rectOf(controls[b]);
            RECT common;
            if (!IntersectRect(&common, &first, &second)) continue;
            const bool held = (isGroupBox(controls[a]) && !isGroupBox(controls[b]) && inside(second, first)) ||
                              (isGroupBox(controls[b]) && !isGroupBox(controls[a]) && inside(first, second));
            if (!held) problems.push_back(nameOf(controls[a]) + " overlaps " + nameOf(controls[b]));
        }
    }

    // The window within the work area; at 96 DPI within 1024 x 768.
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const RECT window = rectOf(dialog);
    if (!inside(window, work)) problems.push_back("the window reaches beyond the work area");
    if (dpi == 96 && (window.right - window.left > 1024 || window.bottom - window.top > 768)) {
        problems.push_back(
            "at 96 DPI the window is larger than 1024 x 768: " + std::to_string(window.right - window.left) + " x " +
            std::to_string(window.bottom - window.top));
    }
    SelectObject(screen, old);
    DeleteObject(windowFont);
    ReleaseDC(nullptr, screen);
    return problems;
}

// ---- The tests ----

struct LayoutCase {
    const char* name;
    DWORD dpi;
    const wchar_t* face;  // what "MS Shell Dlg 2" stands for
    bool tahomaInstalled;
    const char* language = nullptr;  // "/lang:" takes it; none: the display language's, English
};

// The window in the case's language: only the tests' copy of the program
// speaks the pseudo-language.
void openInLanguage(SetupWindow& window, const std::string& folder, const char* language) {
    if (language == nullptr) {
        openSetupWindow(window, folder);
        return;
    }
    const std::string program = std::string(language) == "qps-ploc" ? "glide2x-setup-pseudo.exe" : "glide2x-setup.exe";
    startBuildProgram(window.program, program, "\"" + folder + "\" /lang:" + language);
    ASSERT_NE(window.program.processId, 0u);
    window.dialog = waitForWindowOf(window.program.processId, "#32770", nullptr, WindowBound);
    ASSERT_NE(window.dialog, nullptr) << program << " showed no window";
}

void setRegistryValue(HKEY root, const wchar_t* key, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(opened, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(opened);
}

std::wstring windowsFontsFile(const wchar_t* name) {
    wchar_t windows[MAX_PATH] = L"";
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\Fonts\\" + name;
}

// The prefix's DPI, font substitute and Tahoma as the case has them; the
// programs started afterwards read them when they start.
void applySettings(const LayoutCase& c) {
    ASSERT_NO_FATAL_FAILURE(
        setRegistryValue(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &c.dpi, sizeof c.dpi));
    ASSERT_NO_FATAL_FAILURE(setRegistryValue(HKEY_LOCAL_MACHINE,
                                             L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
                                             L"MS Shell Dlg 2", REG_SZ, c.face,
                                             static_cast<DWORD>((wcslen(c.face) + 1) * sizeof(wchar_t))));
    for (const wchar_t* name : {L"tahoma.ttf", L"tahomabd.ttf"}) {
        const std::wstring installed = windowsFontsFile(name);
        if (!c.tahomaInstalled) {
            DeleteFileW(installed.c_str());
            continue;
        }
        const std::wstring source = utf16(buildDirectory() + "\\fonts\\") + name;
        if (GetFileAttributesW(source.c_str()) == INVALID_FILE_ATTRIBUTES) {
            GTEST_SKIP() << "no Tahoma in the build's fonts folder (tools/wine-fonts puts it there)";
        }
        ASSERT_TRUE(CopyFileW(source.c_str(), installed.c_str(), FALSE));
    }
}

// Runs this program again as the measuring process and answers what it
// printed.
std::string measuredProblems(HWND dialog, bool tahomaExpected, DWORD* exitCode, bool question = false) {
    wchar_t self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const ProgramRun run = runProgram(utf8(self),
                                      MeasureArgument + std::to_string(reinterpret_cast<uintptr_t>(dialog)) +
                                          (tahomaExpected ? " " + std::string(TahomaArgument) : "") +
                                          (question ? " " + std::string(QuestionArgument) : ""),
                                      WindowBound);
    *exitCode = run.exitCode;
    if (run.exitCode == ~0ul) return "<the measuring process did not start>";
    return run.output;
}

// The prefix as a fresh one has it, after each case.
class RestoresLayoutSettings : public testing::Test {
protected:
    void TearDown() override {
        const LayoutCase defaults = {"Defaults", 96, L"Tahoma", false};
        applySettings(defaults);
    }
};

class SetupLayout : public RestoresLayoutSettings, public testing::WithParamInterface<LayoutCase> {};
class SetupLayoutNotes : public RestoresLayoutSettings {};

TEST_P(SetupLayout, EveryTextFitsItsControlAndNoControlsOverlap) {
    const LayoutCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(applySettings(c));
    if (IsSkipped()) return;
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni(FiveNotesFile);
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openInLanguage(window, folder, c.language));
    EXPECT_EQ(linesOf(window.text(IDC_NOTES)).size(), 5u) << window.text(IDC_NOTES);
    EXPECT_EQ(window.text(IDC_MIRROR), "4294967291");

    DWORD exitCode = 99;
    const std::string problems = measuredProblems(window.dialog, c.tahomaInstalled && lstrcmpW(c.face, L"Tahoma") == 0,
                                                  &exitCode);
    EXPECT_EQ(exitCode, 0u) << problems;
    EXPECT_EQ(problems, "") << "at " << c.dpi << " DPI with " << utf8(c.face) << " in "
                            << (c.language ? c.language : "English");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SetupLayout,
    testing::Values(LayoutCase{"NoFontsAdded96Dpi", 96, L"Tahoma", false},
                    LayoutCase{"NoFontsAdded120Dpi", 120, L"Tahoma", false},
                    LayoutCase{"NoFontsAdded144Dpi", 144, L"Tahoma", false},
                    LayoutCase{"NoFontsAdded192Dpi", 192, L"Tahoma", false},
                    LayoutCase{"Tahoma96Dpi", 96, L"Tahoma", true}, LayoutCase{"Tahoma120Dpi", 120, L"Tahoma", true},
                    LayoutCase{"Tahoma144Dpi", 144, L"Tahoma", true}, LayoutCase{"Tahoma192Dpi", 192, L"Tahoma", true},
                    LayoutCase{"Serif96Dpi", 96, L"DejaVu Serif", false},
                    LayoutCase{"Serif144Dpi", 144, L"DejaVu Serif", false},
                    LayoutCase{"WideMonospace96Dpi", 96, L"DejaVu Sans Mono", false},
                    LayoutCase{"WideMonospace192Dpi", 192, L"DejaVu Sans Mono", false},
                    // The pseudo-language and the longest languages, German and
                    // Italian, at each DPI with the fonts of a fresh prefix and Tahoma.
                    LayoutCase{"PseudoNoFontsAdded96Dpi", 96, L"Tahoma", false, "qps-ploc"},
                    LayoutCase{"PseudoNoFontsAdded120Dpi", 120, L"Tahoma", false, "qps-ploc"},
                    LayoutCase{"PseudoNoFontsAdded144Dpi", 144, L"Tahoma", false, "qps-ploc"},
                    LayoutCase{"PseudoTahoma96Dpi", 96, L"Tahoma", true, "qps-ploc"},
                    LayoutCase{"PseudoTahoma120Dpi", 120, L"Tahoma", true, "qps-ploc"},
                    LayoutCase{"PseudoTahoma144Dpi", 144, L"Tahoma", true, "qps-ploc"},
                    LayoutCase{"GermanNoFontsAdded96Dpi", 96, L"Tahoma", false, "de"},
                    LayoutCase{"GermanNoFontsAdded120Dpi", 120, L"Tahoma", false, "de"},
                    LayoutCase{"GermanNoFontsAdded144Dpi", 144, L"Tahoma", false, "de"},
                    LayoutCase{"GermanTahoma96Dpi", 96, L"Tahoma", true, "de"},
                    LayoutCase{"GermanTahoma120Dpi", 120, L"Tahoma", true, "de"},
                    LayoutCase{"GermanTahoma144Dpi", 144, L"Tahoma", true, "de"},
                    LayoutCase{"ItalianNoFontsAdded96Dpi", 96, L"Tahoma", false, "it"},
                    LayoutCase{"ItalianNoFontsAdded120Dpi", 120, L"Tahoma", false, "it"},
                    LayoutCase{"ItalianNoFontsAdded144Dpi", 144, L"Tahoma", false, "it"},
                    LayoutCase{"ItalianTahoma96Dpi", 96, L"Tahoma", true, "it"},
                    LayoutCase{"ItalianTahoma120Dpi", 120, L"Tahoma", true, "it"},
                    LayoutCase{"ItalianTahoma144Dpi", 144, L"Tahoma", true, "it"},
                    // Every other language once.
                    LayoutCase{"FrenchNoFontsAdded96Dpi", 96, L"Tahoma", false, "fr"},
                    LayoutCase{"SpanishNoFontsAdded96Dpi", 96, L"Tahoma", false, "es"},
                    LayoutCase{"PolishNoFontsAdded96Dpi", 96, L"Tahoma", false, "pl"},
                    LayoutCase{"RussianNoFontsAdded96Dpi", 96, L"Tahoma", false, "ru"},
                    LayoutCase{"HungarianNoFontsAdded96Dpi", 96, L"Tahoma", false, "hu"},
                    LayoutCase{"BrazilianPortugueseNoFontsAdded96Dpi", 96, L"Tahoma", false, "pt-BR"}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The question about a Glide.ini another program changed, in the dialog of
// the program's own that Windows XP gets, in the pseudo-language: its text
// and buttons fit and keep apart as the window's do.
class SetupLayoutQuestion : public RestoresLayoutSettings, public testing::WithParamInterface<LayoutCase> {};

TEST_P(SetupLayoutQuestion, OnWindowsXpEveryTextFitsAndNoControlsOverlap) {
    const LayoutCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(applySettings(c));
    if (IsSkipped()) return;
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni("[Glide]\r\nMirror Frequency=2\r\n");
    SetEnvironmentVariableA("GLIDE2X_ASSUME_WINDOWS_XP", "1");
    SetupWindow window;
    openInLanguage(window, folder, c.language);
    SetEnvironmentVariableA("GLIDE2X_ASSUME_WINDOWS_XP", nullptr);
    ASSERT_NE(window.dialog, nullptr);
    writeGlideIni("[Glide]\r\nMirror Frequency=9\r\n");
    typeInto(window.control(IDC_MIRROR), "4");
    clickButtonLater(window.control(IDOK));
    const ShownBox box = waitForMessageBox(window.program.processId, window.dialog, WindowBound);
    ASSERT_NE(box.window, nullptr) << "no question";
    ASSERT_NE(GetDlgItem(box.window, IDC_QUESTION_TEXT), nullptr) << "the question came in a task dialog";

    DWORD exitCode = 99;
    const std::string problems = measuredProblems(box.window, c.tahomaInstalled && lstrcmpW(c.face, L"Tahoma") == 0,
                                                  &exitCode, true);
    EXPECT_EQ(exitCode, 0u) << problems;
    EXPECT_EQ(problems, "") << "at " << c.dpi << " DPI with " << utf8(c.face) << " in " << c.language;
    answerMessageBox(box, IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(Settings, SetupLayoutQuestion,
                         testing::Values(LayoutCase{"PseudoNoFontsAdded96Dpi", 96, L"Tahoma", false, "qps-ploc"},
                                         LayoutCase{"PseudoNoFontsAdded144Dpi", 144, L"Tahoma", false, "qps-ploc"},
                                         LayoutCase{"PseudoTahoma120Dpi", 120, L"Tahoma", true, "qps-ploc"}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// More notes than the screen has room for: they scroll, and the window
// still fits the work area.
TEST_F(SetupLayoutNotes, ManyNotesScrollAndTheWindowStillFits) {
    const LayoutCase c = {"ManyNotes", 192, L"Tahoma", false};
    ASSERT_NO_FATAL_FAILURE(applySettings(c));
    const std::string folder = enterFreshCurrentDirectory();
    std::string file = "[Glide]\r\n";
    for (int key = 0; key < 40; ++key) file += "Misspelt Key " + std::to_string(key) + "=1\r\n";
    writeGlideIni(file);
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    EXPECT_EQ(linesOf(window.text(IDC_NOTES)).size(), 40u);
    EXPECT_NE(GetWindowLongW(window.control(IDC_NOTES), GWL_STYLE) & WS_VSCROLL, 0) << "the notes do not scroll";

    DWORD exitCode = 99;
    const std::string problems = measuredProblems(window.dialog, false, &exitCode);
    EXPECT_EQ(exitCode, 0u) << problems;
    EXPECT_EQ(problems, "");
}

}  // namespace

// The measuring process is this program started with the window's handle;
// otherwise the tests run.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.compare(0, sizeof MeasureArgument - 1, MeasureArgument) != 0) continue;
        SetProcessDPIAware();  // window positions as they are, not scaled to 96 DPI
        HWND dialog =
            reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(argument.substr(sizeof MeasureArgument - 1))));
        bool tahomaExpected = false, question = false;
        for (int j = 1; j < argc; ++j) {
            tahomaExpected = tahomaExpected || std::string(argv[j]) == TahomaArgument;
            question = question || std::string(argv[j]) == QuestionArgument;
        }
        const std::vector<std::string> problems = layoutProblems(dialog, tahomaExpected, question ? 5 : 18);
        for (const std::string& problem : problems) printf("%s\n", problem.c_str());
        fflush(stdout);
        return problems.empty() ? 0 : 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
