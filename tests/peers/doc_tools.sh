#!/usr/bin/env bash
# `lvtool doc` tools with scripted dialogs: the input box opens with the tool's caption,
# prompt, default and section, a refused text shows the validator's box and the next text
# is taken; the time stamp correction's "-1 00:10:00" moves every chosen time back by
# 87000 s (date computes the expected times); a route of four points routed on the
# scripted map, one leg failing, shows string 306 and inserts nothing, then, with straight
# legs, becomes one track without doubled joints; Cancel in a slow leg says nothing.
# Properties renames a route through its editor (the saved GPX holds the new name); Insert
# puts an edited waypoint at the head of the list and, with the segments joined, gives a
# track without segments one holding the new point; the time planner at 3.6 km/h plans every
# route point one second per metre of great-circle distance (python3 computes it) and opens
# the course wizard when asked.
source "$(dirname "$0")/common.bash"
need date python3

cat > "$work/in.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="47.0" lon="11.0"><name>W0</name><time>2024-03-01T00:05:00Z</time></wpt>
<wpt lat="47.1" lon="11.1"><name>W1</name><time>2024-05-01T10:00:00Z</time></wpt>
<rte><name>R</name><rtept lat="47.0" lon="11.0"/><rtept lat="47.01" lon="11.0"/><rtept lat="47.02" lon="11.0"/><rtept lat="47.03" lon="11.0"/></rte>
<trk><name>T</name><trkseg><trkpt lat="47.0" lon="11.0"><time>2024-01-01T00:00:00Z</time></trkpt></trkseg></trk>
</gpx>
GPX
cat > "$work/script" <<SCRIPT
load $work/in.gpx
dialog input 00:10:00
dialog input -1 00:10:00
tool timestamps wpts:1;trk 0:0
route-leg fail 2
route rte 0
route rte 0
route-leg slow
progress-cancel 5
route rte 0
dump
SCRIPT
"$LVTOOL" doc "$work/script" > "$work/out"

fail() { echo "FAIL: $1"; cat "$work/out"; exit 1; }
grep -qxF $'input\tCommand 33015\tPlease insert the time offset (+-dd hh:mm:ss)\t+0 00:00:00\tAppearance\\\\DlgTimeStampCorrection' "$work/out" ||
  fail "input box of the time stamp correction"
grep -qF $'box\twarning\tLomvarendo\tThe input does not match the expected format [+-ddd hh:mm:ss].' "$work/out" ||
  fail "validator box"
grep -qxF $'tool\ttimestamps\t1' "$work/out" || fail "tool result"
shifted() { date -u -d "@$(($(date -u -d "$1" +%s) - 87000))" +%Y-%m-%dT%H:%M:%SZ; }
grep -qP "^wpt\t\t\t0\t.*\t2024-03-01T00:05:00Z\tW0" "$work/out" || fail "an unchosen waypoint kept its time"
grep -qP "^wpt\t\t\t1\t.*\t$(shifted 2024-05-01T10:00:00Z)\tW1" "$work/out" || fail "waypoint W1 shifted"
grep -qP "^trkpt\t0\t0\t0\t.*\t$(shifted 2024-01-01T00:00:00Z)" "$work/out" || fail "track point shifted"
[ "$(grep -c $'^box\twarning\tCommand 33008\tRouting failed.\\\\nNo valid path found' "$work/out")" = 1 ] ||
  fail "one box 306 for the failing leg"
[ "$(grep -c $'^route\t' "$work/out")" = 3 ] || fail "three routings"
grep -qxF $'route\t0' "$work/out" || fail "failed routing"
[ "$(grep -c $'^update\t31\tinserted\ttrks' "$work/out")" = 1 ] || fail "only the straight routing inserts a track"
[ "$(grep -c $'^trkpt\t1\t0\t' "$work/out")" = 4 ] || fail "four points, the joints once each"

cat > "$work/edit.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="47.0" lon="11.0"><name>W0</name></wpt>
<rte><name>R</name><rtept lat="47.0" lon="11.0"/><rtept lat="47.01" lon="11.003"/><rtept lat="47.02" lon="11.0"/></rte>
<trk><name>T</name></trk>
</gpx>
GPX
cat > "$work/edit-script" <<SCRIPT
load $work/edit.gpx
dialog route Tour
tool properties rte 0
dialog point 47.5,11.5 Hut
tool insert wpts at 0
set ConcatTrkSeg 1
dialog point 47.2,11.2
tool insert trk 0
dialog planner 2024-06-01T08:00:00Z 3.6 course
dialog course cancel
tool plan-times rte 0
undo-list
dump
save-as $work/edited.gpx
SCRIPT
"$LVTOOL" doc "$work/edit-script" > "$work/out"
grep -qxF $'opened\troute\t151' "$work/out" || fail "route editor"
grep -qF '<name>Tour</name>' "$work/edited.gpx" || fail "route renamed"
grep -qxF $'opened\tpoint\t146\t2175' "$work/out" || fail "new waypoint editor"
grep -qP '^wpt\t\t\t0\t47\.50000000\t11\.50000000\t.*\tHut\t' "$work/out" || fail "new waypoint first"
grep -qxF $'opened\tpoint\t150\t4045' "$work/out" || fail "new trackpoint editor"
grep -qP '^trkpt\t0\t0\t0\t47\.20000000\t11\.20000000\t' "$work/out" || fail "segment made for the point"
grep -qxF $'opened\tcourse wizard' "$work/out" || fail "course wizard after the planner"
grep -qxF $'undo-list\t0\tCommand 33022' "$work/out" || fail "the plan is one step"
python3 - "$work/out" <<'PY' || fail "planned times"
import math, sys, datetime
rows = [l.rstrip("\n").split("\t") for l in open(sys.argv[1]) if l.startswith("rtept\t")]
radius = 2.00016e7 / math.pi
def arc(a, b):
    la1, lo1, la2, lo2 = map(math.radians, (a[0], a[1], b[0], b[1]))
    h = math.sin((la2 - la1) / 2) ** 2 + math.cos(la1) * math.cos(la2) * math.sin((lo2 - lo1) / 2) ** 2
    return 2 * radius * math.asin(math.sqrt(h))
start = datetime.datetime(2024, 6, 1, 8, tzinfo=datetime.timezone.utc).timestamp()
if len(rows) != 3:
    sys.exit(f"{len(rows)} route points")
pos = [(float(r[4]), float(r[5])) for r in rows]
dist = 0.0
for i, r in enumerate(rows):
    if i:
        dist += arc(pos[i - 1], pos[i])
    t = datetime.datetime.strptime(r[7], "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc).timestamp()
    if abs(t - start - dist) > 1.5:
        sys.exit(f"point {i}: {r[7]}, expected {dist:.1f} s after the start")
PY
echo "ok"
