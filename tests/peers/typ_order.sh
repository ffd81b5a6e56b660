#!/usr/bin/env bash
# The TYP polygon-order editor on a TYP compiled by mkgmap (tests/data/garmin/typ/order.txt):
# lvtool typ-order lists the draw order's standard types with their levels and names and
# moves them; typ-order-write sets the DrawOrder keys of MapTk project files in LF and in
# CR LF, which must then equal the golden files byte for byte.
source "$(dirname "$0")/common.bash"
need mkgmap
typ=$LV_TEST_DATA/garmin/typ

cp "$typ/order.txt" "$work/"
(cd "$work" && mkgmap --family-id=4201 order.txt >mkgmap.log 2>&1) || { cat "$work/mkgmap.log"; exit 1; }

check() {
  local got
  got=$("$LVTOOL" "$@")
  [ "$got" = "$expected" ] || { printf 'lvtool %s\nexpected:\n%s\ngot:\n%s\n' "$*" "$expected" "$got"; exit 1; }
}
items=$'item\t0\t0x4b\t0\tBackground
item\t1\t0x01\t1\tLarge urban area (>200K)
item\t2\t0x1a\t1\tCemetery
item\t3\t0x02\t2\tSmall urban area (<200K)
item\t4\t0x03\t2\tRural housing area
item\t5\t0x3c\t2\tLake'
got=$("$LVTOOL" typ-order "$work/order.typ" | head -6)
[ "$got" = "$items" ] || { printf 'expected:\n%s\ngot:\n%s\n' "$items" "$got"; exit 1; }
[ "$("$LVTOOL" typ-order "$work/order.typ" | wc -l)" = 14 ] || { echo "not 14 items"; exit 1; }
# Up on the first of a level makes it a level of its own; up again, alone, it joins the
# level before; down on Background (alone) lets the next level join it.
got=$("$LVTOOL" typ-order "$work/order.typ" up 3 up 3 down 0 | sed -n '/^move/,$p' | grep -E $'^move|^item\t(0|3|4|6)\t' | cut -f1-4)
expected=$'move\tup\t3\t3\nitem\t0\t0x4b\t0\nitem\t3\t0x02\t2\nitem\t4\t0x03\t3\nitem\t6\t0x04\t4
move\tup\t3\t3\nitem\t0\t0x4b\t0\nitem\t3\t0x02\t1\nitem\t4\t0x03\t2\nitem\t6\t0x04\t3
move\tdown\t0\t0\nitem\t0\t0x4b\t0\nitem\t3\t0x02\t0\nitem\t4\t0x03\t1\nitem\t6\t0x04\t2'
[ "$got" = "$expected" ] || { printf 'expected:\n%s\ngot:\n%s\n' "$expected" "$got"; exit 1; }

message=$'The following polygon types does not exist in project file:
0x4b, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, \n0x0b'
for ends in lf crlf; do
  cp "$typ/project-$ends.txt" "$work/project.txt"
  expected=$message; check typ-order-write "$work/order.typ" "$work/project.txt"
  cmp "$work/project.txt" "$typ/project-$ends.expected.txt" || { diff "$work/project.txt" "$typ/project-$ends.expected.txt"; exit 1; }
done
# A project that cannot be read is not made.
if "$LVTOOL" typ-order-write "$work/order.typ" "$work/missing.txt" >"$work/out.txt"; then echo "no project, yet written"; exit 1; fi
grep -qx 'Unable to open MapTk project file.' "$work/out.txt"
[ ! -e "$work/missing.txt" ]
echo "ok"
