/*
 * Tells whether a token may write a file by running AccessCheck on security descriptors, without
 * opening the file. The caller gets a token from openGameToken and passes it to checkMayWrite,
 * which picks the file or its folder and the right to ask for; checkPath then fetches the
 * descriptor and has checkAccess judge it. A Windows call that fails on the way ends in Unknown
 * with the error number in the reason, never in Refused.
 */
#include "windows_queries/write_permission.h"

#include <aclapi.h>

#include "strings/utf.h"
#include "texts/translated_text.h"
#include "windows_queries/current_directory.h"

namespace {

// `message` names a file, `folderMessage` this folder (`named` empty).
WriteCheck unknown(DWORD error, UINT message, UINT folderMessage, const std::wstring& named) {
    const std::string number = std::to_string(error);
    return {WriteAnswer::Unknown,
            named.empty() ? translated(folderMessage, {number}) : translated(message, {number, utf8(named)})};
}

// The descriptor of `path` as AccessCheck needs it: owner, group and DACL.
// `named`: the file's name, or empty for this folder.
WriteCheck checkPath(HANDLE token, const std::wstring& path, const std::wstring& named, DWORD desiredAccess) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error =
        GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, nullptr, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) {
        return unknown(error, IDS_FIND_ERROR_READING_PERMISSIONS, IDS_FIND_ERROR_READING_FOLDER_PERMISSIONS, named);
    }
    const WriteAnswer answer = checkAccess(token, descriptor, desiredAccess);
    // Taken before LocalFree, which may change the last error; it counts only when the answer is
    // Unknown.
    const DWORD checkError = GetLastError();
    LocalFree(descriptor);
    if (answer == WriteAnswer::Unknown)
        return unknown(checkError, IDS_FIND_ERROR_CHECKING_PERMISSIONS, IDS_FIND_ERROR_CHECKING_FOLDER_PERMISSIONS,
                       named);
    return {answer, ""};
}

}  // namespace

HANDLE openGameToken() {
    HANDLE own = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &own)) return nullptr;
    HANDLE token = nullptr;
    // AccessCheck refuses a primary token, so the process token is copied as an impersonation
    // token; identification level is enough for checking.
    const bool duplicated = DuplicateTokenEx(own, TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_IMPERSONATE, nullptr,
                                             SecurityIdentification, TokenImpersonation, &token) != 0;
    CloseHandle(own);
    if (!duplicated) return nullptr;

    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    BOOL member = FALSE;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size) ||
        !CheckTokenMembership(token, administrators, &member)) {
        CloseHandle(token);
        return nullptr;
    }
    // Membership counts only enabled groups, so a token whose Administrators UAC already made
    // deny-only goes back as it is.
    if (!member) return token;
    // Deny-only keeps the group matching entries that deny access, while entries that allow it no
    // longer count.
    SID_AND_ATTRIBUTES denyOnly = {administrators, 0};
    HANDLE filtered = nullptr;
    const bool made = CreateRestrictedToken(token, 0, 1, &denyOnly, 0, nullptr, 0, nullptr, &filtered) != 0;
    CloseHandle(token);
    return made ? filtered : nullptr;
}

WriteAnswer checkAccess(HANDLE token, PSECURITY_DESCRIPTOR descriptor, DWORD desiredAccess) {
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    // AccessCheck fails on generic bits: GENERIC_WRITE becomes FILE_GENERIC_WRITE here, while
    // FILE_ADD_FILE passes unchanged.
    MapGenericMask(&desiredAccess, &mapping);
    // Room for the privileges a check may use; file rights need none.
    union {
        PRIVILEGE_SET set;
        BYTE room[sizeof(PRIVILEGE_SET) + 8 * sizeof(LUID_AND_ATTRIBUTES)];
    } privileges;
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = FALSE;
    // The return value says whether the check ran; the verdict is in `allowed`.
    if (!AccessCheck(descriptor, token, desiredAccess, &mapping, &privileges.set, &privilegesSize, &granted,
                     &allowed)) {
        return WriteAnswer::Unknown;
    }
    return allowed ? WriteAnswer::Allowed : WriteAnswer::Refused;
}

WriteCheck checkMayWrite(HANDLE token, const std::wstring& folder, const std::wstring& name) {
    if (token == nullptr) return {WriteAnswer::Unknown, translated(IDS_FIND_NO_GAME_TOKEN)};
    const std::wstring path = fileInFolder(folder, name);
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // The game opens it with GENERIC_WRITE, also to replace it.
        return checkPath(token, path, name, GENERIC_WRITE);
    }
    const DWORD error = GetLastError();
    // Only a missing file leads on to the folder's rights; a missing folder, ERROR_PATH_NOT_FOUND,
    // ends as Unknown.
    if (error != ERROR_FILE_NOT_FOUND) {
        return unknown(error, IDS_FIND_ERROR_LOOKING_INTO_FOLDER, IDS_FIND_ERROR_LOOKING_INTO_FOLDER, L"");
    }
    return checkPath(token, folder, L"", FILE_ADD_FILE);
}
