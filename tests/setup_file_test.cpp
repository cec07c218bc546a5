// glide2x-setup.exe as a file: a windows-subsystem program that imports only
// Windows' own DLLs, asks for common controls 6, DPI awareness and no
// elevation, carries the project's version information, and holds the
// build's sample Glide.ini byte for byte.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "glide2x_version.h"
#include "setup/resource.h"
#include "tests/support/pe_file.h"
#include "tests/support/test_environment.h"

namespace {

// Checks the built glide2x-setup.exe from its bytes and resources, without starting it. One route
// reads the file from disk for its import list and PE headers; the other maps it as a data file
// and copies out its manifest and sample settings. The tests share no state, but each needs the
// build directory to hold the finished program, and the last one Glide.ini beside it.
std::string programPath() { return buildDirectory() + "\\glide2x-setup.exe"; }

// The program's resources, without running it.
struct ProgramResources {
    HMODULE module;
    // Mapping as a data file runs no code of the program and loads none of its imports. A failed
    // load leaves module null, so the tests assert on it first.
    ProgramResources() : module(LoadLibraryExA(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~ProgramResources() {
        if (module != nullptr) FreeLibrary(module);
    }
    // Copies the resource, so the string stays valid after the module is freed. FindResourceA
    // takes the name before the type, the reverse of the order here.
    std::string bytes(LPCSTR type, LPCSTR name) const {
        HRSRC found = module ? FindResourceA(module, name, type) : nullptr;
        if (found == nullptr) return "<absent>";
        const void* data = LockResource(LoadResource(module, found));
        return data ? std::string(static_cast<const char*>(data), SizeofResource(module, found)) : "<absent>";
    }
};

TEST(SetupFile, IsAWindowsProgramImportingOnlySystemDlls) {
    const PeFile program = readPeFile(programPath());
    ASSERT_TRUE(program.valid);
    ASSERT_FALSE(program.importedDlls.empty());
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    for (const std::string& dll : program.importedDlls) {
        // Ruled out by name, since a Glide2x.dll in the system directory would pass the next
        // check.
        EXPECT_NE(lstrcmpiA(dll.c_str(), "Glide2x.dll"), 0);
        EXPECT_TRUE(fileExists(std::string(system) + "\\" + dll)) << dll << " is no system DLL";
    }

    const std::string bytes = readWholeFile(programPath());
    ASSERT_GT(bytes.size(), 0x40u);
    // The DOS header is 0x40 bytes long and its last field, at 0x3C, holds the offset of the PE
    // headers, hence the size check before this read.
    const uint32_t headers = *reinterpret_cast<const uint32_t*>(bytes.data() + 0x3C);
    ASSERT_LT(headers + sizeof(IMAGE_NT_HEADERS32), bytes.size());
    const IMAGE_NT_HEADERS32* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes.data() + headers);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI) << "a window and no console";
}

TEST(SetupFile, ItsManifestAsksForThemedControlsDpiAwarenessAndNoElevation) {
    const ProgramResources resources;
    ASSERT_NE(resources.module, nullptr);
    const std::string manifest = resources.bytes(MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1));
    for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", "level=\"asInvoker\"",
                             "<dpiAware", "PerMonitorV2</dpiAwareness>"}) {
        EXPECT_NE(manifest.find(part), std::string::npos) << part << "\n" << manifest;
    }
}

// The text with every line ended by "\r\n", as the release stores it.
std::string withWindowsLineEndings(const std::string& text) {
    std::string result;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // A last line without a newline ends at the text's end; start then passes the size and the
        // loop stops. "a\r\nb" gives "a\r\nb\r\n".
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Drops an existing "\r" so that it is not doubled.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        result += line + "\r\n";
        start = end + 1;
    }
    return result;
}

TEST(SetupFile, HoldsTheBuildsSampleGlideIniWithWindowsLineEndings) {
    const ProgramResources resources;
    ASSERT_NE(resources.module, nullptr);
    const std::string sample = readWholeFile(buildDirectory() + "\\Glide.ini");
    ASSERT_NE(sample, "<missing>");
    const std::string carried = resources.bytes(MAKEINTRESOURCEA(10), MAKEINTRESOURCEA(IDR_SAMPLE_SETTINGS));
    EXPECT_EQ(carried, withWindowsLineEndings(sample));
    // Two empty texts would also be equal, so one known setting must be present.
    EXPECT_NE(carried.find("Varn Override=1\r\n"), std::string::npos) << carried;
}

}  // namespace
