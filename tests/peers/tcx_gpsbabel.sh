#!/usr/bin/env bash
# TCX both ways with gpsbabel: activities (course=0, with a sport) and courses (course=1)
# that it writes read here with the same points, times, elevations and heart rates; the
# courses we write read there with the same points, and their lap distance is the sum of
# the legs on the ellipsoid as PROJ's geod measures them.
source "$(dirname "$0")/common.bash"
need gpsbabel python3 geod

cat > "$work/in.csv" <<'CSV'
lat,lon,alt,date,time,heartrate,cadence
47.5,8.25,512.5,2024/05/01,10:00:00,120,80
-33.875,151.2125,3.5,2024/05/01,10:05:05,121,81
0.5,-0.25,-12,2024/05/01,10:07:30,130,90
CSV

# compare.py A B: the points of A (an lvtool dump, or a CSV with lat, lon, alt, date and
# time columns) against those of the CSV B.
cat > "$work/compare.py" <<'PY'
import sys
from peer_csv import dump_rows, unicsv_rows
def points(path):
    with open(path, encoding="utf-8") as f:
        dump = f.readline().startswith("kind\t")
    if dump:
        return [(r["lat"], r["lon"], r["ele"], r["time"]) for r in dump_rows(path, "trkpt")]
    return [(r["lat"], r["lon"], r["alt"], r["date"].replace("/", "-") + "T" + r["time"] + "Z")
            for r in unicsv_rows(path)]
a, b = points(sys.argv[1]), points(sys.argv[2])
if len(a) != len(b):
    sys.exit(f"{len(a)} points in {sys.argv[1]}, {len(b)} in the source")
for i, (x, y) in enumerate(zip(a, b)):
    if abs(float(x[0]) - float(y[0])) > 6e-7 or abs(float(x[1]) - float(y[1])) > 6e-7:
        sys.exit(f"{i}: position {x[0]} {x[1]} vs {y[0]} {y[1]}")
    if abs(float(x[2]) - float(y[2])) > 0.051:
        sys.exit(f"{i}: elevation {x[2]} vs {y[2]}")
    if x[3] != y[3]:
        sys.exit(f"{i}: time {x[3]} vs {y[3]}")
print(f"{len(a)} points agree")
PY

gpsbabel -t -i unicsv,utc=0 -f "$work/in.csv" -o gtrnctr,course=0,sport=Running -F "$work/activity.tcx"
grep -q '<Activity Sport="Running">' "$work/activity.tcx" || { echo "FAIL: gpsbabel wrote no activity"; exit 1; }
"$LVTOOL" dump "$work/activity.tcx" > "$work/dump.tsv"
python3 "$work/compare.py" "$work/dump.tsv" "$work/in.csv" || { echo "FAIL: gpsbabel's TCX activity"; exit 1; }
grep -q $'trkpt\t.*\t120\t80\t' "$work/dump.tsv" || { echo "FAIL: heart rate or cadence lost"; cat "$work/dump.tsv"; exit 1; }

gpsbabel -t -i unicsv,utc=0 -f "$work/in.csv" -o gtrnctr,course=1 -F "$work/course.tcx"
grep -q '<Course>' "$work/course.tcx" || { echo "FAIL: gpsbabel wrote no course"; exit 1; }
"$LVTOOL" dump "$work/course.tcx" > "$work/dump_course.tsv"
python3 "$work/compare.py" "$work/dump_course.tsv" "$work/in.csv" || { echo "FAIL: gpsbabel's TCX course"; exit 1; }

# Our course, from a GPX track: gpsbabel reads the same points back.
gpsbabel -t -i unicsv,utc=0 -f "$work/in.csv" -o gpx -F "$work/in.gpx"
convert_alike "$work/in.gpx" "$work/ours.tcx"
gpsbabel -t -i gtrnctr -f "$work/ours.tcx" -o unicsv,utc=0 -F "$work/ours.csv"
sed -i '1s/.*/No,lat,lon,alt,date,time/' "$work/ours.csv"
python3 "$work/compare.py" "$work/ours.csv" "$work/in.csv" || { echo "FAIL: our TCX course read by gpsbabel"; exit 1; }

# The lap's distance against geod's legs (inverse problems, "lat lon lat lon" per line).
python3 - "$work/in.csv" > "$work/legs.txt" <<'PY'
import csv, sys
with open(sys.argv[1], encoding="utf-8") as f:
    r = list(csv.DictReader(f))
for p, q in zip(r, r[1:]):
    print(p["lat"], p["lon"], q["lat"], q["lon"])
PY
total=$(geod +ellps=WGS84 -I -f %.6f < "$work/legs.txt" | awk '{ s += $3 } END { printf "%.6f", s }')
lap=$(sed -n 's:.*<DistanceMeters>\(.*\)</DistanceMeters>.*:\1:p' "$work/ours.tcx")
python3 -c "import sys; t, l = float('$total'), float('$lap'); sys.exit(0 if abs(t - l) <= 0.051 else f'lap {l} m, geod {t} m')" ||
    { echo "FAIL: DistanceMeters"; exit 1; }
echo "OK: TCX activities and courses from gpsbabel read here; our courses read there ($lap m as geod)"
