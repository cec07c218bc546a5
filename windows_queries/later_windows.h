#pragma once
// glide2x-check and glide2x-setup run on Windows XP SP3 and every later
// Windows. A call that only later Windows have is never imported, since XP's
// loader refuses to start a program that imports a function it lacks: it is
// looked up when it is needed, and the caller keeps a way that works without
// it and keeps the same promise.
//
// The environment variable GLIDE2X_ASSUME_WINDOWS_XP=1 makes every such
// call answer "missing", as on XP, so that the XP way can run on any Windows
// and under Wine in the tests.
#include <windows.h>

// The function `name` of the loaded system DLL `dll` ("kernel32.dll"), or
// null where this Windows has no such function (or is taken for XP).
FARPROC laterWindowsFunction(const wchar_t* dll, const char* name);

// Whether GLIDE2X_ASSUME_WINDOWS_XP=1 asks the program to behave as on XP.
bool assumingWindowsXp();
