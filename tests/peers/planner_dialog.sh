#!/usr/bin/env bash
# The time planner dialog's record, run by "tool plan-times" ("dialog planner FIELD=TEXT"),
# gives the same point times and rest waypoints as `lvtool doc plan` with the settings that
# record printed; speeds typed in several units read as python's arithmetic says; start
# times are local time.
source "$(dirname "$0")/common.bash"
need python3
export TZ=Europe/Berlin

python3 - "$work" <<'PY'
import math, random, sys
work = sys.argv[1]
random.seed(120)
lines = ['<?xml version="1.0" encoding="UTF-8"?>',
         '<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">',
         '<wpt lat="47.3005" lon="8.5005"><name>Inn</name></wpt>']
for r in range(2):
    lat, lon, heading = 47.3 + r, 8.5, random.uniform(0, 6)
    points = []
    for _ in range(random.randint(60, 120)):
        points.append(f'<rtept lat="{lat:.7f}" lon="{lon:.7f}"/>')
        heading += random.uniform(-0.8, 0.8)
        step = random.uniform(5, 400) / 111200
        lat += step * math.cos(heading)
        lon += step * math.sin(heading) / math.cos(math.radians(lat))
    lines.append("<rte>" + "".join(points) + "</rte>")
lines.append("</gpx>")
open(f"{work}/in.gpx", "w").write("\n".join(lines) + "\n")
PY

cat > "$work/check.py" <<'PY'
import datetime, subprocess, sys
from zoneinfo import ZoneInfo

lvtool, work = sys.argv[1], sys.argv[2]
failures = []

def run(lines):
    with open(f"{work}/script", "w") as f:
        f.write(f"load {work}/in.gpx\n" + "\n".join(lines) + "\n")
    out = subprocess.run([lvtool, "doc", f"{work}/script"], capture_output=True, text=True)
    if out.returncode:
        failures.append(f"lvtool: {out.stderr.strip()}")
    return [l.split("\t") for l in out.stdout.splitlines()]

def points(rows):
    return [r[1:] for r in rows if r[0] in ("wpt", "rtept")]

# Speed units of the list (index: the text typed, m/s expected).
cases = [
    (0, "2.5", 2.5),                    # m/s
    (1, "10.8", 3.0),                   # km/h
    (3, "00:06:00", 1000 / 360),        # per km
    (5, "10", 10 * 1609.344 / 3600),    # miles per hour
]
berlin = ZoneInfo("Europe/Berlin")
for item, (unit, speed, mps) in enumerate(cases):
    start = "2024-07-01 08:30:00"
    # The summary is a text with blanks, which `plan` cannot take as a word: left out.
    fields = [f"StartTime={start}", f"AverageSpeedUnit={unit}", f"AverageSpeed={speed}", "AddHint=0"]
    if item % 2:
        fields += ["ExtraTimeEnabled=1", "ExtraTime=00:10:00", "ExtraTimeDistance=2", "ExtraTimeDistanceUnit=3"]
    else:
        fields += ["ExtraTimePoiEnabled=1", "ExtraTimePoi=00:05:00", "ExtraTimePoiProximity=100",
                   "ExtraTimePoiProximityUnit=1"]
    route = item % 2
    ours = run([f"dialog planner {' '.join(fields)}", f"tool plan-times rte {route}", "dump"])
    record = [r for r in ours if r[0] == "planner"]
    if not record or [r for r in ours if r[0] == "tool"][0][2] != "1":
        failures.append(f"case {item}: {ours[:8]}")
        continue
    (_, st, sp, gradient, obtain, course, rest, pause, dist, period, poi, poi_pause, prox, minp, summary) = record[0]
    want_start = int(datetime.datetime(2024, 7, 1, 8, 30, tzinfo=berlin).timestamp())
    if int(st) != want_start or abs(float(sp) - mps) > 1e-4:
        failures.append(f"case {item}: start {st} speed {sp}, expected {want_start} {mps}")
    plan = (f"plan rte {route} StartTime={st} AverageSpeed={sp} EquivalentFlatDistanceEnabled={gradient} "
            f"ExtraTimeEnabled={rest} ExtraTime={pause} ExtraTimeDistance={dist} ExtraTimePeriod={period} "
            f"ExtraTimePoiEnabled={poi} ExtraTimePoi={poi_pause} ExtraTimePoiProximity={prox} "
            f"ExtraTimePoiMinperiod={minp}")
    if summary:
        failures.append(f"case {item}: a summary without AddHint: {summary}")
    theirs = run([plan, "dump"])
    if points(ours) != points(theirs):
        diff = [(a, b) for a, b in zip(points(ours), points(theirs)) if a != b][:3]
        failures.append(f"case {item}: {len(points(ours))} / {len(points(theirs))} points; {diff}")

# Zero speeds are refused with the field's box, and the plan does not run.
rows = run(["dialog planner AverageSpeedUnit=3 AverageSpeed=00:00:00", "tool plan-times rte 0",
            "dialog planner AverageSpeedUnit=0 AverageSpeed=0", "tool plan-times rte 0"])
boxes = [r[3] for r in rows if r[0] == "box"]
if boxes != ["'Average Speed' must be greater 0."] * 2 or [r[2] for r in rows if r[0] == "tool"] != ["0", "0"]:
    failures.append(f"zero speeds: {rows}")

for f in failures:
    print("FAIL:", f)
print(f"{len(cases)} plans compared")
sys.exit(1 if failures else 0)
PY
python3 "$work/check.py" "$LVTOOL" "$work"
