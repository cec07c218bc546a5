#pragma once
// The findings speak UTF-8; the window speaks UTF-16.
#include <string>
#include <vector>

std::wstring wideFromUtf8(const std::string& text);

// Lines joined for a multi-line control, each ended by "\r\n" but the last.
std::wstring joinedLines(const std::vector<std::string>& lines);
