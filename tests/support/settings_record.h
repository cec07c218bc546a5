#pragma once
// The library's settings record as the settings tests see it: what it holds
// from load until attach, what every key at its default gives, and a
// comparison that names every field when it fails.
#include <string>

#include "settings_and_log/settings.h"

inline const WrapperSettings LoadTime = {0, 12, 0, 0, 0, 0};
inline const WrapperSettings Defaults = {1, 12, 1024, 768, 1, 0};

inline bool operator==(const WrapperSettings& a, const WrapperSettings& b) {
    return a.overrideEnabled == b.overrideEnabled && a.resolutionCode == b.resolutionCode &&
           a.screenWidth == b.screenWidth && a.screenHeight == b.screenHeight &&
           a.mirrorFrequency == b.mirrorFrequency && a.frameRateLimit == b.frameRateLimit &&
           a.brightnessPercent == b.brightnessPercent;
}

inline std::string describe(const WrapperSettings& s) {
    return "{override " + std::to_string(s.overrideEnabled) + ", code " + std::to_string(s.resolutionCode) + ", " +
           std::to_string(s.screenWidth) + "x" + std::to_string(s.screenHeight) + ", mirror " +
           std::to_string(s.mirrorFrequency) + ", frame rate limit " + std::to_string(s.frameRateLimit) +
           ", brightness " + std::to_string(s.brightnessPercent) + "}";
}
