/*
 * Joins a directory and a file name inside one caller-owned buffer of PathBufferLength characters.
 * The directory queries write the folder straight into that buffer, a length check turns away
 * failed or too long results, and one shared template then appends the name, so char and wchar_t
 * paths keep the same limits.
 */
#include "platform/paths.h"

#include <windows.h>

template <typename Char>
static bool appendName(Char* path, const Char* fileName) {
    size_t length = 0;
    while (length < PathBufferLength && path[length] != 0) ++length;
    if (length == 0 || length == PathBufferLength) return false;

    size_t nameLength = 0;
    while (fileName[nameLength] != 0) ++nameLength;
    // Counts the separator and the NUL as well: after a directory of 250 characters a name of 9
    // gives 250 + 1 + 9 + 1 = 261 and fits, while one of 10 is refused before anything is written.
    if (length + 1 + nameLength + 1 > PathBufferLength) return false;

    path[length] = '\\';
    // The bound is inclusive so that the name's NUL is copied too; the directory's own NUL has
    // just become the separator.
    for (size_t i = 0; i <= nameLength; ++i) path[length + 1 + i] = fileName[i];
    return true;
}

bool appendFileNameToDirectory(char* path, const char* fileName) { return appendName(path, fileName); }
bool appendFileNameToDirectory(wchar_t* path, const wchar_t* fileName) { return appendName(path, fileName); }

// Both directory queries answer 0 on failure, and the size they would need,
// with nothing written, when the buffer is too small.
static bool fitsBuffer(DWORD length) { return length != 0 && length < PathBufferLength; }

bool currentDirectoryFilePath(wchar_t* path, const wchar_t* fileName) {
    if (!fitsBuffer(GetCurrentDirectoryW(PathBufferLength, path))) return false;
    return appendFileNameToDirectory(path, fileName);
}

bool currentDirectoryFilePath(char* path, const char* fileName) {
    if (!fitsBuffer(GetCurrentDirectoryA(PathBufferLength, path))) return false;
    return appendFileNameToDirectory(path, fileName);
}

bool systemDirectoryFilePath(char* path, const char* fileName) {
    if (!fitsBuffer(GetSystemDirectoryA(path, PathBufferLength))) return false;
    return appendFileNameToDirectory(path, fileName);
}
