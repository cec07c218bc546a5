#pragma once
// What the three intercepts remember between calls. Plain values, no locks:
// the host does not call the intercepts concurrently.
#include <stdint.h>

struct DisplayState {
    uint32_t windowOpened;      // 1 once a request has reached the real grSstWinOpen
    uint32_t fullScreenHeight;  // height of the resolution the host asked for last
    uint32_t readBackCounter;   // partial read-backs since the last one that passed
};

extern DisplayState displayState;
