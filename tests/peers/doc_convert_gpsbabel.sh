#!/usr/bin/env bash
# Conversions of the document against gpsbabel's transform filter: routes converted to
# tracks with removal give the track points `-x transform,trk=R,del` gives, and waypoints
# converted to a route the route points of `-x transform,rte=W`, with the same positions,
# elevations, times and names. Undo brings the file's points back exactly.
source "$(dirname "$0")/common.bash"
need gpsbabel python3

cat > "$work/in.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="peer" xmlns="http://www.topografix.com/GPX/1/1">
  <wpt lat="47.1" lon="11.1"><ele>500</ele><time>2024-05-01T10:00:00Z</time><name>W0</name></wpt>
  <wpt lat="-33.875" lon="151.2125"><name>W1 &amp; co</name></wpt>
  <wpt lat="47.2" lon="11.2"><ele>600.5</ele><name>W2</name></wpt>
  <rte><name>R0</name>
    <rtept lat="47.3" lon="11.3"><ele>700</ele><name>A</name></rtept>
    <rtept lat="47.4" lon="11.4"><time>2024-05-01T11:00:00Z</time><name>B</name></rtept>
  </rte>
  <rte><name>R1</name><rtept lat="47.5" lon="-11.5"><ele>-8</ele><name>C</name></rtept></rte>
  <trk><name>T</name><trkseg>
    <trkpt lat="48" lon="12"><ele>1</ele><time>2024-05-01T12:00:00Z</time></trkpt>
  </trkseg></trk>
</gpx>
GPX

# Our points of a kind, after a script, against gpsbabel's unicsv.
cat > "$work/compare.py" <<'PY'
import sys
from peer_csv import dump_rows, point_mismatch, unicsv_rows

dump, babel, kind = sys.argv[1:4]
a, b = dump_rows(dump, kind), unicsv_rows(babel)
if len(a) != len(b) or not a:
    sys.exit(f"{kind}: {len(a)} points here, {len(b)} in gpsbabel")
for i, (x, y) in enumerate(zip(a, b)):
    if error := point_mismatch(x, y):
        sys.exit(f"{kind} {i}: {error}")
PY

# doc_dump SCRIPT OUT: runs the script and keeps the last dump's lines.
doc_dump() {
  printf '%s\n' "$1" | "$LVTOOL" doc - > "$work/doc.out"
  awk '/^kind\t/ { n = NR } { line[NR] = $0 } END { for (i = n; i <= NR; i++) if (line[i] !~ /^(update|undo|redo|convert)\t/) print line[i] }' \
    "$work/doc.out" > "$2"
}

doc_dump "load $work/in.gpx
convert rtes all trks
dump" "$work/trk.tsv"
gpsbabel -t -i gpx -f "$work/in.gpx" -x transform,trk=R,del -o unicsv -F "$work/trk.csv"
python3 "$work/compare.py" "$work/trk.tsv" "$work/trk.csv" trkpt
if grep -q '^rtept' "$work/trk.tsv"; then echo "FAIL: routes left after the conversion with removal"; exit 1; fi

doc_dump "load $work/in.gpx
convert wpts all rtes copy
dump" "$work/rte.tsv"
gpsbabel -r -i gpx -f "$work/in.gpx" -x transform,rte=W -o unicsv -F "$work/rte.csv"
python3 "$work/compare.py" "$work/rte.tsv" "$work/rte.csv" rtept
python3 "$work/compare.py" "$work/rte.tsv" <(gpsbabel -w -i gpx -f "$work/in.gpx" -o unicsv -F -) wpt

doc_dump "load $work/in.gpx
dump" "$work/before.tsv"
doc_dump "load $work/in.gpx
convert rtes all trks
convert wpts 0,2 rtes
undo
undo
dump" "$work/after.tsv"
cmp "$work/before.tsv" "$work/after.tsv" || { echo "FAIL: undo did not restore the file's points"; exit 1; }
echo "ok"
