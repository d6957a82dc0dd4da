#!/usr/bin/env python3
"""tools/ctest-skips on what a real ctest writes: a small project of tests that skip (alike and
apart), pass and fail, run with --output-junit; the tool names each skipped test with its own
words and nothing else. Arguments: the cmake and ctest programs (CMake passes its own)."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "ctest-skips")
CMAKE = "cmake"
CTEST = "ctest"

PROJECT = textwrap.dedent("""\
    cmake_minimum_required(VERSION 3.25)
    project(skips NONE)
    enable_testing()
    foreach(name IN ITEMS rig mappings)
      add_test(NAME kernel_${name} COMMAND sh -c "echo 'SKIPPED: the rig needs root'; exit 77")
      set_tests_properties(kernel_${name} PROPERTIES SKIP_RETURN_CODE 77)
    endforeach()
    add_test(NAME quiet_skip COMMAND sh -c "exit 77")
    set_tests_properties(quiet_skip PROPERTIES SKIP_RETURN_CODE 77)
    add_test(NAME passes COMMAND sh -c "echo all well")
    add_test(NAME fails COMMAND sh -c "echo broken; exit 1")
    """)


def run_tool(*arguments):
    return subprocess.run([sys.executable, TOOL, *arguments], capture_output=True, text=True, check=False)


class CtestSkips(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        source = os.path.join(cls.folder.name, "source")
        build = os.path.join(cls.folder.name, "build")
        os.makedirs(source)
        with open(os.path.join(source, "CMakeLists.txt"), "w") as handle:
            handle.write(PROJECT)
        subprocess.run([CMAKE, "-S", source, "-B", build], check=True, capture_output=True, timeout=120)
        cls.junit = os.path.join(build, "results.xml")
        ran = subprocess.run([CTEST, "--output-junit", cls.junit], cwd=build, capture_output=True, text=True,
                             timeout=120)
        assert ran.returncode != 0, "one test fails, so ctest must report a failure"
        assert "***Skipped" in ran.stdout, ran.stdout

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_each_skipped_test_is_named_with_its_own_words(self):
        out = run_tool(self.junit)
        self.assertEqual(out.returncode, 0)
        self.assertEqual(out.stdout, "\nWhy the skipped tests did not run:\n"
                                     "  kernel_rig, kernel_mappings:\n"
                                     "    SKIPPED: the rig needs root\n"
                                     "  quiet_skip:\n"
                                     "    SKIP_RETURN_CODE=77\n")

    def test_a_run_without_skips_prints_nothing(self):
        with tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False) as handle:
            handle.write('<testsuite><testcase name="passes" status="run"><system-out>all well</system-out>'
                         '</testcase></testsuite>')
        try:
            out = run_tool(handle.name)
        finally:
            os.unlink(handle.name)
        self.assertEqual((out.returncode, out.stdout), (0, ""))

    def test_a_missing_file_is_said_and_fails_nothing(self):
        out = run_tool(os.path.join(self.folder.name, "nothing.xml"))
        self.assertEqual(out.returncode, 0)
        self.assertIn("cannot read", out.stdout)


if __name__ == "__main__":
    if len(sys.argv) >= 3:
        CMAKE, CTEST = sys.argv[1], sys.argv[2]
        del sys.argv[1:3]
    unittest.main()
