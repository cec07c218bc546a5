// glide2x-check.exe: run from the game's folder, it tells the player what
// Glide2x.dll will find there when the game starts, and whether it would
// start. It changes nothing and runs none of the runtime's code.
#include <stdio.h>
#include <windows.h>

#include "findings/report.h"
#include "glide2x_version.h"

const char RuntimeFailureBox[] = "Unable to load old DLL";
const char LogFailureBox[] = "Unable to open logging output file";

// Double-clicked, the program has a console window of its own that closes as
// soon as it exits; keep it open until the player has read it. Wine gives a
// program started from a terminal a console of its own as well, so there it
// never waits.
static void waitWhenAloneOnConsole() {
    DWORD mode = 0;
    if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) return;
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1) return;
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr) return;
    printf("\nPress Enter to close this window.\n");
    fflush(stdout);
    getchar();
}

int main() {
    char folder[MAX_PATH * 4] = "";
    GetCurrentDirectoryA(sizeof folder, folder);
    printf("glide2x-check %s: what Glide2x.dll will find when the game starts in this folder.\n",
           GLIDE2X_VERSION_TEXT);
    printf("It only looks; it changes nothing.\n");
    printf("Folder: %s\n\n", folder);

    reportSettings();
    printf("\n");
    const Obstacle runtime = reportRuntime();
    printf("\n");
    const Obstacle log = reportLog();
    printf("\n");

    // The library loads the runtime before it creates the log, so a missing
    // runtime is the box the player sees first.
    const char* box = runtime.found ? RuntimeFailureBox : log.found ? LogFailureBox : nullptr;
    if (runtime.found && log.found) {
        printf("With the runtime fixed, the game would still show \"%s\", because %s.\n", LogFailureBox,
               log.reason.c_str());
    }
    if (box == nullptr) {
        printf("Glide2x.dll would attach: yes\n");
    } else {
        printf("Glide2x.dll would attach: no: the game would show \"%s\", because %s.\n", box,
               (runtime.found ? runtime : log).reason.c_str());
    }
    fflush(stdout);
    waitWhenAloneOnConsole();
    return box == nullptr ? 0 : 1;
}
