#pragma once
// The full paths the library opens, built in fixed buffers and never past
// their end.
#include <stddef.h>
#include <wchar.h>
#include <windows.h>

// Every path buffer: MAX_PATH plus one characters.
enum : size_t { PathBufferLength = 261 };

// The runtime's folder of its own beside the library, looked in before the
// system directory, and the runtime's path from the library's folder.
extern const wchar_t BesideRuntimeFolderW[];  // "Glide2x-runtime"
extern const char BesideRuntimePath[];        // "Glide2x-runtime\Glide2x.dll"
extern const wchar_t BesideRuntimePathW[];

// Appends "\" and fileName to the directory already in path (a buffer of
// PathBufferLength characters), whatever the directory ends with. False when
// the directory is empty or the whole path and its NUL would not fit.
bool appendFileNameToDirectory(char* path, const char* fileName);
bool appendFileNameToDirectory(wchar_t* path, const wchar_t* fileName);

// The current directory followed by "\" and fileName; false when the
// directory cannot be had or the path would not fit. Wide, so that a folder
// name the ANSI code page cannot spell is still the folder it names; the
// ANSI form is for Windows 98 and ME, whose wide call is only a stub.
bool currentDirectoryFilePath(wchar_t* path, const wchar_t* fileName);
bool currentDirectoryFilePath(char* path, const char* fileName);

// The Windows system directory followed by "\" and fileName; likewise.
bool systemDirectoryFilePath(char* path, const char* fileName);

// The folder that holds module's own file followed by "\" and fileName (which
// may start with a subfolder); likewise, in both forms for the same reason.
bool moduleFolderFilePath(HMODULE module, wchar_t* path, const wchar_t* fileName);
bool moduleFolderFilePath(HMODULE module, char* path, const char* fileName);
