// glide2x-setup.exe's keyboard use: every control reached with Tab, the
// access keys, Enter to save and Esc to close. The keyboard goes to the
// active window only, so these tests run one at a time on a display of their
// own, where the window under test is the only one.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "setup/resource.h"
#include "tests/support/setup_window.h"
#include "tests/support/test_environment.h"
#include "tests/support/window_driver.h"

namespace {

const DWORD Bound = WindowBound;

// The control's number; for the text field inside an editable drop-down
// (Frame Rate Limit, Brightness), the drop-down's.
int controlId(HWND control) {
    if (control == nullptr) return 0;
    HWND parent = GetParent(control);
    wchar_t parentClass[32] = L"";
    if (parent != nullptr) GetClassNameW(parent, parentClass, 32);
    return lstrcmpiW(parentClass, L"ComboBox") == 0 ? GetDlgCtrlID(parent) : GetDlgCtrlID(control);
}

// Presses Tab where the focus is and answers where it went.
int tabFrom(const SetupWindow& window) {
    HWND before = focusedControl(window.program.threadId);
    pressKeyLater(before, VK_TAB);
    const DWORD start = GetTickCount();
    HWND now = before;
    while (now == before && GetTickCount() - start < Bound) {
        Sleep(20);
        now = focusedControl(window.program.threadId);
    }
    return controlId(now);
}

TEST(SetupKeyboard, TheTabKeyReachesEveryControl) {
    const std::string folder = enterFreshCurrentDirectory();
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    const DWORD start = GetTickCount();
    while (focusedControl(window.program.threadId) == nullptr && GetTickCount() - start < Bound) Sleep(20);
    ASSERT_EQ(controlId(focusedControl(window.program.threadId)), IDC_OVERRIDE) << "the first control has the focus";

    std::vector<int> order = {IDC_OVERRIDE};
    for (int step = 0; step < 8; ++step) order.push_back(tabFrom(window));
    const std::vector<int> expected = {IDC_OVERRIDE, IDC_RESOLUTION, IDC_MIRROR, IDC_FRAME_RATE, IDC_BRIGHTNESS,
                                       IDC_FINDINGS, IDOK,           IDCANCEL,   IDC_OVERRIDE};
    EXPECT_EQ(order, expected);
}

struct AccessKeyCase {
    const char* name;
    char key;
    int focused;  // the control the key moves to
};

class SetupKeyboardAccessKey : public testing::TestWithParam<AccessKeyCase> {};

TEST_P(SetupKeyboardAccessKey, MovesToItsControl) {
    const AccessKeyCase& c = GetParam();
    const std::string folder = enterFreshCurrentDirectory();
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    HWND focus = nullptr;
    for (const DWORD start = GetTickCount(); focus == nullptr && GetTickCount() - start < Bound; Sleep(20)) {
        focus = focusedControl(window.program.threadId);
    }
    ASSERT_NE(focus, nullptr);

    // Alt and the letter: the dialog manager gets it as a system character.
    ASSERT_TRUE(PostMessageW(focus, WM_SYSCHAR, static_cast<WPARAM>(c.key), 1 | (1 << 29)));
    const DWORD start = GetTickCount();
    while (controlId(focusedControl(window.program.threadId)) != c.focused && GetTickCount() - start < Bound) Sleep(20);
    EXPECT_EQ(controlId(focusedControl(window.program.threadId)), c.focused);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SetupKeyboardAccessKey,
    testing::Values(AccessKeyCase{"Resolution", 'r', IDC_RESOLUTION}, AccessKeyCase{"MirrorFrequency", 'm', IDC_MIRROR},
                    AccessKeyCase{"FrameRateLimit", 'f', IDC_FRAME_RATE},
                    AccessKeyCase{"Brightness", 'h', IDC_BRIGHTNESS}, AccessKeyCase{"Details", 'd', IDC_FINDINGS}),
    [](const testing::TestParamInfo<AccessKeyCase>& info) { return std::string(info.param.name); });

TEST(SetupKeyboard, EnterSavesAndEscapeCloses) {
    const std::string folder = enterFreshCurrentDirectory();
    writeGlideIni(PlayersFile);
    SetupWindow window;
    ASSERT_NO_FATAL_FAILURE(openSetupWindow(window, folder));
    typeInto(window.control(IDC_MIRROR), "6");

    pressKeyLater(window.control(IDC_MIRROR), VK_RETURN);
    EXPECT_EQ(waitForStatus(window, SavedStatus), SavedStatus);
    EXPECT_TRUE(hasLine(readWholeFile(SettingsFile), "Mirror Frequency=6"));

    pressKeyLater(window.control(IDC_MIRROR), VK_ESCAPE);
    DWORD exitCode = 99;
    EXPECT_TRUE(waitForExit(window.program, Bound, &exitCode)) << "Esc did not close the window";
    EXPECT_EQ(exitCode, 0u);
}

}  // namespace
