#pragma once
// The build's sample "Glide.ini", carried inside glide2x-setup.exe, which
// writes it (with the chosen values) into a folder that has none.
#include <string>

// The sample's bytes: the repository's Glide.ini with Windows line endings,
// as the release zip holds it.
std::string sampleSettingsText();
