#pragma once
// Every language the player programs speak, by the name a test case takes
// and the tag "/lang:" takes, and the pseudo-language of the tests' copies.
#include "texts/language.h"

struct ProgramLanguage {
    const char* name;  // a test case's name: letters only
    const wchar_t* tag;
};

inline const ProgramLanguage EveryProgramLanguage[] = {
    {"English", L"en"},
    {"German", L"de"},
    {"French", L"fr"},
    {"Spanish", L"es"},
    {"Italian", L"it"},
    {"Polish", L"pl"},
    {"Russian", L"ru"},
    {"Hungarian", L"hu"},
    {"BrazilianPortuguese", L"pt-BR"},
    {"Pseudo", PseudoLanguageTag},
};
