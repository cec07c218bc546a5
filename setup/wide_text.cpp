/*
 * Joins UTF-8 lines into one UTF-16 text, converting each separately; no lines give an empty
 * string.
 */
#include "setup/wide_text.h"

#include "strings/utf.h"

std::wstring joinedLines(const std::vector<std::string>& lines) {
    std::wstring joined;
    for (size_t index = 0; index < lines.size(); ++index) {
        if (index > 0) joined += L"\r\n";
        joined += utf16(lines[index]);
    }
    return joined;
}
