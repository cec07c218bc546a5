/*
 * Loads a file whole into memory and works out from its headers what it is. readDllFile narrows
 * the answer step by step: read, file header, machine, layout, DLL flag. The first step that fails
 * returns with the kind reached so far. Only a 32-bit DLL gets as far as having its export names
 * collected, from the same bytes. A failed read passes its reason through GetLastError, so it must
 * be fetched before another Windows call.
 */
#include "findings/dll_file.h"

#include <windows.h>

#include "findings/pe_image.h"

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
            // The size limit above keeps the remaining length within a DWORD. ReadFile may deliver
            // less than asked, hence the loop.
            ok = ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr) != 0;
            if (ok && got == 0) bytes.resize(done);  // the file shrank meanwhile
            done += got;
        }
    }
    // CloseHandle may change the last error, so it is saved first and put back after.
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return ok;
}

namespace {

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
        // The 64-bit product matters for a damaged count: at i = 0x40000000, 4 * i would wrap to 0
        // in 32 bits. An entry beyond the bytes ends the list, while a name with a bad address is
        // only skipped.
        if (!image.read(namesOffset + 4ull * i, nameRva)) return;
        if (!fileOffset(image, layout, nameRva, nameOffset)) continue;
        std::string name;
        while (image.has(nameOffset, 1) && image.data[nameOffset] != 0 && name.size() < 512) {
            name += static_cast<char>(image.data[nameOffset++]);
        }
        names.push_back(name);
    }
}

}  // namespace

DllFile readDllFile(const std::wstring& path) {
    DllFile dll = {DllFileKind::Unreadable, 0, 0, {}, readVersionInfo(nullptr, 0)};
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes)) {
        dll.readError = GetLastError();
        return dll;
    }
    const Image image = imageOf(bytes);

    // Stays the answer if either the file header or, for an i386 file, the layout cannot be read.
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
    return dll;
}
