#pragma once
// What the error of a failed open says about the file, the same for the
// findings and the save.
#include <windows.h>

// Another program has the file open without sharing it, or holds a lock on
// part of it: closing that program helps, nothing else does.
inline bool isHeldOpenError(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }
