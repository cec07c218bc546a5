#pragma once
// Reads a loaded module's imports by name: which slot holds which imported
// function, and where it points now. For the tests and the demo.
#include <stdint.h>
#include <windows.h>

struct ImportSlot {
    const char* importName;  // as the module imports it, e.g. "_grDrawTriangle@12"
    uint32_t* slot;          // the import address table slot the loader filled
};

// Calls visit for every by-name import the module takes from dllName
// (compared without regard to case). Answers how many there were.
int forEachImportSlot(HMODULE module, const char* dllName, void (*visit)(const ImportSlot&, void*), void* context);

// The slot through which the module calls importName from dllName, or null.
uint32_t* findImportSlot(HMODULE module, const char* dllName, const char* importName);
