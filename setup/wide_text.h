#pragma once
// The findings speak UTF-8; the window speaks UTF-16 (strings/utf.h
// converts one text).
#include <string>
#include <vector>

// Lines joined for a multi-line control, each ended by "\r\n" but the last.
std::wstring joinedLines(const std::vector<std::string>& lines);
