#!/usr/bin/env python3
"""scripts/check-test-homes passes on the tree and fails on a test outside its mirror.

  check_test_homes_test.py ROOT
"""
import os
import sys

from planted import check_tree, plant_cases, report

ROOT = sys.argv[1]
SCRIPT = os.path.join(ROOT, "scripts", "check-test-homes")


def sources(root):
    for path in ("core/services/UpdateHint.h", "formats/detail/OvlNearest.cpp", "mapview/view/MemoryDC.h"):
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        open(os.path.join(root, path), "w").close()


# (file, content, expected fragment of the report; None where the tree must pass)
CASES = [
    ("tests/core/UpdateHintTest.cpp", "", "tests/core/UpdateHintTest.cpp: tests UpdateHint, which is in core/services"),
    ("tests/formats/OvlNearestTest.cpp", "", "which is in formats/detail"),
    ("tests/mapview/pixels/MemoryDCTest.cpp", "", "which is in mapview/view"),
    # allowed: the mirror, a drawing test's mirror, a test of no source of its name
    ("tests/core/services/UpdateHintTest.cpp", "", None),
    ("tests/mapview/pixels/view/MemoryDCTest.cpp", "", None),
    ("tests/core/ui/DocumentUiMenuTest.cpp", "", None),
]


def main():
    failures = check_tree(SCRIPT, ROOT) + plant_cases(SCRIPT, CASES, sources)
    return report(len(CASES) + 1, failures)


if __name__ == "__main__":
    sys.exit(main())
