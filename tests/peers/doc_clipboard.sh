#!/usr/bin/env bash
# The clipboard against gpsbabel: the GPX bytes a copy places under each registered format
# read there as the copied points; GPX that gpsbabel wrote, set under "GPX Tracks" and
# pasted, inserts its tracks; garbage under a GPX format pastes nothing.
source "$(dirname "$0")/common.bash"
need gpsbabel python3

cat > "$work/in.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="peer" xmlns="http://www.topografix.com/GPX/1/1">
  <wpt lat="46.95" lon="7.45"><ele>540</ele><time>2024-06-02T08:00:00Z</time><name>Bern</name><cmt>first</cmt></wpt>
  <wpt lat="-41.2865" lon="174.7762"><name>Quay &lt;east&gt;</name></wpt>
  <wpt lat="46.2044" lon="6.1432"><ele>375.5</ele><name>Genf</name></wpt>
  <rte><name>Pass</name><rtept lat="46.56" lon="8.56"><ele>2106</ele><name>Furka</name></rtept><rtept
    lat="46.57" lon="8.41"><time>2024-06-02T09:30:00Z</time><name>Grimsel</name></rtept></rte>
  <rte><name>Coast</name><rtept lat="52.1" lon="-4.6"><ele>-2</ele><name>Cove</name></rtept></rte>
  <trk><name>T</name>
    <trkseg><trkpt lat="48" lon="12"><ele>1</ele><time>2024-05-01T12:00:00Z</time></trkpt>
      <trkpt lat="48.001" lon="12.002"><ele>2.5</ele><time>2024-05-01T12:00:10Z</time></trkpt></trkseg>
    <trkseg><trkpt lat="48.01" lon="12.01"><time>2024-05-01T12:05:00Z</time></trkpt></trkseg>
  </trk>
</gpx>
GPX

# The copied items as gpsbabel writes them from a file that holds only them.
cat > "$work/multi.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="peer" xmlns="http://www.topografix.com/GPX/1/1">
  <wpt lat="46.95" lon="7.45"><ele>540</ele><time>2024-06-02T08:00:00Z</time><name>Bern</name></wpt>
  <wpt lat="46.2044" lon="6.1432"><ele>375.5</ele><name>Genf</name></wpt>
  <rte><name>Coast</name><rtept lat="52.1" lon="-4.6"><ele>-2</ele><name>Cove</name></rtept></rte>
</gpx>
GPX

# unicsv rows compared column by column where both have the column (positions to 1e-6).
cat > "$work/same.py" <<'PY'
import sys
from peer_csv import unicsv_rows

a, b = unicsv_rows(sys.argv[1]), unicsv_rows(sys.argv[2])
if len(a) != len(b) or not a:
    sys.exit(f"{len(a)} points from the clipboard, {len(b)} expected")
for i, (x, y) in enumerate(zip(a, b)):
    for key in ("Latitude", "Longitude", "Altitude", "Name", "Date", "Time"):
        if key in ("Latitude", "Longitude"):
            if abs(float(x[key]) - float(y[key])) > 2e-6:
                sys.exit(f"point {i}: {key} {x[key]} vs {y[key]}")
        elif key in x and key in y and x[key] != y[key]:
            sys.exit(f"point {i}: {key} {x[key]!r} vs {y[key]!r}")
PY

# clip SCRIPT NAME OUT: runs the script after loading in.gpx, then keeps the bytes under NAME.
clip() {
  printf 'load %s\n%s\nclipboard %s\n' "$work/in.gpx" "$1" "$2" | "$LVTOOL" doc - > "$work/doc.out"
  grep -qx "copy.*	true" "$work/doc.out" || { echo "FAIL: '$1' did not copy"; cat "$work/doc.out"; exit 1; }
  sed -n '/^<?xml/,/^<\/gpx>/p' "$work/doc.out" > "$3"
  [ -s "$3" ] || { echo "FAIL: nothing under '$2' after '$1'"; exit 1; }
}

# check SCRIPT NAME KIND EXPECTED-GPX
check() {
  clip "$1" "$2" "$work/clip.gpx"
  gpsbabel "$3" -i gpx -f "$work/clip.gpx" -o unicsv,utc=0 -F "$work/clip.csv"
  gpsbabel "$3" -i gpx -f "$4" -o unicsv,utc=0 -F "$work/want.csv"
  python3 "$work/same.py" "$work/clip.csv" "$work/want.csv" || { echo "FAIL: '$1' under '$2'"; exit 1; }
}

check "copy wpts all" "GPX Waypoints" -w "$work/in.gpx"
check "copy wpts all" "text" -w "$work/in.gpx"
check "copy rtes all" "GPX Routes" -r "$work/in.gpx"
check "copy trks all" "GPX Tracks" -t "$work/in.gpx"
check "copy trk 0 all" "GPX Track Segments" -t "$work/in.gpx"
for name in "GPX Waypoints" "GPX Routes" "GPX Tracks"; do
  for kind in -w -r -t; do
    check "copy project all" "$name" "$kind" "$work/in.gpx"
  done
done
# The same bytes on Qt's clipboard, under each format's MIME type.
check "clipboard-qt
copy rtes all" "GPX Routes" -r "$work/in.gpx"
check "clipboard-qt
copy-multi rtes:1;wpts:0,2" "GPX Project" -r "$work/multi.gpx"
check "clipboard-qt
copy trks all" "text" -t "$work/in.gpx"
check "copy-multi rtes:1;wpts:0,2" "GPX Project" -w "$work/multi.gpx"
check "copy-multi rtes:1;wpts:0,2" "GPX Project" -r "$work/multi.gpx"

# Route points copied are waypoints on the clipboard: the same positions and names.
clip "copy rte 0 all" "GPX Waypoints" "$work/clip.gpx"
gpsbabel -w -i gpx -f "$work/clip.gpx" -o unicsv,utc=0 -F "$work/clip.csv"
gpsbabel -r -i gpx -f "$work/in.gpx" -x nuketypes,tracks,waypoints -o unicsv,utc=0 -F - | head -3 > "$work/want.csv"
python3 "$work/same.py" "$work/clip.csv" "$work/want.csv" || { echo "FAIL: route points as waypoints"; exit 1; }

# gpsbabel's GPX under "GPX Tracks", pasted into the track list of a new project.
gpsbabel -t -i gpx -f "$work/in.gpx" -o gpx,gpxver=1.1 -F "$work/babel.gpx"
printf 'new\nclipboard-set GPX Tracks %s\npaste trks -1\nhistory\ndump\n' "$work/babel.gpx" |
  "$LVTOOL" doc - > "$work/paste.out"
grep -qx "paste	true" "$work/paste.out" || { echo "FAIL: gpsbabel's tracks did not paste"; cat "$work/paste.out"; exit 1; }
grep -qx "undo	Paste" "$work/paste.out" || { echo "FAIL: no undo step 'Paste'"; exit 1; }
awk '/^kind\t/ { on = 1 } on && !/^(update|undo|redo|paste|clipboard-set)\t/' "$work/paste.out" > "$work/paste.tsv"
cat > "$work/tracks.py" <<'PY'
import sys
from peer_csv import dump_rows, point_mismatch, unicsv_rows

a, b = dump_rows(sys.argv[1], "trkpt"), unicsv_rows(sys.argv[2])
if len(a) != len(b) or not a:
    sys.exit(f"{len(a)} track points pasted, {len(b)} in gpsbabel")
for i, (x, y) in enumerate(zip(a, b)):
    y.setdefault("Name", "")  # gpsbabel leaves the column out when no point has a name
    if error := point_mismatch(x, y):
        sys.exit(f"trkpt {i}: {error}")
PY
python3 "$work/tracks.py" "$work/paste.tsv" <(gpsbabel -t -i gpx -f "$work/in.gpx" -o unicsv,utc=0 -F -)

# Garbage under a GPX format: false, and no command.
printf 'not <gpx at all' > "$work/garbage.txt"
printf 'new\nclipboard-set GPX Tracks %s\npaste trks -1\npaste project -1\nhistory\n' "$work/garbage.txt" |
  "$LVTOOL" doc - > "$work/garbage.out"
[ "$(grep -c '^paste	false$' "$work/garbage.out")" = 2 ] || { echo "FAIL: garbage pasted"; cat "$work/garbage.out"; exit 1; }
if grep -q '^undo	' "$work/garbage.out"; then echo "FAIL: garbage left a command"; exit 1; fi
echo "ok"
