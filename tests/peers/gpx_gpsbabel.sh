#!/usr/bin/env bash
# GPX both ways with gpsbabel: files gpsbabel writes (GPX 1.0, GPX 1.1 with Garmin's
# extensions) read here with the same points, and files written here read by gpsbabel with
# the same positions, times, elevations, names, heart rates and cadences. What we write is
# well-formed XML (xmllint), and the same under a German locale.
source "$(dirname "$0")/common.bash"
need gpsbabel python3 xmllint

# Markup characters, quotes, characters beyond ASCII (up to four bytes), both hemispheres,
# a point without a time, heart rate, cadence and temperature (gpsbabel: gpxtpx:atemp).
cat > "$work/in.csv" <<'CSV'
lat,lon,alt,name,date,time,heartrate,cadence,temp
47.5,8.25,512.5,"Café & Bar <1>",2024/05/01,10:00:00,120,80,21.5
-33.875,151.2125,3.5,"東京 € 😀",2024/05/01,10:05:05,121,81,-3.25
0.5,-0.25,-12,"""quoted"" it's",2024/05/01,10:07:30,,,
-89.9,-179.99,8848.8,"Pol",,,,,
CSV

# Our dump against gpsbabel's unicsv of the same file, kind by kind.
cat > "$work/compare.py" <<'PY'
import sys
from peer_csv import dump_rows, position_error, unicsv_rows, unicsv_time

dump, babel, kind = sys.argv[1:4]
a, b = dump_rows(dump, kind), unicsv_rows(babel)
if len(a) != len(b):
    sys.exit(f"{kind}: {len(a)} points here, {len(b)} in gpsbabel")
for i, (x, y) in enumerate(zip(a, b)):
    where = f"{kind} {i}"
    if error := position_error(x, y):
        sys.exit(f"{where}: {error}")
    if (x["ele"] == "") != (y.get("Altitude", "") == "") or (x["ele"] and abs(float(x["ele"]) - float(y["Altitude"])) > 0.051):
        sys.exit(f"{where}: elevation {x['ele']} vs {y.get('Altitude')}")
    if x["time"] != unicsv_time(y):
        sys.exit(f"{where}: time {x['time']} vs {unicsv_time(y)}")
    if x["name"] != y["Name"]:
        sys.exit(f"{where}: name {x['name']!r} vs {y['Name']!r}")
    for ours_key, their_key in (("hr", "Heartrate"), ("cad", "Cadence")):
        if their_key in y and x[ours_key] != y[their_key]:
            sys.exit(f"{where}: {ours_key} {x[ours_key]!r} vs {y[their_key]!r}")
    if kind == "trkpt" and y.get("Temperature", "") != "" and (x["temp"] == "" or abs(float(x["temp"]) - float(y["Temperature"])) > 1e-3):
        sys.exit(f"{where}: temperature {x['temp']!r} vs {y['Temperature']!r}")
print(f"{kind}: {len(a)} points agree")
PY

check() {   # check FILE LABEL: our reading of FILE against gpsbabel's, for every kind
  "$LVTOOL" dump "$1" > "$work/dump.tsv"
  for kind in w r t; do
    gpsbabel -$kind -i gpx -f "$1" -o unicsv,utc=0 -F "$work/babel.csv"
    case $kind in w) name=wpt ;; r) name=rtept ;; t) name=trkpt ;; esac
    python3 "$work/compare.py" "$work/dump.tsv" "$work/babel.csv" "$name" ||
      { echo "FAIL: $2 ($name)"; exit 1; }
  done
}

for variant in "gpx" "gpx,gpxver=1.1,garminextensions"; do
  gpsbabel -i unicsv -f "$work/in.csv" -x transform,trk=wpt -x transform,rte=wpt -o "$variant" -F "$work/babel.gpx"
  check "$work/babel.gpx" "gpsbabel -o $variant read here"

  # Written here, read by gpsbabel; the same bytes under a German locale.
  convert_alike "$work/babel.gpx" "$work/ours.gpx"
  xmllint --noout "$work/ours.gpx" || { echo "FAIL: xmllint refuses what we write"; exit 1; }
  check "$work/ours.gpx" "ours (from gpsbabel -o $variant) read by gpsbabel"
  # And our own reading of the two files agrees point for point.
  "$LVTOOL" dump "$work/babel.gpx" > "$work/dump_babel.tsv"
  "$LVTOOL" dump "$work/ours.gpx" > "$work/dump_ours.tsv"
  diff -u "$work/dump_babel.tsv" "$work/dump_ours.tsv" || { echo "FAIL: convert changed points"; exit 1; }
  # lvtool read counts what dump lists: 4 waypoints, a route of 4, a track of 4.
  [ "$("$LVTOOL" read "$work/ours.gpx")" = "read 4 1 4 1 4" ] ||
    { echo "FAIL: lvtool read counts $("$LVTOOL" read "$work/ours.gpx")"; exit 1; }
done
# A root without any namespace, as some loggers write it: gpsbabel reads it, and so does
# the probe here (lvtool dump finds the format by probing).
gpsbabel -i unicsv -f "$work/in.csv" -x transform,trk=wpt -o gpx -F "$work/babel.gpx"
sed 's/ xmlns="[^"]*"//' "$work/babel.gpx" > "$work/bare.gpx"
grep -q '<gpx version="1.0"' "$work/bare.gpx" && ! grep -q 'xmlns=' "$work/bare.gpx" ||
  { echo "FAIL: no GPX without a namespace to try"; exit 1; }
check "$work/bare.gpx" "GPX without a namespace"
# Without a version too, GPX 1.0's elements under a bare root (author as text, speed).
sed 's/<gpx version="1.0"/<gpx/; s|<time>|<author>Someone</author><time>|; s|</ele>|</ele><speed>5.5</speed>|' \
  "$work/bare.gpx" > "$work/bare_unversioned.gpx"
grep -q '<gpx creator' "$work/bare_unversioned.gpx" && grep -q '<speed>' "$work/bare_unversioned.gpx" ||
  { echo "FAIL: no unversioned GPX to try"; exit 1; }
check "$work/bare_unversioned.gpx" "GPX without a namespace or a version"

echo "OK: GPX from gpsbabel reads here, GPX from here reads in gpsbabel, with the same points"
