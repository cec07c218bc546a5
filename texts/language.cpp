/*
 * Picks one entry of a fixed language table and tells which plural form a count takes. A display
 * language or a tag is matched exactly first, then by primary language, and otherwise gets the
 * table's first entry. The choice is one shared pointer, which chooseLanguage and useLanguage
 * overwrite and currentLanguage fills from the display language while it is still null.
 */
#include "texts/language.h"

#include <shellapi.h>

const wchar_t PseudoLanguageTag[] = L"qps-ploc";

namespace {

// Every language with texts; English first, the fallback.
const Language Languages[] = {
    {L"en", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), PluralRule::OneOther},
    {L"de", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), PluralRule::OneOther},
    {L"fr", MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), PluralRule::ZeroOneOther},
    {L"es", MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN), PluralRule::OneOther},
    {L"it", MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN), PluralRule::OneOther},
    {L"pl", MAKELANGID(LANG_POLISH, SUBLANG_DEFAULT), PluralRule::Polish},
    {L"ru", MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), PluralRule::Russian},
    {L"hu", MAKELANGID(LANG_HUNGARIAN, SUBLANG_DEFAULT), PluralRule::OneOther},
    {L"pt-BR", MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN), PluralRule::ZeroOneOther},
    // Windows' own pseudo-locale, qps-ploc.
    {PseudoLanguageTag, 0x0501, PluralRule::OneOther},
};

const Language* chosen = nullptr;

wchar_t lowered(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool sameIgnoringCase(const wchar_t* a, const wchar_t* b, size_t length) {
    for (size_t at = 0; at < length; ++at) {
        if (lowered(a[at]) != lowered(b[at])) return false;
        // Both characters are equal here, so both strings end together; stopping keeps a length
        // greater than the text from reading past its end.
        if (a[at] == L'\0') return true;
    }
    return true;
}

size_t lengthOf(const wchar_t* text) {
    size_t length = 0;
    while (text[length] != L'\0') ++length;
    return length;
}

// "pt-BR" -> 2: the primary subtag.
size_t primaryLength(const wchar_t* tag) {
    size_t length = 0;
    while (tag[length] != L'\0' && tag[length] != L'-' && tag[length] != L'_') ++length;
    return length;
}

const wchar_t LanguageSwitch[] = L"/lang:";

}  // namespace

const Language& englishLanguage() { return Languages[0]; }

const Language& languageForDisplayLanguage(LANGID displayLanguage) {
    for (const Language& language : Languages) {
        if (language.id == displayLanguage) return language;
    }
    // Portuguese of Portugal, 0x0816, has no entry of its own; its primary language, 0x16, leads
    // to pt-BR.
    for (const Language& language : Languages) {
        if (PRIMARYLANGID(language.id) == PRIMARYLANGID(displayLanguage)) return language;
    }
    return englishLanguage();
}

const Language& languageOfTag(const wchar_t* tag) {
    const size_t length = lengthOf(tag);
    for (const Language& language : Languages) {
        if (lengthOf(language.tag) == length && sameIgnoringCase(language.tag, tag, length)) return language;
    }
    // No entry equals "de-AT", so its first two characters are compared with entries whose primary
    // subtag is also two long, and "de" matches.
    const size_t primary = primaryLength(tag);
    for (const Language& language : Languages) {
        if (primary > 0 && primaryLength(language.tag) == primary && sameIgnoringCase(language.tag, tag, primary)) {
            return language;
        }
    }
    return englishLanguage();
}

bool isLanguageArgument(const wchar_t* argument) {
    // sizeof counts the terminator too, so one is taken off, which leaves 6.
    const size_t length = sizeof LanguageSwitch / sizeof LanguageSwitch[0] - 1;
    return lengthOf(argument) >= length && sameIgnoringCase(argument, LanguageSwitch, length);
}

void chooseLanguage() {
    const Language* language = &languageForDisplayLanguage(GetUserDefaultUILanguage());
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int index = 1; arguments != nullptr && index < count; ++index) {
        if (isLanguageArgument(arguments[index])) {
            // A later switch replaces an earlier one. An unknown or empty tag gives English, even
            // where the display language has an entry.
            language = &languageOfTag(arguments[index] + sizeof LanguageSwitch / sizeof LanguageSwitch[0] - 1);
        }
    }
    // The choice points into the table, not into the arguments, so it stays valid after this.
    if (arguments != nullptr) LocalFree(arguments);
    chosen = language;
}

const Language& currentLanguage() {
    if (chosen == nullptr) chosen = &languageForDisplayLanguage(GetUserDefaultUILanguage());
    return *chosen;
}

// Keeps the address, not a copy: the argument must outlive its time as the choice.
void useLanguage(const Language& language) { chosen = &language; }

size_t pluralFormOf(PluralRule rule, unsigned long count) {
    switch (rule) {
        case PluralRule::OneOther:
            return count == 1 ? 0 : 1;
        case PluralRule::ZeroOneOther:
            return count <= 1 ? 0 : 1;
        case PluralRule::Polish:
        case PluralRule::Russian: {
            // Russian 21 has ones 1 and lastTwo 21, so form 0; 11 fails both tests and gets 2.
            // Polish 21 gets 2, since only 1 itself is singular. In both, 22 gives 1 and 12 gives
            // 2.
            const unsigned long ones = count % 10, lastTwo = count % 100;
            const bool one = rule == PluralRule::Polish ? count == 1 : ones == 1 && lastTwo != 11;
            if (one) return 0;
            if (ones >= 2 && ones <= 4 && (lastTwo < 12 || lastTwo > 14)) return 1;
            return 2;
        }
    }
    return 0;
}
