#include "platform/paths.h"

#include <windows.h>

#define GLIDE2X_BESIDE_RUNTIME_FOLDER "Glide2x-runtime"
const wchar_t BesideRuntimeFolderW[] = L"" GLIDE2X_BESIDE_RUNTIME_FOLDER;
const char BesideRuntimePath[] = GLIDE2X_BESIDE_RUNTIME_FOLDER "\\Glide2x.dll";
const wchar_t BesideRuntimePathW[] = L"" GLIDE2X_BESIDE_RUNTIME_FOLDER "\\Glide2x.dll";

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

// The directory queries answer 0 on failure, and the size they would need,
// with nothing written, when the buffer is too small; GetModuleFileName
// answers the buffer's own size when it cut the name short.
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

// In a double-byte code page the second byte of a character may be the
// backslash's; a scan from the start steps over such pairs.
static DWORD characterBytes(const char* at) { return IsDBCSLeadByte(static_cast<BYTE>(*at)) && at[1] != 0 ? 2 : 1; }
static DWORD characterBytes(const wchar_t*) { return 1; }

template <typename Char>
static bool replaceFileName(Char* path, DWORD length, const Char* fileName) {
    if (!fitsBuffer(length)) return false;
    DWORD separator = 0;  // just past the last backslash
    for (DWORD at = 0; at < length; at += characterBytes(path + at)) {
        if (path[at] == '\\') separator = at + 1;
    }
    if (separator < 2) return false;  // no folder to put fileName in
    path[separator - 1] = 0;
    return appendFileNameToDirectory(path, fileName);
}

bool moduleFolderFilePath(HMODULE module, wchar_t* path, const wchar_t* fileName) {
    return replaceFileName(path, GetModuleFileNameW(module, path, PathBufferLength), fileName);
}

bool moduleFolderFilePath(HMODULE module, char* path, const char* fileName) {
    return replaceFileName(path, GetModuleFileNameA(module, path, PathBufferLength), fileName);
}
