#!/usr/bin/env bash
# The NMEA live tracker against gpsbabel: seeded random tracks, written as NMEA by
# gpsbabel, are fed at 5 Hz into one side of a socat pair; the tracker on the other side
# gives their positions within 2 m and speeds within 0.1 m/s, and its log reads back
# through gpsbabel to the same positions. An existing log is refused; GGA alone gives no
# speed or course.
source "$(dirname "$0")/common.bash"
need gpsbabel socat python3

cat > "$work/make_track.py" <<'PY'
import math, random, sys
random.seed(int(sys.argv[1]))
lat, lon, t = random.uniform(-60, 60), random.uniform(-170, 170), 1714557600
course, speed = random.uniform(0, 360), random.uniform(1, 20)
print('<?xml version="1.0"?>\n<gpx version="1.0" creator="seed" xmlns="http://www.topografix.com/GPX/1/0"><trk><trkseg>')
for i in range(40):
    print(f'<trkpt lat="{lat:.7f}" lon="{lon:.7f}"><ele>{100 + i:.1f}</ele><time>'
          f'{__import__("time").strftime("%Y-%m-%dT%H:%M:%SZ", __import__("time").gmtime(t))}</time>'
          f'<course>{course:.1f}</course><speed>{speed:.2f}</speed><fix>3d</fix><sat>8</sat></trkpt>')
    d = speed / 6371000
    lat += math.degrees(d * math.cos(math.radians(course)))
    lon += math.degrees(d * math.sin(math.radians(course)) / math.cos(math.radians(lat)))
    t += 1
    course = (course + random.uniform(-20, 20)) % 360
    speed = max(0.5, speed + random.uniform(-1, 1))
print('</trkseg></trk></gpx>')
PY

# feed.py FEED DEV [gga]: one epoch (the sentences of one time) every 0.2 s, twice over.
cat > "$work/feed.py" <<'PY'
import sys, time
feed, dev = sys.argv[1:3]
only_gga = len(sys.argv) > 3
epochs, current, stamp = [], [], None
for line in open(feed, newline=""):
    if not line.startswith("$"):
        continue
    fields = line.split(",")
    if only_gga and not fields[0].endswith("GGA"):
        continue
    if fields[0][3:6] in ("GGA", "RMC") and stamp is not None and fields[1] != stamp:
        epochs.append(current)
        current = []
    if fields[0][3:6] in ("GGA", "RMC"):
        stamp = fields[1]
    current.append(line if line.endswith("\r\n") else line.rstrip("\n") + "\r\n")
epochs.append(current)
with open(dev, "w", newline="") as out:
    for _ in range(2):
        for epoch in epochs:
            out.write("".join(epoch))
            out.flush()
            time.sleep(0.2)
PY

cat > "$work/check.py" <<'PY'
import math, sys, xml.etree.ElementTree as ET
gpx, fixes, babel_log = sys.argv[1:4]
local = lambda e: e.tag.rsplit("}", 1)[-1]
def points(path):
    out = []
    for e in ET.parse(path).iter():
        if local(e) in ("trkpt", "wpt"):
            speed = [c.text for c in e if local(c) == "speed"]
            out.append((float(e.get("lat")), float(e.get("lon")), float(speed[0]) if speed else None))
    return out
def metres(a, b):
    dy = (a[0] - b[0]) * 111195
    dx = (a[1] - b[1]) * 111195 * math.cos(math.radians(a[0]))
    return math.hypot(dx, dy)
truth = points(gpx)
def nearest(p):
    return min(truth, key=lambda q: metres(p, q))
rows = [l.rstrip("\n").split("\t") for l in open(fixes) if l.strip()]
# A fix polled between the first GGA and the first RMC has no speed yet.
while rows and rows[0][2] == "":
    rows.pop(0)
if len(rows) < 20:
    sys.exit(f"only {len(rows)} fixes")
for r in rows:
    p = (float(r[0]), float(r[1]))
    q = nearest(p)
    if metres(p, q) > 2:
        sys.exit(f"fix {r} is {metres(p, q):.2f} m from the track")
    if r[2] == "" or abs(float(r[2]) - q[2]) > 0.1:
        sys.exit(f"fix {r}: speed vs {q[2]}")
logged = points(babel_log)
if len(logged) < len(truth):
    sys.exit(f"the log holds {len(logged)} points, the track {len(truth)}")
for p in logged:
    if metres(p, nearest(p)) > 2:
        sys.exit(f"logged {p} is off the track")
    if p[2] is not None and abs(p[2] - nearest(p)[2]) > 0.1:
        sys.exit(f"logged speed {p[2]} vs {nearest(p)[2]}")
print(f"{len(rows)} fixes and {len(logged)} logged points on the track")
PY

socat_pair() {   # socat_pair DIR
  mkdir -p "$1"
  socat pty,raw,echo=0,link="$1/dev" pty,raw,echo=0,link="$1/host" &
  socat_pid=$!
  for _ in $(seq 50); do [ -e "$1/dev" ] && [ -e "$1/host" ] && break; sleep 0.1; done
}
trap 'kill "${socat_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

for seed in 1 2 3; do
  dir="$work/s$seed"
  mkdir -p "$dir"
  python3 "$work/make_track.py" "$seed" > "$dir/T.gpx"
  gpsbabel -i gpx -f "$dir/T.gpx" -o nmea -F "$dir/feed.nmea"
  socat_pair "$dir"
  python3 "$work/feed.py" "$dir/feed.nmea" "$dir/dev" &
  feeder=$!
  "$LVTOOL" live-track nmea --tty "$dir/host" --baud 4800 --log "$dir/live" --interval 200 --seconds 12 \
    > "$dir/fixes.tsv"
  wait "$feeder"
  kill "$socat_pid"; wait "$socat_pid" 2>/dev/null || true
  gpsbabel -i nmea -f "$dir/live.nmea.txt" -o gpx,gpxver=1.0 -F "$dir/log.gpx"
  python3 "$work/check.py" "$dir/T.gpx" "$dir/fixes.tsv" "$dir/log.gpx" || { echo "FAIL: seed $seed"; exit 1; }
done

# An existing log: refused, nothing written over it. GGA alone: no speed, no course.
dir="$work/gga"
socat_pair "$dir"
echo earlier > "$dir/live.nmea.txt"
python3 "$work/feed.py" "$work/s1/feed.nmea" "$dir/dev" gga &
feeder=$!
if "$LVTOOL" live-track nmea --tty "$dir/host" --log "$dir/live" --seconds 1 > /dev/null 2>&1; then
  echo "FAIL: an existing log was taken"; exit 1
fi
[ "$(cat "$dir/live.nmea.txt")" = earlier ] || { echo "FAIL: the existing log changed"; exit 1; }
"$LVTOOL" live-track nmea --tty "$dir/host" --seconds 3 > "$dir/fixes.tsv"
kill "$feeder" 2>/dev/null || true
[ -s "$dir/fixes.tsv" ] || { echo "FAIL: no fixes from GGA"; exit 1; }
awk -F'\t' '$3 != "" || $5 != "" { bad = 1 } END { exit bad }' "$dir/fixes.tsv" ||
  { cat "$dir/fixes.tsv"; echo "FAIL: GGA alone gave a speed or course"; exit 1; }
echo "OK: the NMEA tracker follows gpsbabel's sentences"
