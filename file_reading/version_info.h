#pragma once
// A DLL's version information (its VERSIONINFO resource), read straight from
// the file's bytes: who made it, what it is and which version. Windows' own
// reader maps the file first; this one reads only the bytes it is given, and
// a damaged resource reads as none.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

struct VersionInfo {
    bool found;               // false: no version information, or a damaged one
    bool hasFixedInfo;        // the numbers below were there
    uint16_t fileVersion[4];  // VS_FIXEDFILEINFO, most significant first
    uint16_t productVersion[4];
    // From the string table, UTF-8; empty when missing.
    std::string companyName;
    std::string productName;
    std::string fileDescription;
    std::string fileVersionText;
    std::string productVersionText;
    std::string originalFilename;
};

// The version information of a Windows program file's bytes.
VersionInfo readVersionInfo(const uint8_t* bytes, size_t size);
inline VersionInfo readVersionInfo(const std::vector<uint8_t>& bytes) {
    return readVersionInfo(bytes.data(), bytes.size());
}
