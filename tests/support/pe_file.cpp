/*
 * Loads a PE file whole and copies its headers, sections, exports and imports into a PeFile. The
 * file is not mapped as the loader would map it, so each table address is first turned into a file
 * offset through the section headers. The signature checks therefore come first, then the section
 * list, then the tables. A table entry that cannot be reached ends its list or reads as empty, and
 * the result still counts as valid.
 */
#include "tests/support/pe_file.h"

#include <windows.h>

#include "tests/support/test_environment.h"

namespace {
struct Image {
    // The two pointers below point into this buffer: it must not change while they are in use, and
    // a copied Image would still point into the first one's bytes.
    std::string bytes;
    const IMAGE_NT_HEADERS32* headers;
    const IMAGE_SECTION_HEADER* sections;

    // File offset of an RVA, or 0 when no section holds it.
    uint32_t offsetOf(uint32_t rva) const {
        for (int i = 0; i < headers->FileHeader.NumberOfSections; ++i) {
            const IMAGE_SECTION_HEADER& section = sections[i];
            // A zero virtual size falls back on the raw size. With a section at 0x1000 stored from
            // 0x400, RVA 0x1010 gives 0x10 + 0x400 = 0x410.
            uint32_t size = section.Misc.VirtualSize ? section.Misc.VirtualSize : section.SizeOfRawData;
            if (rva >= section.VirtualAddress && rva < section.VirtualAddress + size) {
                return rva - section.VirtualAddress + section.PointerToRawData;
            }
        }
        return 0;
    }
    template <typename T>
    const T* at(uint32_t rva) const {
        uint32_t offset = offsetOf(rva);
        if (offset == 0 || offset + sizeof(T) > bytes.size()) return nullptr;
        return reinterpret_cast<const T*>(bytes.data() + offset);
    }
    std::string text(uint32_t rva) const {
        // std::string keeps a zero after its contents, so a name cut off by the end of the file
        // still ends there.
        const char* start = at<char>(rva);
        return start ? std::string(start) : std::string();
    }
};
}  // namespace

PeFile readPeFile(const std::string& path) {
    PeFile file = {};
    Image image;
    image.bytes = readWholeFile(path);
    // A file that could not be opened reads as "<missing>", which is shorter than the 0x40-byte
    // DOS header, so it comes back with valid still false.
    if (image.bytes.size() < 0x40 || image.bytes.compare(0, 2, "MZ") != 0) return file;
    uint32_t headersOffset = *reinterpret_cast<const uint32_t*>(image.bytes.data() + 0x3C);
    if (headersOffset + sizeof(IMAGE_NT_HEADERS32) > image.bytes.size()) return file;
    image.headers = reinterpret_cast<const IMAGE_NT_HEADERS32*>(image.bytes.data() + headersOffset);
    if (image.headers->Signature != IMAGE_NT_SIGNATURE) return file;
    image.sections = IMAGE_FIRST_SECTION(image.headers);
    file.valid = true;
    file.dllCharacteristics = image.headers->OptionalHeader.DllCharacteristics;
    file.subsystemVersion[0] = image.headers->OptionalHeader.MajorSubsystemVersion;
    file.subsystemVersion[1] = image.headers->OptionalHeader.MinorSubsystemVersion;
    file.operatingSystemVersion[0] = image.headers->OptionalHeader.MajorOperatingSystemVersion;
    file.operatingSystemVersion[1] = image.headers->OptionalHeader.MinorOperatingSystemVersion;
    for (int i = 0; i < image.headers->FileHeader.NumberOfSections; ++i) {
        const IMAGE_SECTION_HEADER& section = image.sections[i];
        // A section name of the full 8 bytes has no terminating zero, hence the bounded length.
        file.sections.push_back({std::string(reinterpret_cast<const char*>(section.Name),
                                             strnlen(reinterpret_cast<const char*>(section.Name), 8)),
                                 section.VirtualAddress, section.Misc.VirtualSize, section.Characteristics});
    }

    const IMAGE_DATA_DIRECTORY& exportDirectory =
        image.headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (const IMAGE_EXPORT_DIRECTORY* exports = image.at<IMAGE_EXPORT_DIRECTORY>(exportDirectory.VirtualAddress)) {
        file.exportTableName = image.text(exports->Name);
        file.ordinalBase = exports->Base;
        file.addressCount = exports->NumberOfFunctions;
        for (uint32_t i = 0; i < exports->NumberOfNames; ++i) {
            const uint32_t* nameRva = image.at<uint32_t>(exports->AddressOfNames + 4 * i);
            const uint16_t* index = image.at<uint16_t>(exports->AddressOfNameOrdinals + 2 * i);
            if (!nameRva || !index) break;
            // The name's index counts from 0 and the ordinal from Base: with Base 1, index 4 is
            // ordinal 5 and reads the address 16 bytes into the table.
            const uint32_t* functionRva = image.at<uint32_t>(exports->AddressOfFunctions + 4 * *index);
            file.exports.push_back({image.text(*nameRva), exports->Base + *index, functionRva ? *functionRva : 0});
        }
    }

    const IMAGE_DATA_DIRECTORY& importDirectory =
        image.headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (uint32_t rva = importDirectory.VirtualAddress; rva != 0; rva += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const IMAGE_IMPORT_DESCRIPTOR* descriptor = image.at<IMAGE_IMPORT_DESCRIPTOR>(rva);
        // A descriptor without a name closes the import list.
        if (descriptor == nullptr || descriptor->Name == 0) break;
        const std::string dll = image.text(descriptor->Name);
        file.importedDlls.push_back(dll);
        // The names the loader binds: the lookup table, or, without one, the
        // address table as the file holds it.
        uint32_t entry = descriptor->OriginalFirstThunk ? descriptor->OriginalFirstThunk : descriptor->FirstThunk;
        for (;; entry += sizeof(uint32_t)) {
            const uint32_t* thunk = image.at<uint32_t>(entry);
            if (thunk == nullptr || *thunk == 0) break;
            // The top bit marks an import by ordinal, held in the low 16 bits: 0x80000007 is
            // ordinal 7. Otherwise the value is the RVA of a hint and name.
            if (*thunk & IMAGE_ORDINAL_FLAG32) {
                file.imports.push_back({dll, std::string(), *thunk & 0xFFFF});
            } else {
                file.imports.push_back({dll, image.text(*thunk + 2), 0});  // after the hint
            }
        }
    }
    return file;
}
