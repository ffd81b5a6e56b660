#!/usr/bin/env bash
# `lvtool doc` with the project tree attached: after loading, deleting, inserting,
# reordering, hiding and showing track segments (code 26 both ways), undo and redo, the
# tree equals one built afresh ("view tree" again); the empty project; check boxes (a mixed
# list, Space with Ctrl or Shift doing nothing).
source "$(dirname "$0")/common.bash"
need python3

fixture="$LV_TEST_DATA/gpx/tree_stats.gpx"
# Each step is followed by the tree, then by a fresh tree.
steps=(
  "load $fixture"
  "delete rtes 1"
  "ctrl InsertItems rtes 0 from $fixture rtes"
  "reorder trks 2,0,1"
  "delete trk 1 0"
  "command 33201"
  "command 33201"
  "undo" "undo" "undo" "redo" "redo"
  "merge rtes 0-2"
  "undo"
)
{
  echo "set ConcatTrkSeg 0"
  echo "view tree"
  echo "tree-columns 0,1,2,3,4,9,10,12,18,23,24,25"
  for step in "${steps[@]}"; do
    echo "$step"
    echo "tree"
    echo "view tree"
    echo "tree"
  done
} > "$work/script"
"$LVTOOL" doc "$work/script" | grep -v $'^update\t' > "$work/out"

python3 - "$work/out" "${#steps[@]}" <<'PY'
import sys
blocks, current = [], None
for line in open(sys.argv[1], encoding="utf-8"):
    if line.startswith("header\t"):
        current = []
        blocks.append(current)
    if current is not None and line.startswith(("header\t", "row\t")):
        current.append(line)
steps = int(sys.argv[2])
assert len(blocks) == 2 * steps, (len(blocks), steps)
bad = [i for i in range(steps) if blocks[2 * i] != blocks[2 * i + 1]]
for i in bad:
    print(f"FAIL step {i + 1}: the tree differs from a fresh one")
    print("".join(blocks[2 * i]), "---", "".join(blocks[2 * i + 1]), sep="\n")
# Some steps must have changed the tree at all.
changes = sum(blocks[2 * i] != blocks[2 * i + 2] for i in range(steps - 1))
if changes < steps - 3:
    print(f"FAIL only {changes} steps changed the tree")
    bad.append(-1)
sys.exit(1 if bad else 0)
PY

# The empty project, and the check boxes.
"$LVTOOL" doc - > "$work/boxes" <<SCRIPT
view tree
tree
load $fixture
ctrl SetVisibleState rte 1 0
tree
tree-box rtes
tree
tree-select trk 0
tree-key space ctrl
tree-key space shift
tree
tree-key space
tree
SCRIPT
grep -v $'^update\t' "$work/boxes" | awk -F'\t' '$1 == "row" && ($3 == "project" || $3 ~ /^(wpts|rtes|trks|rte 1|trk 0)$/) { print $3, $4 }' > "$work/got"
cat > "$work/expected" <<'OUT'
project 2
wpts 2
rtes 2
trks 2
project 3
wpts 2
rtes 3
rte 1 1
trks 2
trk 0 2
project 2
wpts 2
rtes 2
rte 1 2
trks 2
trk 0 2
project 2
wpts 2
rtes 2
rte 1 2
trks 2
trk 0 2
project 3
wpts 2
rtes 2
rte 1 2
trks 3
trk 0 1
OUT
diff "$work/expected" "$work/got" || { echo "FAIL: check boxes"; exit 1; }
grep -q $'^row\t1\trtes\t2\tRoutes (0)' "$work/boxes" || { echo "FAIL: the empty project's route list"; exit 1; }
echo ok
