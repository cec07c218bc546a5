/*
 * Copies the sample settings out of the running program's raw resource, or gives an empty string
 * when the resource cannot be found or loaded.
 */
#include "setup/sample_settings.h"

#include <windows.h>

#include "setup/resource.h"

std::string sampleSettingsText() {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(IDR_SAMPLE_SETTINGS), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (found == nullptr) return std::string();
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return std::string();
    // The length comes from the resource, whose bytes need not end in a zero.
    return std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, found));
}
