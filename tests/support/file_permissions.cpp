/*
 * Puts one access list on a file or a whole folder tree, and opens such a tree again before
 * deleting it. Both walks share setOne and forEachEntry but run in opposite orders, because a
 * folder's own list decides whether its entries can still be reached. The narrow overloads convert
 * the path with utf16 and pass it on.
 */
#include "tests/support/file_permissions.h"

#include <windows.h>
#include <sddl.h>

#include "strings/utf.h"
#include "tests/support/test_environment.h"

// The P keeps the parent folder's entries from being inherited, so only the listed ones count;
// OICI hands an entry on to files and subfolders made later.
const wchar_t UsersReadAndExecute[] = L"D:P(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)";
const wchar_t UsersFullControl[] = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BU)";
const wchar_t UsersListOnly[] = L"D:P(A;OICI;FA;;;SY)(A;OICI;FR;;;BU)";

namespace {

bool setOne(const std::wstring& path, const wchar_t* dacl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(dacl, SDDL_REVISION_1, &descriptor, nullptr)) {
        return false;
    }
    const bool set = SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                      descriptor) != 0;
    LocalFree(descriptor);
    return set;
}

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so without the first test
    // a missing path would count as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Calls `each` for every entry of a folder, with its full path.
template <typename Each>
bool forEachEntry(const std::wstring& folder, Each each) {
    bool all = true;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        const std::wstring name = found.cFileName;
        // The call stands before "&& all", so one refused entry makes the result false without
        // stopping the rest.
        if (name != L"." && name != L"..") all = each(folder + L"\\" + name) && all;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return all;
}

// What a folder holds first, then the folder, which may then refuse listing.
bool restrictTree(const std::wstring& path, const wchar_t* dacl) {
    const bool inside = !isFolder(path) ||
                        forEachEntry(path, [dacl](const std::wstring& entry) { return restrictTree(entry, dacl); });
    return setOne(path, dacl) && inside;
}

// The folder first, so that it can be listed again.
void releaseTree(const std::wstring& path) {
    setOne(path, UsersFullControl);
    if (isFolder(path))
        forEachEntry(path, [](const std::wstring& entry) {
            releaseTree(entry);
            return true;
        });
}

}  // namespace

bool setPermissions(const std::wstring& path, const wchar_t* dacl) { return restrictTree(path, dacl); }
bool setPermissions(const std::string& path, const wchar_t* dacl) { return setPermissions(utf16(path), dacl); }

void removeTreeWithPermissions(const std::wstring& path) {
    // Another error, such as denied access, can mean that the path is there but closed, so the
    // release still goes ahead.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
    }
    releaseTree(path);
    removeDirectoryTree(path);
}
void removeTreeWithPermissions(const std::string& path) { removeTreeWithPermissions(utf16(path)); }
