#pragma once
// Watches the real user32 MessageBoxA of this process: after watching starts,
// every call of it, from any module, is recorded here and answered IDOK at
// once instead of showing a box.
#include <windows.h>

#include <string>
#include <vector>

struct ShownMessageBox {
    HWND owner;
    std::string text;
    bool captionIsNull;
    std::string caption;
    UINT type;
};

void watchMessageBoxes();
const std::vector<ShownMessageBox>& shownMessageBoxes();
