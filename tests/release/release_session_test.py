"""The release as a player installs it: the zip extracted into a game's
folder, the sample game and its rasterizer beside it, started from there
under Wine with the recording stand-in runtime in the system folder, or in
the game folder's Glide2x-runtime folder."""
import os
import shutil
import subprocess
import unittest
import zipfile

from tool_module import SOURCE_DIRECTORY

BUILD_DIRECTORY = os.environ["GLIDE2X_BUILD_DIR"]
RELEASE_ZIP = os.environ["GLIDE2X_RELEASE_ZIP"]
WINE_RUN = os.path.join(SOURCE_DIRECTORY, "tools", "wine-run")
BOTH_LINES = b"Glide remapped\r\nGlide unmapped\r\n"
# Bounds a program that hangs, so it fails its test instead of holding the
# prefix for the tests after it.
BOUND_SECONDS = 90


def game_folder(name, runtime_beside=False):
    """A fresh game's folder holding the extracted release, the sample game,
    its rasterizer and the probe host, and nothing of the build besides; with
    runtime_beside, the recording stand-in in its Glide2x-runtime folder too."""
    folder = os.path.join(BUILD_DIRECTORY, "scratch", "release." + name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with zipfile.ZipFile(RELEASE_ZIP) as archive:
        archive.extractall(folder)
    for program in ("glide_game.exe", "rast3dfx.dll", "glide_probe.exe"):
        shutil.copyfile(os.path.join(BUILD_DIRECTORY, program), os.path.join(folder, program))
    if runtime_beside:
        os.makedirs(os.path.join(folder, "Glide2x-runtime"))
        shutil.copyfile(os.path.join(BUILD_DIRECTORY, "standin", "full", "Glide2x.dll"),
                        os.path.join(folder, "Glide2x-runtime", "Glide2x.dll"))
    return folder


def run_in(folder, *command):
    """Runs a program of the folder with the folder as its current directory."""
    run = subprocess.run([WINE_RUN, os.path.join(folder, command[0])] + list(command[1:]), cwd=folder,
                         stdin=subprocess.DEVNULL, capture_output=True, timeout=BOUND_SECONDS)
    return run.returncode, run.stdout.decode("ascii", "replace").replace("\r\n", "\n").split("\n")


def log_of(folder):
    path = os.path.join(folder, "Glide2xLog.txt")
    if not os.path.exists(path):
        return None
    with open(path, "rb") as log:
        return log.read()


class ExtractedRelease(unittest.TestCase):
    def test_the_probe_host_loads_it_without_a_box_and_leaves_both_log_lines(self):
        folder = game_folder("probe")
        status, lines = run_in(folder, "glide_probe.exe", "load")
        self.assertEqual(status, 0, lines)
        values = dict(line.split("=", 1) for line in lines if "=" in line)
        self.assertEqual(values.get("host"), "1", lines)
        self.assertEqual(values.get("runtime"), "1", "the runtime in the system folder was loaded")
        self.assertEqual(values.get("boxes"), "0", lines)
        self.assertEqual(log_of(folder), BOTH_LINES)

    def test_the_sample_game_plays_its_session_through_it(self):
        folder = game_folder("game")
        status, lines = run_in(folder, "glide_game.exe", "--report")
        self.assertEqual(status, 0, lines)
        for expected in ["game: start up -> 1", "game: open 640x480 -> 1", "game: open 640x480 again -> 1",
                         "game: closed and shut down; unloading rast3dfx.dll"]:
            with self.subTest(expected):
                self.assertIn(expected, lines)
        # The extracted library took the game's open and made its own.
        made = [line for line in lines if "grSstWinOpen(" in line]
        self.assertEqual(len(made), 1, made)
        self.assertTrue(made[0].endswith("<- made by the library"), made)
        self.assertEqual(log_of(folder), BOTH_LINES)

    def test_the_report_names_the_runtime_the_library_loaded(self):
        # The system folder of this prefix holds the same recording stand-in:
        # only the report's own reading tells which of the two was loaded.
        cases = [("system", False, "== The runtime the library loaded: Glide2x.dll in the system directory =="),
                 ("beside", True, "== The runtime the library loaded: Glide2x-runtime\\Glide2x.dll beside the library ==")]
        straight_counts = {}
        for name, beside, named in cases:
            with self.subTest(name):
                folder = game_folder("report-" + name, runtime_beside=beside)
                status, lines = run_in(folder, "glide_game.exe", "--report")
                self.assertEqual(status, 0, lines)
                self.assertIn(named, lines)
                self.assertNotIn("(it is not the recording stand-in)", lines)
                self.assertIn("== What reached the real runtime, in order ==", lines)
                slots = [line for line in lines if line.endswith(("straight to the runtime",
                                                                  "through Glide2x.dll (the library)"))]
                straight = [line for line in slots if line.endswith("straight to the runtime")]
                # The kept entries go through the library, every other slot
                # straight to the runtime that was loaded.
                self.assertGreater(len(straight), len(slots) // 2, slots)
                self.assertIn("  grGlideInit            through Glide2x.dll (the library)", slots)
                calls = [line for line in lines if "<- rast3dfx.dll, straight" in line]
                self.assertTrue(calls, "no call went straight to the runtime")
                straight_counts[name] = len(straight)
                self.assertEqual(log_of(folder), BOTH_LINES)
        self.assertEqual(straight_counts.get("system"), straight_counts.get("beside"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
