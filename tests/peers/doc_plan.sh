#!/usr/bin/env bash
# `lvtool doc plan` against geod: without rests every planned time is the start plus the
# distance so far (geod's, summed over the steps, the gaps between a track's segments
# included) over the speed, truncated to whole seconds.
source "$(dirname "$0")/common.bash"
need geod python3

# Two routes and a track of three segments, seeded random walks.
python3 - "$work" <<'PY'
import math, random, sys
work = sys.argv[1]
random.seed(156)
lines = ['<?xml version="1.0" encoding="UTF-8"?>',
         '<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">']
items = []
def walk(lat, lon, count):
    heading, points = random.uniform(0, 6.3), []
    for _ in range(count):
        points.append((lat, lon))
        heading += random.uniform(-0.8, 0.8)
        step = random.uniform(2, 400) / 111200
        lat += step * math.cos(heading)
        lon += step * math.sin(heading) / math.cos(math.radians(lat))
    return points
for r, (lat, lon) in enumerate(((47.3, 8.5), (-33.9, 151.2))):
    points = walk(lat, lon, random.randint(80, 200))
    lines.append("<rte>" + "".join(f'<rtept lat="{a:.9f}" lon="{o:.9f}"/>' for a, o in points) + "</rte>")
    items.append(points)
track = []
lines.append("<trk>")
lat, lon = 64.1, -21.9
for s in range(3):
    points = walk(lat, lon, random.randint(30, 90))
    lines.append("<trkseg>" + "".join(f'<trkpt lat="{a:.9f}" lon="{o:.9f}"/>' for a, o in points) + "</trkseg>")
    track += points
    lat, lon = points[-1][0] + 0.02, points[-1][1]
lines.append("</trk>")
items.append(track)
lines.append("</gpx>")
open(f"{work}/walk.gpx", "w").write("\n".join(lines) + "\n")
for n, points in enumerate(items):
    with open(f"{work}/pairs{n}", "w") as out:
        for (a, o), (b, p) in zip(points, points[1:]):
            out.write(f"{a:.9f} {o:.9f} {b:.9f} {p:.9f}\n")
PY
for n in 0 1 2; do
  geod +ellps=WGS84 -I +units=m -f %.9f -F %.9f < "$work/pairs$n" | awk '{ print $3 }' > "$work/steps$n"
done

cat > "$work/script" <<SCRIPT
load $work/walk.gpx
plan rte 0 StartTime=2024-05-01T10:00:00Z AverageSpeed=1.7
plan rte 1 StartTime=1000000000 AverageSpeed=6.25 ExtraTimeEnabled=1 ExtraTime=0 ExtraTimeDistance=500
plan trk 0 StartTime=2001-09-09T01:46:40Z AverageSpeed=12.5 ExtraTimePoiEnabled=1 ExtraTimePoi=0
dump
SCRIPT
"$LVTOOL" doc "$work/script" > "$work/out"
grep -c "^plan	done$" "$work/out" | grep -qx 3 || { cat "$work/out"; echo "FAIL: a plan failed"; exit 1; }
awk -F'\t' '$1 == "rtept" || $1 == "trkpt" { print $1, $2, $8 }' "$work/out" > "$work/times"
python3 - "$work" <<'PY' || exit 1
import datetime, math, sys
work = sys.argv[1]
iso = lambda s: int(datetime.datetime.strptime(s, "%Y-%m-%dT%H:%M:%SZ").replace(
    tzinfo=datetime.timezone.utc).timestamp())
rows = [l.split() for l in open(f"{work}/times")]
bad = 0
for n, (kind, item, start, speed) in enumerate((("rtept", "0", 1714557600, 1.7), ("rtept", "1", 1000000000, 6.25),
                                               ("trkpt", "0", 1000000000, 12.5))):
    ours = [iso(r[2]) for r in rows if r[0] == kind and r[1] == item]
    d = [0.0]
    for line in open(f"{work}/steps{n}"):
        d.append(d[-1] + float(line))
    assert len(ours) == len(d), (len(ours), len(d))
    for i, t in enumerate(ours):
        q = d[i] / speed
        # geod and Vincenty agree far below a micrometre: only a time right at a whole
        # second may fall either way.
        if t != start + math.floor(q) and abs(q - round(q)) > 1e-6:
            print(f"item {n} point {i}: {t - start} s, expected {math.floor(q)} (D = {d[i]:.6f})")
            bad += 1
    print(f"item {n}: {len(ours)} points at {speed} m/s")
sys.exit(bad > 0)
PY
