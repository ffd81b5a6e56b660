#!/usr/bin/env bash
# The point list through `lvtool doc`: its cells against a python3 oracle on what gpsbabel's
# unicsv reads from the same file, legs from geod; sorting of waypoints against python's
# stable sorted; Ctrl and Shift header clicks; the update codes; the CSV text read back by
# python's csv module; the point editor answering through "dialog point".
source "$(dirname "$0")/common.bash"
need gpsbabel geod python3
export TZ=UTC  # the Daytime cells are local time

# Positions with six decimals, as unicsv writes them, so that the oracle sees the same points.
python3 - "$work" <<'PY'
import datetime, math, random, sys
work = sys.argv[1]
random.seed(69)
ns = 'xmlns="http://www.topografix.com/GPX/1/1" xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v1"'
lines = ['<?xml version="1.0" encoding="UTF-8"?>', f'<gpx version="1.1" creator="t" {ns}>']
names = ["Zug", "alpha", "Zeta", "beta", "Älpli", "zulu", "Alpha", "Zug", "10", "9"]
for i, name in enumerate(names):
    tag = f'<wpt lat="{random.uniform(46, 48):.6f}" lon="{random.uniform(7, 11):.6f}">'
    if i % 3:
        tag += f"<ele>{random.choice([0, 812.25, -3.5, 1500.75, 812.25])}</ele>"
    if i % 4:
        stamp = datetime.datetime.fromtimestamp(random.randint(0, 1900000000), datetime.timezone.utc)
        tag += stamp.strftime("<time>%Y-%m-%dT%H:%M:%SZ</time>")
    lines.append(tag + f"<name>{name}</name><cmt>c{9 - i}</cmt></wpt>")
lines.append('<rte><name>R</name><rtept lat="47.0" lon="11.0"/><rtept lat="47.01" lon="11.0"/></rte>')
# A track of three segments with times, heart rate, cadence and temperature on most points.
lat, lon, heading, ele, when = 46.5, 8.2, 0.3, 700.0, 1700000000
lines.append("<trk><name>T</name>")
for s in range(3):
    lines.append("<trkseg>")
    for i in range(random.randint(15, 30)):
        tag = f'<trkpt lat="{lat:.6f}" lon="{lon:.6f}">'
        if random.random() > 0.15:
            tag += f"<ele>{ele:.1f}</ele>"
        tag += datetime.datetime.fromtimestamp(when, datetime.timezone.utc).strftime("<time>%Y-%m-%dT%H:%M:%SZ</time>")
        ext = ""
        if random.random() > 0.2:
            ext += f"<gpxtpx:atemp>{random.randint(-15, 35)}</gpxtpx:atemp>"
        if random.random() > 0.2:
            ext += f"<gpxtpx:hr>{random.randint(60, 190)}</gpxtpx:hr>"
        if random.random() > 0.2:
            ext += f"<gpxtpx:cad>{random.randint(0, 120)}</gpxtpx:cad>"
        if ext:
            tag += f"<extensions><gpxtpx:TrackPointExtension>{ext}</gpxtpx:TrackPointExtension></extensions>"
        lines.append(tag + "</trkpt>")
        heading += random.uniform(-0.7, 0.7)
        step = random.uniform(3, 300) / 111200
        lat += step * math.cos(heading)
        lon += step * math.sin(heading) / math.cos(math.radians(lat))
        ele += random.uniform(-8, 8)
        when += random.randint(1, 90)
    lines.append("</trkseg>")
    lat += 0.004
lines.append("</trk></gpx>")
open(f"{work}/walk.gpx", "w").write("\n".join(lines) + "\n")
PY
gpsbabel -t -i gpx -f "$work/walk.gpx" -o unicsv,utc=0 -F "$work/track.csv"
gpsbabel -w -i gpx -f "$work/walk.gpx" -o unicsv,utc=0 -F "$work/wpts.csv"

cat > "$work/check.py" <<'PY'
import csv, math, os, subprocess, sys

lvtool, work = sys.argv[1], sys.argv[2]
failures = []

def run(lines, env=None):
    with open(f"{work}/script", "w") as f:
        f.write(f"load {work}/walk.gpx\nview points\n" + "\n".join(lines) + "\n")
    out = subprocess.run([lvtool, "doc", f"{work}/script"], capture_output=True, text=True, env=env)
    if out.returncode:
        failures.append(f"lvtool: {out.stderr.strip()}")
    return [l.split("\t") for l in out.stdout.splitlines()]

def tables(rows):
    """Each `points` answer as (list line, header, rows of [selected, focused, cells...])."""
    out = []
    for r in rows:
        if r[0] == "list":
            out.append([r, None, []])
        elif r[0] == "header":
            out[-1][1] = r[1:]
        elif r[0] == "row":
            out[-1][2].append(r[2:])
    return out

def unescape(text):
    return text.encode().decode("unicode_escape").encode("latin-1").decode("utf-8")

# --- Cells of the whole track against the unicsv oracle, legs by geod.
track = list(csv.DictReader(open(f"{work}/track.csv")))
pairs = "".join(f"{a['Latitude']} {a['Longitude']} {b['Latitude']} {b['Longitude']}\n" for a, b in zip(track, track[1:]))
legs = subprocess.run(["geod", "+ellps=WGS84", "-I", "+units=m", "-f", "%.12f", "-F", "%.9f"], input=pairs,
                      capture_output=True, text=True, check=True).stdout.split("\n")
legs = [list(map(float, l.split())) for l in legs if l.strip()]
segments = []
for line in open(f"{work}/walk.gpx"):
    if line.startswith("<trkseg>"):
        segments.append(0)
    elif line.startswith("<trkpt"):
        segments[-1] += 1
columns = [0, 5, 6, 7, 11, 12, 13, 14, 15, 17, 19, 21]
base = [c for c in "set ConcatTrkSeg 1|notify 26|notify 27 trk 0".split("|")]
shown = tables(run(base + [f"pts-columns {','.join(map(str, columns))}", "points", "set SystemOfMeasurement 1",
                           "notify 23", "points"]))
metric, imperial = shown[0], shown[1]
if metric[0][1:] != ["1", "trk 0"] or len(metric[2]) != len(track):
    failures.append(f"whole track: {metric[0]}, {len(metric[2])} rows for {len(track)} points")

def duration(seconds):
    h, rest = divmod(seconds, 3600)
    m, s = divmod(rest, 60)
    return f"{int(h):02d}:{int(m):02d}:{s:04.1f}"

def near(got, want, decimals):
    """A printed number within half a unit of its last decimal of the exact value."""
    try:
        return abs(float(got) - want) <= 0.5 * 10 ** -decimals + 1e-6
    except ValueError:
        return False

total, start = 0.0, None
index = 0
for seg, count in enumerate(segments):
    for k in range(count):
        i = index
        p, cells = track[i], metric[2][i][2:]
        delta = legs[i - 1][2] if i else 0.0
        total += delta
        t = int(p["Time"][:2]) * 3600 + int(p["Time"][3:5]) * 60 + int(p["Time"][6:8])
        start = t if start is None else start
        want_no = f"{i} [{seg},{k}]"
        problems = []
        if cells[0] != want_no:
            problems.append(f"No. {cells[0]}")
        if (cells[1] == "") != (p["Altitude"] == "") or (p["Altitude"] and not near(cells[1], float(p["Altitude"]), 1)):
            problems.append(f"elevation {cells[1]} / {p['Altitude']}")
        if not near(cells[2], delta / 1000, 3) or not near(cells[3], total / 1000, 3):
            problems.append(f"distances {cells[2]} {cells[3]} / {delta} {total}")
        if i and not near(cells[4], legs[i - 1][0] % 360, 1) and not near(cells[4], legs[i - 1][0] % 360 - 360, 1):
            problems.append(f"course {cells[4]} / {legs[i - 1][0]}")
        if cells[5] != p["Date"].replace("/", "-") + " " + p["Time"]:
            problems.append(f"daytime {cells[5]}")
        if cells[6] != duration(t - start):
            problems.append(f"elapsed {cells[6]}")
        for cell, key in ((cells[7], "Heartrate"), (cells[8], "Cadence")):
            if cell != (str(int(float(p[key]))) if p[key] else ""):
                problems.append(f"{key} {cell}")
        temp = float(p["Temperature"]) if p["Temperature"] else None
        if cells[9] != ("" if temp is None else "%.0f" % temp):
            problems.append(f"temperature {cells[9]}")
        if imperial[2][i][2 + 9] != ("" if temp is None else "%.1f" % (temp * 9 / 5 + 32)):
            problems.append(f"imperial temperature {imperial[2][i][2 + 9]}")
        if i:
            pt = track[i - 1]["Time"]
            dt = t - (int(pt[:2]) * 3600 + int(pt[3:5]) * 60 + int(pt[6:8]))
            speed = delta / dt
            if not near(cells[10], speed * 3.6, 1):
                problems.append(f"speed {cells[10]} / {speed * 3.6}")
            pace = "" if speed == 0 else duration(round(1000 / speed, 1))
            if speed and cells[11] != pace and abs(1000 / speed * 10 % 1 - 0.5) > 1e-6:
                problems.append(f"pace {cells[11]} / {pace}")
        if problems:
            failures.append(f"row {i}: " + "; ".join(problems))
        index += 1
if metric[1][9] != "Temperature [°C]" or imperial[1][9] != "Temperature [°F]":
    failures.append(f"temperature titles {metric[1][9]} {imperial[1][9]}")

# --- Sorting waypoints: each key both ways equals python's stable sorted of the unicsv rows.
wpts = list(csv.DictReader(open(f"{work}/wpts.csv")))
names = [w["Name"] for w in wpts]
tiny = 2.0 ** -52
keys = {1: lambda w: w["Name"], 3: lambda w: float(w["Latitude"]), 4: lambda w: float(w["Longitude"]),
        5: lambda w: float(w["Altitude"]) if w["Altitude"] else tiny,
        12: lambda w: (w["Date"], w["Time"]) if w["Date"] else ("", "")}
for column, key in keys.items():
    rows = run(["notify 27 wpts", f"pts-columns 1,{column}", f"pts-click 1", "points", "pts-click 1", "points"])
    got = [[r[2] for r in t[2]] for t in tables(rows)]
    up = sorted(wpts, key=key)
    # The second click sorts the ascending order again, descending; equal keys keep their order.
    want = [[w["Name"] for w in up], [w["Name"] for w in sorted(up, key=key, reverse=True)]]
    if got != want:
        failures.append(f"sort by column {column}: {got} != {want}")

# A distance column keeps the order.
rows = run(["notify 27 wpts", "pts-columns 1,7", "pts-click 1", "points"])
if [r[2] for r in tables(rows)[0][2]] != names:
    failures.append("sorting by Total moved waypoints")

# --- Header clicks on Elevation: Ctrl alternates minimum and maximum; Shift selects exactly the
# waypoints without elevation; Ctrl+Shift adds to the selection.
elevations = [float(w["Altitude"]) if w["Altitude"] else None for w in wpts]
values = [e for e in elevations if e is not None]
low = elevations.index(min(values))
high = elevations.index(max(values))
rows = run(["notify 27 wpts", "pts-columns 0,5", "pts-click 1 ctrl", "points", "pts-click 1 ctrl", "points",
            "pts-click 1 shift", "points", "pts-click 0 ctrl+shift", "points"])
selected = [[i for i, r in enumerate(t[2]) if r[0] == "1"] for t in tables(rows)]
bare = [i for i, e in enumerate(elevations) if e is None]
want = [[low], [high], bare, sorted(set(bare) | {0})]
if selected != want:
    failures.append(f"header clicks: {selected} != {want}")

# --- Update codes.
rows = run(["notify 27 wpts", "points", "notify 27 trks", "points", "notify 27 project", "points",
            "set ConcatTrkSeg 0", "notify 27 trk 0", "points", "notify 27 trk 0 seg 1", "set ConcatTrkSeg 1",
            "notify 26", "points", "notify 27 trk 0", "set ConcatTrkSeg 0", "notify 26", "points",
            "notify 27 rte 0", "points", "delete rtes 0", "points",
            "notify 27 wpts", "focus-point wpts 3", "points", "pts-focus 5", "points"])
lists = [t[0][1:] for t in tables(rows)]
want = [["1", "wpts"], ["0", "none"], ["0", "none"], ["0", "none"], ["1", "trk 0 seg 1"], ["0", "none"],
        ["1", "rte 0"], ["0", "none"], ["1", "wpts"], ["1", "wpts"]]
if lists != want:
    failures.append(f"update codes: {lists} != {want}")
after_delete = rows[[i for i, r in enumerate(rows) if r[:2] == ["update", "30"]][0]:]
focus = [r for r in after_delete if r[:2] == ["update", "34"]]
if not focus or focus[0][3] != "":
    failures.append(f"deleting the shown route broadcasts {focus[:1]}")
t = tables(rows)
focused = [[i for i, r in enumerate(x[2]) if r[1] == "1"] for x in t[-2:]]
if focused != [[3], [5]]:
    failures.append(f"focus from elsewhere and from the list: {focused}")
own = [r for r in rows[[i for i, r in enumerate(rows) if r[0] == "update" and r[1] == "34"][-1]:]]
if own[0][3:] != ["wpts", "5"]:
    failures.append(f"the list's own focus: {own[0]}")

# --- Copy CSV read back by python's csv: the header and the selected rows' cells.
cols = [0, 1, 2, 3, 5, 7, 12]
for env in (dict(os.environ, LC_ALL="C.UTF-8"), dict(os.environ, LC_ALL="de_DE.UTF-8")):
    rows = run(["notify 27 wpts", f"pts-columns {','.join(map(str, cols))}", "pts-select 1,4,8", "points",
                "pts-csv"], env)
    table = tables(rows)[0]
    text = unescape([r[1] for r in rows if r[0] == "csv"][0])
    if not text.endswith("\r\n"):
        failures.append("CSV rows end with CR LF")
    got = [r[:-1] for r in csv.reader(text.split("\r\n")[:-1], delimiter="\t")]
    want = [table[1]] + [r[2:] for r in table[2] if r[0] == "1"]
    if env["LC_ALL"].startswith("de"):
        # Copy CSV writes numbers in the user's locale; coordinates are texts of their format.
        want = [want[0]] + [[c.replace(".", ",") if n in (4, 5) else c for n, c in enumerate(r)] for r in want[1:]]
    if got != want:
        failures.append(f"CSV ({env['LC_ALL']}): {got} != {want}")

# --- The point editor through "dialog point": a field table over the first waypoint.
cases = [("heart=0", None), ("elevation=12,5", "box"), ("elevation=nan", "box"), ("elevation=7x", "box"),
         ("cadence=255", None), ("name=X comment=a\\nb", "X")]
rows = run(["notify 27 trk 0 seg 0", "pts-select 0", "wpt-edit heart=0", "wpt-edit heart=255",
            "wpt-edit cadence=255", "wpt-edit heart=12,5", "notify 27 wpts", "pts-select 2",
            "wpt-edit elevation=12,5", "wpt-edit elevation=nan", "wpt-edit name=X comment=a\\nb elevation=-3.5",
            "dump"])
answers = [r for r in rows if r[0] in ("box", "mask")]
kinds = [("box" if r[0] == "box" else r[1]) for r in answers]
if kinds != ["box", "4095", "box", "box", "box", "box", "4095"]:
    failures.append(f"editor answers: {answers}")
point = [r for r in rows if r[0] == "point"][-1]
if point[1] != "X" or point[4] != "-3.500":
    failures.append(f"edited point {point}")
editor = [r for r in rows if r[0] == "editor"]
if [r[2] for r in editor[:1]] != ["4045"] or [r[2] for r in editor[-1:]] != ["2175"]:
    failures.append(f"editor masks {editor}")

for f in failures:
    print("FAIL:", f)
print(f"{len(track)} track rows, {len(wpts)} waypoints, {len(keys)} sort keys checked")
sys.exit(1 if failures else 0)
PY
python3 "$work/check.py" "$LVTOOL" "$work"
