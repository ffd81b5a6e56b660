#!/usr/bin/env bash
# `lvtool doc` map items: the real route, track and waypoint items of a project on the
# world map, selected by `select` as a click would, their status texts, a route point and
# a track point dragged with the mouse, and the saved file read by gpsbabel: the moved
# points have new positions, every name and the order of the points are kept.
source "$(dirname "$0")/common.bash"
need gpsbabel

cat > "$work/script" <<SCRIPT
load $LV_TEST_DATA/gpx/map_items.gpx
view 800 600
wheel -120 400 300
wheel -120 400 300
wheel -120 400 300
items
select route:0 waypoint:1
items
ui 57635
ui 32902
ui 33012
ui 33406
ui 33408
select route:0
mouse down L 400 300
mouse move 440 340
mouse up L 440 340
select track:0
mouse down L 399 258
mouse move 420 200
mouse up L 420 200
choose $work/out.gpx 1
save-as $work/out.gpx
SCRIPT
"$LVTOOL" doc "$work/script" | grep -v '^update	' | grep -v '^save\|^dialog\|^choose' > "$work/out"
cat > "$work/expected" <<EXPECTED
item	waypoint	0	0	0	-
item	waypoint	1	0	0	-
item	waypoint	2	0	0	-
item	route	0	0	0	8524.421 km (4)
item	track	0	0	0	12067.772 km (6)
call	SelectItem	wpts
item	waypoint	0	0	0	-
item	waypoint	1	1	0	-
item	waypoint	2	0	0	-
item	route	0	1	0	8524.421 km (4)
item	track	0	0	0	12067.772 km (6)
ui	57635	1	-	-	-
ui	32902	0	-	-	-
ui	33012	1	-	-	-
ui	33406	1	-	-	-
ui	33408	0	-	-	-
call	SelectItem	rte 0
mode	0	5
call	SetItems	rte 0	2	list of 4
mode	5	0
call	SelectItem	trk 0
mode	0	5
call	ReplaceRange	trk 0 seg 0	2	3	list of 1
mode	5	0
EXPECTED
diff "$work/expected" "$work/out" || { echo "FAIL: map item verbs"; exit 1; }

# Names and order as gpsbabel reads them; only the dragged points moved.
for kind in w r t; do
  gpsbabel -$kind -i gpx -f "$work/out.gpx" -o unicsv -F - > "$work/after_$kind.csv"
  gpsbabel -$kind -i gpx -f "$LV_TEST_DATA/gpx/map_items.gpx" -o unicsv -F - > "$work/before_$kind.csv"
done
cat > "$work/compare.py" <<'PY'
import csv, sys
def rows(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))
before = sum((rows(sys.argv[1] + "_" + k + ".csv") for k in "wrt"), [])
after = sum((rows(sys.argv[2] + "_" + k + ".csv") for k in "wrt"), [])
assert len(before) == len(after), (len(before), len(after))
moved = []
for b, a in zip(before, after):
    assert b.get("Name", "") == a.get("Name", ""), (b, a)
    if abs(float(b["Latitude"]) - float(a["Latitude"])) > 1e-6 or abs(float(b["Longitude"]) - float(a["Longitude"])) > 1e-6:
        moved.append(a.get("Name", "") or "track point " + a["No"])
assert moved == ["R3", "track point 3"], moved
print("moved", len(moved))
PY
python3 "$work/compare.py" "$work/before" "$work/after" || { echo "FAIL: gpsbabel reads other points"; exit 1; }
echo "map items: ok"
