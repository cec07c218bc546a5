/*
 * Finds its way through a PE file held in memory: from the DOS header to the file header, then to
 * the 32-bit optional header and section table. The offset readFileHeader gives is where
 * readLayout32 starts, and the PeLayout that one fills is what dataDirectory and fileOffset look
 * things up in.
 */
#include "file_reading/pe_image.h"

bool readFileHeader(const Image& image, uint64_t& fileHeaderOffset, IMAGE_FILE_HEADER& header) {
    IMAGE_DOS_HEADER dos;
    uint32_t signature = 0;
    if (!image.read(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0) return false;
    fileHeaderOffset = static_cast<uint64_t>(dos.e_lfanew) + sizeof signature;
    return image.read(dos.e_lfanew, signature) && signature == IMAGE_NT_SIGNATURE &&
           image.read(fileHeaderOffset, header);
}

bool readLayout32(const Image& image, uint64_t fileHeaderOffset, const IMAGE_FILE_HEADER& header, PeLayout& layout) {
    const uint64_t optionalOffset = fileHeaderOffset + sizeof header;
    if (header.SizeOfOptionalHeader < sizeof layout.optional || !image.read(optionalOffset, layout.optional) ||
        layout.optional.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        return false;
    }
    layout.sections.assign(header.NumberOfSections, IMAGE_SECTION_HEADER());
    // The file's own SizeOfOptionalHeader places the table, as it may be larger than the structure
    // read above.
    const uint64_t sectionsOffset = optionalOffset + header.SizeOfOptionalHeader;
    for (size_t i = 0; i < layout.sections.size(); ++i) {
        if (!image.read(sectionsOffset + i * sizeof(IMAGE_SECTION_HEADER), layout.sections[i])) {
            // A table cut short by the end of the file keeps its complete entries and still counts
            // as a layout.
            layout.sections.resize(i);
            break;
        }
    }
    return true;
}

bool dataDirectory(const PeLayout& layout, unsigned index, IMAGE_DATA_DIRECTORY& directory) {
    if (index >= layout.optional.NumberOfRvaAndSizes || index >= IMAGE_NUMBEROF_DIRECTORY_ENTRIES) return false;
    directory = layout.optional.DataDirectory[index];
    return directory.VirtualAddress != 0;
}

bool fileOffset(const Image& image, const PeLayout& layout, uint32_t rva, uint64_t& offset) {
    if (rva < layout.optional.SizeOfHeaders) {
        offset = rva;
        return true;
    }
    for (const IMAGE_SECTION_HEADER& section : layout.sections) {
        // The smaller size bounds the section: with 0x200 raw bytes and a VirtualSize of 0x150,
        // offset 0x14F is found and 0x150 is not.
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
