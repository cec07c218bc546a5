#pragma once
// What Windows 98 and ME have of the DLLs the library may import, for the
// library's Windows 98 test and the imports test. Most work as they do
// today; the wide calls are stubs there, so each such import is listed with
// what makes it harmless.
struct Windows98Import {
    const char* dll;
    const char* name;
    const char* stubHandledBy;  // null: the call works there
};

// The call as Windows 98 and ME have it, or null when they have none such.
const Windows98Import* windows98Import(const char* dll, const char* name);
