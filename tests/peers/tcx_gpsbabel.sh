#!/usr/bin/env bash
# TCX that gpsbabel writes (-o gtrnctr, activities and courses) reads here with the same
# points, times, elevations and heart rates.
source "$(dirname "$0")/common.bash"
need gpsbabel python3

cat > "$work/in.csv" <<'CSV'
lat,lon,alt,date,time,heartrate,cadence
47.5,8.25,512.5,2024/05/01,10:00:00,120,80
-33.875,151.2125,3.5,2024/05/01,10:05:05,121,81
0.5,-0.25,-12,2024/05/01,10:07:30,130,90
CSV

cat > "$work/compare.py" <<'PY'
import csv, sys
dump, source = sys.argv[1:3]
with open(dump, encoding="utf-8") as f:
    a = [r for r in csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE) if r["kind"] == "trkpt"]
with open(source, encoding="utf-8") as f:
    b = list(csv.DictReader(f))
if len(a) != len(b):
    sys.exit(f"{len(a)} points here, {len(b)} in the source")
for i, (x, y) in enumerate(zip(a, b)):
    if abs(float(x["lat"]) - float(y["lat"])) > 6e-7 or abs(float(x["lon"]) - float(y["lon"])) > 6e-7:
        sys.exit(f"{i}: position {x['lat']} {x['lon']} vs {y['lat']} {y['lon']}")
    if abs(float(x["ele"]) - float(y["alt"])) > 0.051:
        sys.exit(f"{i}: elevation {x['ele']} vs {y['alt']}")
    t = y["date"].replace("/", "-") + "T" + y["time"] + "Z"
    if x["time"] != t:
        sys.exit(f"{i}: time {x['time']} vs {t}")
print(f"{len(a)} points agree")
PY

gpsbabel -t -i unicsv,utc=0 -f "$work/in.csv" -o gtrnctr -F "$work/activity.tcx"
"$LVTOOL" dump "$work/activity.tcx" > "$work/dump.tsv"
python3 "$work/compare.py" "$work/dump.tsv" "$work/in.csv" || { echo "FAIL: gpsbabel's TCX activity"; exit 1; }
grep -q $'trkpt\t.*\t120\t80\t' "$work/dump.tsv" || { echo "FAIL: heart rate or cadence lost"; cat "$work/dump.tsv"; exit 1; }

gpsbabel -t -i unicsv,utc=0 -f "$work/in.csv" -o gtrnctr,course -F "$work/course.tcx"
"$LVTOOL" dump "$work/course.tcx" > "$work/dump_course.tsv"
python3 "$work/compare.py" "$work/dump_course.tsv" "$work/in.csv" || { echo "FAIL: gpsbabel's TCX course"; exit 1; }
echo "OK: TCX activities and courses from gpsbabel read here with the same points"
