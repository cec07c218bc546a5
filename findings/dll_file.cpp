#include "findings/dll_file.h"

#include <string.h>
#include <windows.h>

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

// Every read goes through these, so a damaged file cannot take the checker
// outside its bytes.
struct Image {
    const std::vector<uint8_t>& bytes;

    bool has(uint64_t offset, uint64_t length) const {
        return offset <= bytes.size() && length <= bytes.size() - offset;
    }
    template <typename T>
    bool read(uint64_t offset, T& value) const {
        if (!has(offset, sizeof value)) return false;
        memcpy(&value, bytes.data() + offset, sizeof value);
        return true;
    }
};

// The file offset of a relative virtual address, through the section table.
bool fileOffset(const Image& image, const std::vector<IMAGE_SECTION_HEADER>& sections, uint32_t headersSize,
                uint32_t rva, uint64_t& offset) {
    if (rva < headersSize) {
        offset = rva;
        return true;
    }
    for (const IMAGE_SECTION_HEADER& section : sections) {
        const uint32_t span = section.SizeOfRawData > section.Misc.VirtualSize && section.Misc.VirtualSize != 0
                                  ? section.Misc.VirtualSize
                                  : section.SizeOfRawData;
        if (rva >= section.VirtualAddress && rva - section.VirtualAddress < span) {
            offset = static_cast<uint64_t>(section.PointerToRawData) + (rva - section.VirtualAddress);
            return image.has(offset, 1);
        }
    }
    return false;
}

void readExportNames(const Image& image, const std::vector<IMAGE_SECTION_HEADER>& sections, uint32_t headersSize,
                     const IMAGE_DATA_DIRECTORY& directory, std::vector<std::string>& names) {
    uint64_t offset = 0;
    IMAGE_EXPORT_DIRECTORY exports;
    if (directory.VirtualAddress == 0 || !fileOffset(image, sections, headersSize, directory.VirtualAddress, offset) ||
        !image.read(offset, exports)) {
        return;
    }
    uint64_t namesOffset = 0;
    if (exports.NumberOfNames == 0 ||
        !fileOffset(image, sections, headersSize, exports.AddressOfNames, namesOffset)) {
        return;
    }
    for (uint32_t i = 0; i < exports.NumberOfNames; ++i) {
        uint32_t nameRva = 0;
        uint64_t nameOffset = 0;
        if (!image.read(namesOffset + 4ull * i, nameRva)) return;
        if (!fileOffset(image, sections, headersSize, nameRva, nameOffset)) continue;
        std::string name;
        while (image.has(nameOffset, 1) && image.bytes[nameOffset] != 0 && name.size() < 512) {
            name += static_cast<char>(image.bytes[nameOffset++]);
        }
        names.push_back(name);
    }
}

}  // namespace

DllFile readDllFile(const std::wstring& path) {
    DllFile dll = {DllFileKind::Unreadable, 0, 0, {}};
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes)) {
        dll.readError = GetLastError();
        return dll;
    }
    const Image image = {bytes};

    dll.kind = DllFileKind::NotPeFile;
    IMAGE_DOS_HEADER dos;
    uint32_t signature = 0;
    IMAGE_FILE_HEADER header;
    if (!image.read(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0) return dll;
    const uint64_t headerOffset = static_cast<uint64_t>(dos.e_lfanew) + sizeof signature;
    if (!image.read(dos.e_lfanew, signature) || signature != IMAGE_NT_SIGNATURE || !image.read(headerOffset, header)) {
        return dll;
    }
    dll.machine = header.Machine;
    if (header.Machine != IMAGE_FILE_MACHINE_I386) {
        dll.kind = DllFileKind::OtherMachine;
        return dll;
    }
    const uint64_t optionalOffset = headerOffset + sizeof header;
    IMAGE_OPTIONAL_HEADER32 optional;
    if (header.SizeOfOptionalHeader < sizeof optional || !image.read(optionalOffset, optional) ||
        optional.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        return dll;
    }
    if ((header.Characteristics & IMAGE_FILE_DLL) == 0) {
        dll.kind = DllFileKind::NotDll;
        return dll;
    }
    dll.kind = DllFileKind::Dll32;

    std::vector<IMAGE_SECTION_HEADER> sections(header.NumberOfSections);
    const uint64_t sectionsOffset = optionalOffset + header.SizeOfOptionalHeader;
    for (size_t i = 0; i < sections.size(); ++i) {
        if (!image.read(sectionsOffset + i * sizeof(IMAGE_SECTION_HEADER), sections[i])) {
            sections.resize(i);
            break;
        }
    }
    if (optional.NumberOfRvaAndSizes > IMAGE_DIRECTORY_ENTRY_EXPORT) {
        readExportNames(image, sections, optional.SizeOfHeaders, optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT],
                        dll.exportNames);
    }
    return dll;
}
