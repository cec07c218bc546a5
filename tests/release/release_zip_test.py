"""The release zip the build leaves in dist/: what it holds, that it holds the
build's own bytes, the players' Glide2x-README.txt, the version in its name,
that extracting it replaces none of a player's or a game's files, and that
packing the same files again gives the same bytes."""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

from tool_module import SOURCE_DIRECTORY, load_tool

BUILD_DIRECTORY = os.environ["GLIDE2X_BUILD_DIR"]
RELEASE_ZIP = os.environ["GLIDE2X_RELEASE_ZIP"]
PACK_RELEASE = os.path.join(SOURCE_DIRECTORY, "tools", "pack-release")
PROGRAMS = ["Glide2x.dll", "glide2x-setup.exe", "glide2x-check.exe"]
CONTENTS = ["Glide2x.dll", "Glide2x-sample.ini", "glide2x-setup.exe", "glide2x-check.exe", "Glide2x-README.txt"]
# What releases before this one held, in their order.
OLDER_CONTENTS = ["Glide2x.dll", "Glide.ini", "glide2x-setup.exe", "glide2x-check.exe", "README.txt"]

readme_to_text = load_tool("readme-to-text")


def zip_version():
    match = re.match(r"^Glide2x-(\d+)\.(\d+)\.(\d+)\.zip$", os.path.basename(RELEASE_ZIP))
    if not match:
        raise AssertionError("not a release name: %s" % RELEASE_ZIP)
    return tuple(int(part) for part in match.groups())


def entry(name):
    with zipfile.ZipFile(RELEASE_ZIP) as archive:
        return archive.read(name)


def read_file(path):
    with open(path, "rb") as file:
        return file.read()


# --- A little of the PE format ------------------------------------------------

def pe_headers(image):
    """(file header offset, optional header offset, sections) of a PE image."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        raise AssertionError("not a PE image")
    sections_count, optional_size = struct.unpack_from("<H", image, pe + 6)[0], \
        struct.unpack_from("<H", image, pe + 20)[0]
    optional = pe + 24
    sections = []
    for index in range(sections_count):
        at = optional + optional_size + 40 * index
        virtual_size, virtual_address, raw_size, raw_offset = struct.unpack_from("<IIII", image, at + 8)
        sections.append((virtual_address, max(virtual_size, raw_size), raw_offset))
    return pe + 4, optional, sections


def link_time(image):
    file_header, _, _ = pe_headers(image)
    return struct.unpack_from("<I", image, file_header + 4)[0]


def export_directory_time(image):
    _, optional, sections = pe_headers(image)
    export_rva = struct.unpack_from("<I", image, optional + 96)[0]  # PE32: data directory 0
    for virtual_address, size, raw_offset in sections:
        if virtual_address <= export_rva < virtual_address + size:
            return struct.unpack_from("<I", image, raw_offset + export_rva - virtual_address + 4)[0]
    raise AssertionError("no export directory")


def fixed_file_versions(image):
    """(file version, product version) of the VERSIONINFO, as (major, minor, patch, build)."""
    # The signature right after the root's key: the program's code may hold
    # the same four bytes (glide2x-check.exe reads version information).
    root = image.find("VS_VERSION_INFO".encode("utf-16-le") + b"\0\0")
    at = image.find(struct.pack("<I", 0xFEEF04BD), root) if root >= 0 else -1
    if at < 0:
        raise AssertionError("no VERSIONINFO")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", image, at + 8)
    split = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    return split(file_ms, file_ls), split(product_ms, product_ls)


def version_strings(image):
    """The StringFileInfo values "FileVersion" and "ProductVersion"."""
    values = {}
    for key in ("FileVersion", "ProductVersion"):
        at = image.find(key.encode("utf-16-le") + b"\0\0")
        if at < 0:
            raise AssertionError("no %s" % key)
        at += 2 * len(key) + 2
        at += (-at) % 4  # the value starts on a 32-bit boundary
        end = image.find(b"\0\0", at)
        while (end - at) % 2:
            end = image.find(b"\0\0", end + 1)
        values[key] = image[at:end].decode("utf-16-le")
    return values


class Listing(unittest.TestCase):
    def test_holds_the_five_files_at_its_top_level_in_a_fixed_order(self):
        with zipfile.ZipFile(RELEASE_ZIP) as archive:
            self.assertEqual(archive.namelist(), CONTENTS)
            self.assertIsNone(archive.testzip(), "an entry fails its CRC check")

    def test_entries_carry_one_time_and_no_owner_or_modes(self):
        with zipfile.ZipFile(RELEASE_ZIP) as archive:
            infos = archive.infolist()
        self.assertEqual(len({info.date_time for info in infos}), 1, [info.date_time for info in infos])
        for info in infos:
            with self.subTest(info.filename):
                self.assertFalse(info.is_dir())
                self.assertEqual(info.create_system, 0, "made by MS-DOS: no Unix modes to carry")
                self.assertEqual(info.external_attr >> 16, 0, "no Unix owner or mode bits")
                self.assertEqual(info.compress_type, zipfile.ZIP_DEFLATED)

    def test_the_dist_folder_holds_this_release_alone(self):
        folder = os.path.dirname(RELEASE_ZIP)
        self.assertEqual(os.path.dirname(folder), os.path.abspath(BUILD_DIRECTORY))
        self.assertEqual(os.path.basename(folder), "dist")
        releases = sorted(name for name in os.listdir(folder) if name.endswith(".zip"))
        self.assertEqual(releases, [os.path.basename(RELEASE_ZIP)])
        with open(os.path.join(folder, "release-zip-path.txt")) as pointer:
            self.assertEqual(pointer.read(), RELEASE_ZIP + "\n", "what tools/package prints")


class Contents(unittest.TestCase):
    def test_programs_are_the_builds_own_bytes(self):
        for program in PROGRAMS:
            with self.subTest(program):
                built = read_file(os.path.join(BUILD_DIRECTORY, program))
                self.assertGreater(len(built), 1024)
                self.assertEqual(entry(program), built)

    def test_the_sample_is_the_commented_glide_ini_with_windows_line_endings(self):
        sample = read_file(os.path.join(SOURCE_DIRECTORY, "Glide.ini"))
        shipped = entry("Glide2x-sample.ini")
        self.assertEqual(shipped.replace(b"\r\n", b"\n"), sample.replace(b"\r\n", b"\n"))
        self.assertEqual(shipped.count(b"\n"), shipped.count(b"\r\n"))
        self.assertTrue(shipped.endswith(b"\r\n"))
        self.assertIn(b"\r\n[Glide]\r\n", shipped)
        self.assertIn(b"\r\n; ", shipped, "the sample explains its keys")

    def test_readme_is_the_players_part_of_readme_md(self):
        with open(os.path.join(SOURCE_DIRECTORY, "README.md"), encoding="utf-8") as source:
            lines = readme_to_text.convert(source.read(), "%d.%d.%d" % zip_version())
        self.assertEqual(entry("Glide2x-README.txt").decode("ascii"), "".join(line + "\r\n" for line in lines))


class PlayersReadme(unittest.TestCase):
    def setUp(self):
        self.readme = entry("Glide2x-README.txt")
        self.text = self.readme.decode("ascii").replace("\r\n", "\n")

    def test_every_line_ends_with_windows_line_endings(self):
        self.assertTrue(self.readme.endswith(b"\r\n"))
        self.assertEqual(self.readme.count(b"\n"), self.readme.count(b"\r\n"), "a line feed without \\r")
        self.assertEqual(self.readme.count(b"\r"), self.readme.count(b"\r\n"), "a \\r without a line feed")
        self.assertGreater(self.readme.count(b"\r\n"), 50)

    def test_holds_printable_ascii_only(self):
        for number, line in enumerate(self.text.split("\n"), 1):
            for character in line:
                self.assertTrue(" " <= character <= "~", "line %d: %r" % (number, line))

    def test_no_markdown_is_left(self):
        tags = "a|b|i|em|strong|br|img|p|div|span|details|summary|kbd|code|pre|sup|sub|table|tr|td"
        marks = [("bold", r"\*\*"), ("code", r"`"), ("link", r"\]\("), ("picture", r"!\["),
                 ("heading", r"(?m)^#"), ("table rule", r"\|\s*:?-{3}"), ("table row", r"(?m)^\|"),
                 ("fence", r"(?m)^\s*(```|~~~)"), ("HTML", r"(?i)<!--|</?(%s)\b" % tags),
                 ("escape", r"\\[*_`#\[\]|]")]
        for name, pattern in marks:
            with self.subTest(name):
                self.assertIsNone(re.search(pattern, self.text), name)

    def test_names_what_players_need(self):
        for name in ["SysWOW64", "System32", "Glide.ini", "glide2x-setup.exe", "glide2x-check.exe",
                     "Glide2xLog.txt", '"Unable to load old DLL"', '"Unable to open logging output file"',
                     "Glide remapped", "Glide unmapped", "Wine", "Uninstalling"]:
            with self.subTest(name):
                self.assertTrue(name in self.text, "Glide2x-README.txt does not name %s" % name)

    def test_the_warnings_that_prevent_a_loss_stand_out(self):
        # Bold is lost in plain text: the warnings are in capitals there.
        joined = " ".join(self.text.split())
        for warning in ['NEVER COPY THIS "Glide2x.dll" INTO THE SYSTEM FOLDER OR INTO "Glide2x-runtime"',
                        "BEFORE you extract the zip"]:
            with self.subTest(warning):
                self.assertIn(warning, joined)

    def test_the_title_and_the_text_speak_of_one_game(self):
        title = self.text.split("\n", 1)[0]
        self.assertIn("game", title)
        self.assertNotIn("games", title)
        self.assertIn("for one game", " ".join(self.text.split()))

    def test_carries_the_release_version(self):
        self.assertIn("\nVersion %d.%d.%d\n" % zip_version(), self.text)

    def test_names_the_zip_it_came_in(self):
        self.assertIn(os.path.basename(RELEASE_ZIP), self.text)
        self.assertNotIn("Glide2x-<version>.zip", self.text)


def extract_as_windows_does(archive_path, folder):
    """Extracts every entry into folder, replacing the file whose name
    matches the entry's without regard to case, as Windows' "Extract all"
    does: a zip's README.txt lands on a game's readme.txt."""
    with zipfile.ZipFile(archive_path) as archive:
        for name in archive.namelist():
            existing = [present for present in os.listdir(folder) if present.lower() == name.lower()]
            with open(os.path.join(folder, existing[0] if existing else name), "wb") as file:
                file.write(archive.read(name))


def folder_bytes(folder):
    return {name: read_file(os.path.join(folder, name)) for name in sorted(os.listdir(folder))}


# What an upgrade replaces: the files that keep their names from release to
# release. The texts come beside the old ones, under names of their own.
REPLACED = {"glide2x.dll", "glide2x-setup.exe", "glide2x-check.exe"}
PLAYERS_SETTINGS = b"; mine\r\n[Glide]\r\nResolution=8\r\nMirror Frequency=3\r\n"
GAMES_README = b"The game's own notes.\r\n"


class Upgrade(unittest.TestCase):
    """Extracted over a game's folder as it may be, the zip replaces the
    library and the programs of an older release, adds its own texts, and
    leaves every other file as it was."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="upgrade.", dir=BUILD_DIRECTORY)
        self.addCleanup(shutil.rmtree, self.folder, True)

    def older_release(self):
        """A zip as releases before this one packed it, its texts under the
        names that reached a player's files."""
        path = os.path.join(self.folder, "Glide2x-0.9.0.zip")
        with zipfile.ZipFile(path, "w") as archive:
            for name in OLDER_CONTENTS:
                archive.writestr(name, b"older " + name.encode("ascii") + b"\r\n")
        return path

    def game_folder(self, name, files):
        folder = os.path.join(self.folder, name)
        os.makedirs(folder)
        for file_name, data in files.items():
            with open(os.path.join(folder, file_name), "wb") as file:
                file.write(data)
        return folder

    def test_the_players_and_the_games_files_stay_as_they_were(self):
        game = {"game.exe": b"MZ game", "rast3dfx.dll": b"MZ rasterizer"}
        cases = [
            ("a game with its own readme.txt and the player's Glide.ini",
             dict(game, **{"readme.txt": GAMES_README, "Glide.ini": PLAYERS_SETTINGS}), None),
            ("the same, named in other letters",
             dict(game, **{"ReadMe.TXT": GAMES_README, "GLIDE.INI": PLAYERS_SETTINGS, "glide2xlog.txt": b"log"}),
             None),
            # The older release's Glide.ini, changed by the player afterwards.
            ("an older release, its Glide.ini changed", dict(game), {"Glide.ini": PLAYERS_SETTINGS}),
            ("an older release over a game's readme.txt", dict(game, **{"readme.txt": GAMES_README}),
             {"Glide.ini": PLAYERS_SETTINGS, "Glide2xLog.txt": b"Glide remapped\r\n"}),
        ]
        with zipfile.ZipFile(RELEASE_ZIP) as archive:
            ours = {name: archive.read(name) for name in archive.namelist()}
        for name, files, after_older in cases:
            with self.subTest(name):
                folder = self.game_folder(name.replace(" ", "-").replace("'", ""), files)
                if after_older is not None:
                    extract_as_windows_does(self.older_release(), folder)
                    for file_name, data in after_older.items():
                        with open(os.path.join(folder, file_name), "wb") as file:
                            file.write(data)
                before = folder_bytes(folder)
                extract_as_windows_does(RELEASE_ZIP, folder)
                after = folder_bytes(folder)
                # Only the library and the programs of an older release are
                # replaced; every other file that was there is as it was.
                for file_name, data in before.items():
                    if file_name.lower() not in REPLACED:
                        self.assertEqual(after.get(file_name), data, file_name)
                # Ours are the release's bytes, each under its own name.
                for our, data in ours.items():
                    self.assertEqual(after.get(our), data, our)
                self.assertEqual(sorted(after), sorted(set(before) | set(ours)))

    def test_no_entry_is_a_players_or_a_games_file(self):
        with zipfile.ZipFile(RELEASE_ZIP) as archive:
            names = [name.lower() for name in archive.namelist()]
        for name in ["Glide.ini", "readme.txt", "Glide2xLog.txt", "readme.1st", "read.me"]:
            with self.subTest(name):
                self.assertNotIn(name.lower(), names)


class Version(unittest.TestCase):
    def test_each_program_carries_the_version_in_the_zips_name(self):
        version = zip_version() + (0,)
        text = "%d.%d.%d" % zip_version()
        for program in PROGRAMS:
            with self.subTest(program):
                image = entry(program)
                self.assertEqual(fixed_file_versions(image), (version, version))
                self.assertEqual(version_strings(image), {"FileVersion": text, "ProductVersion": text})


class Reproducible(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="release.", dir=os.path.join(BUILD_DIRECTORY))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def pack(self, output, *arguments):
        return subprocess.run([sys.executable, PACK_RELEASE, output] + list(arguments),
                              capture_output=True, text=True)

    def extracted_inputs(self, name, stamp):
        """The zip's entries as files of a folder of their own, dated stamp."""
        folder = os.path.join(self.folder, name)
        with zipfile.ZipFile(RELEASE_ZIP) as archive:
            archive.extractall(folder)
        arguments = []
        for entry_name in CONTENTS:
            path = os.path.join(folder, entry_name)
            os.utime(path, (stamp, stamp))
            arguments += ["--text" if entry_name.endswith((".ini", ".txt")) else "--file", entry_name, path]
        return arguments

    def test_packing_the_same_files_again_gives_the_same_bytes(self):
        # Files of other dates, in other folders, packed at another time.
        for name, stamp in [("old", 1000000000), ("new", 1700000000)]:
            with self.subTest(name):
                output = os.path.join(self.folder, name + "-out", os.path.basename(RELEASE_ZIP))
                run = self.pack(output, *self.extracted_inputs(name, stamp))
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(read_file(output), read_file(RELEASE_ZIP))

    def test_shipped_programs_carry_no_link_time(self):
        for program in PROGRAMS:
            with self.subTest(program):
                self.assertEqual(link_time(entry(program)), 0)
        self.assertEqual(export_directory_time(entry("Glide2x.dll")), 0)

    def test_a_release_replaces_the_earlier_ones_beside_it(self):
        older = os.path.join(self.folder, "Glide2x-0.9.0.zip")
        unrelated = os.path.join(self.folder, "notes.txt")
        for path in (older, unrelated):
            with open(path, "wb") as file:
                file.write(b"x\n")
        output = os.path.join(self.folder, "Glide2x-1.2.3.zip")
        run = self.pack(output, "--text", "notes.txt", unrelated, "--stale", "Glide2x-*.zip")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(sorted(os.listdir(self.folder)), ["Glide2x-1.2.3.zip", "notes.txt"])
        with zipfile.ZipFile(output) as archive:
            self.assertEqual(archive.read("notes.txt"), b"x\r\n")

    def test_refuses_what_it_cannot_pack_and_writes_nothing(self):
        text = os.path.join(self.folder, "text.txt")
        with open(text, "wb") as file:
            file.write("caf\u00e9\n".encode("utf-8"))
        lone_return = os.path.join(self.folder, "return.txt")
        with open(lone_return, "wb") as file:
            file.write(b"one\rtwo\n")
        plain = os.path.join(self.folder, "plain.txt")
        with open(plain, "wb") as file:
            file.write(b"plain\n")
        cases = [
            ("text outside ASCII", ["--text", "a.txt", text], "not plain ASCII"),
            ("a carriage return alone", ["--text", "a.txt", lone_return], "carriage return"),
            ("an entry in a folder", ["--file", "docs/a.txt", plain], "top level"),
            ("a name given twice", ["--file", "a.txt", plain, "--text", "A.TXT", plain], "twice"),
            ("the player's settings", ["--text", "Glide.ini", plain], "player's or the game's own"),
            ("the log, in other letters", ["--text", "GLIDE2XLOG.TXT", plain], "player's or the game's own"),
            ("a game's readme", ["--text", "ReadMe.txt", plain], "player's or the game's own"),
            ("a file that is not there", ["--file", "a.txt", plain + ".missing"], "No such file"),
            ("nothing at all", [], "nothing to pack"),
        ]
        for name, arguments, message in cases:
            with self.subTest(name):
                output = os.path.join(self.folder, "refused", "out.zip")
                run = self.pack(output, *arguments)
                self.assertEqual(run.returncode, 1)
                self.assertIn(message, run.stderr)
                self.assertFalse(os.path.exists(output))


if __name__ == "__main__":
    unittest.main(verbosity=2)
