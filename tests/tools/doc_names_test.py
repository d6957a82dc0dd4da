#!/usr/bin/env python3
"""Every backticked path and name in the project's documents exists in the tree.

The documents: README.md, docs/ARCHITECTURE.md, bench/README.md, tests/kernel/README.md and every
other README.md of the tree. A span is the text between two single backticks (it may wrap onto the
next line); fenced code blocks are left out, except those marked sh, shell or bash, whose lines are
checked as shell commands. Each span is checked by the first rule that fits it:

- System path (starts with /, ~ or $): not checked; it names the user's machine, not the tree.
- Extension (a span like `.cpp`): some file of the tree must have it.
- Path (has a '/', or its last part ends in a file extension that files of the tree have): must
  name a file or folder of the tree, relative to its root. `<placeholder>` and `*` match any
  name (`tests/<layer>/<area>/`); a path without an extension may name a file pair by its stem
  (`ui/main/ProgramAssembly` for its .h and .cpp); a bare file or folder name must name one
  somewhere in the tree. A path under build/ is a build output: its preset folder must be one
  that CMakePresets.json declares, and the rest must lie in a source folder it mirrors
  (`build/test/tests/kernel/rig`) or be named by the build files (the Makefile's build/fuzz/…).
- Option (starts with '-'): must appear in the sources or build files (`-ffp-contract=off`).
- Shell command (its first word, after any NAME=value and sudo, is a command this test knows, a
  path of the tree, a build output or a program CMake builds; a known command alone passes):
  commands joined by &&, ||, | or ; are checked one by one: the first word, every argument that
  is a path, the name of every variable assigned, the targets of make, the preset of --preset,
  the label of -L and -LE and the target of --target. Other arguments are the command's own
  business and are not checked.
- Anything else is a name or a code snippet. A hyphenated name (`check-layers`) must appear as
  a word. Otherwise the paths in its string literals must exist, and every identifier of two
  characters or more must appear as a word in the sources, CMake files, Makefile or tools (the
  documents themselves, seed corpora and this file do not count). An identifier right before a
  `<placeholder>`, template arguments or '*' may be the start of a longer word
  (`tests_<name>`, `Published<T>`, `Kestrel*`); a lower-case `<placeholder>` is prose and is
  not checked. File names of the tree count as words, and so do the names CMake makes:
  `tests_<name>` and `<name>` of every corvane_tests, `fuzz_<name>` and `fuzzreplay_<name>` of
  every fuzz target, `prefix_${item}` for the items of a foreach; and a benchmark's name that
  the benchmark sources put together from their strings (`BM_LiveProgram` + `Press` +
  `WithLoop`).

So a text that is no path or name of the tree (a file the program writes, an output line, a
key of a JSON document) goes in double quotes, not backticks.

Run alone: python3 tests/tools/doc_names_test.py
"""

import fnmatch
import json
import os
import re
import shlex
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
THIS_FILE = os.path.abspath(__file__)

NAMED_DOCUMENTS = ["README.md", "docs/ARCHITECTURE.md", "bench/README.md", "tests/kernel/README.md"]

# Commands of the machine (not of the tree) that a document may start a shell command with.
KNOWN_COMMANDS = {
    "make", "cmake", "ctest", "ninja", "python3", "git", "cp", "udevadm", "modprobe", "usermod",
    "taskset", "apt-get", "ls", "cat",
}
# Prefixes of a command that run the rest: the rest is checked as the command.
PREFIX_COMMANDS = {"sudo", "env"}

# Folders whose files are the words a name may come from (the documents are .md and never count).
CODE_FOLDERS = ["core", "platform", "app", "ui", "tests", "bench", "fuzz", "tools", "cmake", ".ci"]
CODE_SUFFIXES = (".h", ".cpp", ".py", ".sh", ".cmake", ".txt")
TOP_BUILD_FILES = ["CMakeLists.txt", "Makefile", "CMakePresets.json"]
# Seed inputs and test data are not code.
DATA_FOLDERS = ("fuzz/corpus",)

WORD = re.compile(r"[A-Za-z0-9_]+(?:-[A-Za-z0-9_]+)*")
IDENTIFIER = re.compile(r"(?<![A-Za-z0-9_])([A-Za-z_][A-Za-z0-9_]*)")
STRING_LITERAL = re.compile(r'"([^"\\]*(?:\\.[^"\\]*)*)"')
PLACEHOLDER = re.compile(r"<([a-z][a-z0-9 ]*)>")
ASSIGNMENT = re.compile(r"^([A-Za-z_][A-Za-z0-9_]*)=(.*)$")
EXTENSION = re.compile(r"\.([A-Za-z][A-Za-z0-9_]*)$")


def skipped_folder(relative):
    top = relative.split("/")[0]
    return top.startswith("build") or top == ".git"


class Tree:
    """What a document may name: the files and folders under a root, the words of its code and
    build files, the make targets, presets and the names CMake makes."""

    def __init__(self, root):
        self.root = root
        self.files = set()
        self.folders = set()
        self.basenames = set()
        self.extensions = set()
        self.words = set()
        code = []
        for parent, folders, names in os.walk(root):
            relative_parent = os.path.relpath(parent, root).replace(os.sep, "/")
            relative_parent = "" if relative_parent == "." else relative_parent
            folders[:] = [f for f in folders if not skipped_folder((relative_parent + "/" + f).lstrip("/"))]
            for folder in folders:
                self.folders.add((relative_parent + "/" + folder).lstrip("/"))
            for name in names:
                relative = (relative_parent + "/" + name).lstrip("/")
                self.files.add(relative)
                self.basenames.add(name)
                # A file's name is a name of the tree (a tool, a script, a header's type).
                self.words.add(name)
                self.words.add(name.split(".")[0])
                match = EXTENSION.search(name)
                if match:
                    self.extensions.add(match.group(1))
                full = os.path.join(parent, name)
                if os.path.abspath(full) == THIS_FILE or name.endswith(".md") or relative.startswith(DATA_FOLDERS):
                    continue
                top = relative.split("/")[0]
                in_code_folder = top in CODE_FOLDERS and relative_parent
                extensionless_tool = top in ("tools", ".ci") and "." not in name
                if relative in TOP_BUILD_FILES or (in_code_folder and (name.endswith(CODE_SUFFIXES) or extensionless_tool)):
                    with open(full, encoding="utf-8", errors="replace") as handle:
                        code.append((relative, handle.read()))
        self.code_text = "\n".join(text for _, text in code)
        for token in WORD.findall(self.code_text):
            self.words.add(token)
            self.words.update(token.split("-"))
        self.words.update(self._cmake_made_names(code))
        # Benchmarks registered under names put together from the benchmark sources' strings.
        self.bench_strings = set()
        for path, text in code:
            if path.startswith("bench/"):
                self.bench_strings.update(STRING_LITERAL.findall(text))
        self.make_targets = self._make_targets()
        self.presets = self._presets()

    def _cmake_made_names(self, code):
        made = set()
        for path, text in code:
            if not (path.endswith("CMakeLists.txt") or path.endswith(".cmake")):
                continue
            for name in re.findall(r"corvane_tests\(\s*([A-Za-z0-9_]+)", text):
                made.update({name, "tests_" + name})
            for name in re.findall(r"corvane_fuzz_target\(\s*([A-Za-z0-9_]+)", text):
                made.update({"fuzz_" + name, "fuzzreplay_" + name})
            for variable, items in re.findall(r"foreach\(\s*(\w+)\s+IN\s+ITEMS\s+([^)]*)\)", text):
                for prefix, suffix in re.findall(r"([A-Za-z0-9_]*)\$\{" + variable + r"\}([A-Za-z0-9_]*)", text):
                    made.update(prefix + item + suffix for item in items.split())
        for path in self.files:
            match = re.fullmatch(r"fuzz/([A-Za-z0-9_]+)\.cmake", path)
            if match:
                made.update({"fuzz_" + match.group(1), "fuzzreplay_" + match.group(1)})
        return made

    def _make_targets(self):
        path = os.path.join(self.root, "Makefile")
        if not os.path.exists(path):
            return set()
        with open(path, encoding="utf-8") as handle:
            return set(re.findall(r"^([A-Za-z0-9_.-]+)\s*:(?!=)", handle.read(), re.M))

    def _presets(self):
        path = os.path.join(self.root, "CMakePresets.json")
        if not os.path.exists(path):
            return {}
        with open(path, encoding="utf-8") as handle:
            presets = json.load(handle).get("configurePresets", [])
        folders = {}
        for preset in presets:
            folder = preset.get("binaryDir", "").replace("${sourceDir}/", "")
            if folder:
                folders[preset["name"]] = folder
        return folders

    # ---- checks of one thing -------------------------------------------------------------

    def has_word(self, word, prefix=False):
        if word in self.words or self.is_registered_benchmark(word):
            return True
        return prefix and any(w.startswith(word) for w in self.words)

    def is_registered_benchmark(self, name):
        """Whether `name` is made of the benchmark sources' strings, the first one starting BM_
        (`BM_LiveProgram` + `Press` + `WithLoop`)."""
        if not name.startswith("BM_"):
            return False
        reachable = {0}
        for end in range(1, len(name) + 1):
            if any(name[start:end] in self.bench_strings and (start or name[:end].startswith("BM_"))
                   for start in reachable if start < end):
                reachable.add(end)
        return len(name) in reachable

    def path_problem(self, path):
        """Why `path` names nothing in the tree, or None."""
        if path.startswith(("/", "~", "$")):
            return None
        path = path[2:] if path.startswith("./") else path
        folder = path.endswith("/")
        pattern = PLACEHOLDER.sub("*", path).rstrip("/")
        if pattern.startswith("build/"):
            return self._build_path_problem(pattern)
        if "/" not in pattern:
            if folder:
                names = {entry.split("/")[-1] for entry in self.folders}
                what = "no folder of the tree has this name"
            else:
                names = self.basenames
                what = "no file of the tree has this name"
            return None if any(fnmatch.fnmatchcase(name, pattern) for name in names) else what
        # Written as a folder (a trailing '/'), it must name a folder, not a file.
        entries = self.folders if folder else self.files | self.folders
        if any(ch in pattern for ch in "*?["):
            if any(fnmatch.fnmatchcase(entry, pattern) for entry in entries):
                return None
            return "nothing in the tree matches this path"
        if pattern in entries:
            return None
        if folder:
            return "a file written as a folder" if pattern in self.files else "no such folder"
        if not EXTENSION.search(pattern.split("/")[-1]) and (pattern + ".h" in self.files or pattern + ".cpp" in self.files):
            return None
        return "no such file or folder"

    def _build_path_problem(self, pattern):
        parts = pattern.split("/")
        folders = set(self.presets.values())
        if len(parts) < 2 or "/".join(parts[:2]) not in folders:
            return "build/ has no preset folder '%s' (CMakePresets.json)" % "/".join(parts[:2])
        rest = parts[2:]
        if len(rest) <= 1:
            return None
        mirrored = "/".join(rest[:-1])
        if mirrored in self.folders or fnmatch.filter(self.folders, mirrored):
            return None
        if "/".join(parts[:3]) in self.code_text:
            return None
        return "a build output in no source folder the build mirrors, and no build file names it"

    def looks_like_path(self, text):
        if "://" in text or text.startswith("-"):
            return False
        if "/" in text:
            return True
        match = EXTENSION.search(text)
        return bool(match) and match.group(1) in self.extensions and not text.endswith(")")

    # ---- spans -----------------------------------------------------------------------------

    def span_problems(self, span):
        span = " ".join(span.split())
        if not span:
            return []
        if span.startswith(("/", "~", "$")):
            return []
        if re.fullmatch(r"\.[A-Za-z][A-Za-z0-9_]*", span):
            if span[1:] in self.extensions:
                return []
            return ["no file of the tree has the extension %s" % span]
        if " " not in span and self.looks_like_path(span):
            problem = self.path_problem(span)
            return [problem] if problem else []
        if span.startswith("-"):
            option = span.split()[0].split("=")[0]
            if option.lstrip("-") in self.words or option in self.code_text:
                return []
            return ["the option %s appears in no source or build file" % option]
        words = span.split()
        if len(words) == 1 and words[0] in KNOWN_COMMANDS | PREFIX_COMMANDS:
            return []
        if self.is_shell_command(span):
            return self.shell_problems(span)
        if re.fullmatch(r"[A-Za-z0-9_]+(?:-[A-Za-z0-9_]+)+", span):
            return [] if span in self.words else ["the name %s appears in no source or build file" % span]
        return self.code_problems(span)

    def first_command_word(self, words):
        index = 0
        while index < len(words) and (ASSIGNMENT.match(words[index]) or words[index] in PREFIX_COMMANDS):
            index += 1
        return words[index] if index < len(words) else None

    def is_shell_command(self, span):
        try:
            words = shlex.split(span)
        except ValueError:
            return False
        first = self.first_command_word(words)
        if first is None:
            return bool(words) and all(ASSIGNMENT.match(w) for w in words)
        if first in KNOWN_COMMANDS:
            return True
        if first.startswith("./") or first.startswith("build/") or (("/" in first) and not first.startswith("#")):
            return True
        return first in self.words and (first.startswith(("tests_", "fuzz_", "fuzzreplay_")) or first == "corvane")

    def shell_problems(self, span):
        problems = []
        for command in re.split(r"\s*(?:&&|\|\||\||;)\s*", span):
            try:
                words = shlex.split(command)
            except ValueError:
                words = command.split()
            problems += self._one_command_problems(words)
        return problems

    def _one_command_problems(self, words):
        problems = []
        index = 0
        while index < len(words):
            assignment = ASSIGNMENT.match(words[index])
            if assignment:
                if not self.has_word(assignment.group(1)):
                    problems.append("the variable %s appears in no source or build file" % assignment.group(1))
                value = assignment.group(2)
                if self.looks_like_path(value) and not value.startswith("$"):
                    problems += [p for p in [self.path_problem(value)] if p]
                index += 1
            elif words[index] in PREFIX_COMMANDS:
                index += 1
            else:
                break
        if index >= len(words):
            return problems
        command, arguments = words[index], words[index + 1:]
        if command in KNOWN_COMMANDS:
            pass
        elif self.looks_like_path(command):
            problem = self.path_problem(command)
            if problem:
                problems.append("%s: %s" % (command, problem))
        elif not self.has_word(command):
            problems.append("the command %s is neither the machine's nor the tree's" % command)
        if command == "make":
            for target in arguments:
                if not target.startswith("-") and "=" not in target and target not in self.make_targets:
                    problems.append("the Makefile has no target %s" % target)
        previous = None
        for argument in arguments:
            if previous == "--preset" and argument not in self.presets:
                problems.append("CMakePresets.json has no preset %s" % argument)
            elif previous in ("-L", "-LE", "--label-regex", "--label-exclude") and not self.has_word(argument):
                problems.append("no test has the label %s" % argument)
            elif previous == "--target" and not self.has_word(argument):
                problems.append("CMake makes no target %s" % argument)
            elif not argument.startswith("-") and "/" in argument and self.looks_like_path(argument):
                problem = self.path_problem(argument)
                if problem:
                    problems.append("%s: %s" % (argument, problem))
            previous = argument
        return problems

    def code_problems(self, span):
        problems = []
        for literal in STRING_LITERAL.findall(span):
            if self.looks_like_path(literal) and " " not in literal:
                problem = self.path_problem(literal)
                if problem:
                    problems.append("%s: %s" % (literal, problem))
        code = STRING_LITERAL.sub(" ", span)
        code = PLACEHOLDER.sub("<>", code)
        for match in IDENTIFIER.finditer(code):
            word = match.group(1)
            if len(word) < 2:
                continue
            following = code[match.end():match.end() + 1]
            if not self.has_word(word, prefix=following in ("<", "*")):
                problems.append("the name %s appears in no source or build file" % word)
        return problems


def spans(text):
    """(line number, span) for every backticked span, and (line number, command) for every line
    of a shell-marked fenced block."""
    found = []
    lines = text.split("\n")
    prose = []
    fence = None
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        if fence is None and stripped.startswith("```"):
            fence = stripped[3:].strip().lower() or "plain"
            prose.append("")
            continue
        if fence is not None:
            if stripped.startswith("```"):
                fence = None
            elif fence in ("sh", "shell", "bash") and stripped and not stripped.startswith("#"):
                found.append((number, "`shell`", stripped))
            prose.append("")
            continue
        prose.append(line)
    joined = "\n".join(prose)
    # A span may wrap onto the next line, never across a blank one.
    for match in re.finditer(r"`([^`]+)`", joined):
        if "\n\n" in match.group(1):
            continue
        number = joined.count("\n", 0, match.start()) + 1
        found.append((number, "span", match.group(1)))
    return sorted(found)


def document_problems(tree, path):
    with open(os.path.join(tree.root, path), encoding="utf-8") as handle:
        text = handle.read()
    problems = []
    for number, kind, span in spans(text):
        if kind == "`shell`":
            reasons = tree.shell_problems(span) if tree.is_shell_command(span) else \
                ["not a command this test knows (first word %s)" % (span.split() or [""])[0]]
        else:
            reasons = tree.span_problems(span)
        for reason in reasons:
            problems.append("%s:%d: `%s`: %s" % (path, number, " ".join(span.split()), reason))
    return problems


def documents(tree):
    found = set(NAMED_DOCUMENTS)
    found.update(path for path in tree.files if path.split("/")[-1] == "README.md")
    return sorted(found)


# ---- the checker on small trees ------------------------------------------------------------

SMALL_TREE = {
    "core/area/Thing.h": "class Thing {\n public:\n  void run();\n};\n",
    "core/area/Thing.cpp": '#include "core/area/Thing.h"\nvoid Thing::run() {}\n',
    "core/area/Pair.h": "struct Pair {};\n",
    "core/area/Pair.cpp": "",
    "core/area/CMakeLists.txt": "corvane_area(corvane_core_area)\n",
    "tests/core/area/CMakeLists.txt": "corvane_tests(core_area LIBS corvane_core_area LABELS core area)\n",
    "tests/core/area/ThingTests.cpp": "TEST(Thing, Runs) {}\n",
    "tests/kernel/CMakeLists.txt": "foreach(group IN ITEMS alpha beta)\n  add_test(NAME kernel_${group} COMMAND x)\nendforeach()\n",
    "tools/check-things": "#!/bin/sh\n# Uses CORVANE_THING_LEVEL and -Wthing.\n",
    "fuzz/parser.cmake": "corvane_fuzz_target(parser SOURCE parser.cpp)\n",
    "fuzz/parser.cpp": 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n',
    "fuzz/corpus/parser/seed": "Phantom\n",
    "bench/Bench.cpp": 'Register(std::string("BM_Run") + "Fast" + (loop ? "WithLoop" : ""));\n',
    "Makefile": "bench:\n\techo\n\nfuzz-smoke: bench\n\tmkdir -p build/fuzz/found\n",
    "CMakePresets.json": json.dumps({"configurePresets": [{"name": "test", "binaryDir": "${sourceDir}/build/test"}]}),
    "CMakeLists.txt": "project(x)\nadd_executable(corvane main.cpp)\n",
    "docs/NOTES.md": "Ghost is only named here.\n",
}


def small_tree_problems(document):
    with tempfile.TemporaryDirectory() as root:
        for path, text in dict(SMALL_TREE, **{"README.md": document}).items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as handle:
                handle.write(text)
        return document_problems(Tree(root), "README.md")


class TheRules(unittest.TestCase):
    # (document, the number of problems it has)
    CASES = [
        # Paths.
        ("`core/area/Thing.h` and `core/area/` and `tests/core/area/`", 0),
        ("`core/area/Missing.h`", 1),
        ("`core/gone/`", 1),
        ("`core/area/Pair` (a file pair by its stem)", 0),
        ("`core/area/Gone` (no pair of that stem)", 1),
        ("`core/<area>/Thing.h`, `tests/<layer>/<area>/`, `core/area/*.cpp`", 0),
        ("`core/<area>/Nothing.h`", 1),
        ("`Thing.h` is somewhere; `Other.h` is not", 1),
        ("`core/`, `area/` (a folder somewhere) and `nowhere/`", 1),
        # A file written as a folder names nothing.
        ("`tools/check-things/`", 1),
        ("`core/area/Thing.h/`", 1),
        ("`core/area/*.h/`", 1),
        ("`Thing.h/`", 1),
        ("`core/area/Pair/` (a file pair's stem, as a folder)", 1),
        ("`/dev/uinput`, `~/.config/x`, `$XDG_DATA_HOME/Corvane` name the machine", 0),
        ("`build/test/tests/core/area/tests_core_area`, `build/fuzz/found/x`", 1),
        ("`build/nowhere/x`", 1),
        ("`build/test/tests/kernel/rig`", 0),
        ("`fuzz/corpus/parser/seed`", 0),
        # Names.
        ("`Thing`, `Thing::run`, `Thing::run()`, `Thing<Pair>`, `Thi*`, `corvane_core_<area>`", 0),
        ("`Thing::walk`", 1),
        ("`Thinger`", 1),
        ("`BM_Run`, `BM_RunFast`, `BM_RunFastWithLoop`, `BM_RunWithLoop`", 0),
        ("`BM_RunSlow`", 1),
        ("`.cpp` and `.h` files, not `.rs`", 1),
        ("`Ghost` (named only in a document)", 1),
        ("`Phantom` (only in a seed input)", 1),
        ("`tests_core_area`, `core_area`, `kernel_alpha`, `fuzz_parser`, `fuzzreplay_parser`", 0),
        ("`kernel_gamma`", 1),
        ("`CORVANE_THING_LEVEL`, `check-things`, `fuzz-smoke`", 0),
        ("`check-nothing`", 1),
        ("`-Wthing`", 0),
        ("`-Wnothing`", 1),
        # Shell commands.
        ("`make bench` and `make fuzz-smoke`", 0),
        ("`make benchmark`", 1),
        ("`ctest --test-dir build/test -L area --output-on-failure`", 0),
        ("`ctest --test-dir build/test -L nolabel`", 1),
        ("`cmake --preset test && cmake --build --preset nopreset`", 1),
        ("`sudo cp core/area/Thing.h /etc/x/` and `tools/check-things --all`", 0),
        ("`sudo cp core/area/Gone.h /etc/x/`", 1),
        ("`CORVANE_THING_LEVEL=2 tests_core_area` and `CORVANE_THING_LEVEL=none`", 0),
        ("`CORVANE_NO_SUCH=1 make bench`", 1),
        ("`./build/test/core/area/corvane` and `corvane --version`", 0),
        ("`tools/check-nothing`", 1),
        # Code snippets.
        ('`#include "core/area/Thing.h"` and `extern "C" int LLVMFuzzerTestOneInput(const unsigned char*)`', 0),
        ('`#include "core/area/Gone.h"`', 1),
        ("`Thing t; t.run();`", 0),
        ("`Thing t; t.walk();`", 1),
        # A span may wrap onto the next line.
        ("`sudo cp\ncore/area/Gone.h /etc/`", 1),
        # Shell blocks are checked line by line; other blocks are not.
        ("```sh\nmake bench\ncat core/area/Gone.h\n```\n```cpp\nGhost ghost;\n```\n", 1),
    ]

    def test_every_rule_on_a_small_tree(self):
        for document, expected in self.CASES:
            with self.subTest(document=document):
                problems = small_tree_problems(document)
                self.assertEqual(len(problems), expected, "\n".join(problems))


class TheDocuments(unittest.TestCase):
    def test_every_backticked_path_and_name_exists(self):
        tree = Tree(ROOT)
        missing = [path for path in NAMED_DOCUMENTS if path not in tree.files]
        self.assertEqual(missing, [], "documents that should exist")
        problems = []
        for path in documents(tree):
            problems += document_problems(tree, path)
        if problems:
            self.fail("%d backticked paths or names that the tree does not have:\n%s" % (len(problems), "\n".join(problems)))


if __name__ == "__main__":
    unittest.main(verbosity=1)
