#pragma once
// The game's folder the window works on: the folder given as the program's
// only argument besides the language's "/lang:" (for shortcuts and tests), or
// else the folder that glide2x-setup.exe lies in, where the player copied it
// beside the game.
#include <string>

struct GameFolder {
    bool chosen;
    std::wstring path;     // full path when chosen
    std::wstring problem;  // what to tell the player when not
};

GameFolder chooseGameFolder();
