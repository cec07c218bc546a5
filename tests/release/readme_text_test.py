"""tools/readme-to-text: the players' part of README.md as the plain text of
README.txt, and the Markdown it refuses rather than ship with marks left in."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from tool_module import SOURCE_DIRECTORY, load_tool

readme_to_text = load_tool("readme-to-text")
ConversionError = readme_to_text.ConversionError


def text_of(players_part, version=None):
    markdown = players_part + "\n---\n\n# For developers\n\nNot for players.\n"
    return "\n".join(readme_to_text.convert(markdown, version))


class Conversion(unittest.TestCase):
    CASES = [
        ("headings are underlined",
         "# Title\n\n## Installing it\n\n### On Wine\n\nText.",
         "Title\n=====\n\n\nInstalling it\n-------------\n\nOn Wine\n~~~~~~~\n\nText."),
        ("marks are dropped, bold is in capitals but its code keeps its letters",
         "Put **this `Glide2x.dll`** in the *game's* folder.",
         'Put THIS "Glide2x.dll" in the game\'s folder.'),
        ("a bold warning stands out in capitals",
         "1. Extract it. **Never copy this `Glide2x.dll` into the system folder**: it would take the place.",
         '  1. Extract it. NEVER COPY THIS "Glide2x.dll" INTO THE SYSTEM FOLDER: it\n'
         "     would take the place."),
        ("escapes lose their backslash, other backslashes stay",
         r"Not \*bold\*, not \_under\_, \[not a link\], C:\Windows and `C:\Program Files\x`.",
         r'Not *bold*, not _under_, [not a link], C:\Windows and "C:\Program Files\x".'),
        ("code is quoted alike with a space or without, unless it is all of the text",
         "Only `Glide remapped` and `Glide.ini`.\n\n- `Varn Override`\n- `Glide.ini`",
         'Only "Glide remapped" and "Glide.ini".\n\n  - Varn Override\n  - Glide.ini'),
        ("code that holds quotes of its own is not quoted again",
         'Run `glide2x-setup.exe "D:\\Games"` there.', 'Run glide2x-setup.exe "D:\\Games" there.'),
        ("underscores inside words are letters",
         "Run glide_game.exe.", "Run glide_game.exe."),
        ("links keep their text, and a web address",
         "See [Glide.ini](#glideini), [the guide](docs/guide.md) and [Wine](https://www.winehq.org).",
         "See Glide.ini, the guide and Wine (https://www.winehq.org)."),
        ("a picture on its own line is left out",
         "Before.\n\n![The settings window](docs/glide2x-setup.png)\n\nAfter.",
         "Before.\n\nAfter."),
        ("paragraphs are joined and wrapped at 76 columns",
         "one two three four five six seven eight nine ten eleven twelve thirteen fourteen\nfifteen sixteen",
         "one two three four five six seven eight nine ten eleven twelve thirteen\n"
         "fourteen fifteen sixteen"),
        ("a hyphenated word and a short quoted phrase do not break",
         "x" * 70 + " 64-bit " + "y" * 45 + ' "Unable to load old DLL"',
         "x" * 70 + "\n64-bit " + "y" * 45 + "\n\"Unable to load old DLL\""),
        ("a word longer than a line stays whole",
         "a " + "y" * 90 + " b", "a\n" + "y" * 90 + "\nb"),
        ("list items hang under their text",
         "- one two three four five six seven eight nine ten eleven twelve thirteen fourteen\n  fifteen\n"
         "- lazy\ncontinuation",
         "  - one two three four five six seven eight nine ten eleven twelve thirteen\n"
         "    fourteen fifteen\n  - lazy continuation"),
        ("numbered items with a nested list and a second paragraph",
         "1. First:\n   - on 32-bit Windows: `C:\\Windows\\System32`\n   - on 64-bit\n\n   More.\n"
         "2. Second.",
         "  1. First:\n     - on 32-bit Windows: \"C:\\Windows\\System32\"\n     - on 64-bit\n\n"
         "     More.\n\n  2. Second."),
        # A blank line inside an item makes the whole list loose.
        ("a list whose items are apart is apart everywhere",
         "- a\n- b\n\n  more\n- c", "  - a\n\n  - b\n\n    more\n\n  - c"),
        ("numbers from ten on keep the text in one column",
         "\n".join("%d. item" % n for n in range(9, 12)),
         "  9.  item\n  10. item\n  11. item"),
        ("a list with blank lines between its items keeps them",
         "- a\n\n- b", "  - a\n\n  - b"),
        ("a paragraph, then a list after a blank line",
         "Text:\n\n- a", "Text:\n\n  - a"),
        ("a fenced block is indented and kept as it is",
         "Example:\n\n```ini\n[Glide]\nResolution=8   ; *kept*\n```\n\nEnd.",
         "Example:\n\n    [Glide]\n    Resolution=8   ; *kept*\n\nEnd."),
        ("a table that fits keeps its columns",
         "| `Resolution` | Size |\n|---|---:|\n| `3` | 512 x 384 |\n| `12` | 1024 x 768 |",
         "Resolution  Size\n----------  ----------\n3           512 x 384\n12          1024 x 768"),
        ("a table's escaped pipes are text, in code too",
         "| A | B |\n|---|---|\n| `a\\|b` | c \\| d |",
         "A    B\n---  -----\na|b  c | d"),
        ("a wide last column wraps, with a blank line between rows",
         "| Key | What |\n|---|---|\n| `Mirror Frequency` | " + "word " * 20 + "|\n| `Resolution` | short |",
         "Key               What\n"
         "----------------  " + "-" * 58 + "\n"
         "Mirror Frequency  word word word word word word word word word word word\n"
         "                  word word word word word word word word word\n"
         "\n"
         "Resolution        short"),
        ("a table too wide for columns becomes one record per row",
         "| Message | What it means | What to do |\n|---|---|---|\n"
         "| \"Unable to load old DLL\" | " + "cause " * 12 + "| " + "remedy " * 10 + "|",
         "\"Unable to load old DLL\"\n"
         "  What it means:\n"
         "    cause cause cause cause cause cause cause cause cause cause cause cause\n"
         "  What to do:\n"
         "    remedy remedy remedy remedy remedy remedy remedy remedy remedy remedy"),
        ("Markdown's other ways to write the same marks",
         "Title\n=====\n\nPart\n----\n\nAn _emphasis_, __bold__, <https://www.winehq.org>, [the guide][g].\n\n"
         "[g]: https://example.org/guide\n\n```ini extra words\n[Glide]\n```",
         "Title\n=====\n\n\nPart\n----\n\nAn emphasis, BOLD, https://www.winehq.org, the guide\n"
         "(https://example.org/guide).\n\n    [Glide]"),
        ("a list right under its text stays with it",
         "Text:\n- a\n- b", "Text:\n  - a\n  - b"),
        ("the version follows the title",
         "# Glide2x.dll\n\nText.", "Glide2x.dll\n===========\n\nVersion 1.2.3\n\nText."),
        ("the release's zip is named as the version's file, other marks stay",
         "The zip, `Glide2x-<version>.zip`, and a line like `Runtime: <product> <version>`.",
         'The zip, "Glide2x-1.2.3.zip", and a line like\n"Runtime: <product> <version>".'),
    ]
    # The cases converted with a version, as the build converts README.md.
    VERSIONED = {"the version follows the title",
                 "the release's zip is named as the version's file, other marks stay"}

    def test_cases(self):
        for name, markdown, expected in self.CASES:
            with self.subTest(name):
                version = "1.2.3" if name in self.VERSIONED else None
                self.assertEqual(text_of(markdown, version), expected)

    def test_without_a_version_the_zip_keeps_its_mark(self):
        self.assertEqual(text_of("Get `Glide2x-<version>.zip`."), 'Get "Glide2x-<version>.zip".')

    def test_players_part_ends_before_the_developers_heading(self):
        markdown = "# Players\n\nFor players.\n\n---\n\n# For developers\n\nBuild it.\n"
        self.assertEqual(readme_to_text.convert(markdown), ["Players", "=======", "", "For players."])

    def test_the_developers_part_may_hold_what_players_text_may_not(self):
        markdown = "Players.\n\n# For developers\n\n<b>caf\u00e9</b> | x |\n"
        self.assertEqual(readme_to_text.convert(markdown), ["Players."])


class Refusal(unittest.TestCase):
    # (name, players' part, the line the error names, a word of its message)
    CASES = [
        ("a character outside ASCII", "Fine.\n\nA dash \u2014 here.", 3, "U+2014"),
        ("a tab", "Fine.\n\tindented", 2, "tab"),
        ("a control character", "Bell \x07.", 1, "control"),
        ("HTML in text", "A <b>bold</b> word.", 1, "HTML"),
        ("an HTML block", "<details>\nx\n</details>", 1, "HTML"),
        ("an HTML entity", "Fish &amp; chips.", 1, "entit"),
        ("a code span never closed", "Run `glide2x-check.exe.", 1, "never closed"),
        ("bold never closed, named on its own line", "Text\nwith **bold.", 2, "never closed"),
        ("an underscore at a word's edge", "An _emphasis here.", 1, "_"),
        ("a reference link", "See [the guide][guide].", 1, "link"),
        ("a stray bracket", "Array a] here.", 1, "]"),
        ("a picture inside a sentence", "Look: ![x](x.png) here.", 1, "picture"),
        ("a horizontal rule", "One.\n\n***\n\nTwo.", 3, "rule"),
        ("a block quote", "> Note: this.", 1, "quote"),
        ("an indented code block", "Text.\n\n    code", 3, "indented"),
        ("a fence never closed", "```\ncode", 1, "never closed"),
        ("a fence never closed, in a list", "- ```\n  code\n- next", 1, "never closed"),
        ("a fourth-level heading", "#### Deep", 1, "###"),
        ("a table without its rule row", "| a | b |\n| c | d |", 1, "|---|"),
        ("a table row with a cell too many", "| a | b |\n|---|---|\n| c | d | e |", 3, "cells"),
        ("a table row with a cell too few", "| a | b |\n|---|---|\n| c |", 3, "cells"),
        ("a pipe inside code still splits a table's cells", "| a | b |\n|---|---|\n| `c|d` | e |", 3, "cells"),
        ("a table followed by text", "| a |\n|---|\n| b |\nText.", 4, "blank"),
        ("a table followed by text, in a list", "- | a |\n  |---|\n  Text.", 3, "blank"),
        ("a hard line break", "Two spaces  \nthen more.", 1, "line break"),
        ("struck-through text", "Not ~~this~~.", 1, "struck"),
    ]

    def test_cases(self):
        for name, markdown, line, word in self.CASES:
            with self.subTest(name):
                with self.assertRaises(ConversionError) as raised:
                    text_of(markdown)
                self.assertIn("README.md:%d:" % line, str(raised.exception))
                self.assertIn(word, str(raised.exception))

    def test_a_readme_without_the_developers_heading(self):
        with self.assertRaises(ConversionError) as raised:
            readme_to_text.convert("# Players\n\nText.\n")
        self.assertIn("For developers", str(raised.exception))


class Program(unittest.TestCase):
    """The program as the build runs it: a file in, README.txt out."""

    def run_tool(self, markdown):
        folder = tempfile.mkdtemp(prefix="readme-to-text.")
        self.addCleanup(shutil.rmtree, folder, True)
        source = os.path.join(folder, "README.md")
        output = os.path.join(folder, "README.txt")
        with open(source, "w", encoding="utf-8", newline="") as file:
            file.write(markdown)
        with open(output, "wb") as file:
            file.write(b"an older README.txt")
        run = subprocess.run([sys.executable, os.path.join(SOURCE_DIRECTORY, "tools", "readme-to-text"),
                              source, output, "--version", "2.0.1"], capture_output=True, text=True)
        written = None
        if os.path.exists(output):
            with open(output, "rb") as file:
                written = file.read()
        return run, written

    def test_writes_ascii_with_windows_line_endings(self):
        run, written = self.run_tool("# Title\r\n\r\nText.\r\n\r\n# For developers\r\n")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(written, b"Title\r\n=====\r\n\r\nVersion 2.0.1\r\n\r\nText.\r\n")

    def test_fails_loudly_and_leaves_no_text(self):
        run, written = self.run_tool("# Title\n\nCaf\u00e9.\n\n# For developers\n")
        self.assertEqual(run.returncode, 1)
        self.assertIn("README.md:3: U+00E9 is not ASCII", run.stderr)
        self.assertIsNone(written, "a failed conversion must not leave an older README.txt behind")


if __name__ == "__main__":
    unittest.main(verbosity=2)
