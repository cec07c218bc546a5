#include "setup/wide_text.h"

#include <windows.h>

std::wstring wideFromUtf8(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

std::wstring joinedLines(const std::vector<std::string>& lines) {
    std::wstring joined;
    for (size_t index = 0; index < lines.size(); ++index) {
        if (index > 0) joined += L"\r\n";
        joined += wideFromUtf8(lines[index]);
    }
    return joined;
}
