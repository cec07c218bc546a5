#include "file_reading/rasterizer_imports.h"

#include "driver/entry_point_table.h"
#include "file_reading/dll_file.h"

namespace {

bool isLibraryName(std::string dll) {
    for (char& c : dll) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // The loader adds ".dll" to a name without an extension.
    return dll == "glide2x.dll" || dll == "glide2x";
}

// The loader binds an import by ordinal to this library's export of that
// ordinal: the exported rows are numbered from 1 in the table's order.
const char* exportOfOrdinal(uint16_t ordinal) {
    uint16_t number = 0;
    for (const EntryPointRow& row : EntryPointTable) {
        if (row.exported && ++number == ordinal) return row.decoratedName;
    }
    return nullptr;
}

}  // namespace

RasterizerImports readRasterizerImports(const std::wstring& path) {
    RasterizerImports found = {false, {}};
    const DllFile dll = readDllFile(path);
    if (dll.kind != DllFileKind::Dll32 || !dll.importsRead) return found;
    for (const DllImport& entry : dll.imports) {
        if (!isLibraryName(entry.dll)) continue;
        found.known = true;
        if (!entry.name.empty()) {
            found.names.insert(entry.name);
        } else if (const char* name = exportOfOrdinal(entry.ordinal)) {
            found.names.insert(name);
        }
    }
    return found;
}
