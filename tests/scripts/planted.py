"""What the planted-case runners of the tree's checks share: run a check, plant one file in
an empty tree and run it there, judge the outcome, and report the count.

A case is (path, content, expected): the check must pass on a tree holding only that file
when expected is None, and otherwise fail with a report containing expected.
"""
import os
import subprocess
import sys
import tempfile


def run(script, *args):
    """Exit code and output (stdout, then stderr) of a Python check."""
    p = subprocess.run([sys.executable, script, *args], capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def judge(name, code, out, expected):
    """1 when the outcome is not what the case expects (and says so), else 0."""
    if expected is None and code != 0:
        print(f"{name}: refused although allowed:\n{out}")
        return 1
    if expected is not None and (code == 0 or expected not in out):
        print(f"{name}: expected '{expected}', got (exit {code}):\n{out}")
        return 1
    return 0


def check_tree(script, root):
    """1 when the check fails on the real tree."""
    code, out = run(script, root)
    if code != 0:
        print("the tree itself fails:\n" + out)
        return 1
    return 0


def plant_cases(script, cases, prepare=None):
    """Failures over the cases, each planted alone in a fresh tree that `prepare(root)` may
    fill first with what the check needs."""
    failures = 0
    for path, content, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            if prepare:
                prepare(root)
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(content)
            code, out = run(script, root)
            failures += judge(path, code, out, expected)
    return failures


def report(total, failures):
    """Prints the count and gives the exit code."""
    print(f"{total - failures} of {total} cases as expected")
    return 1 if failures else 0
