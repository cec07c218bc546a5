#pragma once
// A DLL as it lies on disk, read without loading it: what kind of file it is,
// the names it exports and its version information. None of its code runs.
#include <stdint.h>

#include <string>
#include <vector>

#include "findings/version_info.h"

enum class DllFileKind {
    Unreadable,     // could not be opened or read (readError says why)
    NotPeFile,      // not a Windows program file at all
    OtherMachine,   // a program file for another processor (machine)
    NotDll,         // a 32-bit program file, but not a DLL
    Dll32,          // a 32-bit DLL for i386: what LoadLibraryA can load here
};

struct DllFile {
    DllFileKind kind;
    unsigned long readError;             // GetLastError of a failed open or read
    uint16_t machine;                    // IMAGE_FILE_HEADER.Machine, once known
    std::vector<std::string> exportNames;  // for Dll32 only
    VersionInfo version;                   // for Dll32 and NotDll
};

DllFile readDllFile(const std::wstring& path);

// The whole file; false (with GetLastError kept) when it cannot be read.
bool readFileBytes(const std::wstring& path, std::vector<uint8_t>& bytes);
