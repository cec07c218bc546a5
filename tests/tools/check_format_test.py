"""tools/check-format, run in a scratch repository of its own with the tree's
.clang-format: it passes a formatted tree, on a file that is not it names
that file and a command that really formats it, and where it would check
nothing it fails and says why."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIRECTORY = os.environ.get(
    "GLIDE2X_SOURCE_DIR", os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
CLANG_FORMAT = os.environ.get("CLANG_FORMAT", "/usr/bin/clang-format")

SOURCE = """#include <stdint.h>

static int32_t   twice( int32_t value ) {return value*2;}
struct Pair { int a; int b; };
"""
# Spacing the format would change, between the format's own marks.
KEPT = """// clang-format off
const int table[] = {  1,  2,
                      30, 40};
// clang-format on
"""


class CheckFormat(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="check-format.")
        self.addCleanup(shutil.rmtree, self.root, True)
        os.mkdir(os.path.join(self.root, "tools"))
        shutil.copy(os.path.join(SOURCE_DIRECTORY, "tools", "check-format"), os.path.join(self.root, "tools"))
        shutil.copy(os.path.join(SOURCE_DIRECTORY, ".clang-format"), self.root)
        subprocess.run(["git", "init", "-q", self.root], check=True)

    def write(self, name, text, formatted=False, tracked=True):
        path = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="\n") as file:
            file.write(text)
        if formatted:
            # The format's own output, not a guess at it.
            subprocess.run([CLANG_FORMAT, "-i", "--style=file", path], check=True, cwd=self.root)
        if tracked:
            subprocess.run(["git", "add", name], check=True, cwd=self.root)
        return path

    def check(self, env=None):
        run = subprocess.run([os.path.join(self.root, "tools", "check-format")], cwd=self.root,
                             capture_output=True, text=True, timeout=120, env=env)
        return run.returncode, run.stdout + run.stderr

    def path_of(self, commands):
        """A PATH that holds only these commands, and a git that fails."""
        folder = os.path.join(self.root, "bin-" + "-".join(sorted(commands)))
        os.mkdir(folder)
        for command in commands:
            if command == "failing-git":
                with open(os.path.join(folder, "git"), "w") as file:
                    file.write("#!/bin/sh\necho 'fatal: the index cannot be read' >&2\nexit 128\n")
                os.chmod(os.path.join(folder, "git"), 0o755)
            else:
                os.symlink(shutil.which(command), os.path.join(folder, command))
        return dict(os.environ, PATH=folder)

    def test_a_formatted_tree_passes(self):
        self.write("core/a.cpp", SOURCE, formatted=True)
        self.write("core/a.h", KEPT)
        # Only tracked files are the tree's.
        self.write("scratch.cpp", SOURCE, tracked=False)
        status, output = self.check()
        self.assertEqual(status, 0, output)
        self.assertIn("2 C/C++ files", output)

    def test_names_the_unformatted_files_and_the_command_that_formats_them(self):
        self.write("core/a.cpp", SOURCE, formatted=True)
        self.write("core/b.cpp", SOURCE)
        self.write("setup/c.h", SOURCE)
        status, output = self.check()
        self.assertEqual(status, 1, output)
        named = [line.strip() for line in output.splitlines() if line.startswith("  ") and " " not in line.strip()]
        self.assertEqual(named, ["core/b.cpp", "setup/c.h"])
        command = output.splitlines()[-1].strip()
        self.assertIn(" -i ", command)
        subprocess.run(["bash", "-c", command], check=True)
        status, output = self.check()
        self.assertEqual(status, 0, output)

    def test_a_check_that_would_check_nothing_fails_and_names_the_cause(self):
        cases = [
            # name, what the tree holds, PATH, the cause named
            ("no git", "tracked", ["bash", "dirname"], "git is missing"),
            ("git fails", "tracked", ["bash", "dirname", "mktemp", "rm", "failing-git"],
             "git cannot list the files of %s: fatal: the index cannot be read"),
            ("not a repository", "no repository", None, "git cannot list the files of %s: fatal: not a git repository"),
            ("no C/C++ file tracked", "untracked", None, "git tracks no C/C++ files in %s"),
        ]
        for name, tree, commands, cause in cases:
            with self.subTest(name):
                self.setUp()
                if tree == "no repository":
                    shutil.rmtree(os.path.join(self.root, ".git"))
                # An unformatted file, which a check that ran would name.
                self.write("core/b.cpp", SOURCE, tracked=(tree == "tracked"))
                self.write("notes.txt", "text\n", tracked=(tree == "untracked"))
                status, output = self.check(self.path_of(commands) if commands else None)
                self.assertEqual(status, 2, output)
                self.assertIn("check-format: " + (cause % self.root if "%s" in cause else cause), output)
                self.assertNotIn("Every C/C++ file is formatted", output)

    def test_another_version_of_clang_format_is_refused(self):
        self.write("core/a.cpp", SOURCE, formatted=True)
        fake = self.write("fake-clang-format", "#!/bin/sh\necho 'Debian clang-format version 16.0.6'\n", tracked=False)
        os.chmod(fake, 0o755)
        run = subprocess.run([os.path.join(self.root, "tools", "check-format")], cwd=self.root,
                             capture_output=True, text=True, timeout=60, env=dict(os.environ, CLANG_FORMAT=fake))
        self.assertEqual(run.returncode, 2, run.stdout + run.stderr)
        self.assertIn("not clang-format 14", run.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
