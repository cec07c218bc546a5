#pragma once
// The current directory, where the game runs and the library looks for its
// files, and a file's full path in a folder; wide, so that a folder name the
// ANSI code page cannot spell is still the folder it names.
#include <string>

// The current directory as Windows reports it, however long; empty when it
// cannot be had.
std::wstring currentDirectory();

// `name` in `folder`, with one backslash between them (a drive's root ends
// in its own).
std::wstring fileInFolder(const std::wstring& folder, const std::wstring& name);
