// A DLL of a runtime's own, as runtimes for modern cards bring beside their
// Glide2x.dll: the "helper" stand-in imports it, so that it loads only when
// the loader searches the runtime's own folder.
extern "C" __declspec(dllexport) int __cdecl runtimeHelperReady() { return 1; }
