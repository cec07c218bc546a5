#pragma once
// The full paths the library opens, built in fixed buffers and never past
// their end.
#include <stddef.h>

// Every path buffer: MAX_PATH plus one.
enum : size_t { PathBufferLength = 261 };

// Appends "\" and fileName to the directory already in path (a buffer of
// PathBufferLength characters), whatever the directory ends with. False when
// the directory is empty or the whole path and its NUL would not fit.
bool appendFileNameToDirectory(char* path, const char* fileName);

// The current directory followed by "\" and fileName; false when the
// directory cannot be had or the path would not fit.
bool currentDirectoryFilePath(char* path, const char* fileName);

// The Windows system directory followed by "\" and fileName; likewise.
bool systemDirectoryFilePath(char* path, const char* fileName);
