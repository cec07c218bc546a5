#include "file_reading/version_info.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "file_reading/pe_image.h"

namespace {

const uint32_t ResourceTypeVersion = 16;  // RT_VERSION
const uint32_t LeadsToDirectory = 0x80000000u;
const uint32_t NamedEntry = 0x80000000u;
const uint32_t FixedInfoSignature = 0xFEEF04BDu;

// Longest text kept of one value: enough for any real name, and a damaged
// one cannot flood the report.
const size_t LongestValue = 200;

uint64_t alignedTo4(uint64_t offset) { return (offset + 3) & ~static_cast<uint64_t>(3); }

// ---- The resource directory ----

// In a resource directory at `directory`, the entry with the given id, or the
// first entry when `id` is null. Offsets are relative to the resource tree.
bool findEntry(const Image& tree, uint32_t directory, const uint32_t* id, uint32_t& target) {
    IMAGE_RESOURCE_DIRECTORY header;
    if (!tree.read(directory, header)) return false;
    const uint32_t count = static_cast<uint32_t>(header.NumberOfNamedEntries) + header.NumberOfIdEntries;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry[2];  // name or id, then the offset of what it leads to
        if (!tree.read(directory + sizeof header + 8ull * i, entry)) return false;
        if (id == nullptr || ((entry[0] & NamedEntry) == 0 && (entry[0] & 0xFFFF) == *id)) {
            target = entry[1];
            return true;
        }
    }
    return false;
}

// The bytes of the first VERSIONINFO resource: type RT_VERSION, its first
// name, its first language. The walk is three levels deep and no more, so
// entries that point back up the tree end at a level that must hold data.
bool findVersionResource(const Image& image, const PeLayout& layout, Image& resource) {
    IMAGE_DATA_DIRECTORY directory;
    uint64_t treeOffset = 0;
    if (!dataDirectory(layout, IMAGE_DIRECTORY_ENTRY_RESOURCE, directory) ||
        !fileOffset(image, layout, directory.VirtualAddress, treeOffset) || !image.has(treeOffset, 1)) {
        return false;
    }
    // The tree ends where the file does, or at its declared size.
    const Image tree = {image.data + treeOffset,
                        static_cast<size_t>(directory.Size < image.size - treeOffset ? directory.Size
                                                                                     : image.size - treeOffset)};
    uint32_t type = 0;
    uint32_t name = 0;
    uint32_t language = 0;
    if (!findEntry(tree, 0, &ResourceTypeVersion, type) || (type & LeadsToDirectory) == 0 ||
        !findEntry(tree, type & ~LeadsToDirectory, nullptr, name) || (name & LeadsToDirectory) == 0 ||
        !findEntry(tree, name & ~LeadsToDirectory, nullptr, language) || (language & LeadsToDirectory) != 0) {
        return false;
    }
    IMAGE_RESOURCE_DATA_ENTRY data;
    uint64_t dataOffset = 0;
    if (!tree.read(language, data) || !fileOffset(image, layout, data.OffsetToData, dataOffset) ||
        !image.has(dataOffset, data.Size)) {
        return false;
    }
    resource = {image.data + dataOffset, data.Size};
    return true;
}

// ---- Text ----

void appendUtf8(std::string& text, uint32_t codePoint) {
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// UTF-16 from `offset` up to a NUL or `end`, as UTF-8 on one line: control
// characters become spaces, a lone surrogate becomes U+FFFD. `terminated`
// tells whether a NUL was found before `end`.
std::string utf16Text(const Image& bytes, uint64_t offset, uint64_t end, uint64_t& after, bool& terminated) {
    std::string text;
    size_t characters = 0;
    terminated = false;
    uint16_t unit = 0;
    while (offset + 2 <= end && bytes.read(offset, unit)) {
        offset += 2;
        if (unit == 0) {
            terminated = true;
            break;
        }
        uint32_t codePoint = unit;
        if (unit >= 0xD800 && unit < 0xDC00) {
            uint16_t low = 0;
            if (offset + 2 <= end && bytes.read(offset, low) && low >= 0xDC00 && low < 0xE000) {
                codePoint = 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
                offset += 2;
            } else {
                codePoint = 0xFFFD;
            }
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            codePoint = 0xFFFD;
        } else if (unit < 0x20 || unit == 0x7F) {
            codePoint = ' ';
        }
        if (characters++ < LongestValue) appendUtf8(text, codePoint);
    }
    after = offset;
    return text;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool sameKey(const std::string& a, const char* b) {
    const size_t length = strlen(b);
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

// ---- The VS_VERSIONINFO tree ----

// One block of the tree: wLength, wValueLength, wType, a NUL-terminated
// key, then (each at the next 4-byte boundary) its value and its children.
// Offsets are relative to the resource's first byte, which the boundaries
// count from.
struct Block {
    uint64_t end;  // the first byte after it, by its own wLength
    std::string key;
    uint64_t valueStart;
    uint64_t valueBytes;  // for text, up to the block's end
    uint16_t type;        // 1: text, 0: binary
    uint64_t childrenStart;
};

// The block at `start`, which must end within its parent.
bool readBlock(const Image& resource, uint64_t start, uint64_t parentEnd, Block& block) {
    uint16_t header[3];  // wLength, wValueLength, wType
    if (!resource.read(start, header) || header[0] < sizeof header || start + header[0] > parentEnd) return false;
    block.end = start + header[0];
    block.type = header[2];
    uint64_t keyEnd = 0;
    bool terminated = false;
    block.key = utf16Text(resource, start + sizeof header, block.end, keyEnd, terminated);
    if (!terminated) return false;
    block.valueStart = alignedTo4(keyEnd);
    const uint64_t room = block.valueStart < block.end ? block.end - block.valueStart : 0;
    if (block.type == 1) {
        // Text lengths are counted in characters by some resource compilers
        // and in bytes by others; the text itself ends at its NUL.
        block.valueBytes = room < 2ull * header[1] ? room : 2ull * header[1];
    } else {
        if (header[1] > room) return false;
        block.valueBytes = header[1];
    }
    block.childrenStart = alignedTo4(block.valueStart + block.valueBytes);
    return true;
}

bool onlyZerosBetween(const Image& resource, uint64_t from, uint64_t end) {
    for (uint64_t at = from; at < end; ++at) {
        if (!resource.has(at, 1) || resource.data[at] != 0) return false;
    }
    return true;
}

// Each child of `parent`, in order; false when one is damaged. Zeros after
// the last child are padding some tools leave.
template <typename Visit>
bool forEachChild(const Image& resource, const Block& parent, Visit visit) {
    uint64_t at = parent.childrenStart;
    while (at < parent.end) {
        uint16_t length = 0;
        if (resource.read(at, length) && length == 0 && onlyZerosBetween(resource, at, parent.end)) return true;
        Block child;
        if (!readBlock(resource, at, parent.end, child) || !visit(child)) return false;
        at = alignedTo4(child.end);
    }
    return true;
}

// A string's text runs from its value to its NUL, whatever its wType and
// wValueLength say: resource compilers have written both in more than one way.
std::string textValue(const Image& resource, const Block& block) {
    uint64_t after = 0;
    bool terminated = false;
    return trimmed(utf16Text(resource, block.valueStart, block.end, after, terminated));
}

bool readStrings(const Image& resource, const Block& table, VersionInfo& info) {
    return forEachChild(resource, table, [&](const Block& value) {
        struct Field {
            const char* key;
            std::string* text;
        };
        const Field fields[] = {{"CompanyName", &info.companyName},
                                {"ProductName", &info.productName},
                                {"FileDescription", &info.fileDescription},
                                {"FileVersion", &info.fileVersionText},
                                {"ProductVersion", &info.productVersionText},
                                {"OriginalFilename", &info.originalFilename}};
        for (const Field& field : fields) {
            if (sameKey(value.key, field.key)) *field.text = textValue(resource, value);
        }
        return true;
    });
}

void readFixedInfo(const Image& resource, const Block& root, VersionInfo& info) {
    VS_FIXEDFILEINFO fixed;
    if (root.type != 0 || root.valueBytes < sizeof fixed || !resource.read(root.valueStart, fixed) ||
        fixed.dwSignature != FixedInfoSignature) {
        return;
    }
    info.hasFixedInfo = true;
    const uint32_t file[2] = {fixed.dwFileVersionMS, fixed.dwFileVersionLS};
    const uint32_t product[2] = {fixed.dwProductVersionMS, fixed.dwProductVersionLS};
    for (int i = 0; i < 4; ++i) {
        info.fileVersion[i] = static_cast<uint16_t>(file[i / 2] >> (i % 2 == 0 ? 16 : 0));
        info.productVersion[i] = static_cast<uint16_t>(product[i / 2] >> (i % 2 == 0 ? 16 : 0));
    }
}

bool readTree(const Image& resource, VersionInfo& info) {
    Block root;
    if (!readBlock(resource, 0, resource.size, root) || !sameKey(root.key, "VS_VERSION_INFO")) return false;
    readFixedInfo(resource, root, info);

    // The string table of the first translation the file names, or else
    // its first one.
    std::vector<Block> tables;
    std::string translation;
    const bool intact = forEachChild(resource, root, [&](const Block& part) {
        if (sameKey(part.key, "StringFileInfo")) {
            return forEachChild(resource, part, [&](const Block& table) {
                tables.push_back(table);
                return true;
            });
        }
        if (sameKey(part.key, "VarFileInfo")) {
            return forEachChild(resource, part, [&](const Block& var) {
                uint16_t pair[2];  // language, code page
                if (sameKey(var.key, "Translation") && translation.empty() && var.valueBytes >= sizeof pair &&
                    resource.read(var.valueStart, pair)) {
                    char key[16];
                    snprintf(key, sizeof key, "%04x%04x", pair[0], pair[1]);
                    translation = key;
                }
                return true;
            });
        }
        return true;
    });
    if (!intact) return false;
    if (!tables.empty()) {
        const Block* chosen = &tables.front();
        for (const Block& table : tables) {
            if (!translation.empty() && sameKey(table.key, translation.c_str())) {
                chosen = &table;
                break;
            }
        }
        if (!readStrings(resource, *chosen, info)) return false;
    }
    return info.hasFixedInfo || !info.companyName.empty() || !info.productName.empty() ||
           !info.fileDescription.empty() || !info.fileVersionText.empty() || !info.productVersionText.empty() ||
           !info.originalFilename.empty();
}

}  // namespace

VersionInfo readVersionInfo(const uint8_t* bytes, size_t size) {
    const VersionInfo none = {false, false, {0, 0, 0, 0}, {0, 0, 0, 0}, "", "", "", "", "", ""};
    const Image image = {bytes, size};
    uint64_t headerOffset = 0;
    IMAGE_FILE_HEADER header;
    PeLayout layout;
    Image resource = {nullptr, 0};
    if (!readFileHeader(image, headerOffset, header) || !readLayout32(image, headerOffset, header, layout) ||
        !findVersionResource(image, layout, resource)) {
        return none;
    }
    VersionInfo info = none;
    if (!readTree(resource, info)) return none;
    info.found = true;
    return info;
}
