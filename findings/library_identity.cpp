#include "findings/library_identity.h"

#include <stdint.h>
#include <stdio.h>
#include <windows.h>

#include <vector>

#include "glide2x_version.h"

namespace {

// A string of the file's version information, in its first language.
std::string versionString(const std::vector<uint8_t>& info, const char* name) {
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                        &length) ||
        length < sizeof(Translation)) {
        return "";
    }
    char query[96];
    snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", translations[0].language,
             translations[0].codePage, name);
    char* value = nullptr;
    if (!VerQueryValueA(info.data(), query, reinterpret_cast<void**>(&value), &length) || length == 0) return "";
    return value;
}

// Every build of this library names itself in its version information, which
// no Glide runtime carries.
bool versionInformationSaysSo(const std::wstring& path, std::string& version) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return false;
    std::vector<uint8_t> info(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, info.data())) return false;
    if (versionString(info, "ProductName") != GLIDE2X_PRODUCT_NAME) return false;
    if (versionString(info, "OriginalFilename") != GLIDE2X_LIBRARY_FILE_NAME) return false;
    version = versionString(info, "FileVersion");
    return true;
}

}  // namespace

LibraryIdentity identifyLibrary(const std::wstring& path) {
    std::string version;
    if (versionInformationSaysSo(path, version)) {
        return {true, "its version information names it \"" GLIDE2X_PRODUCT_NAME "\", version " + version};
    }
    return {false, ""};
}
