#include "texts/translated_text.h"

#include <vector>

#include "strings/utf.h"
#include "texts/language.h"

namespace {

// A string of the program's own string tables in exactly this language;
// empty where it has none (no message is empty).
std::wstring storedText(UINT message, LANGID language) {
    HMODULE program = GetModuleHandleW(nullptr);
    // Strings are stored sixteen to a resource, each counted, not ended.
    HRSRC block = FindResourceExW(program, MAKEINTRESOURCEW(6) /* RT_STRING */, MAKEINTRESOURCEW(message / 16 + 1),
                                  language);
    HGLOBAL loaded = block != nullptr ? LoadResource(program, block) : nullptr;
    const WCHAR* at = loaded != nullptr ? static_cast<const WCHAR*>(LockResource(loaded)) : nullptr;
    if (at == nullptr) return std::wstring();
    for (UINT skipped = 0; skipped < message % 16; ++skipped) at += 1 + *at;
    return std::wstring(at + 1, *at);
}

// The message's text in the chosen language, the form for `count` of a
// message with forms.
std::wstring messageText(UINT message, const unsigned long* count) {
    const Language* language = &currentLanguage();
    std::wstring text = storedText(message, language->id);
    if (text.empty()) {
        language = &englishLanguage();
        text = storedText(message, language->id);
    }
    if (count == nullptr) return text;
    size_t form = pluralFormOf(language->plurals, *count);
    size_t start = 0;
    for (; form > 0; --form) {
        const size_t bar = text.find(L'|', start);
        if (bar == std::wstring::npos) break;  // fewer forms: the last one
        start = bar + 1;
    }
    const size_t end = text.find(L'|', start);
    return text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

// FormatMessage's inserts, from an array: a message names at most %99, and
// every one it names that the caller did not give is empty, never memory
// beyond the array.
std::wstring filledIn(const std::wstring& text, const std::vector<std::wstring>& inserts) {
    std::vector<DWORD_PTR> arguments(99, reinterpret_cast<DWORD_PTR>(L""));
    for (size_t index = 0; index < inserts.size() && index < arguments.size(); ++index) {
        arguments[index] = reinterpret_cast<DWORD_PTR>(inserts[index].c_str());
    }
    LPWSTR formatted = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                       text.c_str(), 0, 0, reinterpret_cast<LPWSTR>(&formatted), 0,
                       reinterpret_cast<va_list*>(arguments.data()));
    std::wstring result = length > 0 && formatted != nullptr ? std::wstring(formatted, length) : text;
    if (formatted != nullptr) LocalFree(formatted);
    return result;
}

std::vector<std::wstring> wideInserts(std::initializer_list<std::string> inserts) {
    std::vector<std::wstring> wide;
    for (const std::string& insert : inserts) wide.push_back(utf16(insert));
    return wide;
}

}  // namespace

std::string translated(UINT message, std::initializer_list<std::string> inserts) {
    return utf8(filledIn(messageText(message, nullptr), wideInserts(inserts)));
}

std::string translatedCount(UINT message, unsigned long count, std::initializer_list<std::string> inserts) {
    return utf8(filledIn(messageText(message, &count), wideInserts(inserts)));
}

std::wstring wideTranslated(UINT message, std::initializer_list<std::wstring> inserts) {
    return filledIn(messageText(message, nullptr), std::vector<std::wstring>(inserts));
}

std::wstring wideTranslatedCount(UINT message, unsigned long count, std::initializer_list<std::wstring> inserts) {
    return filledIn(messageText(message, &count), std::vector<std::wstring>(inserts));
}
