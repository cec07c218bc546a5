#pragma once
// The build's sample "Glide.ini", carried inside glide2x-setup.exe, which
// writes it (with the chosen values) into a folder that has none.
#include <string>

// The sample's bytes exactly as the build's Glide.ini holds them.
std::string sampleSettingsText();
