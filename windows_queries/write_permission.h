#pragma once
// Whether the game may write one of its files, asked the way Windows decides
// when the game opens it: the security descriptor of the file (or, for a file
// not there yet, of its folder) checked against the token the game runs
// with. Only descriptors are read; nothing is opened for writing.
#include <windows.h>

#include <string>

enum class WriteAnswer { Allowed, Refused, Unknown };

struct WriteCheck {
    WriteAnswer answer;
    // UTF-8, when Unknown: "Windows error 5 reading the permissions of
    // Glide.ini".
    std::string unknownBecause;
};

// The token of a game the player starts as usual, as AccessCheck takes it (an
// impersonation token): this program's own, the token of a standard user
// with UAC on. A token that holds Administrators has them made deny-only,
// as Windows with UAC on filters an administrator's token for a program not
// run as administrator. Null when it cannot be had; the caller closes it.
HANDLE openGameToken();

// What `token` may do with what `descriptor` guards: all of `desiredAccess`
// (generic rights are mapped as for files) or not.
WriteAnswer checkAccess(HANDLE token, PSECURITY_DESCRIPTOR descriptor, DWORD desiredAccess);

// Whether `token` may write `name` in `folder` as the game does: open the
// file for writing when it is there, else create it in the folder.
WriteCheck checkMayWrite(HANDLE token, const std::wstring& folder, const std::wstring& name);
