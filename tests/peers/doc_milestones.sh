#!/usr/bin/env bash
# The milestone dialog's record through `lvtool doc`: "dialog milestones FIELD=TEXT" then
# "tool milestones". Every milestone lies k x step along the legs within 1 mm of the point
# GeodSolve -L gives on its leg (leg lengths and azimuths from GeodSolve -i); the first is a
# copy of the route's first point; the spacing runs on over the gap between two track
# segments; names equal a python3 `re` oracle of the label expression on random patterns;
# 0, -1, "nan" and an empty label are refused with the field's box, and nothing is inserted.
source "$(dirname "$0")/common.bash"
need GeodSolve python3

cat > "$work/in.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">
<rte><name>R</name><rtept lat="47.0" lon="11.0"><ele>512</ele><name>Start</name></rtept><rtept lat="47.02" lon="11.0"/><rtept lat="47.02" lon="11.03"/></rte>
<trk><name>T</name><trkseg><trkpt lat="47.0" lon="11.0"/><trkpt lat="47.006" lon="11.0"/></trkseg><trkseg><trkpt lat="47.009" lon="11.0"/><trkpt lat="47.03" lon="11.0"/></trkseg></trk>
</gpx>
GPX

cat > "$work/check.py" <<'PY'
import math, random, re, subprocess, sys

lvtool, work = sys.argv[1], sys.argv[2]
failures = []

def run(lines):
    script = f"{work}/script"
    with open(script, "w") as f:
        f.write(f"load {work}/in.gpx\n" + "\n".join(lines) + "\n")
    out = subprocess.run([lvtool, "doc", script], capture_output=True, text=True, check=True).stdout
    return [l.split("\t") for l in out.splitlines()]

def geod(args, stdin):
    out = subprocess.run(["GeodSolve", "-p", "9"] + args, input=stdin, capture_output=True, text=True,
                         check=True).stdout
    return [list(map(float, l.split())) for l in out.splitlines()]

def milestones(rows):
    return [r for r in rows if r[0] == "milestone"]

# Positions: k x 1000 m along the route's two legs.
route = [(47.0, 11.0), (47.02, 11.0), (47.02, 11.03)]
legs = geod(["-i"], "".join(f"{a[0]} {a[1]} {b[0]} {b[1]}\n" for a, b in zip(route, route[1:])))
rows = run(["dialog milestones Distance=1", "tool milestones rte 0"])
points = milestones(rows)
total = sum(l[2] for l in legs)
if len(points) != int(total // 1000) + 1:
    failures.append(f"{len(points)} milestones along {total} m")
if points and (points[0][1] != "KM 0" or float(points[0][2]) != 47.0 or float(points[0][3]) != 11.0):
    failures.append(f"first milestone {points[0]}")
for k, p in enumerate(points[1:], 1):
    s, i = k * 1000.0, 0
    while s > legs[i][2]:
        s -= legs[i][2]
        i += 1
    lat, lon, _ = geod(["-L", str(route[i][0]), str(route[i][1]), str(legs[i][0])], f"{s}\n")[0]
    off = geod(["-i"], f"{lat} {lon} {p[2]} {p[3]}\n")[0][2]
    if p[1] != f"KM {k}" or off > 0.001:
        failures.append(f"milestone {k}: {p[1]} {off} m from GeodSolve's point")

# The track: 667 m, a gap, then on; milestones at 1000 m and 2000 m of the whole.
track = [(47.0, 11.0), (47.006, 11.0), (47.009, 11.0), (47.03, 11.0)]
steps = geod(["-i"], "".join(f"{a[0]} {a[1]} {b[0]} {b[1]}\n" for a, b in zip(track, track[1:])))
points = milestones(run(["dialog milestones Distance=1", "tool milestones trk 0"]))
for k, p in enumerate(points[1:], 1):
    s = k * 1000.0 - steps[0][2] - steps[1][2]
    lat, lon, _ = geod(["-L", "47.009", "11.0", str(steps[2][0])], f"{s}\n")[0]
    off = geod(["-i"], f"{lat} {lon} {p[2]} {p[3]}\n")[0][2]
    if off > 0.001:
        failures.append(f"track milestone {k} {off} m off")
if len(points) != 4:
    failures.append(f"{len(points)} track milestones")

# Names: the label expression in python's re, each milestone's text formatted as printf does.
expression = re.compile(r"(([^%]*)((%c)|(%C)|(%i)|(%I)|(%f0)|(%f1)|(%f2)|(%f3)))|(%%)")

def digits(x):
    x = abs(x)
    return 1 if x < 1 else int(math.trunc(math.log10(x))) + 1

def names(label, count, distance, offset):
    wn, wv = digits(count - 1), digits(offset + (count - 1) * distance)
    out = []
    for n in range(count):
        v = offset + n * distance
        texts = ["%d" % n, "%0*d" % (wn, n), "%.0f" % v, "%0*.0f" % (wv, v), "%.0f" % v, "%.1f" % v,
                 "%.2f" % v, "%.3f" % v]
        def repl(m):
            if m.group(12):
                return "%"
            return m.group(2) + next(t for g, t in zip(range(4, 12), texts) if m.group(g))
        out.append(expression.sub(repl, label))
    return out

random.seed(72)
alphabet = ["%", "%", "%", "c", "C", "i", "I", "f", "0", "1", "2", "3", "s", "x", "a", "-", "."]
cases = [("KM %c", 1, 0), ("%C", 0.4, 0), ("%I km", 0.4, 95), ("%f2%%", 1.5, 0), ("%s%x%c", 1, 0)]
cases += [("".join(random.choice(alphabet) for _ in range(random.randint(1, 12))),
           random.choice([0.25, 0.4, 1, 1.5]), random.choice([0, -3.5, 95, 0.125])) for _ in range(40)]
lines = []
for label, distance, offset in cases:
    lines += [f"dialog milestones Label={label} Distance={distance} From={offset}", "tool milestones rte 0"]
rows = run(lines)
runs, current = [], []
for r in rows:
    if r[0] == "milestone":
        current.append(r[1])
    elif r[0] == "tool":
        runs.append(current)
        current = []
for (label, distance, offset), got in zip(cases, runs):
    want = names(label, int(total // (distance * 1000)) + 1, distance, offset)
    if got != want:
        failures.append(f"label {label!r} {distance} {offset}: {got[:3]} != {want[:3]}")
if len(runs) != len(cases):
    failures.append(f"{len(runs)} runs for {len(cases)} labels")

# Refusals: the field's box, nothing inserted.
rows = run(["dialog milestones Distance=0", "dialog milestones Distance=-1", "dialog milestones Distance=nan",
            "dialog milestones Label=", "tool milestones rte 0", "tool milestones rte 0", "tool milestones rte 0",
            "tool milestones rte 0"])
boxes = [r[3] for r in rows if r[0] == "box"]
want = ["Invalid value in 'Milestone distance:'."] * 3 + ["Invalid value in 'Label:'."]
if boxes != want or [r[2] for r in rows if r[0] == "tool"] != ["0"] * 4 or milestones(rows):
    failures.append(f"refusals: {rows}")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
PY
python3 "$work/check.py" "$LVTOOL" "$work"
