"""tools/progress, as tools/test and tools/demo run it: a command's output
passed on as it comes, and a line whenever the command has been quiet, so
that no stage of theirs looks hung."""
import os
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIRECTORY = os.environ.get(
    "GLIDE2X_SOURCE_DIR", os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
PROGRESS = os.path.join(SOURCE_DIRECTORY, "tools", "progress")
# A short quiet spell, so that a pause of a second and a half surely holds one.
QUIET_SECONDS = "0.3"
HEARTBEAT = "  ... still "


def run(options, script, what="testing"):
    """tools/progress running a Python script; its exit status and lines."""
    environment = dict(os.environ, GLIDE2X_PROGRESS_QUIET_SECONDS=QUIET_SECONDS)
    finished = subprocess.run([sys.executable, PROGRESS] + options + [what, "--", sys.executable, "-c", script],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment, timeout=60)
    return finished.returncode, finished.stdout.decode().splitlines(), finished.stderr.decode()


def without_heartbeats(lines):
    # A busy machine may start the script late: a heartbeat may come first.
    return [line for line in lines if not line.startswith(HEARTBEAT)]


class Passing(unittest.TestCase):
    def test_lines_of_both_streams_come_in_order_with_the_commands_status(self):
        status, lines, errors = run([], "import sys\n"
                                        "print('one', flush=True)\n"
                                        "print('two', file=sys.stderr, flush=True)\n"
                                        "sys.stdout.write('three, no line end')\n"
                                        "sys.exit(3)")
        self.assertEqual(status, 3)
        self.assertEqual(without_heartbeats(lines), ["one", "two", "three, no line end"])
        self.assertEqual(errors, "")

    def test_a_command_ended_by_a_signal_answers_as_the_shell_would(self):
        status, _, _ = run([], "import os, signal\nos.kill(os.getpid(), signal.SIGTERM)")
        self.assertEqual(status, 128 + 15)

    def test_a_command_that_cannot_start_answers_127(self):
        finished = subprocess.run([sys.executable, PROGRESS, "testing", "--", "/nonexistent/command"],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(finished.returncode, 127)
        self.assertIn(b"cannot run /nonexistent/command", finished.stderr)


class Quiet(unittest.TestCase):
    def test_a_quiet_spell_gets_a_line_that_names_the_stage(self):
        status, lines, _ = run([], "import time\n"
                                   "print('begin', flush=True)\n"
                                   "time.sleep(1.5)\n"
                                   "print('end', flush=True)", what="building")
        self.assertEqual(status, 0)
        between = lines[lines.index("begin") + 1:lines.index("end")]
        self.assertTrue(between, "no line while the command was quiet: %r" % lines)
        for line in between:
            self.assertTrue(line.startswith("  ... still building ("), line)

    def test_during_ctest_the_line_names_the_tests_still_running(self):
        status, lines, _ = run([], "import time\n"
                                   "print('      Start  7: Suite.Slow', flush=True)\n"
                                   "print('      Start 12: Suite.Quick', flush=True)\n"
                                   "print(' 1/2 Test #12: Suite.Quick ......   Passed    0.10 sec', flush=True)\n"
                                   "time.sleep(1.5)\n"
                                   "print(' 2/2 Test  #7: Suite.Slow .......   Passed    1.60 sec', flush=True)",
                               what="running the tests")
        self.assertEqual(status, 0)
        finished = next(i for i, line in enumerate(lines) if "Test #12" in line)
        last = next(i for i, line in enumerate(lines) if "Test  #7" in line)
        heartbeats = lines[finished + 1:last]
        self.assertTrue(heartbeats, "no line while the test ran: %r" % lines)
        for line in heartbeats:
            self.assertIn(": 1 running, Suite.Slow ", line)
            self.assertNotIn("Suite.Quick", line)


class Logged(unittest.TestCase):
    def test_every_line_goes_to_the_log_and_the_screen_keeps_the_last(self):
        folder = tempfile.mkdtemp(prefix="progress-test.")
        log = os.path.join(folder, "build.log")
        try:
            status, lines, _ = run(["--log", log, "--latest", "100"],
                                   # One write: no quiet spell between the lines.
                                   "print('first\\nsecond\\nlast', flush=True)")
            with open(log) as file:
                logged = file.read()
        finally:
            if os.path.exists(log):
                os.remove(log)
            os.rmdir(folder)
        self.assertEqual(status, 0)
        self.assertEqual(logged, "first\nsecond\nlast\n")
        self.assertEqual(without_heartbeats(lines), ["  first", "  last"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
