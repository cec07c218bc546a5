#pragma once
// GetTickCount64 for the thread library that the C++ runtime links into both
// programs. It imports GetTickCount64, which only Windows Vista and later
// have; linked into a program, tick_count_64.cpp fills that import's slot
// itself, so the program imports nothing of the kind and starts on XP.
#include <stdint.h>

// The milliseconds since Windows started: GetTickCount64's own answer where
// Windows has it; elsewhere GetTickCount's 32 bits, widened so that the
// count never wraps while the program runs.
uint64_t tickCount64();

// The XP way: GetTickCount's count, widened (from 0 wraps at the first call).
uint64_t widenedTickCount64();

// The widened count that follows `last` when GetTickCount reads `now`: a
// `now` below last's low half means the 32-bit count wrapped (it does every
// 49.7 days) since.
uint64_t tickCountAfter(uint64_t last, uint32_t now);
