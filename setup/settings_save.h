#pragma once
// Saving the three settings into the current directory's "Glide.ini" in one
// step: a copy beside it gets the new values through Windows' profile writer,
// is read back with the library's own reader, and only then replaces the old
// file. Whatever fails on the way, the old file stays exactly as it was.
#include <stdint.h>

#include <string>

struct ChosenSettings {
    bool overrideOn;
    int32_t resolutionCode;    // an accepted code; written also while the override is off
    uint32_t mirrorFrequency;  // written as the digits the player typed
    bool operator==(const ChosenSettings& other) const {
        return overrideOn == other.overrideOn && resolutionCode == other.resolutionCode &&
               mirrorFrequency == other.mirrorFrequency;
    }
    bool operator!=(const ChosenSettings& other) const { return !(*this == other); }
};

enum class SaveFault {
    None,
    FileReadOnly,       // Glide.ini carries the read-only mark
    FileHeldOpen,       // another program has Glide.ini open
    FolderNotWritable,  // Windows refuses to write here (protected or read-only folder)
    NameIsAFolder,      // a folder named Glide.ini
    DiskFull,
    ReadBackDiffers,    // the new copy did not read back as the values chosen
    Other,              // anything else; `error` says what
};

struct SaveOutcome {
    SaveFault fault;
    unsigned long error;  // GetLastError of the step that failed
    bool fileExisted;     // there was a Glide.ini before (and it is still as it was)
};

// The name of the copy beside Glide.ini while it is being written.
extern const wchar_t SettingsCopyFileNameW[];

SaveOutcome saveSettings(const ChosenSettings& chosen);

// What the message box tells the player about a failed save.
std::wstring saveFaultMessage(const SaveOutcome& outcome);
