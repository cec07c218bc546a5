#pragma once
// The players' programs' text: UTF-8 inside, UTF-16 at the Windows calls.
#include <stddef.h>

#include <string>

std::string utf8(const wchar_t* text);
std::string utf8(const std::wstring& text);
std::wstring utf16(const std::string& text);

// The characters of UTF-8 text.
size_t columnsOf(const std::string& text);
