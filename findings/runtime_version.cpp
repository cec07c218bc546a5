/*
 * Turns a DLL's version information into the lines a player reads about a Glide runtime.
 * runtimeVersionLines starts with the text from runtimeLine and adds advice when
 * isOriginalVoodooRuntime recognises the maker. Everything is computed from the VersionInfo passed
 * in, and no state is kept between calls.
 */
#include "findings/runtime_version.h"

#include <stdio.h>

namespace {

std::string fixedVersionText(const uint16_t (&numbers)[4]) {
    // The longest text, 65535.65535.65535.65535, takes 23 characters and the terminator, so it
    // fits.
    char text[32];
    snprintf(text, sizeof text, "%u.%u.%u.%u", numbers[0], numbers[1], numbers[2], numbers[3]);
    return text;
}

bool endsWith(const std::string& text, const std::string& end) {
    // The sizes are compared first because the unsigned subtraction would wrap for an end longer
    // than the text.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Letters and digits only, lower case: "3Dfx Interactive, Inc." and
// "3DFX INTERACTIVE INC" read alike.
std::string folded(const std::string& text) {
    std::string letters;
    for (char c : text) {
        // c itself stays upper case, so the next test does not add the letter twice.
        if (c >= 'A' && c <= 'Z') letters += static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) letters += c;
    }
    return letters;
}

}  // namespace

std::string runtimeLine(const VersionInfo& version) {
    if (!version.found) return "Runtime: no version information";
    const std::string product = !version.productName.empty()       ? version.productName
                                : !version.fileDescription.empty() ? version.fileDescription
                                                                   : "unnamed";
    // The fixed numbers come last, used only when neither version text is there.
    const std::string number = !version.productVersionText.empty() ? version.productVersionText
                               : !version.fileVersionText.empty()  ? version.fileVersionText
                               : version.hasFixedInfo              ? fixedVersionText(version.fileVersion)
                                                                   : "";
    std::string line = "Runtime: " + product;
    // "Glide 2.60" with version "2.60" says it once.
    if (!number.empty() && !endsWith(product, " " + number)) line += " " + number;
    if (!version.companyName.empty()) line += " (" + version.companyName + ")";
    return line;
}

bool isOriginalVoodooRuntime(const VersionInfo& version) {
    // The 15 characters compared are a prefix, so "3dfx Interactive, Inc.", folded to
    // "3dfxinteractiveinc", matches; an empty company name does not.
    return version.found && folded(version.companyName).compare(0, 15, "3dfxinteractive") == 0;
}

std::vector<std::string> runtimeVersionLines(const VersionInfo& version) {
    std::vector<std::string> lines = {"  " + runtimeLine(version)};
    if (isOriginalVoodooRuntime(version)) {
        lines.push_back("  This is the original 3dfx runtime: it needs a 3dfx Voodoo card.");
        lines.push_back("  On a PC without one, replace it with a Glide runtime made for modern graphics cards.");
    }
    return lines;
}
