#pragma once
// Permissions of test folders and files, set as real security descriptors
// (SetFileSecurityW with a DACL), for the tests of where Windows lets the
// game write.
//
// Wine keeps a file's permissions as its Unix mode: of a DACL it keeps the
// rights of Everyone and of the groups the test's own token holds (as the
// owner's), and it gives a descriptor back as the owner's, SYSTEM's and
// Everyone's rights. So these DACLs grant to BUILTIN\Users, which both the
// test's token and the game's filtered one hold, and leave out
// Administrators: the real Program Files gives them full control, which the
// game's filtered token holds for denying only (an in-memory descriptor
// shows that case: tests/game_file_access_test.cpp).
#include <string>

// Program Files' default, as far as a standard user goes: Users may read and
// execute.
extern const wchar_t UsersReadAndExecute[];
// Steam's folders: Users have full control.
extern const wchar_t UsersFullControl[];
// Users may read a folder's list and permissions, but not pass through it
// to what it holds, so not even whether a file is there can be found out.
extern const wchar_t UsersListOnly[];

// Sets the DACL (SDDL, "D:P...") on a file or folder, and on a folder also on
// everything in it first, as Windows' inheritance gives a folder's
// permissions to what it holds. False when Windows refused.
bool setPermissions(const std::wstring& path, const wchar_t* dacl);
bool setPermissions(const std::string& path, const wchar_t* dacl);

// Gives the whole tree back to Users, then removes it; quiet when it is not
// there.
void removeTreeWithPermissions(const std::wstring& path);
void removeTreeWithPermissions(const std::string& path);
