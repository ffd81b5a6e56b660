#!/usr/bin/env bash
# Copy CSV read back by Python's csv module: under de_DE.UTF-8 the numbers carry decimal
# commas (quoted where the separator is a comma too) while the tree shows decimal points,
# every row has every shown field, and a name holding the separator keeps its column.
source "$(dirname "$0")/common.bash"
need python3
locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' || { echo "SKIP: no de_DE.UTF-8 locale (scripts/setup)"; exit 77; }

for separator in ',' ';' '\t'; do
  LC_ALL=de_DE.UTF-8 "$LVTOOL" doc - > "$work/out" <<SCRIPT
set CopyCsvSeparator $separator
set ConcatTrkSeg 0
view tree
load $LV_TEST_DATA/gpx/tree_stats.gpx
tree-columns 0,1,2,3,4,5,9,23
tree
tree-csv
SCRIPT
  python3 - "$work/out" "$separator" <<'PY'
import csv, io, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
separator = {"\\t": "\t"}.get(sys.argv[2], sys.argv[2])


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}[text[i + 1]])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


header = next(l.split("\t")[1:] for l in lines if l.startswith("header\t"))
tree = [[unescape(c) for c in l.split("\t")[4:]] for l in lines if l.startswith("row\t") and "\tproject\t" not in l]
text = unescape(next(l for l in lines if l.startswith("csv\t"))[4:])
assert not text.endswith("\r\n"), "the last row has no line end"
rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=separator))
failures = []
if rows[0] != header + [""]:
    failures.append(f"header {rows[0]}")
if len(rows) - 1 != len(tree):
    failures.append(f"{len(rows) - 1} rows, the tree has {len(tree)}")
for got, shown in zip(rows[1:], tree):
    if len(got) != len(header) + 1 or got[-1] != "":
        failures.append(f"fields {got}")
        continue
    for index, (field, cell) in enumerate(zip(got, shown)):
        want = cell.replace(".", ",") if index >= 2 else cell
        if field != want:
            failures.append(f"{shown[0]} column {index}: {field!r} != {want!r}")
    if any("," in cell for cell in shown[2:]):
        failures.append(f"the tree shows a decimal comma: {shown}")
names = [r[0] for r in rows[1:]]
for name in ("Walk, part 2", "Segment", "Tracks (3)"):
    if name not in names:
        failures.append(f"no row named {name!r}")
if not any(r[1] == 'quoted "name"' for r in rows[1:]):
    failures.append("the quoted comment")
if not any("," in f for r in rows[1:] for f in r[2:]):
    failures.append("no decimal comma in the CSV")
for f in failures:
    print("FAIL", repr(separator), f)
sys.exit(1 if failures else 0)
PY
done
echo ok
