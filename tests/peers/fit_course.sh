#!/usr/bin/env bash
# FIT courses we write, against gpsbabel, PROJ's geod and our own reader: random projects
# from a seed (routes and tracks, with and without times and elevations, in all four
# quarters of the globe) go through `lvtool convert IN OUT.fit`. gpsbabel reads every point
# back at its position (within a semicircle and its six printed decimals) with the times and
# altitudes it has; our FIT reader reads the courses back; fit-dump shows file_id, then per
# item course, lap, event start, the records and event stop_all; each lap's
# total_distance is the sum of the legs geod measures, within the field's 1 cm plus the
# single-precision rounding of the value. A GPX timed in 1901 (as some exporters write
# for "no time") gives records without timestamps, in gpsbabel and here, never 2038.
source "$(dirname "$0")/common.bash"
need gpsbabel geod python3

cat > "$work/check.py" <<'PY'
import os, random, subprocess, sys
from peer_csv import dump_rows, position_error, unicsv_rows, unicsv_time

lvtool, work, seed = os.environ["LVTOOL"], sys.argv[1], int(sys.argv[2])
rng = random.Random(seed)

def iso(t):
    import datetime
    return datetime.datetime.fromtimestamp(t, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")

items = []  # (kind, name, points); a point is (lat, lon, ele or None, time or None)
for kind in ["rte"] * rng.randint(0, 2) + ["trk"] * rng.randint(1, 2):
    lat, lon = rng.uniform(-60, 60), rng.uniform(-179, 179)
    timed, withEle = rng.random() < 0.6, rng.random() < 0.6
    t = rng.randint(700000000, 1700000000)
    points = []
    for i in range(rng.choice([0, 1, 2, 7, 40])):
        lat = max(-85, min(85, lat + rng.uniform(-0.01, 0.01)))
        lon = max(-179.9, min(179.9, lon + rng.uniform(-0.01, 0.01)))
        t += rng.randint(1, 90)
        # The GPX file holds seven decimals: the legs are measured between those positions.
        lat, lon = round(lat, 7), round(lon, 7)
        points.append((lat, lon, round(rng.uniform(-50, 4000), 1) if withEle else None, t if timed else None))
    items.append((kind, f"{kind} {len(items)}", points))

gpx = ['<?xml version="1.0" encoding="UTF-8"?>',
       '<gpx version="1.1" creator="peer" xmlns="http://www.topografix.com/GPX/1/1">']
for kind, name, points in [i for i in items if i[0] == "rte"] + [i for i in items if i[0] == "trk"]:
    gpx.append(f"<{kind}><name>{name}</name>" + ("<trkseg>" if kind == "trk" else ""))
    for lat, lon, ele, t in points:
        tag = "trkpt" if kind == "trk" else "rtept"
        gpx.append(f'<{tag} lat="{lat:.7f}" lon="{lon:.7f}">' + (f"<ele>{ele}</ele>" if ele is not None else "")
                   + (f"<time>{iso(t)}</time>" if t else "") + f"</{tag}>")
    gpx.append(("</trkseg>" if kind == "trk" else "") + f"</{kind}>")
gpx.append("</gpx>")
with open(f"{work}/in.gpx", "w") as f:
    f.write("\n".join(gpx) + "\n")
subprocess.run([lvtool, "convert", f"{work}/in.gpx", f"{work}/c.fit"], check=True)

written = [i for i in items if i[0] == "rte"] + [i for i in items if i[0] == "trk"]
written = [i for i in written if i[2]]  # an empty item writes nothing
expected = [p for _, _, points in written for p in points]

# gpsbabel: every point at its position, with its time and altitude.
babel = subprocess.run(["gpsbabel", "-t", "-i", "garmin_fit", "-f", f"{work}/c.fit", "-o", "unicsv,utc=0",
                        "-F", f"{work}/babel.csv"], capture_output=True, text=True)
if babel.returncode:
    sys.exit(f"seed {seed}: gpsbabel fails: {babel.stderr}")
rows = unicsv_rows(f"{work}/babel.csv") if expected else []
if len(rows) != len(expected):
    sys.exit(f"seed {seed}: gpsbabel reads {len(rows)} points, {len(expected)} written")
semicircle = 180 / 2**31
for i, ((lat, lon, ele, t), row) in enumerate(zip(expected, rows)):
    if err := position_error({"lat": lat, "lon": lon}, row, 5.01e-7 + semicircle):
        sys.exit(f"seed {seed} point {i}: {err}")
    if ele is not None and abs(float(row.get("Altitude") or "nan") - ele) > 0.151:
        sys.exit(f"seed {seed} point {i}: altitude {row.get('Altitude')} vs {ele}")
    if t and unicsv_time(row) != iso(t):
        sys.exit(f"seed {seed} point {i}: time {unicsv_time(row)} vs {iso(t)}")

# Our reader: one track per course, the same points.
dump = subprocess.run([lvtool, "dump", f"{work}/c.fit"], capture_output=True, text=True, check=True).stdout
with open(f"{work}/dump.tsv", "w") as f:
    f.write(dump)
ours = dump_rows(f"{work}/dump.tsv", "trkpt")
if len(ours) != len(expected) or len({r["item"] for r in ours}) != len(written):
    sys.exit(f"seed {seed}: our reader finds {len(ours)} points in {len({r['item'] for r in ours})} courses")

# fit-dump: the message order, the lap distances against geod.
fields = subprocess.run([lvtool, "fit-dump", f"{work}/c.fit"], capture_output=True, text=True, check=True).stdout
mesgs = []
for line in fields.splitlines():
    mesg, field, value = line.split("\t")
    if not mesgs or mesgs[-1][0] != mesg or field in mesgs[-1][1] :
        mesgs.append((mesg, {}))
    mesgs[-1][1][field] = value
names = []
for mesg, values in mesgs:
    names.append(mesg + (values["event_type"] if mesg == "event" else ""))
want = ["file_id"]
for _, _, points in written:
    want += ["course", "lap", "event0"] + ["record"] * len(points) + ["event4"]
if names != want:
    sys.exit(f"seed {seed}: messages {names} instead of {want}")
laps = [values for mesg, values in mesgs if mesg == "lap"]
for (_, name, points), lap in zip(written, laps):
    legs = "\n".join(f"{a[0]} {a[1]} {b[0]} {b[1]}" for a, b in zip(points, points[1:]))
    total = 0.0
    if legs:
        out = subprocess.run(["geod", "+ellps=WGS84", "-I", "+units=m", "-f", "%.6f"], input=legs + "\n",
                             capture_output=True, text=True, check=True).stdout
        total = sum(float(line.split()[2]) for line in out.splitlines())
    tolerance = 0.01 + total * 2**-24
    if abs(float(lap["total_distance"]) - total) > tolerance:
        sys.exit(f"seed {seed} {name}: total_distance {lap['total_distance']} vs geod {total}")
print(f"seed {seed}: {len(written)} courses, {len(expected)} points agree")
PY

for seed in 1 2 3 4 5 6; do
  (cd "$work" && python3 check.py "$work" "$seed") || { echo "FAIL: seed $seed"; exit 1; }
done

# Times FIT cannot hold are written as none: 1901 does not wrap round to 2038.
cat > "$work/old.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="peer" xmlns="http://www.topografix.com/GPX/1/1"><trk><name>old</name><trkseg>
<trkpt lat="47.5" lon="8.25"><time>1901-12-13T20:45:52Z</time></trkpt>
<trkpt lat="47.501" lon="8.251"><time>1901-12-13T20:46:02Z</time></trkpt>
</trkseg></trk></gpx>
GPX
"$LVTOOL" convert "$work/old.gpx" "$work/old.fit"
# gpsbabel reads a record without a timestamp at the FIT epoch itself.
gpsbabel -t -i garmin_fit -f "$work/old.fit" -o unicsv,utc=0 -F "$work/old_babel.csv"
[ "$(grep -c ',1989/12/31,00:00:00' "$work/old_babel.csv")" -eq 2 ] ||
  { echo "FAIL: 1901: gpsbabel reads $(cat "$work/old_babel.csv")"; exit 1; }
"$LVTOOL" fit-dump "$work/old.fit" > "$work/old_fields.tsv"
! grep -q $'^record\ttimestamp\t' "$work/old_fields.tsv" || { echo "FAIL: 1901 written as a record timestamp"; exit 1; }
[ "$("$LVTOOL" dump "$work/old.fit" | awk -F'\t' '$1 == "trkpt" && $8 == ""' | wc -l)" -eq 2 ] ||
  { echo "FAIL: 1901: our reader finds times"; exit 1; }
echo "OK: FIT courses read alike in gpsbabel, our reader and geod; 1901 times written as none"
