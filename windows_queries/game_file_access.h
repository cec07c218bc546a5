#pragma once
// Where the game really reads and writes its files when it runs in the
// current directory. An old game has no manifest, so on Windows with UAC on,
// for a standard user (or an administrator who has not chosen "Run as
// administrator"), Windows virtualizes its file access in Program Files,
// Program Files (x86) and the Windows folder: a write there that the user's
// token may not make lands in the user's VirtualStore,
// %LOCALAPPDATA%\VirtualStore\<the folder without its drive>, and an open
// finds a file there first, before the folder's own. A write the user may
// make (Steam gives Users full control of its folders) stays in the folder.
//
// glide2x-check and glide2x-setup carry manifests (asInvoker), so Windows does
// not virtualize them: what they read and probe in the folder is the folder
// itself, and this function tells them where the game would look instead.
//
// Wine runs every program elevated and virtualizes nothing. The environment
// variable GLIDE2X_ASSUME_STANDARD_USER=1 stands in for "UAC on, a standard
// user, not elevated", so that the tests can take this path; it changes only
// what this function answers, never what the library does.
#include <string>

// Where one of the game's files is, as the game opens it.
enum class GameFilePlace {
    Folder,            // the folder's own: not virtualized here, or the game may write it
    VirtualStore,      // the VirtualStore's: the game may not write the folder's
    VirtualStoreCopy,  // the VirtualStore's: a copy is there already, which the game opens first
    Unknown,           // the VirtualStore's if the game may not write the folder's, which cannot be found out
};

struct GameFileAccess {
    // Windows virtualizes the game's file access in the current directory
    // (UAC, a standard user, a folder under Program Files or the Windows
    // folder); each file's place says whether that moves it.
    bool virtualized;
    GameFilePlace logPlace;       // of Glide2xLog.txt; Folder unless virtualized
    GameFilePlace settingsPlace;  // of Glide.ini; Folder unless virtualized
    // UTF-8, why a place is Unknown: "Windows error 5 reading the
    // permissions of Glide.ini"; empty when none is.
    std::string unknownBecause;
    // The current directory; empty when it cannot be had.
    std::wstring folder;
    // Where Windows keeps the game's files of this folder; empty unless
    // virtualized (or when %LOCALAPPDATA% is unknown).
    std::wstring virtualStoreFolder;
    // Where the game's Glide2xLog.txt goes: "Glide2xLog.txt" (the current
    // directory, the library's own relative name) or the full path in the
    // VirtualStore (also when its place is Unknown). Empty when the
    // VirtualStore is unknown.
    std::wstring logPath;
    // The Glide.ini the game reads: the VirtualStore's when one is there, else
    // the folder's (which need not exist). Empty when the folder's path is
    // unknown.
    std::wstring settingsPath;
    // settingsPath is the VirtualStore's copy, which shadows the folder's.
    bool settingsFromVirtualStore;
    // Where a save must write Glide.ini so that the game reads it: the
    // folder's file, or, where Glide.ini is virtualized, the VirtualStore's
    // (which the game reads first, and which the player can write without
    // administrator rights; also when it cannot be found out whether the
    // game may write the folder's). Empty when no place works;
    // cannotSaveBecause then says why.
    std::wstring saveTarget;
    std::string cannotSaveBecause;  // UTF-8, a sentence without a full stop
};

// The answers for the current directory. Reads only: nothing is created,
// neither in the folder nor in the VirtualStore.
GameFileAccess findGameFileAccess();
