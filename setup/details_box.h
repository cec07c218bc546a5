#pragma once
// The findings' details box: the checker's lines, each wrapped to the box's
// width in its own font the way the checker wraps them to the console, so
// that a long line goes on indented deeper than its first, under its text,
// and a command or a path to type is never broken. The box itself breaks a
// line only where a word is wider than the whole box.
#include <windows.h>

#include <string>
#include <vector>

// Shows these lines in the box, wrapped to its present width.
void showDetails(HWND box, const std::vector<std::string>& lines);

// Wraps the lines shown again, after the box's width changed.
void wrapDetailsToWidth(HWND box);
