#!/usr/bin/env bash
# NMEA both ways with gpsbabel: a log gpsbabel writes (LF line ends, GGA and RMC) reads
# here with the same points, and the RMC log we write reads in gpsbabel with the same
# positions and times.
source "$(dirname "$0")/common.bash"
need gpsbabel python3

cat > "$work/in.csv" <<'CSV'
lat,lon,alt,date,time
47.5,8.25,512.5,2024/05/01,10:00:00
-33.875,151.2125,3.5,2024/05/01,10:00:05
0.5,-0.25,-12,2024/05/01,10:00:07
47.99999999,-179.999999,100,2024/05/01,10:00:09
CSV
gpsbabel -t -i unicsv,utc=0 -f "$work/in.csv" -o nmea -F "$work/babel.log"

cat > "$work/compare.py" <<'PY'
import sys
from peer_csv import dump_rows, position_error, unicsv_rows
dump, babel, want_ele = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
a, b = dump_rows(dump, "trkpt"), unicsv_rows(babel)
if len(a) != len(b):
    sys.exit(f"{len(a)} points here, {len(b)} in gpsbabel")
for i, (x, y) in enumerate(zip(a, b)):
    if error := position_error(x, y, 2e-6):
        sys.exit(f"{i}: {error}")
    t = y["Date"].replace("/", "-") + "T" + y["Time"] + "Z"
    if x["time"] != t:
        sys.exit(f"{i}: time {x['time']} vs {t}")
    if want_ele and abs(float(x["ele"]) - float(y["Altitude"])) > 0.051:
        sys.exit(f"{i}: elevation {x['ele']} vs {y['Altitude']}")
print(f"{len(a)} points agree")
PY

# gpsbabel marks fixes it did not get from a receiver as invalid (RMC status V, GGA
# quality 0) and skips them itself on reading; we read positions whatever the status, so
# the points of the log are compared with the points it was made from.
gpsbabel -t -i unicsv,utc=0 -f "$work/in.csv" -o unicsv,utc=0 -F "$work/source.csv"
"$LVTOOL" dump "$work/babel.log" > "$work/dump.tsv"
python3 "$work/compare.py" "$work/dump.tsv" "$work/source.csv" 1 || { echo "FAIL: gpsbabel's NMEA read here"; exit 1; }

convert_alike "$work/babel.log" "$work/ours.log"
gpsbabel -t -i nmea -f "$work/ours.log" -o unicsv,utc=0 -F "$work/ours.csv"
python3 "$work/compare.py" "$work/dump.tsv" "$work/ours.csv" 0 || { echo "FAIL: our NMEA read by gpsbabel"; exit 1; }
echo "OK: NMEA from gpsbabel reads here, NMEA from here reads in gpsbabel"
