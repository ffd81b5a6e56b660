#!/usr/bin/env python3
"""Command ids and update codes are written by name: scripts/check-command-ids passes on the
tree and fails on a planted bare id; a bare number on an update-code switch does not compile.

  check_command_ids_test.py ROOT CXX
"""
import os
import shutil
import subprocess
import sys
import tempfile

from planted import check_tree, plant_cases, report

ROOT, CXX = sys.argv[1], sys.argv[2]
SCRIPT = os.path.join(ROOT, "scripts", "check-command-ids")

# (file, content, expected fragment of the report; None where the tree must pass)
CASES = [
    ("core/Bad.cpp", "const unsigned kMine = 33000;\n", "core/Bad.cpp:1: 33000 is command id kCmdConvertToRoute"),
    ("shell/Bad.cpp", "static const unsigned ids[] = {57643, 0};\n", "57643 is command id kCmdUndo"),
    ("views/Bad.cpp", "void F(unsigned id) { if (id == 33799) {} }\n", "33799 looks like a command id"),
    ("mapview/Bad.h", "switch (id) {\ncase 33300:\n}\n", "mapview/Bad.h:2: 33300"),
    # allowed: names, comments, strings, tests, other numbers
    ("core/Good.cpp", "unsigned id = kCmdConvertToRoute; // 33000\nconst char* s = \"33000\";\n", None),
    ("core/Good2.cpp", "/* 57643 */ int n = 32767 + 32768; double d = 33000.5;\n", None),
    ("tests/core/GoodTest.cpp", "EXPECT_EQ(kCmdUndo, 57643u);\n", None),
    ("model/detail/TranslitTable.cpp", "{57600, 'a'},\n", None),
]

# An update-code switch: named cases compile, a bare number does not.
SWITCH = """#include "core/services/UpdateCode.h"
int F(UpdateCode code)
{
    switch (code) {
    case UpdateCode::ProjectReplaced:
        return 0;
    case %s:
        return 1;
    default:
        return 2;
    }
}
"""


def compiles(case_label):
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "switch.cpp")
        with open(source, "w") as f:
            f.write(SWITCH % case_label)
        p = subprocess.run([CXX, "-std=c++20", "-fsyntax-only", "-Wall", "-Werror", "-I", ROOT, source],
                           capture_output=True, text=True)
        return p.returncode == 0


def main():
    def command_ids(root):
        os.makedirs(os.path.join(root, "resources"))
        shutil.copy(os.path.join(ROOT, "resources", "CommandIds.h"), os.path.join(root, "resources"))

    failures = check_tree(SCRIPT, ROOT) + plant_cases(SCRIPT, CASES, command_ids)
    if not compiles("UpdateCode::SettingsGarminMap"):
        print("a named update-code case does not compile")
        failures += 1
    for bare in ("6", "22"):
        if compiles(bare):
            print(f"a bare 'case {bare}:' on an update code compiles")
            failures += 1
    return report(len(CASES) + 4, failures)


if __name__ == "__main__":
    sys.exit(main())
