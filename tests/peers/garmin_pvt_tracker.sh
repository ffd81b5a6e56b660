#!/usr/bin/env bash
# The Garmin live tracker against the simulated receiver: its fixes follow the track the
# device streams, gpsbabel reads its NMEA log back to the same positions, a disconnect
# from a device that stalled returns within 1.6 s, and a tracker ended stops the stream, so
# that the next one opens at once, 20 times in a row.
source "$(dirname "$0")/common.bash"
need gpsbabel socat python3
source "$(dirname "$0")/garmin_device.bash"
gpx="$LV_TEST_DATA/device/sim.gpx"

dir="$work/live"
start_device "$dir" --gpx "$gpx"
"$LVTOOL" live-track garmin --tty "$dir/host" --log "$dir/live" --interval 100 --seconds 3 > "$dir/fixes.tsv" 2> "$dir/err"
stop_devices
gpsbabel -t -i nmea -f "$dir/live.nmea.txt" -o unicsv,utc=0 -F "$dir/log.csv"
python3 - "$gpx" "$dir/fixes.tsv" "$dir/log.csv" <<'PY' || { echo "FAIL: live positions"; exit 1; }
import csv, math, sys, xml.etree.ElementTree as ET
gpx, fixes, log = sys.argv[1:4]
track = [(float(e.get("lat")), float(e.get("lon"))) for e in ET.parse(gpx).iter() if e.tag.endswith("trkpt")]
def off(p):
    return min(math.hypot((p[0] - q[0]) * 111195, (p[1] - q[1]) * 111195 * math.cos(math.radians(q[0]))) for q in track)
rows = [l.split("\t") for l in open(fixes) if l.strip()]
if len(rows) < 5:
    sys.exit(f"{len(rows)} fixes")
for r in rows:
    if off((float(r[0]), float(r[1]))) > 1:
        sys.exit(f"fix {r} is off the track")
logged = list(csv.DictReader(open(log)))
if len(logged) < 2:  # gpsbabel keeps one point a second
    sys.exit(f"gpsbabel read {len(logged)} points from the log")
for r in logged:
    if off((float(r["Latitude"]), float(r["Longitude"]))) > 2:
        sys.exit(f"logged {r} is off the track")
print(f"{len(rows)} fixes, {len(logged)} logged points on the track")
PY

dir="$work/stall"
start_device "$dir" --gpx "$gpx" --stall-after 8
"$LVTOOL" live-track garmin --tty "$dir/host" --seconds 3 > "$dir/fixes.tsv" 2> "$dir/err"
stop_devices
took=$(sed -n 's/^disconnect\t\([0-9]*\) ms$/\1/p' "$dir/err")
[ -n "$took" ] && [ "$took" -le 1600 ] || { cat "$dir/err"; echo "FAIL: disconnect took '$took' ms"; exit 1; }

dir="$work/reopen"
start_device "$dir" --gpx "$gpx"
"$LVTOOL" live-track garmin --tty "$dir/host" --rounds 20 --seconds 1 > "$dir/fixes.tsv" 2> "$dir/err" ||
  { cat "$dir/err"; echo "FAIL: a reopen failed"; exit 1; }
sleep 0.3 # the device logs the last stop
stop_devices
opens=$(grep -c '^open	' "$dir/err" || true)
stops=$(grep -c '^command	50$' "$dir/sim.log" || true)
[ "$opens" -eq 20 ] && [ "$stops" -eq 20 ] || { cat "$dir/err"; echo "FAIL: $opens opens, $stops stops"; exit 1; }
if grep -q '^fixes	0$' "$dir/err"; then cat "$dir/err"; echo "FAIL: a round without fixes"; exit 1; fi
slowest=$(sed -n 's/^open\t\([0-9]*\) ms$/\1/p' "$dir/err" | sort -n | tail -1)
echo "OK: the Garmin tracker follows the device; a stalled one lets go in $took ms; 20 reopens, the slowest in $slowest ms"
