#!/usr/bin/env bash
# Live tracking in the map view over a real NMEA receiver: a python feeder writes RMC and
# GGA at 1 Hz into one side of a socat pair, the view's tracker reads the other side as a
# COM port; the marker follows the fed positions with the speed in km/h, and the log named
# after the start time reads back through gpsbabel. The feeder runs until the view is done,
# so a slow start (a loaded machine) still leaves fresh fixes for every tick.
source "$(dirname "$0")/common.bash"
need gpsbabel socat python3

cat > "$work/feed.py" <<'PY'
import sys, time
dev, seconds = sys.argv[1], int(sys.argv[2])
def sentence(body):
    sum = 0
    for c in body:
        sum ^= ord(c)
    return f"${body}*{sum:02X}\r\n"
with open(dev, "w", newline="") as out:
    for i in range(seconds):
        now = time.gmtime()
        hms, dmy = time.strftime("%H%M%S", now), time.strftime("%d%m%y", now)
        lon = 9.25 + 0.001 * i   # 9 deg 15.000 min east, moving east
        lon_text = f"{int(lon):03d}{(lon - int(lon)) * 60:07.4f}"
        out.write(sentence(f"GPRMC,{hms}.00,A,4830.0000,N,{lon_text},E,19.438,90.0,{dmy},,,A"))
        out.write(sentence(f"GPGGA,{hms}.00,4830.0000,N,{lon_text},E,1,07,1.0,512.0,M,48.0,M,,"))
        out.flush()
        time.sleep(1)
PY

socat pty,raw,echo=0,link="$work/dev" pty,raw,echo=0,link="$work/host" &
socat_pid=$!
trap 'kill "$socat_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -e "$work/dev" ] && [ -e "$work/host" ] && break; sleep 0.1; done
mkdir -p "$work/logs"

python3 "$work/feed.py" "$work/dev" 120 &
feeder=$!
trap 'kill "$feeder" "$socat_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cat > "$work/script" <<EOS
new
view 640 480
set NmeaInterface 0
set NmeaComPort 7
set NmeaBaudRate 4800
set NmeaShowInfo 1
set NmeaEnableLog 1
set NmeaLogFolder $work/logs
live start
live tick 2500
live tick 2000
live tick 1500
live stop
EOS
LOMVARENDO_COM_PORTS="7=$work/host" "$LVTOOL" doc "$work/script" > "$work/out.tsv"
kill "$feeder" 2>/dev/null || true
wait "$feeder" 2>/dev/null || true

grep '^marker' "$work/out.tsv" > "$work/markers.tsv"
python3 - "$work/markers.tsv" <<'PY' || { cat "$work/out.tsv"; exit 1; }
import sys
rows = [l.rstrip("\n").split("\t") for l in open(sys.argv[1])]
fixes = [r for r in rows if r[1] == "2"]
if len(fixes) < 2:
    sys.exit(f"the marker had {len(fixes)} fixes: {rows}")
# The feeder moves 0.001 degrees a second for up to 120 seconds.
lons = [float(r[2]) for r in fixes]
for r in fixes:
    if abs(float(r[3]) - 48.5) > 1e-6:
        sys.exit(f"latitude {r[3]}")
    if not -1e-6 < float(r[2]) - 9.25 < 0.12 or round((float(r[2]) - 9.25) / 0.001, 3) % 1:
        sys.exit(f"longitude {r[2]} is not a fed one")
    if "spd: \\t36.0 km/h" not in r[5]:
        sys.exit(f"speed text {r[5]}")
if lons != sorted(lons) or lons[0] == lons[-1]:
    sys.exit(f"the marker does not follow: {lons}")
if rows[-1][1] != "0":
    sys.exit("stopping leaves a marker")
print(f"{len(fixes)} fixes followed")
PY

log=$(ls "$work"/logs/*.nmea.txt)
[[ $(basename "$log") =~ ^[0-9]{8}_[0-9]{6}\.nmea\.txt$ ]] || { echo "FAIL: log name $log"; exit 1; }
gpsbabel -t -i nmea -f "$log" -o unicsv -F - | grep -q ',48.500000,9.25' || { echo "FAIL: log does not read"; exit 1; }
echo "ok"
