#pragma once
// A DLL as it lies on disk, read without loading it: what kind of file it is,
// the names it exports and imports, and its version information. None of its
// code runs.
#include <stdint.h>

#include <string>
#include <vector>

#include "file_reading/version_info.h"

enum class DllFileKind {
    Unreadable,    // could not be opened or read (readError says why)
    NotPeFile,     // not a Windows program file at all
    OtherMachine,  // a program file for another processor (machine)
    NotDll,        // a 32-bit program file, but not a DLL
    Dll32,         // a 32-bit DLL for i386: what LoadLibraryA can load here
};

// One entry point the file imports, by name or by ordinal.
struct DllImport {
    std::string dll;   // the DLL's name as the import table has it
    std::string name;  // empty for an import by ordinal
    uint16_t ordinal;  // for an import by ordinal
};

struct DllFile {
    DllFileKind kind;
    unsigned long readError;               // GetLastError of a failed open or read
    uint16_t machine;                      // IMAGE_FILE_HEADER.Machine, once known
    std::vector<std::string> exportNames;  // for Dll32 only
    VersionInfo version;                   // for Dll32 and NotDll
    // For Dll32 only: what the loader would bind. importsRead is false when
    // the import table is damaged or names none of its entries (a bound
    // table without its name list).
    std::vector<DllImport> imports;
    bool importsRead;
};

DllFile readDllFile(const std::wstring& path);

// "a 64-bit file", "a file for ARM processors": a file of another machine
// than i386, in the player's words.
std::string machineDescription(uint16_t machine);

// The whole file; false (with GetLastError kept) when it cannot be read.
bool readFileBytes(const std::wstring& path, std::vector<uint8_t>& bytes);
