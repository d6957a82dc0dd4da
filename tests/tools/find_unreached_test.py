#!/usr/bin/env python3
"""tools/find-unreached on small trees: reach starts at ui/main and spreads only through names
that reached files use; the names meant to stay unreached are left out."""

import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "find-unreached")


def run(files, *options, check=True):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as handle:
                handle.write(text)
        return subprocess.run([sys.executable, TOOL, "--root", root, *options], check=check,
                              capture_output=True, text=True)


def unreached(files, *options):
    out = run(files, *options).stdout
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

    def test_a_class_named_in_an_expression_of_its_own_source_is_used(self):
        files = {
            "ui/main/main.cpp": "int main() { return call(); }\n",
            "core/x/Table.h": "namespace table {\nstruct Row { static constexpr int id = 1; };\n"
                              "struct Spare { static constexpr int id = 2; };\n}\nint call();\n",
            "core/x/Table.cpp": "int Spare::unused() { return 0; }\nint call() { return table::Row::id; }\n",
        }
        self.assertEqual(unreached(files), ["Spare"])

    def test_a_final_class_is_not_used_by_its_own_declaration(self):
        files = {
            "ui/main/main.cpp": "int main() { Used u; }\n",
            # Beside a reached class in its header; "Spare final {" is no member of type Spare.
            "app/x/Used.h": "class Used final {\n public:\n  Kept* kept;\n};\n"
                            "class Kept final {};\nclass Spare final {\n public:\n  void f();\n};\n"
                            "struct Helper final : public Kept {};\n",
            "app/x/Used.cpp": "void Spare::f() {}\n",
        }
        self.assertEqual(unreached(files), ["Helper", "Spare"])

    def test_core_is_listed_but_not_the_names_meant_to_be_unreached(self):
        files = {
            "ui/main/main.cpp": "int main() { used(); }\n",
            "core/x/Rules.h": "bool used();\nbool spare();\nbool designed();\n",
            "tools/unreached-by-design": "# why each stays\n"
                                         "core/x/Rules.h designed: nothing calls it\n"
                                         "core/x/Rules.h used: called once, no longer\n",
        }
        self.assertEqual(unreached(files), ["spare"])
        result = run(files, "--all")
        self.assertIn("core/x/Rules.h\tfunction\tdesigned\tallowed: nothing calls it", result.stdout)
        # An entry that is reached after all is reported, so that it is taken off the list.
        self.assertIn("allowed but not unreached: core/x/Rules.h used", result.stderr)

    def test_an_allowed_name_needs_a_reason(self):
        files = {
            "ui/main/main.cpp": "int main() {}\n",
            "tools/unreached-by-design": "core/x/Rules.h spare\n",
        }
        result = run(files, check=False)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("unreached-by-design:1: expected 'header name: reason'", result.stderr)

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
