// The version information reader on the build's own files, checked against
// Windows' reader, and on damaged copies of a stand-in runtime's, read from
// memory fenced by pages that no one may read: a read outside the bytes ends
// the test with an access violation.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "file_reading/library_identity.h"
#include "file_reading/runtime_version.h"
#include "file_reading/version_info.h"
#include "glide2x_version.h"
#include "tests/support/test_environment.h"

namespace {

// Reads whole files into byte vectors, parses them with readVersionInfo and judges the fields
// through runtimeLine, runtimeVersionLines, isOriginalVoodooRuntime and identifyLibrary. The built
// files are read a second time through Windows' calls and compared field by field, while the rules
// for the line and the vendor run on hand-made VersionInfo values. For the damage cases,
// mapResource finds the offsets of the resource's parts, a case alters the bytes through that map,
// and readFenced parses the result twice. The map has to be made while the bytes are whole, since
// damaged headers may no longer lead to the part.
typedef std::vector<uint8_t> Bytes;

const char NoVersionInformation[] = "Runtime: no version information";

Bytes fileBytes(const std::string& path) {
    const std::string text = readWholeFile(path);
    return Bytes(text.begin(), text.end());
}

std::string buildFile(const std::string& name) { return buildDirectory() + "\\" + name; }

// ---- Windows' own reader, for comparison ----

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // With a length of -1 the size counts the ending NUL, so 1 means an empty text and 0 a failed
    // conversion; both give an empty string.
    if (size <= 1) return "";
    std::string result(static_cast<size_t>(size) - 1, '\0');
    // Writes size bytes into a string of size - 1, so the ending NUL falls on the string's own
    // terminator: "abc" has size 4 and length 3.
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &result[0], size, nullptr, nullptr);
    return result;
}

// What Windows' reader gives for one file. The pointers that VerQueryValueW hands out lead into
// block, so block must outlive them and keep its size while they are in use.
struct WindowsVersionInfo {
    bool found;
    std::vector<uint8_t> block;
    std::wstring table;  // "\StringFileInfo\<language and code page>\"

    std::string text(const wchar_t* name) const {
        wchar_t* value = nullptr;
        UINT length = 0;
        const std::wstring query = table + name;
        if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) ||
            value == nullptr) {
            return "";
        }
        return utf8(value);
    }
};

// Asks for the size first, then fills a block of that size. If either call fails, found stays
// false, which is how a file without version information comes out.
WindowsVersionInfo windowsVersionInfo(const std::string& path) {
    WindowsVersionInfo info = {false, {}, L""};
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) return info;
    info.block.resize(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, info.block.data())) return info;
    WORD* translation = nullptr;
    UINT length = 0;
    // A translation is a pair of 16-bit words, language and code page, so fewer than 4 bytes hold
    // none. Without one, table stays empty but found is still set. Only the first pair is used.
    if (VerQueryValueW(info.block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                       &length) &&
        length >= 4) {
        wchar_t table[64];
        // The key has eight hex digits, so both halves need their leading zeros: language 0x0409
        // and code page 0x04E4 give "040904e4".
        swprintf(table, 64, L"\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
        info.table = table;
    }
    info.found = true;
    return info;
}

// ---- The build's files ----

struct FileCase {
    // Becomes the end of the test's name, so it must be unique in its suite and hold only letters,
    // digits and underscores.
    const char* name;
    const char* file;  // in the build folder
    const char* line;
    bool voodoo;
};

class VersionInfoOfBuiltFiles : public testing::TestWithParam<FileCase> {};

// The line and the vendor rule are checked first, because they must also hold for a file with no
// version information; the comparison with Windows needs a block to query.
TEST_P(VersionInfoOfBuiltFiles, ReadsWhatWindowsReadsAndMakesTheRuntimeLine) {
    const FileCase& c = GetParam();
    const std::string path = buildFile(c.file);
    const VersionInfo info = readVersionInfo(fileBytes(path));
    EXPECT_EQ(runtimeLine(info), c.line);
    EXPECT_EQ(isOriginalVoodooRuntime(info), c.voodoo);

    const WindowsVersionInfo windows = windowsVersionInfo(path);
    // Both readers must agree on whether there is anything to read. Where neither finds anything,
    // the test ends on the next line.
    ASSERT_EQ(info.found, windows.found);
    if (!windows.found) return;
    EXPECT_EQ(info.companyName, windows.text(L"CompanyName"));
    EXPECT_EQ(info.productName, windows.text(L"ProductName"));
    EXPECT_EQ(info.fileDescription, windows.text(L"FileDescription"));
    EXPECT_EQ(info.fileVersionText, windows.text(L"FileVersion"));
    EXPECT_EQ(info.productVersionText, windows.text(L"ProductVersion"));
    EXPECT_EQ(info.originalFilename, windows.text(L"OriginalFilename"));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The query "\" yields the VS_FIXEDFILEINFO inside the block. The pointer is null until the
    // call succeeds, so a failure has to stop the test before the reads below.
    ASSERT_TRUE(VerQueryValueW(windows.block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_TRUE(info.hasFixedInfo);
    EXPECT_EQ(info.fileVersion[0], HIWORD(fixed->dwFileVersionMS));
    EXPECT_EQ(info.fileVersion[1], LOWORD(fixed->dwFileVersionMS));
    EXPECT_EQ(info.fileVersion[2], HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(info.fileVersion[3], LOWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(info.productVersion[0], HIWORD(fixed->dwProductVersionMS));
    EXPECT_EQ(info.productVersion[3], LOWORD(fixed->dwProductVersionLS));
}

INSTANTIATE_TEST_SUITE_P(
    Files, VersionInfoOfBuiltFiles,
    testing::Values(
        FileCase{"ModernCardRuntime", "standin\\modern\\Glide2x.dll",
                 "Runtime: Nightjar Glide Bridge 1.4.2 (Nightjar Graphics Labs)", false},
        FileCase{"VoodooRuntime", "standin\\voodoo\\Glide2x.dll",
                 "Runtime: Glide for Voodoo Graphics 2.53 (3dfx Interactive, Inc.)", true},
        FileCase{"RuntimeWithoutVersionInformation", "standin\\full\\Glide2x.dll", NoVersionInformation, false},
        FileCase{"ThisLibrary", "Glide2x.dll", "Runtime: " GLIDE2X_PRODUCT_NAME " " GLIDE2X_VERSION_TEXT, false},
        FileCase{"TheChecker", "glide2x-check.exe", "Runtime: " GLIDE2X_PRODUCT_NAME " " GLIDE2X_VERSION_TEXT, false}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(VersionInfo, KeepsTheNumbersAndTextsOfTheVoodooRuntime) {
    const VersionInfo info = readVersionInfo(fileBytes(buildFile("standin\\voodoo\\Glide2x.dll")));
    ASSERT_TRUE(info.found);
    ASSERT_TRUE(info.hasFixedInfo);
    // These come from the fixed part of the resource, apart from the text "2.53" checked below.
    const uint16_t expected[4] = {2, 53, 0, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(info.fileVersion[i], expected[i]) << i;
    // Its values end in NULs of their own, which are not part of the text.
    EXPECT_EQ(info.companyName, "3dfx Interactive, Inc.");
    EXPECT_EQ(info.fileVersionText, "2.53");
    // With this text empty, the runtime line for the same file falls back on the file version text
    // and shows 2.53.
    EXPECT_EQ(info.productVersionText, "");
    EXPECT_EQ(info.originalFilename, "glide2x.dll");
}

TEST(LibraryIdentity, TellsThisLibraryByItsVersionInformationAlone) {
    const LibraryIdentity self = identifyLibrary(readVersionInfo(fileBytes(buildFile("Glide2x.dll"))));
    EXPECT_TRUE(self.isThisLibrary);
    // The sentence is joined from neighbouring literals at compile time, so both macros must be
    // string literals.
    EXPECT_EQ(self.how, "its version information names it \"" GLIDE2X_PRODUCT_NAME "\", version " GLIDE2X_VERSION_TEXT);
    // The checker carries the same product name, under another file name.
    EXPECT_FALSE(identifyLibrary(readVersionInfo(fileBytes(buildFile("glide2x-check.exe")))).isThisLibrary);
    EXPECT_FALSE(identifyLibrary(readVersionInfo(fileBytes(buildFile("standin\\modern\\Glide2x.dll")))).isThisLibrary);
    EXPECT_FALSE(identifyLibrary(readVersionInfo(fileBytes(buildFile("standin\\full\\Glide2x.dll")))).isThisLibrary);
}

// ---- The line and the rule, from the fields ----

VersionInfo versionInfo(const char* company, const char* product, const char* description, const char* fileVersion,
                        const char* productVersion, bool hasFixedInfo = false) {
    VersionInfo info = {true,    hasFixedInfo, {2, 60, 0, 397}, {2, 60, 0, 0},  company,
                        product, description,  fileVersion,     productVersion, ""};
    return info;
}

struct LineCase {
    const char* name;
    VersionInfo info;
    const char* line;
};

class RuntimeLine : public testing::TestWithParam<LineCase> {};

TEST_P(RuntimeLine, FallsBackOnWhatTheFileHas) { EXPECT_EQ(runtimeLine(GetParam().info), GetParam().line); }

// The name falls back from product to description to "unnamed", and the version from product text
// to file text to the four numbers to nothing. A version that the product name already carries is
// not repeated, so "Glide 2.60" with version "2.60" shows it once.
INSTANTIATE_TEST_SUITE_P(
    Fields, RuntimeLine,
    testing::Values(LineCase{"Everything", versionInfo("Maker", "Product", "Description", "1.0.0.7", "1.0"),
                             "Runtime: Product 1.0 (Maker)"},
                    LineCase{"NoProductName", versionInfo("Maker", "", "Description", "1.0.0.7", "1.0"),
                             "Runtime: Description 1.0 (Maker)"},
                    LineCase{"NoNameAtAll", versionInfo("Maker", "", "", "1.0.0.7", "1.0"),
                             "Runtime: unnamed 1.0 (Maker)"},
                    LineCase{"NoProductVersion", versionInfo("Maker", "Product", "", "1.0.0.7", ""),
                             "Runtime: Product 1.0.0.7 (Maker)"},
                    LineCase{"OnlyTheNumbers", versionInfo("Maker", "Product", "", "", "", true),
                             "Runtime: Product 2.60.0.397 (Maker)"},
                    LineCase{"NoVersionAtAll", versionInfo("Maker", "Product", "", "", ""), "Runtime: Product (Maker)"},
                    LineCase{"NoCompany", versionInfo("", "Product", "", "", "1.0"), "Runtime: Product 1.0"},
                    LineCase{"ProductNamesItsVersion", versionInfo("Maker", "Glide 2.60", "", "", "2.60"),
                             "Runtime: Glide 2.60 (Maker)"},
                    LineCase{"NotFound", VersionInfo{false, false, {0, 0, 0, 0}, {0, 0, 0, 0}, "", "", "", "", "", ""},
                             NoVersionInformation}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

struct VendorCase {
    const char* name;
    VersionInfo info;
    bool voodoo;
};

class OriginalVoodooRuntime : public testing::TestWithParam<VendorCase> {};

TEST_P(OriginalVoodooRuntime, IsToldByTheWholeVersionInformation) {
    const VendorCase& c = GetParam();
    EXPECT_EQ(isOriginalVoodooRuntime(c.info), c.voodoo);
    const std::vector<std::string> lines = runtimeVersionLines(c.info);
    // Stops the test before lines[0] is read from an empty vector.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "  " + runtimeLine(c.info));
    if (c.voodoo) {
        EXPECT_EQ(lines,
                  (std::vector<std::string>{
                      "  " + runtimeLine(c.info), "  This is the original 3dfx runtime: it needs a 3dfx Voodoo card.",
                      "  On a PC without one, replace it with a Glide runtime made for modern graphics cards."}));
    } else {
        EXPECT_EQ(lines.size(), 1u);
    }
}

// To count as 3dfx's, the company must be 3dfx Interactive itself, in any of the three spellings
// shown. The product name and the description must then bring in no words of another product, and
// at least one of them must name Glide or Voodoo. A foreign word in either text is enough for
// false.
INSTANTIATE_TEST_SUITE_P(
    Companies, OriginalVoodooRuntime,
    testing::Values(
        VendorCase{"ThreeDfxInteractiveInc", versionInfo("3dfx Interactive, Inc.", "Glide", "", "2.43", ""), true},
        VendorCase{"CapitalsWithoutPunctuation", versionInfo("3DFX INTERACTIVE INC", "Glide", "", "2.43", ""), true},
        VendorCase{"ThreeDfxInteractive", versionInfo("3Dfx Interactive", "Glide", "", "2.43", ""), true},
        VendorCase{"ModernRuntimeNamingThreeDfxInItsDescription",
                   versionInfo("Nightjar Graphics Labs", "3dfx Glide 2.x", "3dfx Interactive Glide for modern cards",
                               "1.0", ""),
                   false},
        VendorCase{"NoCompanyButAThreeDfxProduct", versionInfo("", "3dfx Interactive Glide", "3dfx Glide", "2.43", ""),
                   false},
        VendorCase{"CompanyThatOnlyMentionsThreeDfx", versionInfo("Friends of 3dfx Interactive", "Glide", "", "1", ""),
                   false},
        VendorCase{"VoodooTwoDescription",
                   versionInfo("3Dfx Interactive, Inc.", "Glide(tm) for Voodoo2", "Glide 2.x Runtime Library", "2.53",
                               ""),
                   true},
        // Runtimes for modern cards that keep 3dfx's company name for the
        // games' sake, but name their own product.
        VendorCase{"ModernRuntimeKeepingTheCompanyName",
                   versionInfo("3Dfx Interactive, Inc.", "Kestrel Glide 9x", "Glide 2.x for modern graphics cards",
                               "2.48.00.0455", "0.4.2025.23"),
                   false},
        VendorCase{"ProductOfItsOwnInTheDescriptionOnly",
                   versionInfo("3dfx Interactive, Inc.", "Glide", "Glide wrapper over Direct3D", "2.43", ""), false},
        VendorCase{"ProductOfItsOwnInTheProductNameOnly",
                   versionInfo("3dfx Interactive, Inc.", "Kestrel Glide", "Glide 2.x Runtime Library", "2.43", ""),
                   false},
        // Each part of the rule on its own: 3dfx's own words that name
        // neither Glide nor Voodoo are no Glide runtime of theirs.
        VendorCase{"ThreeDfxWordsThatNameNoGlide",
                   versionInfo("3Dfx Interactive, Inc.", "3Dfx Interactive Driver", "3Dfx Interactive Driver", "4.10",
                               ""),
                   false},
        VendorCase{"VoodooNamedWithoutGlide", versionInfo("3dfx Interactive, Inc.", "Voodoo Graphics", "", "2.43", ""),
                   true},
        VendorCase{"GlideNamedInTheDescriptionOnly",
                   versionInfo("3dfx Interactive, Inc.", "3Dfx Interactive Driver", "Glide 2.x Runtime Library", "2.43",
                               ""),
                   true},
        // Nothing names what it is: say nothing about Voodoo cards.
        VendorCase{"CompanyAloneNamesNothing", versionInfo("3dfx Interactive, Inc.", "", "", "2.43", ""), false},
        VendorCase{"NotFound", VersionInfo{false, false, {0, 0, 0, 0}, {0, 0, 0, 0}, "", "", "", "", "", ""}, false}),
    [](const testing::TestParamInfo<VendorCase>& info) { return std::string(info.param.name); });

// ---- Damaged copies ----

uint16_t word(const Bytes& bytes, size_t at) { return static_cast<uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8); }
// Reads go through at(), so an offset outside the bytes throws and fails the test. The upper half
// is widened before the shift, as a uint16_t would be promoted to a signed int.
uint32_t dword(const Bytes& bytes, size_t at) {
    return word(bytes, at) | static_cast<uint32_t>(word(bytes, at + 2)) << 16;
}
// Stores the low byte first, as the file format does: 0x1234 becomes 34 12. It can overwrite bytes
// but not lengthen the file, since at() throws past the end.
void putWord(Bytes& bytes, size_t at, uint16_t value) {
    bytes.at(at) = static_cast<uint8_t>(value);
    bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}
void putDword(Bytes& bytes, size_t at, uint32_t value) {
    putWord(bytes, at, static_cast<uint16_t>(value));
    putWord(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

// Where the parts of a file's version resource lie, found on the test's own
// way through the headers, so that a case can damage exactly one of them.
struct ResourceMap {
    // The members are offsets from the start of the file, not RVAs, so they can index the bytes
    // directly; only versionSize is a length.
    size_t resourceDirectoryEntry;  // the optional header's data directory entry
    size_t tree;                    // the root resource directory
    size_t typeEntry;               // its RT_VERSION entry
    size_t nameDirectory;
    size_t languageDirectory;
    size_t dataEntry;  // IMAGE_RESOURCE_DATA_ENTRY
    size_t version;    // the first byte of VS_VERSIONINFO
    size_t versionSize;

    // The block whose key is `key`, inside the version resource.
    size_t block(const Bytes& bytes, const std::string& key) const {
        // A block starts with three 16-bit words, its length, its value's length and its type, so
        // the first key lies 6 bytes in. Keys are UTF-16, hence steps of 2.
        for (size_t at = version + 6; at + 2 * key.size() <= version + versionSize; at += 2) {
            bool same = true;
            for (size_t i = 0; i < key.size() && same; ++i) same = word(bytes, at + 2 * i) == uint8_t(key[i]);
            // The NUL after the key rules out a longer key with the same beginning. The start is
            // not checked: "Name" would also match the end of "CompanyName", so callers must pass
            // whole keys.
            if (same && word(bytes, at + 2 * key.size()) == 0) return at - 6;
        }
        ADD_FAILURE() << "no block " << key;
        // ADD_FAILURE does not leave the function, so some offset must be returned; the test has
        // failed by then.
        return version;
    }
};

// Turns an address in the loaded image into an offset in the file, using the section headers of 40
// bytes each. If a section starts at address 0x3000 and its data at file offset 0x1400, address
// 0x3010 gives 0x1410.
size_t rvaToOffset(const Bytes& bytes, size_t sections, unsigned count, uint32_t rva) {
    for (unsigned i = 0; i < count; ++i) {
        const size_t section = sections + 40 * i;
        const uint32_t start = dword(bytes, section + 12);
        // The first comparison keeps the unsigned subtraction from wrapping round. The limit is
        // the section's size in the file, because addresses beyond it have no bytes there.
        if (rva >= start && rva - start < dword(bytes, section + 16)) return dword(bytes, section + 20) + (rva - start);
    }
    ADD_FAILURE() << "no section holds " << rva;
    return 0;
}

ResourceMap mapResource(const Bytes& bytes) {
    ResourceMap map = {};
    // The word at 0x3C holds the offset of the PE signature, whose 4 bytes come before the file
    // header.
    const size_t fileHeader = dword(bytes, 0x3C) + 4;
    const unsigned sectionCount = word(bytes, fileHeader + 2);
    const size_t optional = fileHeader + 20;
    const size_t sections = optional + word(bytes, fileHeader + 16);
    // The data directory lies 96 bytes into a 32-bit optional header, with 8 bytes per entry; the
    // resource entry has index 2, so it lies at 96 + 16 = 112. A 64-bit file has another layout
    // and would be misread.
    map.resourceDirectoryEntry = optional + 96 + 8 * IMAGE_DIRECTORY_ENTRY_RESOURCE;
    map.tree = rvaToOffset(bytes, sections, sectionCount, dword(bytes, map.resourceDirectoryEntry));
    // Named and numbered entries have separate counts but form one array, which follows the
    // directory's 16 bytes.
    const unsigned entries = word(bytes, map.tree + 12) + word(bytes, map.tree + 14);
    for (unsigned i = 0; i < entries; ++i) {
        if (dword(bytes, map.tree + 16 + 8 * i) == 16) map.typeEntry = map.tree + 16 + 8 * i;
    }
    EXPECT_NE(map.typeEntry, 0u) << "no RT_VERSION";
    // The high bit marks an entry that leads to another directory; the other 31 bits are an offset
    // from the root of the tree. Below this level the first entry is taken.
    map.nameDirectory = map.tree + (dword(bytes, map.typeEntry + 4) & 0x7FFFFFFF);
    map.languageDirectory = map.tree + (dword(bytes, map.nameDirectory + 16 + 4) & 0x7FFFFFFF);
    map.dataEntry = map.tree + dword(bytes, map.languageDirectory + 16 + 4);
    // Unlike the offsets above, the data entry's first field is an RVA and must go through the
    // section table again.
    map.version = rvaToOffset(bytes, sections, sectionCount, dword(bytes, map.dataEntry));
    map.versionSize = dword(bytes, map.dataEntry + 4);
    return map;
}

// The reader on a copy of the bytes that ends where an unreadable page
// begins, and on one that begins where such a page ends.
std::vector<VersionInfo> readFenced(const Bytes& bytes) {
    std::vector<VersionInfo> results;
    const size_t page = 4096;
    // Rounds up to whole pages: 10000 bytes need 3.
    const size_t pages = (bytes.size() + page - 1) / page;
    for (bool fenceAfter : {true, false}) {
        // One page more on each side serves as the fence. Each round can catch reads past one end
        // only, as the other end may leave unused readable bytes in its page.
        uint8_t* base =
            static_cast<uint8_t*>(VirtualAlloc(nullptr, (pages + 2) * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        EXPECT_NE(base, nullptr);
        if (base == nullptr) return results;
        DWORD previous = 0;
        EXPECT_TRUE(VirtualProtect(base, page, PAGE_NOACCESS, &previous));
        EXPECT_TRUE(VirtualProtect(base + (pages + 1) * page, page, PAGE_NOACCESS, &previous));
        // With 10000 bytes in 3 pages, the copy starts at base + 16384 - 10000 = base + 6384 and
        // its last byte touches the fence; in the other round it starts at base + 4096.
        uint8_t* copy = fenceAfter ? base + (pages + 1) * page - bytes.size() : base + page;
        memcpy(copy, bytes.data(), bytes.size());
        MEMORY_BASIC_INFORMATION fence;
        // Asks about the byte just outside the copy, so that a misplaced copy or a missing fence
        // fails the test instead of hiding a stray read.
        VirtualQuery(fenceAfter ? copy + bytes.size() : copy - 1, &fence, sizeof fence);
        EXPECT_EQ(fence.Protect, static_cast<DWORD>(PAGE_NOACCESS));
        // The results are looked at after the memory is released, so a VersionInfo must hold its
        // own texts and not point into the copy.
        results.push_back(readVersionInfo(copy, bytes.size()));
        VirtualFree(base, 0, MEM_RELEASE);
    }
    return results;
}

struct DamageCase {
    const char* name;
    // A plain function pointer, so the cases' lambdas can't capture anything. The map describes
    // the undamaged bytes.
    void (*damage)(Bytes& bytes, const ResourceMap& map);
};

class DamagedVersionResource : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedVersionResource, ReadsAsNoVersionInformation) {
    Bytes bytes = fileBytes(buildFile("standin\\voodoo\\Glide2x.dll"));
    const ResourceMap map = mapResource(bytes);
    // The map is built with checks that do not stop the test, so it has to be stopped here before
    // wrong offsets are used.
    ASSERT_FALSE(testing::Test::HasFailure());
    // Undamaged, the same copy reads in full: the fence and the map are sound.
    for (const VersionInfo& info : readFenced(bytes)) {
        ASSERT_EQ(runtimeLine(info), "Runtime: Glide for Voodoo Graphics 2.53 (3dfx Interactive, Inc.)");
    }
    GetParam().damage(bytes, map);
    const std::vector<VersionInfo> results = readFenced(bytes);
    // If memory ran out, readFenced would return fewer results and the loop below would check too
    // little.
    ASSERT_EQ(results.size(), 2u);
    for (const VersionInfo& info : results) {
        // Damage anywhere must void the whole result: fields read before the bad spot may not be
        // reported either.
        EXPECT_FALSE(info.found);
        EXPECT_EQ(runtimeLine(info), NoVersionInformation);
        EXPECT_FALSE(isOriginalVoodooRuntime(info));
    }
}

// Any value but 0 would do, since it only has to overwrite the NULs that end keys.
const uint16_t Unterminated = 'x';

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedVersionResource,
    testing::Values(
        // Cut short: the file ends inside the resource.
        DamageCase{"TruncatedInTheRootDirectory", [](Bytes& b, const ResourceMap& m) { b.resize(m.tree + 8); }},
        DamageCase{"TruncatedInTheTypeEntry", [](Bytes& b, const ResourceMap& m) { b.resize(m.typeEntry + 6); }},
        DamageCase{"TruncatedInTheLanguageDirectory",
                   [](Bytes& b, const ResourceMap& m) { b.resize(m.languageDirectory + 18); }},
        DamageCase{"TruncatedInTheDataEntry", [](Bytes& b, const ResourceMap& m) { b.resize(m.dataEntry + 6); }},
        DamageCase{"TruncatedInTheRootBlock", [](Bytes& b, const ResourceMap& m) { b.resize(m.version + 3); }},
        DamageCase{"TruncatedInTheStringTable",
                   [](Bytes& b, const ResourceMap& m) { b.resize(m.block(b, "CompanyName") + 10); }},
        DamageCase{"TruncatedOneByteShort",
                   [](Bytes& b, const ResourceMap& m) { b.resize(m.version + m.versionSize - 1); }},
        // Lengths that do not fit.
        DamageCase{"RootLongerThanTheResource",
                   [](Bytes& b, const ResourceMap& m) {
                       putWord(b, m.version, static_cast<uint16_t>(m.versionSize + 4));
                   }},
        DamageCase{"StringTableLongerThanStringFileInfo",
                   [](Bytes& b, const ResourceMap& m) {
                       // The table takes its parent's length but starts 36 bytes further on, after
                       // the parent's 6-byte header and its key of 14 letters and a NUL, so it
                       // ends beyond the parent.
                       putWord(b, m.block(b, "040904E4"), word(b, m.block(b, "StringFileInfo")));
                   }},
        DamageCase{"StringLongerThanItsTable",
                   [](Bytes& b, const ResourceMap& m) { putWord(b, m.block(b, "CompanyName"), 0xFFFF); }},
        DamageCase{"OddLengthReachingPastItsTable",
                   [](Bytes& b, const ResourceMap& m) {
                       // The table's last string, one byte past the table's end.
                       const size_t table = m.block(b, "040904E4");
                       const size_t last = m.block(b, "ProductName");
                       // If the table starts at 100 with length 400, it ends at 500; a last string
                       // at 460 then gets length 41 instead of at most 40.
                       putWord(b, last, static_cast<uint16_t>(table + word(b, table) - last + 1));
                   }},
        DamageCase{"ZeroLength", [](Bytes& b, const ResourceMap& m) { putWord(b, m.block(b, "CompanyName"), 0); }},
        DamageCase{"LengthShorterThanItsHeader",
                   [](Bytes& b, const ResourceMap& m) { putWord(b, m.block(b, "CompanyName"), 4); }},
        DamageCase{"LengthEndingInsideItsKey",
                   [](Bytes& b, const ResourceMap& m) { putWord(b, m.block(b, "CompanyName"), 6 + 8); }},
        DamageCase{"KeyWithoutItsEnd",
                   [](Bytes& b, const ResourceMap& m) {
                       const size_t block = m.block(b, "StringFileInfo");
                       // Starts after the 6-byte header, so the length that bounds the loop is not
                       // overwritten. No NUL is left up to the block's end, where the search for
                       // the key's end has to stop.
                       for (size_t at = block + 6; at < block + word(b, block); at += 2) putWord(b, at, Unterminated);
                   }},
        DamageCase{"FixedInfoLongerThanTheRoot",
                   [](Bytes& b, const ResourceMap& m) { putWord(b, m.version + 2, 0xFFF0); }},
        DamageCase{"RootNamedOtherwise", [](Bytes& b, const ResourceMap& m) { putWord(b, m.version + 6, 'W'); }},
        DamageCase{"DataEntryLongerThanTheFile",
                   [](Bytes& b, const ResourceMap& m) { putDword(b, m.dataEntry + 4, 0x7FFFFFFF); }},
        // Pointers out of the file, and round in circles.
        DamageCase{"ResourceDirectoryOutsideTheFile",
                   [](Bytes& b, const ResourceMap& m) { putDword(b, m.resourceDirectoryEntry, 0x7FFFFFF0); }},
        DamageCase{"DirectoryEntryOutsideTheFile",
                   [](Bytes& b, const ResourceMap& m) { putDword(b, m.typeEntry + 4, 0x80000000u | 0x7FFFFFF0u); }},
        DamageCase{"DataOutsideTheFile", [](Bytes& b, const ResourceMap& m) { putDword(b, m.dataEntry, 0x7FFFFFF0); }},
        DamageCase{"EntryCountBeyondTheTree",
                   [](Bytes& b, const ResourceMap& m) {
                       // With its type changed from 16 to 17 the entry no longer matches, so the
                       // search goes on through the false count: 65535 entries of 8 bytes, 524280
                       // bytes in all.
                       putDword(b, m.typeEntry, 17);
                       putWord(b, m.tree + 14, 0xFFFF);
                   }},
        DamageCase{"TypeEntryLeadingBackToTheRoot",
                   [](Bytes& b, const ResourceMap& m) { putDword(b, m.typeEntry + 4, 0x80000000u); }},
        DamageCase{"NameEntryLeadingToItself",
                   [](Bytes& b, const ResourceMap& m) {
                       // The name directory's first entry now leads to the directory itself. A
                       // reader that followed directories until it met data would never finish.
                       putDword(b, m.nameDirectory + 16 + 4,
                                0x80000000u | static_cast<uint32_t>(m.nameDirectory - m.tree));
                   }},
        DamageCase{"LanguageEntryLeadingToADirectory",
                   [](Bytes& b, const ResourceMap& m) {
                       // At this level a data entry must follow, so the directory bit alone has to
                       // be enough to reject it.
                       putDword(b, m.languageDirectory + 16 + 4,
                                0x80000000u | static_cast<uint32_t>(m.languageDirectory - m.tree));
                   }}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Texts become UTF-8 on one line, whatever the file holds.
TEST(VersionInfo, TurnsUtf16IntoUtf8OnOneLine) {
    Bytes bytes = fileBytes(buildFile("standin\\modern\\Glide2x.dll"));
    const ResourceMap map = mapResource(bytes);
    ASSERT_FALSE(testing::Test::HasFailure());
    const size_t company = map.block(bytes, "CompanyName");
    // sizeof counts the key's NUL, so header and key take 6 + 24 = 30 bytes, and the value starts
    // at the next multiple of 4: a block at 0x1000 has its value at 0x1020.
    const size_t value = (company + 6 + 2 * sizeof "CompanyName" + 3) & ~static_cast<size_t>(3);
    // "Nightjar Graphics Labs": an a-umlaut, a smiley made of two halves, a
    // line break and half a smiley on its own.
    putWord(bytes, value + 2 * 6, 0x00E4);
    // The halves 0xD83D and 0xDE00 replace "Gr" and together make U+1F600, four bytes in UTF-8.
    // Words are replaced one for one, so the block's lengths stay right.
    putWord(bytes, value + 2 * 9, 0xD83D);
    putWord(bytes, value + 2 * 10, 0xDE00);
    putWord(bytes, value + 2 * 12, '\n');
    putWord(bytes, value + 2 * 19, 0xDC00);
    for (const VersionInfo& info : readFenced(bytes)) {
        // The line break becomes a space and the lone half U+FFFD. The literal is split because a
        // hex escape would swallow the "a" or "b" that follows it.
        EXPECT_EQ(info.companyName,
                  "Nightj\xC3\xA4r \xF0\x9F\x98\x80"
                  "a hics L\xEF\xBF\xBD"
                  "bs");
    }
}

}  // namespace
