// What makes the "helper" stand-in import runtime_helper.dll: a loader that
// does not search the stand-in's own folder cannot load it.
extern "C" __declspec(dllimport) int __cdecl runtimeHelperReady();

extern "C" int __cdecl standInHelperReady() { return runtimeHelperReady(); }
