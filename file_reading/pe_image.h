#pragma once
// A Windows program file's bytes, read as the loader would lay them out but
// never mapped: the headers, the section table and the way from a relative
// virtual address to a file offset. Every read is checked against the bytes,
// so a damaged or hostile file cannot take a reader outside them.
#include <stdint.h>
#include <string.h>
#include <windows.h>

#include <vector>

struct Image {
    const uint8_t* data;
    size_t size;

    bool has(uint64_t offset, uint64_t length) const { return offset <= size && length <= size - offset; }
    template <typename T>
    bool read(uint64_t offset, T& value) const {
        if (!has(offset, sizeof value)) return false;
        memcpy(&value, data + offset, sizeof value);
        return true;
    }
};

inline Image imageOf(const std::vector<uint8_t>& bytes) { return {bytes.data(), bytes.size()}; }

// Where the headers after the "MZ" stub are, and the file header there;
// false when the bytes are no PE file at all.
bool readFileHeader(const Image& image, uint64_t& fileHeaderOffset, IMAGE_FILE_HEADER& header);

// What a 32-bit image needs for its data: its optional header and the
// sections that hold it.
struct PeLayout {
    IMAGE_OPTIONAL_HEADER32 optional;
    std::vector<IMAGE_SECTION_HEADER> sections;  // as many as the file holds
};

// The 32-bit optional header after the file header, and the section table;
// false when there is no 32-bit optional header.
bool readLayout32(const Image& image, uint64_t fileHeaderOffset, const IMAGE_FILE_HEADER& header, PeLayout& layout);

// One of the optional header's data directories; false when the file has
// fewer, or that one is empty.
bool dataDirectory(const PeLayout& layout, unsigned index, IMAGE_DATA_DIRECTORY& directory);

// The file offset of a relative virtual address, through the section table;
// false when no section's bytes in the file hold it.
bool fileOffset(const Image& image, const PeLayout& layout, uint32_t rva, uint64_t& offset);
