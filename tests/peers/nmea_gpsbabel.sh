#!/usr/bin/env bash
# NMEA both ways with gpsbabel: a log gpsbabel writes (LF line ends, GGA and RMC) reads
# here with the same points, and the RMC log we write reads in gpsbabel with the same
# positions and times; a receiver's log of a GGA every second and an RMC every fourth,
# over midnight, is dated here as gpsbabel dates it.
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

cat > "$work/receiver.py" <<'PY'
import functools, operator
def sentence(body):
    return "$%s*%02X\r\n" % (body, functools.reduce(operator.xor, body.encode(), 0))
out = []
for i in range(12):
    t = (86395 + i) % 86400
    hms = "%02d%02d%02d" % (t // 3600, t // 60 % 60, t % 60)
    lat = "4730.%03d" % i
    out.append(sentence("GPGGA,%s,%s,N,00815.000,E,1,08,1.0,%d.0,M,0.0,M,," % (hms, lat, 500 + i)))
    if i % 4 == 1:
        date = "311224" if t > 3600 else "010125"
        out.append(sentence("GPRMC,%s,A,%s,N,00815.000,E,0.0,0.0,%s,," % (hms, lat, date)))
print("".join(out), end="")
PY
python3 "$work/receiver.py" > "$work/receiver.log"
gpsbabel -t -i nmea -f "$work/receiver.log" -o unicsv,utc=0 -F "$work/receiver.csv"
"$LVTOOL" dump "$work/receiver.log" > "$work/receiver.tsv"
python3 "$work/compare.py" "$work/receiver.tsv" "$work/receiver.csv" 1 || { echo "FAIL: a receiver's log dated unlike gpsbabel"; exit 1; }
echo "OK: NMEA from gpsbabel reads here, NMEA from here reads in gpsbabel, dates agree"
