/*
 * Starts the checker, holds its printed lines to the console's width, and hands tests the wrapped
 * lines joined into sentences. The width check needs the lines as printed, so it comes before the
 * join; run.output keeps the printed text either way. The copying and the run both go by the
 * process's current directory, so a folder has to be entered before either.
 */
#include "tests/support/checker_run.h"

#include <gtest/gtest.h>
#include <ctype.h>
#include <string.h>
#include <windows.h>

#include "sentences/line_wrapping.h"
#include "strings/utf.h"
#include "tests/support/test_environment.h"

namespace {

// A line of spaces alone counts as all indent, so the result is at most line.size() and can go
// straight to substr; npos would make substr throw.
size_t indentOf(const std::string& line) {
    const size_t indent = line.find_first_not_of(' ');
    return indent == std::string::npos ? line.size() : indent;
}

}  // namespace

std::vector<std::string> joinedWrappedLines(const std::vector<std::string>& printed) {
    std::vector<std::string> lines;
    // Stays at the sentence's first line while continuations are added: after a line at indent 2,
    // lines at 6 and 6 both join it, and one at 10 starts a new line.
    size_t firstIndent = 0;  // of the line being continued
    for (const std::string& line : printed) {
        if (!lines.empty() && !line.empty() && !lines.back().empty() && indentOf(line) == firstIndent + 4) {
            lines.back() += " " + line.substr(indentOf(line));
            continue;
        }
        lines.push_back(line);
        firstIndent = indentOf(line);
    }
    return lines;
}

void expectEveryLineFitsTheConsole(const ProgramRun& run) {
    for (const std::string& line : run.lines) {
        if (columnsOf(line) <= ConsoleColumns) continue;
        // Only one word on the line, longer than a line, or a path or a
        // command, which is never broken: it could not break.
        const size_t indent = indentOf(line);
        std::string text = line.substr(indent);
        // A path may stand after "(" or a quote.
        if (!text.empty() && text[0] == '(') text.erase(0, 1);
        if (!text.empty() && text[0] == '"') text.erase(0, 1);
        // The size test guards text[1] and text[2]; "C:\" alone is too short to count, but it has
        // no space and so passes below.
        const bool path = text.size() > 3 && ((text[1] == ':' && text[2] == '\\') || text.compare(0, 2, "\\\\") == 0);
        // A command to type with the file it names, on a line of its own.
        const bool command = text.compare(0, 8, "attrib -") == 0;
        EXPECT_TRUE(path || command || text.find(' ') == std::string::npos)
            << columnsOf(line) << " columns, more than " << ConsoleColumns << ":\n"
            << line;
    }
}

void expectNoLineBeginsWithPunctuation(const ProgramRun& run) {
    static const char* const marks[] = {".", ",", ":", ";", "!", "?", ")", "»", "…", "—", "–"};
    for (const std::string& line : run.lines) {
        const std::string text = line.substr(indentOf(line));
        for (const char* mark : marks) {
            const size_t length = strlen(mark);
            if (text.compare(0, length, mark) != 0) continue;
            // ".exe" passes as a name, while "..." and a lone "." fail.
            const bool name = mark[0] == '.' && text.size() > 1 && isalnum(static_cast<unsigned char>(text[1]));
            EXPECT_TRUE(name) << "a line begins with \"" << mark << "\":\n" << line << "\n" << run.output;
        }
    }
}

ProgramRun runCheckerInCurrentDirectory() {
    ProgramRun run = runBuildProgram("glide2x-check.exe", "");
    expectEveryLineFitsTheConsole(run);
    run.lines = joinedWrappedLines(run.lines);
    return run;
}

void putGameFilesHere() {
    for (const char* file : {"Glide2x.dll", "rast3dfx.dll"}) {
        const std::string source = buildDirectory() + "\\" + file;
        EXPECT_TRUE(CopyFileA(source.c_str(), file, FALSE)) << source << ": error " << GetLastError();
    }
}

std::string enterFreshGameFolder() {
    const std::string folder = enterFreshCurrentDirectory();
    putGameFilesHere();
    return folder;
}
