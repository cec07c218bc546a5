#pragma once
// Reads a built PE file from disk, as the loader would find it: its section
// headers, exports, imports and the Windows version it asks for.
#include <stdint.h>

#include <string>
#include <vector>

struct PeSection {
    std::string name;
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t characteristics;
};

struct PeExport {
    std::string name;
    uint32_t ordinal;
    uint32_t rva;
};

struct PeImport {
    std::string dll;
    std::string name;  // empty for an import by ordinal
    uint32_t ordinal;  // for an import by ordinal
};

struct PeFile {
    bool valid;
    std::string exportTableName;
    uint32_t ordinalBase;
    uint32_t addressCount;          // entries of the export address table
    std::vector<PeExport> exports;  // in name-pointer order
    std::vector<std::string> importedDlls;
    std::vector<PeImport> imports;
    std::vector<PeSection> sections;
    uint16_t dllCharacteristics;
    uint16_t subsystemVersion[2];  // major, minor: the oldest Windows the loader may start it on
    uint16_t operatingSystemVersion[2];
};

PeFile readPeFile(const std::string& path);
