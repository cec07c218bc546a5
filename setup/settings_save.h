#pragma once
// Saving the chosen settings into a Glide.ini in one step. The file's own
// bytes are edited: only the lines of the keys to change are touched (or the
// missing keys added under [Glide]), and every other byte stays, whatever
// the encoding, line endings, spacing or comments. The result goes to a new
// file of the save's own beside it, is read back byte for byte and with the
// library's own reader, and only then replaces Glide.ini. Whatever fails on
// the way, Glide.ini stays exactly as it was.
#include <stdint.h>

#include <string>
#include <vector>

#include "setup/settings_text.h"

// A Glide.ini as a program read it, to tell later whether it changed.
struct SettingsFileBytes {
    enum State { Read, Missing, Unreadable } state;
    std::string bytes;    // when Read
    unsigned long error;  // when Unreadable: GetLastError of the read
};

// The file's bytes now; shared with every other program, so that reading
// disturbs no one.
SettingsFileBytes readSettingsFileBytes(const std::wstring& path);

enum class SaveFault {
    None,
    FileReadOnly,       // Glide.ini carries the read-only mark
    FileHeldOpen,       // another program has Glide.ini open
    FolderNotWritable,  // Windows refuses to write here (protected or read-only folder)
    NameIsAFolder,      // a folder named Glide.ini
    DiskFull,
    ChangedOnDisk,     // Glide.ini is not what the window read: another program changed it
    NewFileDisturbed,  // another program changed, replaced or removed the new file before it was checked
    FormNotWritable,   // the new file, as written, reads otherwise than chosen: see `linesNotRead`
    Other,             // anything else; `error` says what
};

struct SaveOutcome {
    SaveFault fault;
    unsigned long error;  // GetLastError of the step that failed
    bool fileExisted;     // there was a Glide.ini before (and it is still as it was)
    // For FormNotWritable: the lines the editor wrote that the profile
    // reader does not read as written ("Resolution=8").
    std::vector<std::string> linesNotRead = {};
};

// Between writing and reading back the new file, and between checking it
// and putting it in Glide.ini's place: for tests that play another program
// which touches the folder then. Null in the program.
struct SaveSteps {
    void (*written)(const std::wstring& newFile);
    void (*beforeReplace)(const std::wstring& newFile);
    // The name of the new file at each attempt, from 0 on; the save moves on
    // to the next while a name is taken. Null: a name made up at random.
    std::wstring (*newFileName)(int attempt) = nullptr;
};

// Saves into the Glide.ini at `path` (a full path; the new file is made in
// its folder). `expected` is the file as the window read it: when given and
// the file differs now, nothing is written and the fault is ChangedOnDisk.
// `shown` is what the window showed (see editedSettingsFile). `startFrom`,
// when given, is the file the window read in place of a `path` that does not
// exist yet (the folder's Glide.ini, which the VirtualStore's copy is to
// shadow): its bytes are the ones edited, and it is never written.
SaveOutcome saveSettings(const std::wstring& path, const ChosenSettings& chosen, const ChosenSettings* shown,
                         const SettingsFileBytes* expected, const SaveSteps* steps = nullptr,
                         const std::wstring* startFrom = nullptr);

// What the message box tells the player about a failed save.
std::wstring saveFaultMessage(const SaveOutcome& outcome);
