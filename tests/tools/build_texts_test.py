"""tools/build-texts, as the build runs it before it compiles the texts: it
stops the build, naming the file, the language and the message, for any
language that differs from English in its messages, inserts or forms for a
count, and otherwise writes the resource script and the pseudo-language."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIRECTORY = os.environ.get(
    "GLIDE2X_SOURCE_DIR", os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
BUILD_TEXTS = os.path.join(SOURCE_DIRECTORY, "tools", "build-texts")

IDS = "#define IDS_HELLO 100\n#define IDS_FILES 101\n"
ENGLISH = {"IDS_HELLO": "&Hello, %1, from %2.", "IDS_FILES": "%1 file|%1 files"}
GERMAN = {"IDS_HELLO": "&Hallo aus %2, %1.", "IDS_FILES": "%1 Datei|%1 Dateien"}
POLISH = {"IDS_HELLO": "&Witaj, %1, z %2.", "IDS_FILES": "%1 plik|%1 pliki|%1 plików"}
# French sets a no-break space (U+00A0) before : ; ! ? » and after «.
NBSP = "\u00a0"
FRENCH = {"IDS_HELLO": f"&Bonjour{NBSP}! «{NBSP}%1{NBSP}», de %2{NBSP}: salut{NBSP}; ça va{NBSP}?",
          "IDS_FILES": f"%1 fichier{NBSP}: 1|%1 fichiers{NBSP}: plusieurs"}
LANGUAGE_LINES = {"en": "LANG_ENGLISH, SUBLANG_ENGLISH_US", "de": "LANG_GERMAN, SUBLANG_GERMAN",
                  "pl": "LANG_POLISH, SUBLANG_DEFAULT", "fr": "LANG_FRENCH, SUBLANG_FRENCH"}


def rc_file(code, messages, language_line=None):
    lines = ["#pragma code_page(65001)", "// a translator's comment", f"LANGUAGE {language_line or LANGUAGE_LINES[code]}",
             "STRINGTABLE", "BEGIN"]
    lines += [f'    {name} "{text}"' for name, text in messages.items()]
    lines += ["END"]
    return "\n".join(lines) + "\n"


def run(files, ids=IDS):
    """Writes the files into a fresh folder and runs the tool on them,
    English first: its status, its error output and what it wrote."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "ids.h"), "w", encoding="utf-8") as header:
            header.write(ids)
        paths = []
        for name, text in files:
            path = os.path.join(folder, name)
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
            paths.append(path)
        out = os.path.join(folder, "out")
        finished = subprocess.run([sys.executable, BUILD_TEXTS, "--ids", os.path.join(folder, "ids.h"), "--out", out,
                                   "--include-root", folder] + paths,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        written = {}
        if os.path.isdir(out):
            for name in os.listdir(out):
                with open(os.path.join(out, name), encoding="utf-8") as result:
                    written[name] = result.read()
        return finished.returncode, finished.stderr.decode("utf-8"), written


def with_message(messages, name, text):
    changed = dict(messages)
    if text is None:
        del changed[name]
    else:
        changed[name] = text
    return changed


class Passing(unittest.TestCase):
    def test_languages_that_match_english_are_written_into_the_resource_script(self):
        status, errors, written = run([("en.rc", rc_file("en", ENGLISH)), ("de.rc", rc_file("de", GERMAN)),
                                       ("pl.rc", rc_file("pl", POLISH))])
        self.assertEqual((status, errors), (0, ""))
        self.assertEqual(written["texts.rc"].splitlines()[-3:],
                         ['#include "en.rc"', '#include "de.rc"', '#include "pl.rc"'])

    def test_french_with_no_break_spaces_and_other_languages_with_ordinary_ones_pass(self):
        german = with_message(GERMAN, "IDS_HELLO", "&Hallo : %1 ; %2 ! « ja » ?")
        status, errors, _ = run([("en.rc", rc_file("en", ENGLISH)), ("fr.rc", rc_file("fr", FRENCH)),
                                 ("de.rc", rc_file("de", german))])
        self.assertEqual((status, errors), (0, ""))

    def test_the_pseudo_language_is_longer_accented_and_keeps_inserts_accelerators_and_forms(self):
        status, errors, written = run([("en.rc", rc_file("en", ENGLISH))])
        self.assertEqual((status, errors), (0, ""))
        pseudo = dict(re.findall(r'^\s+(IDS_\w+) "(.*)"$', written["pseudo_texts.rc"], re.M))
        hello, files = pseudo["IDS_HELLO"], pseudo["IDS_FILES"]
        self.assertIn("&H", hello)
        self.assertLess(hello.index("%1"), hello.index("%2"))
        self.assertRegex(hello, "[éåö]")
        self.assertGreaterEqual(len(hello), 1.3 * len(ENGLISH["IDS_HELLO"]))
        forms = files.split("|")
        self.assertEqual(len(forms), 2, files)
        for form, english in zip(forms, ENGLISH["IDS_FILES"].split("|")):
            self.assertIn("%1", form)
            self.assertGreaterEqual(len(form), 1.3 * len(english))


# Each case: a name, the files after English, and the words the one fault
# line must hold (the language and the message among them).
FAULTS = [
    ("a_missing_message", [("de.rc", rc_file("de", with_message(GERMAN, "IDS_FILES", None)))],
     ["de.rc", "German (de)", "IDS_FILES is missing"]),
    ("a_message_english_lacks", [("de.rc", rc_file("de", with_message(GERMAN, "IDS_BYE", "Tschüss")))],
     ["German (de)", "IDS_BYE is not an English message"]),
    ("an_insert_left_out", [("de.rc", rc_file("de", with_message(GERMAN, "IDS_HELLO", "Hallo, %1.")))],
     ["German (de)", "IDS_HELLO", "its inserts are %1, English's are %1, %2"]),
    ("an_insert_english_lacks", [("de.rc", rc_file("de", with_message(GERMAN, "IDS_HELLO", "%1 %2 %3")))],
     ["German (de)", "IDS_HELLO", "its inserts are %1, %2, %3"]),
    ("too_few_forms_for_polish", [("pl.rc", rc_file("pl", with_message(POLISH, "IDS_FILES", "%1 plik|%1 plików")))],
     ["Polish (pl)", "IDS_FILES", "needs 3 forms in Polish", "it has 2"]),
    ("too_many_forms_for_german",
     [("de.rc", rc_file("de", with_message(GERMAN, "IDS_FILES", "%1 Datei|%1 Dateien|%1 Dateien")))],
     ["German (de)", "IDS_FILES", "needs 2 forms in German", "it has 3"]),
    ("forms_where_english_has_none",
     [("de.rc", rc_file("de", with_message(GERMAN, "IDS_HELLO", "&Hallo %1|aus %2")))],
     ["German (de)", "IDS_HELLO", "the English message has none"]),
    ("an_empty_text", [("de.rc", rc_file("de", with_message(GERMAN, "IDS_HELLO", "")))],
     ["German (de)", "IDS_HELLO", "empty"]),
    ("a_stray_percent_sign", [("de.rc", rc_file("de", with_message(GERMAN, "IDS_HELLO", "%1 %2 zu 100 %")))],
     ["German (de)", "IDS_HELLO", "write %% for a percent sign"]),
    ("a_formatted_insert", [("de.rc", rc_file("de", with_message(GERMAN, "IDS_HELLO", "%1!d! %2")))],
     ["German (de)", "IDS_HELLO", "without a !format!"]),
    ("a_lone_backslash", [("de.rc", rc_file("de", with_message(GERMAN, "IDS_HELLO", r"C:\Spiele %1 %2")))],
     ["German (de)", "IDS_HELLO", "backslash"]),
    # A line of the checker could begin with the mark.
    ("a_french_ordinary_space_before_a_colon",
     [("fr.rc", rc_file("fr", with_message(FRENCH, "IDS_HELLO", "&Bonjour %1 : de %2")))],
     ["fr.rc", "French (fr)", "IDS_HELLO", 'an ordinary space before ":"', "U+00A0"]),
    ("a_french_ordinary_space_before_a_semicolon",
     [("fr.rc", rc_file("fr", with_message(FRENCH, "IDS_HELLO", f"&Bonjour %1{NBSP}: salut ; de %2")))],
     ["French (fr)", "IDS_HELLO", 'an ordinary space before ";"']),
    ("a_french_ordinary_space_before_a_closing_guillemet",
     [("fr.rc", rc_file("fr", with_message(FRENCH, "IDS_HELLO", f"&Bonjour «{NBSP}%1 », de %2")))],
     ["French (fr)", "IDS_HELLO", 'an ordinary space before "»"']),
    ("a_french_ordinary_space_after_an_opening_guillemet",
     [("fr.rc", rc_file("fr", with_message(FRENCH, "IDS_HELLO", f"&Bonjour « %1{NBSP}», de %2")))],
     ["French (fr)", "IDS_HELLO", 'an ordinary space after "«"']),
    ("a_french_ordinary_space_before_a_question_mark_in_one_form",
     [("fr.rc", rc_file("fr", with_message(FRENCH, "IDS_FILES", f"%1 fichier{NBSP}?|%1 fichiers ?")))],
     ["French (fr)", "IDS_FILES", 'an ordinary space before "?"']),
    ("a_french_ordinary_space_before_an_exclamation_mark",
     [("fr.rc", rc_file("fr", with_message(FRENCH, "IDS_HELLO", "&Bonjour %1 ! de %2")))],
     ["French (fr)", "IDS_HELLO", 'an ordinary space before "!"']),
    ("the_wrong_language_line", [("de.rc", rc_file("de", GERMAN, language_line="LANG_FRENCH, SUBLANG_FRENCH"))],
     ["de.rc", "German (de) must say LANGUAGE LANG_GERMAN, SUBLANG_GERMAN"]),
    ("a_file_of_no_language", [("xx.rc", rc_file("de", GERMAN))], ["xx.rc", "no language is called xx"]),
]


def fault_test(files, words):
    def test(self):
        status, errors, written = run([("en.rc", rc_file("en", ENGLISH))] + files)
        self.assertNotEqual(status, 0)
        faults = [line for line in errors.splitlines() if not line.endswith("nothing written")]
        self.assertEqual(len(faults), 1, errors)
        for word in words:
            self.assertIn(word, faults[0])
        self.assertEqual(written, {}, "wrote files despite the fault")
    return test


class Faults(unittest.TestCase):
    def test_an_id_without_an_english_message(self):
        status, errors, _ = run([("en.rc", rc_file("en", ENGLISH))], ids=IDS + "#define IDS_NEW 102\n")
        self.assertNotEqual(status, 0)
        self.assertIn("English (en): IDS_NEW has a number in the header but no English message", errors)

    def test_an_english_message_without_an_id(self):
        status, errors, _ = run([("en.rc", rc_file("en", with_message(ENGLISH, "IDS_NEW", "New")))])
        self.assertNotEqual(status, 0)
        self.assertIn("English (en): IDS_NEW has no number in the header", errors)

    def test_two_ids_with_one_number(self):
        status, errors, _ = run([("en.rc", rc_file("en", ENGLISH))], ids="#define IDS_HELLO 100\n#define IDS_FILES 100\n")
        self.assertNotEqual(status, 0)
        self.assertIn("IDS_FILES has the number of IDS_HELLO", errors)

    def test_english_must_come_first(self):
        status, errors, _ = run([("de.rc", rc_file("de", GERMAN)), ("en.rc", rc_file("en", ENGLISH))])
        self.assertNotEqual(status, 0)
        self.assertIn("must come first", errors)


for name, files, words in FAULTS:
    setattr(Faults, f"test_{name}_fails_the_build", fault_test(files, words))


if __name__ == "__main__":
    unittest.main(verbosity=2)
