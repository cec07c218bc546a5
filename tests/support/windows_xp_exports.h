#pragma once
// What Windows XP with Service Pack 3 (32-bit) exports from the system DLLs
// the player programs may import, by name, for the imports test. Each entry
// is a function that system has; one that only later Windows have, or that
// XP may lack, is not listed and must be looked up at run time.
//
// comctl32.dll is version 6 there, which the programs' manifest asks for;
// msvcrt.dll is the one XP ships (7.0), not Visual C++'s later runtimes.
bool windowsXpExports(const char* dll, const char* name);
