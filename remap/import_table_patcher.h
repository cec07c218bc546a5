#pragma once
// Rewrites slots of another loaded module's import address table. Knows
// nothing of Glide: locate, unlock, replace any number of times, relock.
#include <stddef.h>
#include <stdint.h>

struct ImportAddressTable {
    uint32_t* slots;     // first slot: module base plus the IAT directory's RVA
    uint32_t sizeBytes;  // the directory's Size, in bytes (not a slot count)
};

// A run of table pages that share one protection, as the unlock found it.
struct UnlockedRange {
    uintptr_t base;            // first page of the run
    size_t size;               // bytes, whole pages
    uint32_t previousProtect;  // what VirtualProtect replaced; 0 when it was left alone
};

enum : uint32_t { MaxUnlockedRanges = 8 };

struct ImportTableUnlock {
    UnlockedRange ranges[MaxUnlockedRanges];  // the runs from the first slot on, in address order
    uint32_t rangeCount;                      // runs in use
    uint32_t writableBytes;                   // bytes from the first slot that may be written now
};

// Finds the table through the module's headers in memory. False when the
// module has no PE signature or declares no table.
bool locateImportAddressTable(const void* moduleBase, ImportAddressTable* table);

// Makes the table's pages writable for the time of the work, each run with
// the writable form of its own protection. A read-only page is made
// read-write even when it is a guard page: the change clears the guard before
// any slot is read, and the relock sets it again. It stops at the first page
// that cannot be made writable (not committed, no access, any other guard
// page, or a refused change): the slots from there on are left alone. False
// when not even the first slot can be written.
bool unlockImportTable(const ImportAddressTable& table, ImportTableUnlock* unlock);

// Stores newAddress into the first whole slot that holds oldAddress; the
// others keep their values.
void replaceImportSlot(uint32_t oldAddress, uint32_t newAddress, uint32_t* slots, uint32_t sizeBytes);

// Gives every run the unlock changed its previous protection back, a guard
// bit included.
void relockImportTable(const ImportAddressTable& table, const ImportTableUnlock& unlock);
