#pragma once
// glide2x-check.exe run as a player runs it, and its output read back as the
// player reads it: every printed line must fit an 80-column console (79
// columns, so that none fills the width and leaves an empty line), and a
// line broken to fit is joined again, so that tests compare whole sentences.
#include <string>
#include <vector>

#include "tests/support/probe_process.h"

// The printed lines joined back into the lines the findings hold: a line
// indented four spaces deeper than the line it follows continues it.
std::vector<std::string> joinedWrappedLines(const std::vector<std::string>& printed);

// Fails the test for every printed line wider than ConsoleColumns, but for a
// word longer than a line (a path, or a command with its file), which may run
// on.
void expectEveryLineFitsTheConsole(const ProgramRun& run);

// Fails the test for every printed line that begins, after its indent, with
// a mark that belongs to the word before it (". , : ; ! ? » ) …" or a dash):
// a space before such a mark must be a no-break one. A name that begins
// with a full stop (".exe") is a word.
void expectNoLineBeginsWithPunctuation(const ProgramRun& run);

// Runs the build's glide2x-check.exe in the current directory, checks the
// width of its lines, and answers the run with `lines` joined back.
ProgramRun runCheckerInCurrentDirectory();

// Copies this library's Glide2x.dll and the sample rasterizer rast3dfx.dll
// into the current directory, as a player extracts the release there.
void putGameFilesHere();

// A fresh current directory set up as a game's folder: this library's
// Glide2x.dll and the sample rasterizer rast3dfx.dll in it. Answers its path.
std::string enterFreshGameFolder();
