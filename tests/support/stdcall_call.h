#pragma once
// Calls a stdcall entry with a block of argument words, the way a host's
// compiler would, and measures whether the callee removed exactly its own
// arguments.
#include <stdint.h>

extern "C" {
// Pushes wordCount words (words[0] last, so it is the first argument), calls
// function, and stores in stackImbalance how far the stack pointer ended from
// where it started (0 when the callee removed exactly wordCount * 4 bytes).
uint32_t callStdcallWords(const void* function, const uint32_t* words, uint32_t wordCount, int32_t* stackImbalance);

// The same call, for an entry whose result comes back in st(0).
float callStdcallFloat(const void* function, const uint32_t* words, uint32_t wordCount, int32_t* stackImbalance);
}

// The x87 stack's top-of-stack field: 0 when the stack is empty and balanced.
uint32_t x87StackTop();
