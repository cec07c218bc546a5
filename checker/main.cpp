// glide2x-check.exe: run from the game's folder, it tells the player what
// Glide2x.dll will find there when the game starts, and whether it would
// start. It changes nothing and runs none of the runtime's code.
#include <stdio.h>
#include <windows.h>

#include <string>

#include "glide2x_version.h"
#include "sentences/folder_findings.h"
#include "sentences/line_wrapping.h"
#include "strings/utf.h"
#include "texts/language.h"
#include "texts/translated_text.h"

namespace {

bool onConsole() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

// A console shows every character through the wide call; redirected output
// is UTF-8, so that a folder name outside the ANSI code page survives both.
// Every line fits an 80-column console without filling it (ConsoleColumns),
// broken between words.
void say(const std::string& line) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    for (const std::string& part : wrappedLines(line)) {
        if (onConsole()) {
            const std::wstring text = utf16(part) + L"\r\n";
            WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        } else {
            const std::string text = part + "\r\n";
            WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        }
    }
}

void saySection(const FindingsSection& section) {
    say(section.heading);
    for (const std::string& line : section.lines) say(line);
    say("");
}

// Double-clicked, the program has a console window of its own that closes as
// soon as it exits; keep it open until the player has read it. Wine gives a
// program started from a terminal a console of its own as well, so there it
// never waits.
void waitWhenAloneOnConsole() {
    if (!onConsole()) return;
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1) return;
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr) return;
    say("");
    say(translated(IDS_CHECK_PRESS_ENTER));
    getchar();
}

}  // namespace

int main() {
    chooseLanguage();
    const FolderFindings found = findFolderFindings();
    say(translated(IDS_CHECK_HEADING, {GLIDE2X_VERSION_TEXT}));
    say(translated(IDS_CHECK_ONLY_LOOKS));
    say(translated(IDS_CHECK_FOLDER, {found.folder}));
    say("");
    saySection(found.gameFolder);
    saySection(found.settings);
    saySection(found.runtime);
    saySection(found.log);
    for (const std::string& line : found.verdict) say(line);
    // Players quote the verdict and scripts read it: it ends the output in
    // English in every language, after the translated one.
    if (currentLanguage().id != englishLanguage().id) say(found.englishVerdict);
    waitWhenAloneOnConsole();
    return found.wouldAttach ? 0 : 1;
}
