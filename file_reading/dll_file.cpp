#include "file_reading/dll_file.h"

#include <windows.h>

#include "file_reading/pe_image.h"
#include "strings/formatted.h"
#include "texts/translated_text.h"

bool readFileBytes(const std::wstring& path, std::vector<uint8_t>& bytes) {
    // Shared with everyone: a runtime in use by a running game is still read.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    bool ok = GetFileSizeEx(file, &size) != 0;
    // No Glide runtime comes near this; a bigger file is not one.
    if (ok && size.QuadPart > 256 * 1024 * 1024) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        ok = false;
    }
    if (ok) {
        bytes.assign(static_cast<size_t>(size.QuadPart), 0);
        size_t done = 0;
        while (ok && done < bytes.size()) {
            DWORD got = 0;
            ok = ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr) != 0;
            if (ok && got == 0) bytes.resize(done);  // the file shrank meanwhile
            done += got;
        }
    }
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return ok;
}

namespace {

// The zero-ended name at a relative virtual address; empty when it is not in
// the file.
std::string nameAt(const Image& image, const PeLayout& layout, uint32_t rva) {
    uint64_t offset = 0;
    std::string name;
    if (!fileOffset(image, layout, rva, offset)) return name;
    while (image.has(offset, 1) && image.data[offset] != 0 && name.size() < 512) {
        name += static_cast<char>(image.data[offset++]);
    }
    return name;
}

void readExportNames(const Image& image, const PeLayout& layout, std::vector<std::string>& names) {
    IMAGE_DATA_DIRECTORY directory;
    uint64_t offset = 0;
    IMAGE_EXPORT_DIRECTORY exports;
    if (!dataDirectory(layout, IMAGE_DIRECTORY_ENTRY_EXPORT, directory) ||
        !fileOffset(image, layout, directory.VirtualAddress, offset) || !image.read(offset, exports)) {
        return;
    }
    uint64_t namesOffset = 0;
    if (exports.NumberOfNames == 0 || !fileOffset(image, layout, exports.AddressOfNames, namesOffset)) return;
    for (uint32_t i = 0; i < exports.NumberOfNames; ++i) {
        uint32_t nameRva = 0;
        uint64_t nameOffset = 0;
        if (!image.read(namesOffset + 4ull * i, nameRva)) return;
        if (fileOffset(image, layout, nameRva, nameOffset)) names.push_back(nameAt(image, layout, nameRva));
    }
}

// The import directory: one descriptor per DLL, up to an empty one, each with
// its list of entries by name or ordinal (the name list, or, in a file
// without one, the address list the loader fills in). False when a list
// cannot be followed.
bool readImports(const Image& image, const PeLayout& layout, std::vector<DllImport>& imports) {
    IMAGE_DATA_DIRECTORY directory;
    uint64_t offset = 0;
    if (!dataDirectory(layout, IMAGE_DIRECTORY_ENTRY_IMPORT, directory)) return true;  // imports nothing
    if (!fileOffset(image, layout, directory.VirtualAddress, offset)) return false;
    // No module imports from this many DLLs or entries: a damaged table
    // that runs on.
    const size_t most = 65536;
    for (size_t dlls = 0; dlls < most; ++dlls, offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        IMAGE_IMPORT_DESCRIPTOR descriptor;
        if (!image.read(offset, descriptor)) return false;
        if (descriptor.Name == 0 && descriptor.FirstThunk == 0) return true;
        const std::string dll = nameAt(image, layout, descriptor.Name);
        // A bound table without its name list holds addresses, not names.
        const uint32_t list = descriptor.OriginalFirstThunk != 0 ? descriptor.OriginalFirstThunk
                                                                 : descriptor.FirstThunk;
        if (descriptor.OriginalFirstThunk == 0 && descriptor.TimeDateStamp != 0) return false;
        uint64_t entry = 0;
        if (dll.empty() || !fileOffset(image, layout, list, entry)) return false;
        for (;; entry += 4) {
            uint32_t thunk = 0;
            if (!image.read(entry, thunk)) return false;
            if (thunk == 0) break;
            if (imports.size() >= most) return false;
            if ((thunk & IMAGE_ORDINAL_FLAG32) != 0) {
                imports.push_back({dll, "", static_cast<uint16_t>(thunk & 0xFFFF)});
                continue;
            }
            // Past the two bytes of the loader's hint.
            const std::string name = nameAt(image, layout, thunk + 2);
            if (name.empty()) return false;
            imports.push_back({dll, name, 0});
        }
    }
    return false;
}

}  // namespace

std::string machineDescription(uint16_t machine) {
    switch (machine) {
        case IMAGE_FILE_MACHINE_AMD64:
            return translated(IDS_FIND_MACHINE_64_BIT);
        case IMAGE_FILE_MACHINE_IA64:
            return translated(IDS_FIND_MACHINE_ITANIUM);
        case IMAGE_FILE_MACHINE_ARM:
        case IMAGE_FILE_MACHINE_THUMB:
        case IMAGE_FILE_MACHINE_ARMNT:
        case 0xAA64:  // ARM64
            return translated(IDS_FIND_MACHINE_ARM);
        default:
            return translated(IDS_FIND_MACHINE_OTHER, {formatted("0x%04X", machine)});
    }
}

DllFile readDllFile(const std::wstring& path) {
    DllFile dll = {DllFileKind::Unreadable, 0, 0, {}, readVersionInfo(nullptr, 0), {}, false};
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes)) {
        dll.readError = GetLastError();
        return dll;
    }
    const Image image = imageOf(bytes);

    dll.kind = DllFileKind::NotPeFile;
    uint64_t headerOffset = 0;
    IMAGE_FILE_HEADER header;
    if (!readFileHeader(image, headerOffset, header)) return dll;
    dll.machine = header.Machine;
    if (header.Machine != IMAGE_FILE_MACHINE_I386) {
        dll.kind = DllFileKind::OtherMachine;
        return dll;
    }
    PeLayout layout;
    if (!readLayout32(image, headerOffset, header, layout)) return dll;
    dll.version = readVersionInfo(bytes);
    if ((header.Characteristics & IMAGE_FILE_DLL) == 0) {
        dll.kind = DllFileKind::NotDll;
        return dll;
    }
    dll.kind = DllFileKind::Dll32;
    readExportNames(image, layout, dll.exportNames);
    dll.importsRead = readImports(image, layout, dll.imports);
    return dll;
}
