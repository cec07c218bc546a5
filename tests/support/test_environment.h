#pragma once
// What every test of the library needs around it: the build's folder, a fresh
// current directory of its own, "Glide.ini" files, and the runtime that sits
// in the Wine prefix's system directory.
#include <stdint.h>
#include <windows.h>

#include <string>

// The folder of the running test program: Glide2x.dll, rast3dfx.dll and the
// stand-in runtimes (standin\<variant>\Glide2x.dll) are built there.
std::string buildDirectory();

// Makes an empty folder for the current test (removing what an earlier run
// left), makes it the current directory and answers its full path.
std::string enterFreshCurrentDirectory();

// The same, then the folders of relativePath (such as L"Games\\Varn") inside
// it; makes the innermost the current directory and answers its full path.
// Wide, for folder names the ANSI code page cannot spell.
std::wstring enterFreshCurrentDirectory(const std::wstring& relativePath);

// Folders inside the current directory until its path is exactly `length`
// characters long (more than two longer than it is); makes the innermost the
// current directory. Wide, so that the path may be any length the library
// meets; an ASSERT of the caller's test fails where it cannot.
void enterFoldersUntilPathLength(size_t length);

// Removes a folder and everything in it; quiet when it is not there.
void removeDirectoryTree(const std::string& path);
void removeDirectoryTree(const std::wstring& path);

// Writes text to path, replacing the file.
void writeTextFile(const std::string& path, const std::string& text);
void writeTextFile(const std::wstring& path, const std::string& text);

// The whole file, or "<missing>" when it cannot be opened.
std::string readWholeFile(const std::string& path);
std::string readWholeFile(const std::wstring& path);
bool fileExists(const std::string& path);
bool fileExists(const std::wstring& path);

// "Glide.ini" in the current directory.
void writeGlideIni(const std::string& text);

// The "Glide2xLog.txt" of the current directory.
std::string currentLog();

// Puts a runtime into the system directory as Glide2x.dll: "full",
// "partial", "undecorated", "trivial", "modern", "vendorname" and "voodoo"
// are stand-ins ("modern" and "voodoo" with the version information of a
// runtime for modern cards and of 3dfx's own, "vendorname" of a runtime for
// modern cards that keeps 3dfx's company name, "lookalike" of one from a
// company named like 3dfx), "gammaless" the full one without
// grGammaCorrectionValue, "self" a copy of this library, "none"
// removes it. Only for tests that run in the variants
// prefix, which ctest never runs two at a time.
void installRuntime(const std::string& variant);

// The system directory's Glide2x.dll path.
std::string systemRuntimeFile();
