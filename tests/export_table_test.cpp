// The built Glide2x.dll as a host's loader sees it: its export table against
// the entry-point table, what it imports, and how it asks to be mapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "driver/entry_point_table.h"
#include "tests/support/pe_file.h"
#include "tests/support/test_environment.h"

namespace {
PeFile builtLibrary() { return readPeFile(buildDirectory() + "\\Glide2x.dll"); }

// Skips the leading underscore and cuts at the '@': "_grDrawPoint@4" gives "grDrawPoint". The name
// must not be empty, as the first character is skipped unseen.
std::string undecorated(const char* decoratedName) {
    std::string name = decoratedName + 1;
    return name.substr(0, name.find('@'));
}
}  // namespace

// Fixed totals, so adding, removing or reclassifying a row fails here until the figures are
// changed on purpose.
TEST(EntryPointTable, HasTheKnownCompositionOfRows) {
    int exported = 0, intercepted = 0, always = 0, never = 0, whenOne = 0, whenLimitOff = 0, whenBrightnessOff = 0;
    std::map<uint32_t, int> rowsByArgumentBytes;
    for (const EntryPointRow& row : EntryPointTable) {
        exported += row.exported;
        intercepted += row.exportKind == ExportKind::Intercept;
        always += row.remapClass == RemapClass::Always;
        never += row.remapClass == RemapClass::Never;
        whenOne += row.remapClass == RemapClass::WhenMirrorFrequencyIsOne;
        whenLimitOff += row.remapClass == RemapClass::WhenFrameRateLimitIsOff;
        whenBrightnessOff += row.remapClass == RemapClass::WhenBrightnessIsOff;
        ++rowsByArgumentBytes[row.argumentBytes];
        // The number after '@' is the bytes a stdcall function removes from the stack, so a row
        // that disagrees with its name would describe an unbalanced call. "_grLfbReadRegion@28"
        // takes seven words, 7 * 4 = 28. Each name must contain an '@', since the result of strchr
        // is used unchecked.
        EXPECT_EQ(std::to_string(row.argumentBytes), std::string(strchr(row.decoratedName, '@') + 1))
            << row.decoratedName;
        EXPECT_EQ(row.realAddress, nullptr) << "nothing is resolved outside the library";
    }
    EXPECT_EQ(EntryPointCount, 132u);
    EXPECT_EQ(exported, 121);
    EXPECT_EQ(intercepted, 3);
    // The five remap counts add up to the whole table, 122 + 7 + 1 + 1 + 1 = 132, so no row has a
    // class outside them.
    EXPECT_EQ(always, 122);
    EXPECT_EQ(never, 7);
    EXPECT_EQ(whenOne, 1);
    EXPECT_EQ(whenLimitOff, 1);
    EXPECT_EQ(whenBrightnessOff, 1);
    // Whole maps are compared, so a row with an argument size not listed fails as well. The counts
    // again add up to 132.
    const std::map<uint32_t, int> expected = {{0, 19}, {4, 48}, {8, 23}, {12, 16}, {16, 8}, {20, 5}, {24, 4},
                                              {28, 3}, {32, 2}, {40, 1}, {48, 1},  {60, 1}, {64, 1}};
    EXPECT_EQ(rowsByArgumentBytes, expected);
}

TEST(EntryPointTable, RowsThatDifferFromAPlainPassThrough) {
    struct Case {
        EntryPointId id;
        bool exported;
        ExportKind kind;
        RemapClass remap;
    };
    // Together with the totals above, this list is complete: it names the 7 Never rows, the 3
    // conditional ones and the 11 that are not exported (132 - 121). A row that changes group
    // needs both tests updated.
    const Case cases[] = {
        {ep_grBufferClear, true, ExportKind::Pass, RemapClass::Never},
        {ep_grBufferSwap, true, ExportKind::Pass, RemapClass::WhenFrameRateLimitIsOff},
        {ep_grClipWindow, true, ExportKind::Pass, RemapClass::Never},
        {ep_grDisableAllEffects, true, ExportKind::Pass, RemapClass::Never},
        {ep_grGammaCorrectionValue, true, ExportKind::Pass, RemapClass::WhenBrightnessIsOff},
        {ep_grGlideInit, true, ExportKind::Pass, RemapClass::Never},
        {ep_grGlideShutdown, true, ExportKind::Pass, RemapClass::Never},
        {ep_grLfbReadRegion, true, ExportKind::Intercept, RemapClass::WhenMirrorFrequencyIsOne},
        {ep_grSstWinClose, true, ExportKind::Intercept, RemapClass::Never},
        {ep_grSstWinOpen, true, ExportKind::Intercept, RemapClass::Never},
        {ep_grSstConfigPipeline, false, ExportKind::No, RemapClass::Always},
        {ep_grSstVidMode, false, ExportKind::No, RemapClass::Always},
        {ep_guFbReadRegion, false, ExportKind::No, RemapClass::Always},
        {ep_guFbWriteRegion, false, ExportKind::No, RemapClass::Always},
        {ep_guMPDrawTriangle, false, ExportKind::No, RemapClass::Always},
        {ep_guMPInit, false, ExportKind::No, RemapClass::Always},
        {ep_guMPTexCombineFunction, false, ExportKind::No, RemapClass::Always},
        {ep_guMPTexSource, false, ExportKind::No, RemapClass::Always},
        {ep_guMovieSetName, false, ExportKind::No, RemapClass::Always},
        {ep_guMovieStart, false, ExportKind::No, RemapClass::Always},
        {ep_guMovieStop, false, ExportKind::No, RemapClass::Always},
    };
    for (const Case& c : cases) {
        const EntryPointRow& row = EntryPointTable[c.id];
        EXPECT_EQ(row.exported, c.exported) << row.decoratedName;
        EXPECT_EQ(row.exportKind, c.kind) << row.decoratedName;
        EXPECT_EQ(row.remapClass, c.remap) << row.decoratedName;
    }
    // On 32-bit x86 a float result comes back in a floating-point register and a word in eax, so
    // the kind tells a caller where to look.
    EXPECT_EQ(EntryPointTable[ep_guFogTableIndexToW].resultKind, ResultKind::Float);
    EXPECT_EQ(EntryPointTable[ep_grDrawPoint].resultKind, ResultKind::Word);
}

TEST(EntryPointTable, StandsInAscendingByteOrder) {
    // Starts at 1 because each row is compared with the one before it. The comparison is strict,
    // so a duplicate name fails too.
    for (uint32_t id = 1; id < EntryPointCount; ++id) {
        EXPECT_LT(strcmp(EntryPointTable[id - 1].decoratedName, EntryPointTable[id].decoratedName), 0)
            << EntryPointTable[id - 1].decoratedName << " / " << EntryPointTable[id].decoratedName;
    }
    EXPECT_STREQ(EntryPointTable[0].decoratedName, "_ConvertAndDownloadRle@64");
    EXPECT_STREQ(EntryPointTable[EntryPointCount - 1].decoratedName, "_guTexSource@4");
    // The decorated names are what is sorted, and '4' (0x34) comes before '@' (0x40). The longer
    // name therefore stands first, against the order of the plain names.
    EXPECT_LT(ep_grConstantColorValue4, ep_grConstantColorValue);
    EXPECT_LT(ep_guFogGenerateExp2, ep_guFogGenerateExp);
    EXPECT_EQ(ep_grDrawPoint, ep_grDrawPlanarPolygonVertexList + 1);
    EXPECT_EQ(ep_grDrawPolygon, ep_grDrawPoint + 1);
}

TEST(ExportTable, ListsExactlyTheExportedRowsWithOrdinalsInTableOrder) {
    PeFile library = builtLibrary();
    ASSERT_TRUE(library.valid);
    EXPECT_EQ(library.exportTableName, "Glide2x.dll");
    EXPECT_EQ(library.ordinalBase, 1u);
    // As many addresses as exported rows, so the ordinals have no gaps either.
    EXPECT_EQ(library.addressCount, 121u) << "no export by ordinal alone";

    std::vector<std::string> expected;
    for (const EntryPointRow& row : EntryPointTable) {
        // Rows that are not exported take no ordinal, so an ordinal is not simply the row's index
        // plus one: "_guTexSource@4" is row 131 but ordinal 121.
        if (row.exported) expected.push_back(row.decoratedName);
    }
    ASSERT_EQ(library.exports.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(library.exports[i].name, expected[i]);
        EXPECT_EQ(library.exports[i].ordinal, i + 1) << expected[i];
    }
}

// Literal pairs, independent of the table. The test above takes its expectation from the table, so
// a row wrongly added to or dropped from both table and library would shift the ordinals unnoticed
// there.
TEST(ExportTable, OrdinalCheckpoints) {
    const std::map<uint32_t, std::string> checkpoints = {
        {1, "_ConvertAndDownloadRle@64"}, {18, "_grClipWindow@16"},       {21, "_grConstantColorValue4@16"},
        {22, "_grConstantColorValue@4"},  {28, "_grDisableAllEffects@0"}, {33, "_grDrawPoint@4"},
        {52, "_grLfbReadRegion@28"},      {56, "_grLfbWriteRegion@32"},   {74, "_grSstWinClose@0"},
        {75, "_grSstWinOpen@28"},         {121, "_guTexSource@4"},
    };
    PeFile library = builtLibrary();
    std::map<uint32_t, std::string> byOrdinal;
    for (const PeExport& e : library.exports) byOrdinal[e.ordinal] = e.name;
    // An ordinal the library lacks reads as an empty name through the map's operator[], so it
    // fails the comparison instead of being skipped.
    for (const auto& checkpoint : checkpoints) EXPECT_EQ(byOrdinal[checkpoint.first], checkpoint.second);
}

TEST(ExportTable, ExportsNoUndecoratedNameAndNoRowThatIsNotExported) {
    PeFile library = builtLibrary();
    std::set<std::string> names;
    for (const PeExport& e : library.exports) names.insert(e.name);
    for (const EntryPointRow& row : EntryPointTable) {
        // Checked for every row, exported or not: a plain name beside the decorated one would be
        // an extra export.
        EXPECT_EQ(names.count(undecorated(row.decoratedName)), 0u) << undecorated(row.decoratedName);
        if (!row.exported) {
            EXPECT_EQ(names.count(row.decoratedName), 0u) << row.decoratedName;
        }
    }
    // Written out by hand, so it still holds the library to this if the row's exported flag is
    // changed.
    EXPECT_EQ(names.count("_guMPInit@0"), 0u);
}

TEST(ExportTable, EveryExportIsAFunctionOfItsOwn) {
    PeFile library = builtLibrary();
    std::set<uint32_t> addresses;
    for (const PeExport& e : library.exports) {
        // insert reports false when an earlier export already has this address, as when a linker
        // folds identical functions into one.
        EXPECT_TRUE(addresses.insert(e.rva).second) << e.name << " shares its address";
        // A forwarder's RVA points at text in the export data, never at code.
        bool inCode = false;
        for (const PeSection& section : library.sections) {
            const bool executable = section.characteristics & IMAGE_SCN_MEM_EXECUTE;
            // The section's end is exclusive: one at 0x1000 with a size of 0x200 holds 0x1000 to
            // 0x11FF.
            if (executable && e.rva >= section.virtualAddress && e.rva < section.virtualAddress + section.virtualSize) {
                inCode = true;
            }
        }
        EXPECT_TRUE(inCode) << e.name << " is not code of the library";
    }
    EXPECT_EQ(addresses.size(), 121u);
}

TEST(BuiltLibrary, ImportsOnlyWhatEveryWindowsHas) {
    PeFile library = builtLibrary();
    ASSERT_TRUE(library.valid);
    std::set<std::string> imported;
    // Taken by value because the name is lowered in place. Windows ignores case in DLL names, so
    // KERNEL32.dll and kernel32.dll have to count as one.
    for (std::string name : library.importedDlls) {
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        imported.insert(name);
    }
    // An upper limit, not a required set: user32.dll and msvcrt.dll may be absent, and only
    // kernel32.dll is demanded below.
    const std::set<std::string> allowed = {"kernel32.dll", "user32.dll", "msvcrt.dll"};
    for (const std::string& name : imported) EXPECT_TRUE(allowed.count(name)) << "imports " << name;
    EXPECT_TRUE(imported.count("kernel32.dll"));
}

TEST(BuiltLibrary, AsksForAddressRandomisationAndNoExecuteData) {
    PeFile library = builtLibrary();
    ASSERT_TRUE(library.valid);
    // Without this flag the loader does not randomise the library's base address; the next one
    // declares that it runs with data pages not executable.
    EXPECT_TRUE(library.dllCharacteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
    EXPECT_TRUE(library.dllCharacteristics & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
    for (const PeSection& section : library.sections) {
        // Conversion to bool turns any nonzero result into true, which matters as the write flag
        // is the top bit of the word.
        const bool writable = section.characteristics & IMAGE_SCN_MEM_WRITE;
        const bool executable = section.characteristics & IMAGE_SCN_MEM_EXECUTE;
        EXPECT_FALSE(writable && executable) << section.name << " is writable and executable";
    }
}
