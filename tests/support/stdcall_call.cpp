/*
 * Stores the x87 status word and returns its bits 11 to 13.
 */
#include "tests/support/stdcall_call.h"

uint32_t x87StackTop() {
    uint16_t status = 0;
    __asm__ volatile("fnstsw %0" : "=m"(status));
    return (status >> 11) & 7;
}
