#pragma once
// The language the players' programs speak: Windows' display language when
// it is one of theirs, else English, unless the command line says otherwise
// ("/lang:de"). Chosen once, when a program starts.
#include <windows.h>

#include <stddef.h>

// How a language's nouns agree with a count.
enum class PluralRule {
    OneOther,      // 1 | everything else (English, German, ...)
    ZeroOneOther,  // 0 and 1 | everything else (French, Brazilian Portuguese)
    Polish,        // 1 | 2-4, 22-24 ... but 12-14 | the rest (21 is "many")
    Russian,       // 1, 21, 31 ... but 11 | 2-4, 22-24 ... but 12-14 | the rest
};

struct Language {
    const wchar_t* tag;  // what "/lang:" takes: "en", "de", "pt-BR" ...
    LANGID id;           // the resource language of its texts
    PluralRule plurals;
};

// The pseudo-language's tag: only the tests' copies of the programs carry
// its texts, so to the shipped ones it is as unknown as any other.
extern const wchar_t PseudoLanguageTag[];

const Language& englishLanguage();

// The language for Windows' display language: the same primary language
// (any German is German, and any Portuguese Brazilian Portuguese), or else
// English.
const Language& languageForDisplayLanguage(LANGID displayLanguage);

// The language a "/lang:" tag names, by the same rule ("pt", "de-AT" and
// "PT-br" are understood); English for one it does not know.
const Language& languageOfTag(const wchar_t* tag);

// Whether a command-line argument chooses the language ("/lang:...", in any
// case): the programs' other arguments are the rest.
bool isLanguageArgument(const wchar_t* argument);

// Chooses from the command line (the last "/lang:" counts) and Windows'
// display language. The programs call it first thing.
void chooseLanguage();

// The chosen language (chosen on first use if nobody chose).
const Language& currentLanguage();
void useLanguage(const Language& language);

// Which of a count's forms, 0 first, a language's rule gives `count`.
size_t pluralFormOf(PluralRule rule, unsigned long count);
