#pragma once
// The save's two steps through its own handle of the new file: the rename
// that puts it in Glide.ini's place, and the delete-on-close disposition that
// removes it. Through the handle, it is always the save's own file that
// moves or goes, never one another program has put under its name since.
#include <windows.h>

// SetFileInformationByHandle for its FileRenameInfo and FileDispositionInfo
// records (the handle needs DELETE access). Windows Vista and later have
// that call; on Windows XP the same records go to the system call beneath
// it, NtSetInformationFile, which XP has and which does the same on disk.
// False, with GetLastError set, when Windows refuses.
bool setFileInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* information, DWORD size);
