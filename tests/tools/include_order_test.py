"""The rooms of the tree and the order they stand in: every include of a C/C++
file in a room names a file of its own folder or of a room below it (the
folders of one room stand side by side, none includes another), and within a
folder no two files reach each other (a file and its header count as one).
So no two folders include each other. The order is ROOMS, below; the test
checks the tree against it, and scratch trees show that it fails naming the
file and the include."""
import os
import re
import shutil
import tempfile
import unittest

SOURCE_DIRECTORY = os.environ.get(
    "GLIDE2X_SOURCE_DIR", os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))

# Bottom first. The folders of one room stand side by side: neither includes
# the other. The library's rooms come first, its attach on top of them; the
# player programs use its lower rooms.
ROOMS = [
    ["platform"],  # Glide's types and codes, the two paths the library opens
    ["settings_and_log"],  # Glide.ini, the log, the version information
    ["driver"],  # the entry-point table, the real runtime
    ["intercepts", "remap"],  # the calls the library takes, the host's imports
    ["attach"],  # DllMain and the attach: the top of Glide2x.dll
    ["strings"],  # UTF-8 and UTF-16, printf into a string
    ["texts"],  # the language chosen and the texts in it
    ["windows_queries"],  # what the programs ask Windows
    ["file_reading"],  # what they read from files
    ["sentences"],  # what they tell the player, and its assembly
    ["checker", "setup"],  # the two programs
    # Never shipped.
    ["standin"],  # the stand-in runtime
    ["sample"],  # the sample rasterizer and game, which drive the stand-in
    ["bench"],  # the benchmark, which runs the sample
]
# The tests may include any room, and no room includes them.
ABOVE_ROOMS = ["tests"]

# Resource scripts and assembly go through the same preprocessor.
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp", ".inc", ".rc", ".S")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def unit_of(path):
    """A file and its header are one unit: "sentences/lines"."""
    return os.path.splitext(path)[0]


def room_of(folder, rooms):
    for level, folders in enumerate(rooms):
        if folder in folders:
            return level
    return None


def includes_of(root, rooms):
    """(file, include, included file) for every include of the rooms' files
    that names a file of the tree, all as paths from the root."""
    found = []
    for folders in rooms:
        for folder in folders:
            for directory, _, names in sorted(os.walk(os.path.join(root, folder))):
                for name in sorted(names):
                    if not name.endswith(SOURCE_SUFFIXES):
                        continue
                    path = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                    with open(os.path.join(root, path), encoding="utf-8") as file:
                        text = file.read()
                    for include in INCLUDE.findall(text):
                        if "/" in include:
                            found.append((path, include, include))
                        elif os.path.exists(os.path.join(directory, include)):
                            found.append((path, include, os.path.dirname(path) + "/" + include))
                        # else: written by the build (glide2x_version.h ...)
    return found


def faults_of(root, rooms=ROOMS):
    faults = []
    edges = {}  # unit -> {included unit: (file, include)}
    for path, include, target in includes_of(root, rooms):
        here = room_of(path.split("/")[0], rooms)
        there = room_of(target.split("/")[0], rooms)
        if there is None:
            faults.append(f'{path}: #include "{include}" names no room below it')
        elif there > here:
            faults.append(f'{path}: #include "{include}" runs up, from {path.split("/")[0]}/ '
                          f'into {target.split("/")[0]}/')
        elif there == here and path.split("/")[0] != target.split("/")[0]:
            faults.append(f'{path}: #include "{include}" runs sideways, from {path.split("/")[0]}/ '
                          f'into {target.split("/")[0]}/ beside it')
        elif there == here and unit_of(path) != unit_of(target):
            edges.setdefault(unit_of(path), {}).setdefault(unit_of(target), (path, include))

    # A circle within a room: an include whose unit leads back to the
    # including one.
    state = {}  # unit -> "open" while on the path, "done" after

    def visit(unit, trail):
        state[unit] = "open"
        for target, (path, include) in sorted(edges.get(unit, {}).items()):
            if state.get(target) == "open":
                circle = trail[trail.index(target):] + [unit, target]
                faults.append(f'{path}: #include "{include}" closes a circle: {" -> ".join(circle)}')
            elif target not in state:
                visit(target, trail + [unit])
        state[unit] = "done"

    for unit in sorted(edges):
        if unit not in state:
            visit(unit, [])
    return faults


class TreeIncludesRunDownward(unittest.TestCase):
    longMessage = False  # the faults, one a line, say it all

    def test_every_include_of_the_tree_runs_downward(self):
        faults = faults_of(SOURCE_DIRECTORY)
        self.assertFalse(faults, "\n" + "\n".join(faults))

    def test_every_folder_of_code_is_a_room_or_above_them(self):
        known = {folder for folders in ROOMS for folder in folders} | set(ABOVE_ROOMS)
        for name in sorted(os.listdir(SOURCE_DIRECTORY)):
            path = os.path.join(SOURCE_DIRECTORY, name)
            if name.startswith((".", "build")) or not os.path.isdir(path) or name in known:
                continue
            for _, _, files in os.walk(path):
                self.assertFalse([f for f in files if f.endswith(SOURCE_SUFFIXES)],
                                 f"{name}/ holds C/C++ files but is in no room")


class ScratchTrees(unittest.TestCase):
    ROOMS = [["low"], ["middle", "beside"], ["top"]]

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="include-order.")
        self.addCleanup(shutil.rmtree, self.root, True)

    def write(self, path, *includes):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as file:
            file.write("".join(f'#include "{include}"\n' for include in includes))

    def faults(self):
        return faults_of(self.root, self.ROOMS)

    def test_downward_and_sideways_without_a_circle_pass(self):
        self.write("low/a.h")
        self.write("low/a.cpp", "low/a.h")
        self.write("middle/b.h", "low/a.h")
        self.write("middle/c.cpp", "middle/b.h", "middle/c.h")
        self.write("middle/c.h")
        self.write("top/main.cpp", "middle/b.h", "low/a.h", "generated_by_the_build.h")
        self.assertEqual(self.faults(), [])

    def test_an_include_that_runs_up_is_named(self):
        self.write("low/a.cpp", "middle/b.h")
        self.write("middle/b.h")
        self.assertEqual(self.faults(), ['low/a.cpp: #include "middle/b.h" runs up, from low/ into middle/'])

    def test_an_include_that_runs_up_from_a_resource_script_is_named(self):
        self.write("low/version.rc", "top/names.h")
        self.write("top/names.h")
        self.assertEqual(self.faults(), ['low/version.rc: #include "top/names.h" runs up, from low/ into top/'])

    def test_folders_side_by_side_that_include_each_other_are_named(self):
        self.write("middle/a.h")
        self.write("middle/a.cpp", "middle/a.h", "beside/b.h")
        self.write("beside/b.h", "middle/a.h")
        self.assertEqual(self.faults(), [
            'middle/a.cpp: #include "beside/b.h" runs sideways, from middle/ into beside/ beside it',
            'beside/b.h: #include "middle/a.h" runs sideways, from beside/ into middle/ beside it',
        ])

    def test_an_include_of_a_folder_that_is_no_room_is_named(self):
        self.write("low/a.cpp", "tests/support/helper.h")
        self.assertEqual(self.faults(), ['low/a.cpp: #include "tests/support/helper.h" names no room below it'])

    def test_a_circle_through_a_header_is_named(self):
        # a.cpp uses b, b.h uses a: they reach each other.
        self.write("middle/a.h")
        self.write("middle/a.cpp", "middle/a.h", "middle/b.h")
        self.write("middle/b.h", "middle/a.h")
        self.assertEqual(self.faults(),
                         ['middle/b.h: #include "middle/a.h" closes a circle: middle/a -> middle/b -> middle/a'])

    def test_a_circle_through_a_name_without_its_folder_is_named(self):
        self.write("top/one.h", "two.h")
        self.write("top/two.h", "three.h")
        self.write("top/three.h", "one.h")
        self.assertEqual(self.faults(),
                         ['top/three.h: #include "one.h" closes a circle: top/one -> top/two -> top/three -> top/one'])


if __name__ == "__main__":
    unittest.main()
