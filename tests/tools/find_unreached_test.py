#!/usr/bin/env python3
"""tools/find-unreached on small trees: reach starts at ui/main and spreads only through names
that reached files use."""

import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "find-unreached")


def unreached(files, *options):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as handle:
                handle.write(text)
        out = subprocess.run([sys.executable, TOOL, "--root", root, *options], check=True,
                             capture_output=True, text=True).stdout
    return sorted(line.split("\t")[2] if not options else line for line in out.splitlines())


class FindUnreached(unittest.TestCase):
    def test_reach_starts_at_the_program(self):
        files = {
            "ui/main/main.cpp": '#include "app/x/Used.h"\nint main() { corvane::Used u; }\n',
            "app/x/Used.h": "class Used {\n public:\n  Helper* helper;\n};\n",
            "app/x/Helper.h": "class Helper {};\n",
            # Named only by another class that nothing reaches.
            "app/x/Orphan.h": "class Orphan {\n  Lonely* lonely;\n};\n",
            "app/x/Lonely.h": "class Lonely {};\n",
            # Only included, never used.
            "ui/y/View.h": "class View {};\n",
            "ui/y/View.cpp": '#include "ui/y/View.h"\n#include "app/x/Included.h"\n',
            "ui/main/Other.cpp": '#include "app/x/Included.h"\n',
            "app/x/Included.h": "class Included {};\n",
            # Used by a test only.
            "app/x/Tested.h": "class Tested {};\n",
            "tests/app/x/TestedTests.cpp": "Tested t;\n",
        }
        self.assertEqual(unreached(files), ["Included", "Lonely", "Orphan", "Tested", "View"])

    def test_a_source_without_a_header_belongs_to_the_class_it_defines(self):
        files = {
            "ui/main/main.cpp": "int main() { Model m; }\n",
            "app/x/Model.h": "class Model {\n public:\n  void f();\n};\n",
            "app/x/ModelParts.cpp": "void Model::f() { partOnly(); }\n",
            "app/x/Part.h": "void partOnly();\n",
        }
        self.assertEqual(unreached(files), [])

    def test_areas_name_the_chain_from_the_start(self):
        files = {
            "ui/main/main.cpp": "int main() { Shell s; }\n",
            "ui/shell/Shell.h": "class Shell {\n  Engine* engine;\n};\n",
            "app/engine/Engine.h": "class Engine {};\n",
            "app/unused/Spare.h": "class Spare {};\n",
        }
        self.assertEqual(unreached(files, "--areas"), [
            "app/engine\tmain.cpp -> Shell -> Engine",
            "app/unused\tnot reached",
            "ui/main\tmain.cpp",
            "ui/shell\tmain.cpp -> Shell",
        ])


if __name__ == "__main__":
    unittest.main()
