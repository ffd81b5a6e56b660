#!/usr/bin/env bash
# Sorting random routes by each of the 26 columns, ascending and descending, equals
# Python's stable sorted() with the column's key; undo restores the file's order; a click
# with a route selected gives the warning and sorts nothing.
source "$(dirname "$0")/common.bash"
need gpsbabel geod python3

here=$(cd "$(dirname "$0")" && pwd)
for seed in 3 11; do
  python3 "$here/tree_sort.py" make "$work/routes.gpx" "$seed"
  {
    echo "view tree"
    echo "load $work/routes.gpx"
    echo "tree-columns 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25"
    echo "tree"
    echo "tree-select rtes"
    for column in $(seq 0 25); do
      printf 'tree-click %s\ntree\ntree-click %s\ntree\n' "$column" "$column"
    done
    for _ in $(seq 1 60); do echo "undo"; done
    echo "tree"
  } > "$work/script"
  "$LVTOOL" doc "$work/script" > "$work/out"
  python3 "$here/tree_sort.py" check "$work/routes.gpx" "$work/out"
done

"$LVTOOL" doc - > "$work/box" <<SCRIPT
view tree
load $work/routes.gpx
tree-select rte 2
tree-click 3
history
SCRIPT
grep -q $'^box\twarning\t.*\tSort cannot be applied to the current item.\\\\nSelect the parent item' "$work/box" ||
  { cat "$work/box"; echo "FAIL: no warning"; exit 1; }
if grep -q $'^undo\t' "$work/box"; then echo "FAIL: a route selected, yet something was sorted"; exit 1; fi
echo ok
