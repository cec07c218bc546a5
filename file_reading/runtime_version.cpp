#include "file_reading/runtime_version.h"

#include <stdio.h>
#include "texts/translated_text.h"

namespace {

std::string fixedVersionText(const uint16_t (&numbers)[4]) {
    char text[32];
    snprintf(text, sizeof text, "%u.%u.%u.%u", numbers[0], numbers[1], numbers[2], numbers[3]);
    return text;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Letters and digits only, lower case: "3Dfx Interactive, Inc." and
// "3DFX INTERACTIVE INC" read alike.
std::string folded(const std::string& text) {
    std::string letters;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') letters += static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) letters += c;
    }
    return letters;
}

// The words 3dfx's own runtimes name themselves with ("Glide for Voodoo
// Graphics", "3Dfx Interactive Glide(tm) Library", "Glide 2.x for Voodoo2").
// A runtime that names anything else, such as one for modern cards that
// keeps 3dfx as its company for the games' sake, is not 3dfx's own.
const char* const VendorWords[] = {"3dfx",    "interactive", "inc",      "glide",   "glide2x", "glide2",  "tm",
                                   "r",       "for",         "voodoo",   "voodoo2", "voodoo3", "voodoo4", "voodoo5",
                                   "banshee", "rush",        "graphics", "runtime", "library", "driver",  "dll",
                                   "version", "x",           "2x",       "api",     "and",     "the",     "3d",
                                   "sst",     "sst1",        "sst96",    "cvg",     "h3",      "h5"};

bool isVendorWord(const std::string& word) {
    if (word.find_first_not_of("0123456789") == std::string::npos) return true;  // a number
    for (const char* known : VendorWords) {
        if (word == known) return true;
    }
    return false;
}

// Whether every word of `text` is one of 3dfx's own; `namesGlide` is set when
// one of them is "glide" or "voodoo".
bool onlyVendorWords(const std::string& text, bool& namesGlide) {
    std::string word;
    bool only = true;
    auto finish = [&]() {
        if (word.empty()) return;
        if (!isVendorWord(word)) only = false;
        if (word.compare(0, 5, "glide") == 0 || word.compare(0, 6, "voodoo") == 0) namesGlide = true;
        word.clear();
    };
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            word += c;
        } else {
            finish();
        }
    }
    finish();
    return only;
}

}  // namespace

std::string dllName(const VersionInfo& version) {
    if (!version.found) return translated(IDS_FIND_NO_VERSION_INFORMATION);
    const std::string product = !version.productName.empty()       ? version.productName
                                : !version.fileDescription.empty() ? version.fileDescription
                                                                   : translated(IDS_FIND_UNNAMED);
    const std::string number = !version.productVersionText.empty() ? version.productVersionText
                               : !version.fileVersionText.empty()  ? version.fileVersionText
                               : version.hasFixedInfo              ? fixedVersionText(version.fileVersion)
                                                                   : "";
    std::string line = product;
    // "Glide 2.60" with version "2.60" says it once.
    if (!number.empty() && !endsWith(product, " " + number)) line += " " + number;
    if (!version.companyName.empty()) line += " (" + version.companyName + ")";
    return line;
}

std::string runtimeLine(const VersionInfo& version) { return translated(IDS_FIND_RUNTIME_LINE, {dllName(version)}); }

bool isOriginalVoodooRuntime(const VersionInfo& version) {
    if (!version.found || folded(version.companyName).compare(0, 15, "3dfxinteractive") != 0) return false;
    // When in doubt, no: a runtime that names nothing is only named.
    if (version.productName.empty() && version.fileDescription.empty()) return false;
    bool namesGlide = false;
    return onlyVendorWords(version.productName, namesGlide) && onlyVendorWords(version.fileDescription, namesGlide) &&
           namesGlide;
}

std::vector<std::string> runtimeVersionLines(const VersionInfo& version) {
    std::vector<std::string> lines = {"  " + runtimeLine(version)};
    if (isOriginalVoodooRuntime(version)) {
        lines.push_back(translated(IDS_FIND_ORIGINAL_RUNTIME));
        lines.push_back(translated(IDS_FIND_REPLACE_ORIGINAL_RUNTIME));
    }
    return lines;
}
