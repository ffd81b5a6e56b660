#!/usr/bin/env bash
# FIT against gpsbabel: files gpsbabel writes (-o garmin_fit) import here with the same
# positions, times and elevations as gpsbabel reads back from them; our own fixtures
# (compressed timestamps, developer fields, big-endian definitions, two sessions, timer
# stops, a course, a summary-first file, device layouts: no fix before the first minute,
# sessions after all records) read the same in gpsbabel as here; and a FIT file
# converted to GPX here reads in gpsbabel with the same points.
source "$(dirname "$0")/common.bash"
need gpsbabel python3

fixtures="$LV_TEST_DATA/fit"

cat > "$work/compare.py" <<'PY'
import sys
from peer_csv import dump_rows, position_error, unicsv_rows, unicsv_time

dump, babel, label, times = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == "times"
a, b = dump_rows(dump, "trkpt"), unicsv_rows(babel)
if len(a) != len(b) or not a:
    sys.exit(f"{label}: {len(a)} points here, {len(b)} in gpsbabel")
for i, (x, y) in enumerate(zip(a, b)):
    where = f"{label} point {i}"
    if error := position_error(x, y):
        sys.exit(f"{where}: {error}")
    theirs_ele = y.get("Altitude", "")
    if (x["ele"] == "") != (theirs_ele == "") or (x["ele"] and abs(float(x["ele"]) - float(theirs_ele)) > 0.051):
        sys.exit(f"{where}: elevation {x['ele']!r} vs {theirs_ele!r}")
    if times and x["time"] != unicsv_time(y):
        sys.exit(f"{where}: time {x['time']} vs {unicsv_time(y)}")
    # A course's records carry no sensor values here.
    for mine, key in () if "course" in label else (("hr", "Heartrate"), ("power", "Power")):
        if y.get(key, "") and float(x[mine] or "nan") != float(y[key]):
            sys.exit(f"{where}: {mine} {x[mine]!r} vs {y[key]!r}")
print(f"{label}: {len(a)} points agree")
PY

check() {   # check FIT LABEL [notimes]: our reading of a FIT file against gpsbabel's
  "$LVTOOL" dump "$1" > "$work/dump.tsv"
  gpsbabel -t -i garmin_fit -f "$1" -o unicsv,utc=0 -F "$work/babel.csv"
  python3 "$work/compare.py" "$work/dump.tsv" "$work/babel.csv" "$2" "${3:-times}" || { echo "FAIL: $2"; exit 1; }
}

# A track in both hemispheres with elevations below zero and above 8000 m, written by gpsbabel.
cat > "$work/in.csv" <<'CSV'
lat,lon,alt,date,time
47.5,8.25,512.5,2024/05/01,10:00:00
47.501,8.251,515,2024/05/01,10:00:10
-33.875,151.2125,-12,2024/05/01,10:07:30
-0.000001,-179.999999,8848.8,2024/05/01,11:00:00
0.5,-0.25,3.2,2024/05/01,11:30:00
CSV
gpsbabel -i unicsv -f "$work/in.csv" -x transform,trk=wpt -o garmin_fit -F "$work/babel.fit"
check "$work/babel.fit" "gpsbabel -o garmin_fit"
# fit-dump sees gpsbabel's file as a course of five records, the first at 47.5, 8.25.
"$LVTOOL" fit-dump "$work/babel.fit" > "$work/fields.tsv"
grep -qx $'file_id\ttype\t6' "$work/fields.tsv" || { echo "FAIL: fit-dump: not a course"; exit 1; }
[ "$(grep -c $'^record\tposition_lat\t' "$work/fields.tsv")" -eq 5 ] || { echo "FAIL: fit-dump: records"; exit 1; }
grep -m1 $'^record\tposition_lat\t' "$work/fields.tsv" | grep -qx $'record\tposition_lat\t566697074' ||
  { echo "FAIL: fit-dump: first latitude"; exit 1; }

# A longer recorded track, through GPX: gpsbabel's FIT writer at its usual scale.
python3 - "$work/long.gpx" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write('<?xml version="1.0"?>\n<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>\n')
    for i in range(3000):
        f.write(f'<trkpt lat="{46.9 + i * 1e-4:.7f}" lon="{7.4 + i * 1.3e-4:.7f}"><ele>{500 + (i % 300) * 0.4:.1f}</ele>'
                f'<time>2024-05-01T{6 + i // 3600:02d}:{i // 60 % 60:02d}:{i % 60:02d}Z</time></trkpt>\n')
    f.write('</trkseg></trk></gpx>\n')
PY
gpsbabel -i gpx -f "$work/long.gpx" -o garmin_fit -F "$work/long.fit"
check "$work/long.fit" "3000 points from gpsbabel"

# Our fixtures, written from the protocol, read the same by gpsbabel. gpsbabel 1.8 adds a
# compressed timestamp's offset to the last full timestamp instead of rolling the low five
# bits over, so the times of compressed.fit are ours alone (the C++ tests pin them).
for f in activity developer big_endian two_sessions summary_first course odd_definitions system_time \
         device_ride multisport multisport_in_order; do
  check "$fixtures/$f.fit" "fixture $f.fit"
done

# Recordings laid out as devices write them: a ride whose first minute has no fix is as
# long here as in gpsbabel (which drops records without a position), and a multisport
# recording with its sessions at the end opens as one track per session.
distance() {   # distance FILE: the summed distance of its tracks, as lvtool stats gives it
  "$LVTOOL" stats "$1" | awk -F'\t' 'NR > 1 { d += $1 } END { printf "%.3f", d }'
}
gpsbabel -i garmin_fit -f "$fixtures/device_ride.fit" -o gpx -F "$work/ride.gpx"
ours=$(distance "$fixtures/device_ride.fit") theirs=$(distance "$work/ride.gpx")
python3 -c "import sys; a, b = float(sys.argv[1]), float(sys.argv[2]); sys.exit(not (b > 0 and abs(a - b) <= 0.001 * b))" \
  "$ours" "$theirs" || { echo "FAIL: device_ride.fit is $ours m here, $theirs m in gpsbabel"; exit 1; }
for f in multisport multisport_in_order; do
  tracks=$("$LVTOOL" dump "$fixtures/$f.fit" | awk -F'\t' '$1 == "trkpt" { print $2 }' | sort -u | wc -l)
  [ "$tracks" -eq 3 ] || { echo "FAIL: $f.fit reads as $tracks tracks, not one per session"; exit 1; }
done
echo "OK: device_ride.fit is $ours m as in gpsbabel; multisport files read as three tracks"

# A device clock counting from power-on ("system time", below 0x10000000) reads here
# through the file's timestamp_correlation. gpsbabel adds file_id's time_created instead:
# right while the file was created at power-on in UTC (system_time.fit, above), wrong when
# time_created is system time too. Then only the positions agree, and our times stay
# those the correlation gives.
python3 - "$fixtures" "$work/created_in_system_time.fit" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import make_fixtures
with open(sys.argv[2], "wb") as out:
    out.write(make_fixtures.system_time(created=5))
PY
check "$work/created_in_system_time.fit" "system time, time_created in system time" notimes
gpsbabel -t -i garmin_fit -f "$work/created_in_system_time.fit" -o unicsv,utc=0 -F "$work/babel.csv"
grep -q ',1989/12/31,' "$work/babel.csv" || { echo "FAIL: gpsbabel now reads the correlation: compare times"; exit 1; }
"$LVTOOL" dump "$fixtures/system_time.fit" | cut -f5-8 > "$work/correlated.tsv"
"$LVTOOL" dump "$work/created_in_system_time.fit" | cut -f5-8 > "$work/created.tsv"
diff -u "$work/correlated.tsv" "$work/created.tsv" || { echo "FAIL: system times not from the correlation"; exit 1; }
check "$fixtures/compressed.fit" "fixture compressed.fit" notimes

# FIT to GPX here, read by gpsbabel with the same points.
"$LVTOOL" convert "$fixtures/activity.fit" "$work/activity.gpx"
"$LVTOOL" dump "$work/activity.gpx" > "$work/dump.tsv"
gpsbabel -t -i gpx -f "$work/activity.gpx" -o unicsv,utc=0 -F "$work/babel.csv"
python3 "$work/compare.py" "$work/dump.tsv" "$work/babel.csv" "activity.fit as GPX" times ||
  { echo "FAIL: FIT converted to GPX"; exit 1; }
"$LVTOOL" dump "$fixtures/activity.fit" | cut -f1,5-8 > "$work/from_fit.tsv"
"$LVTOOL" dump "$work/activity.gpx" | cut -f1,5-8 > "$work/from_gpx.tsv"
diff -u "$work/from_fit.tsv" "$work/from_gpx.tsv" || { echo "FAIL: convert changed points"; exit 1; }
echo "OK: FIT from gpsbabel reads here, our fixtures read alike in gpsbabel, FIT converts to GPX"
