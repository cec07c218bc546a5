#pragma once
// Adding the findings' lines, and lists of names within them.
#include <string>
#include <vector>

// One rule for full stops in every line of the findings: a line that names
// something and then says what it is ("Glide2x.dll: not there",
// "Resolution = 8: 800 x 600") has none, and neither has a line in
// parentheses that explains the line above it; a line that is a sentence of
// its own (notes, advice, the verdict's reasons) ends with one, or with a
// colon when a list or a path follows.

// Formats printf style and appends the result to `lines`, one entry for each
// line of it (a "\n" inside starts a new entry).
void addLine(std::vector<std::string>& lines, const char* format, ...) __attribute__((format(printf, 2, 3)));

// "a", "a and b", "a, b and c", in the chosen language.
std::string listedNames(const std::vector<std::string>& names);
std::string listedNames(const std::vector<const char*>& names);
