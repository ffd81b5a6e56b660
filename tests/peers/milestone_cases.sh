#!/usr/bin/env bash
# The milestone dialog's cases as "dialog milestones FIELD=TEXT" then "tool milestones", each
# on a route made to its length with GeodSolve: 3.5 km gives KM 0 to KM 3 (KM 0 a copy of the
# first point); %C over 12 milestones; %I with offset 95; %f2%%; %s and %x kept; an empty
# label refused; a track of two segments 300 m apart keeps the spacing over the gap.
source "$(dirname "$0")/common.bash"
need GeodSolve python3

cat > "$work/check.py" <<'PY'
import subprocess, sys

lvtool, work = sys.argv[1], sys.argv[2]
failures = []

def direct(lat, lon, azimuth, metres):
    out = subprocess.run(["GeodSolve", "-p", "12"], input=f"{lat} {lon} {azimuth} {metres}\n",
                         capture_output=True, text=True, check=True).stdout.split()
    return float(out[0]), float(out[1])

# Routes due north from 47/11 of 3.5 km, 11.5 km (12 milestones a km apart) and 9.5 km; a
# track of 600 m, a gap of 300 m, then 2 km.
start = (47.0, 11.0)
def route(metres):
    end = direct(*start, 0, metres)
    return (f'<rte><rtept lat="{start[0]}" lon="{start[1]}"><ele>512</ele><name>Start</name><cmt>c</cmt></rtept>'
            f'<rtept lat="{end[0]:.12f}" lon="{end[1]:.12f}"/></rte>')
a = direct(*start, 0, 600)
b = direct(*a, 0, 300)
c = direct(*b, 0, 2000)
seg = lambda p, q: f'<trkseg><trkpt lat="{p[0]:.12f}" lon="{p[1]:.12f}"/><trkpt lat="{q[0]:.12f}" lon="{q[1]:.12f}"/></trkseg>'
open(f"{work}/in.gpx", "w").write(
    '<?xml version="1.0" encoding="UTF-8"?>\n<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">\n'
    + route(3500) + route(11500) + route(9500) + f"<trk><name>T</name>{seg(start, a)}{seg(b, c)}</trk></gpx>\n")

def run(lines):
    with open(f"{work}/script", "w") as f:
        f.write(f"load {work}/in.gpx\n" + "\n".join(lines) + "\n")
    out = subprocess.run([lvtool, "doc", f"{work}/script"], capture_output=True, text=True)
    if out.returncode:
        failures.append(f"lvtool: {out.stderr.strip()}")
    return [l.split("\t") for l in out.stdout.splitlines()]

cases = [  # fields, item, expected names
    ("Distance=1 Label=KM %c", "rte 0", ["KM 0", "KM 1", "KM 2", "KM 3"]),
    ("Distance=1 Label=%C", "rte 1", [f"{n:02d}" for n in range(12)]),
    ("Distance=1 From=95 Label=%I km", "rte 2", [f"{95 + n:03d} km" for n in range(10)]),
    ("Distance=1.5 Label=%f2%%", "rte 0", ["0.00%", "1.50%", "3.00%"]),
    ("Distance=1 Label=%s%x%c", "rte 0", [f"%s%x{n}" for n in range(4)]),
]
for fields, item, want in cases:
    rows = run([f"dialog milestones {fields}", f"tool milestones {item}", "dump"])
    got = [r[1] for r in rows if r[0] == "milestone"]
    if got != want:
        failures.append(f"{fields} on {item}: {got} != {want}")

# KM 0 is a copy of the route's first point, elevation and comment too; the others carry only
# their position, k km north of the start.
rows = run(["dialog milestones Distance=1", "tool milestones rte 0", "dump"])
wpts = [r for r in rows if r[0] == "wpt"]
if len(wpts) != 4 or wpts[0][6:8] != ["512.000", ""] or wpts[0][9] != "c" or any(w[6] or w[9] for w in wpts[1:]):
    failures.append(f"inserted milestones {wpts}")
for k, w in enumerate(wpts):
    lat, lon = direct(*start, 0, 1000 * k)
    if abs(float(w[4]) - lat) > 1e-8 or abs(float(w[5]) - lon) > 1e-8:
        failures.append(f"milestone {k} at {w[4]} {w[5]}, GeodSolve {lat} {lon}")

# The track: 1 km along the whole, gap included, lies 100 m into the second segment.
rows = run(["dialog milestones Distance=1", "tool milestones trk 0"])
points = [r for r in rows if r[0] == "milestone"]
for k, p in enumerate(points[1:], 1):
    lat, lon = direct(*b, 0, 1000 * k - 900)
    if abs(float(p[2]) - lat) > 1e-8 or abs(float(p[3]) - lon) > 1e-8:
        failures.append(f"track milestone {k}: {p[2]} {p[3]}, GeodSolve {lat} {lon}")
if len(points) != 3:
    failures.append(f"{len(points)} track milestones")

# An empty label names the field; nothing is inserted.
rows = run(["dialog milestones Label=", "tool milestones rte 0"])
if [r[3] for r in rows if r[0] == "box"] != ["Invalid value in 'Label:'."] or [r[2] for r in rows if r[0] == "tool"] != ["0"]:
    failures.append(f"empty label: {rows}")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
PY
python3 "$work/check.py" "$LVTOOL" "$work"
