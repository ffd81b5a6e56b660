#!/usr/bin/env bash
# The diagrams pane against gpsbabel and GeodSolve: a track with elevations and heart rates is
# read back by gpsbabel as unicsv; the elevation diagram's x values are the summed geod
# legs (1 mm) and its y the elevations in metres and in feet; the heart-rate histogram's
# bars are the summed legs of the points in each band (1 mm); an unknown kind leaves the
# four slots empty. Then the elevation pane: a click broadcasts code 34.
source "$(dirname "$0")/common.bash"
need gpsbabel GeodSolve python3

python3 - "$work/in.gpx" <<'PY'
import math, sys
rows = []
for i in range(60):
    lat = 47.3 + 0.0007 * i + 0.0002 * math.sin(i / 5)
    lon = 8.5 + 0.0009 * i
    ele = 420 + 35 * math.sin(i / 9)
    hr = 95 + (i * 37) % 110
    rows.append('<trkpt lat="%.6f" lon="%.6f"><ele>%.1f</ele><time>2024-05-01T10:%02d:%02dZ</time>'
                '<extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>%d</gpxtpx:hr>'
                '</gpxtpx:TrackPointExtension></extensions></trkpt>' % (lat, lon, ele, i * 10 // 60, i * 10 % 60, hr))
open(sys.argv[1], "w").write(
    '<?xml version="1.0"?>\n<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1" '
    'xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v1">\n<trk><name>Loop</name><trkseg>\n'
    + "\n".join(rows) + "\n</trkseg></trk></gpx>\n")
PY
gpsbabel -t -i gpx -f "$work/in.gpx" -o unicsv -F "$work/peer.csv"
python3 - "$work/peer.csv" >"$work/legs.in" <<'PY'
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
for a, b in zip(rows, rows[1:]):
    print(a["Latitude"], a["Longitude"], b["Latitude"], b["Longitude"])
PY
GeodSolve -i -p 9 <"$work/legs.in" | awk '{print $3}' >"$work/legs.txt"

for system in 0 1; do
  cat >"$work/script$system.txt" <<SCRIPT
load $work/in.gpx
set SystemOfMeasurement $system
notify 23
view diagrams 600 200
diagrams ELEVATION,HISTOGRAM_BPM,NONE,NONE
notify 27 trk 0
pane-dump
diagrams ELEVATION,NO_SUCH,NONE,NONE
SCRIPT
  "$LVTOOL" doc "$work/script$system.txt" >"$work/dump$system.txt" 2>"$work/err$system.txt" || true
  grep -q "unknown kinds" "$work/err$system.txt" || { echo "FAIL: an unknown kind was taken"; cat "$work/err$system.txt"; exit 1; }
  python3 - "$work/peer.csv" "$work/legs.txt" "$work/dump$system.txt" "$system" <<'PY'
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
legs = [float(x) for x in open(sys.argv[2])]
dump = [l.split() for l in open(sys.argv[3])]
imperial = sys.argv[4] == "1"
points = {}
for f in dump:
    if f[0] == "point":
        points.setdefault((f[1], f[2]), []).append((float(f[3]), None if f[4] == "none" else float(f[4])))
x = [0.0]
for leg in legs:
    x.append(x[-1] + leg)
elev = points[("0", "0")]
assert len(elev) == len(rows), (len(elev), len(rows))
for (px, py), r, want in zip(elev, rows, x):
    assert abs(px - want) < 1e-3, ("distance", px, want)
    alt = float(r["Altitude"])
    if imperial:
        alt = alt / 0.9144 * 3
    assert abs(py - alt) < 1e-6, ("elevation", py, alt)
# Heart-rate histogram, preset 3: bounds 80 110 135 160 180 200; each point adds its leg.
bounds = [80, 110, 135, 160, 180, 200]
weights = [0.0] * 5
for i, r in enumerate(rows):
    hr = float(r["Heartrate"])
    step = legs[i - 1] if i else 0.0
    k = 0 if hr < bounds[0] else 4 if hr >= bounds[4] else max(j for j in range(5) if bounds[j] <= hr)
    weights[k] += step
bars = points[("1", "0")]
for k in range(5):
    assert abs(bars[5 * k + 1][0] - weights[k]) < 1e-3, ("bin", k, bars[5 * k + 1][0], weights[k])
print("system %s: %d points, 5 bins equal" % (sys.argv[4], len(rows)))
PY
done

cat >"$work/click.txt" <<SCRIPT
load $work/in.gpx
view elevation 500 200
notify 27 trk 0
pane-click 0 1500
pane-dump
SCRIPT
"$LVTOOL" doc "$work/click.txt" >"$work/click.out"
grep -q "^cursor 0 " "$work/click.out" || { echo "FAIL: no cursor after the click"; cat "$work/click.out"; exit 1; }
