#pragma once
// The players' programs' texts in the chosen language (texts/language.h):
// the messages of texts/*.rc, by their numbers in texts/text_ids.h, with
// their inserts %1, %2 ... filled in as FormatMessage does, so that each
// language puts them where its sentence needs them. A language that lacks a
// message (which the build does not let happen) gets the English one.
//
//   say(translated(IDS_CHECK_FOLDER, {found.folder}));
//   translatedCount(IDS_SOME_FILES, count, {std::to_string(count)});
#include <windows.h>

#include <initializer_list>
#include <string>

#include "texts/language.h"
#include "texts/text_ids.h"

// UTF-8, for the findings and the checker.
std::string translated(UINT message, std::initializer_list<std::string> inserts = {});
// A message with forms for a count ("%1 file|%1 files"): `count` chooses the
// form by the language's plural rule; the inserts are as for any message (the
// count is usually one of them).
std::string translatedCount(UINT message, unsigned long count, std::initializer_list<std::string> inserts = {});

// UTF-16, for the window.
std::wstring wideTranslated(UINT message, std::initializer_list<std::wstring> inserts = {});
std::wstring wideTranslatedCount(UINT message, unsigned long count, std::initializer_list<std::wstring> inserts = {});

// What `make` says in English, whatever the chosen language: for the
// checker's last line, which players quote and scripts read as it is.
template <class Make>
std::string inEnglish(Make make) {
    const Language& chosen = currentLanguage();
    useLanguage(englishLanguage());
    std::string text = make();
    useLanguage(chosen);
    return text;
}
