#!/usr/bin/env bash
# Our transfers against gpsbabel's garmin format, both talking to the simulated receiver
# over a socat pair: what we download equals what gpsbabel downloads (positions within one
# semicircle, names, elevations, times, segment breaks); what we upload reaches the
# device's log with the positions and altitudes of gpsbabel's upload of the same GPX (or,
# where gpsbabel cannot upload, of the GPX itself), and with the texts and symbols of our
# records and no track times.
source "$(dirname "$0")/common.bash"
need gpsbabel socat python3
source "$(dirname "$0")/garmin_device.bash"
gpx="$LV_TEST_DATA/device/sim.gpx"

cat > "$work/compare.py" <<'PY'
import sys, xml.etree.ElementTree as ET

SEMICIRCLE = 180 / 2**31
kind, babel, ours = sys.argv[1:4]
flag = sys.argv[4] if len(sys.argv) > 4 else ""
wrap_ele = flag == "s16"  # gpsbabel reads the s16 altitude of D15x unsigned
no_ele = flag == "noele"  # D300 carries no altitude; gpsbabel makes up 0

def local(tag):
    return tag.rsplit("}", 1)[-1]

def child(e, name):
    for c in e:
        if local(c.tag) == name:
            return c
    return None

def text(e, name):
    c = child(e, name)
    return c.text.strip() if c is not None and c.text else ""

def point(e):
    return {"lat": float(e.get("lat")), "lon": float(e.get("lon")), "name": text(e, "name"),
            "ele": text(e, "ele"), "time": text(e, "time")}

def items(path):
    root = ET.parse(path).getroot()
    if kind == "w":
        return [[point(e)] for e in root if local(e.tag) == "wpt"]
    if kind == "r":
        return [[{"name": text(r, "name")}] + [point(p) for p in r if local(p.tag) == "rtept"]
                for r in root if local(r.tag) == "rte"]
    return [[[point(p) for p in s if local(p.tag) == "trkpt"] for s in t if local(s.tag) == "trkseg"]
            for t in root if local(t.tag) == "trk"]

def same_point(where, b, o):
    if abs(b["lat"] - o["lat"]) > SEMICIRCLE + 1e-8 or abs(b["lon"] - o["lon"]) > SEMICIRCLE + 1e-8:
        sys.exit(f"{where}: position {b['lat']} {b['lon']} vs {o['lat']} {o['lon']}")
    if kind != "t" and b["name"] != o["name"]:
        sys.exit(f"{where}: name {b['name']!r} vs {o['name']!r}")
    be, oe = b["ele"], o["ele"]
    if no_ele:
        if oe:
            sys.exit(f"{where}: an elevation {oe!r} from a record without one")
        be = ""
    if oe and wrap_ele:
        oe = str(float(oe) % 65536)
        if not be and float(oe) == 0:  # gpsbabel drops an altitude of 0 from D15x route points
            oe = ""

    if bool(be) != bool(oe) or (be and abs(float(be) - float(oe)) > 0.01):
        sys.exit(f"{where}: elevation {be!r} vs {oe!r}")
    if kind == "t" and b["time"] != o["time"]:
        sys.exit(f"{where}: time {b['time']!r} vs {o['time']!r}")

b, o = items(babel), items(ours)
if len(b) != len(o):
    sys.exit(f"{kind}: {len(b)} items from gpsbabel, {len(o)} here")
count = 0
for i, (x, y) in enumerate(zip(b, o)):
    if kind == "t":
        if [len(s) for s in x] != [len(s) for s in y]:
            sys.exit(f"track {i}: segments {[len(s) for s in x]} vs {[len(s) for s in y]}")
        for j, (s, t) in enumerate(zip(x, y)):
            for k, (p, q) in enumerate(zip(s, t)):
                same_point(f"track {i} segment {j} point {k}", p, q)
                count += 1
        continue
    # A D200 header holds only a number (the simulator's count from 1), which gpsbabel
    # leaves out and we print.
    if kind == "r" and x[0]["name"] != y[0]["name"] and (x[0]["name"] or y[0]["name"] != str(i + 1)):
        sys.exit(f"route {i}: name {x[0]['name']!r} vs {y[0]['name']!r}")
    points = x[1:] if kind == "r" else x
    if len(points) != len(y) - (kind == "r"):
        sys.exit(f"item {i}: {len(points)} points vs {len(y) - (kind == 'r')}")
    for k, (p, q) in enumerate(zip(points, y[1:] if kind == "r" else y)):
        same_point(f"item {i} point {k}", p, q)
        count += 1
print(f"{kind}: {len(b)} items, {count} points agree")
PY

# The device logs of two uploads: the same positions and altitudes, in order.
cat > "$work/uploads.py" <<'PY'
import sys
kind, babel, ours = sys.argv[1:4]
# To an A200 device gpsbabel sends an unnamed copy of every route point but the first
# before it: those are left out.
skip_unnamed = len(sys.argv) > 4 and sys.argv[4] == "a200"
def rows(path, skip=False):
    out = []
    for line in open(path, encoding="utf-8"):
        f = line.rstrip("\n").split("\t")
        if f[0] == kind and not (skip and f[1] == ""):
            out.append(f)
    return out
b, o = rows(babel, skip_unnamed), rows(ours)
if len(b) != len(o):
    sys.exit(f"{kind}: {len(b)} from gpsbabel, {len(o)} from us")
for i, (x, y) in enumerate(zip(b, o)):
    lat, lon = (2, 3) if kind != "trk" else (1, 2)
    if abs(float(x[lat]) - float(y[lat])) > 2e-7 or abs(float(x[lon]) - float(y[lon])) > 2e-7:
        sys.exit(f"{kind} {i}: position {x[lat]} {x[lon]} vs {y[lat]} {y[lon]}")
    ele = 4
    if bool(x[ele]) != bool(y[ele]) or (x[ele] and abs(float(x[ele]) - float(y[ele])) > 0.01):
        sys.exit(f"{kind} {i}: altitude {x[ele]!r} vs {y[ele]!r}")
print(f"{kind}: {len(o)} records agree")
PY

# What the GPX holds, as the device logs them (routes: rte_wpt; tracks: trk with the
# new-segment flags and no times).
cat > "$work/expected.py" <<'PY'
import sys, xml.etree.ElementTree as ET
kind, gpx, log = sys.argv[1:4]
root = ET.parse(gpx).getroot()
local = lambda e: e.tag.rsplit("}", 1)[-1]
want = []
for item in root:
    if kind == "rte_wpt" and local(item) == "rte":
        want += [(float(p.get("lat")), float(p.get("lon")), "") for p in item if local(p) == "rtept"]
    if kind == "trk" and local(item) == "trk":
        for s in item:
            if local(s) == "trkseg":
                want += [(float(p.get("lat")), float(p.get("lon")), "1" if k == 0 else "0")
                         for k, p in enumerate(q for q in s if local(q) == "trkpt")]
got = [l.rstrip("\n").split("\t") for l in open(log, encoding="utf-8") if l.startswith(kind + "\t")]
if len(got) != len(want):
    sys.exit(f"{kind}: {len(got)} logged, {len(want)} in the GPX")
lat, lon = (2, 3) if kind == "rte_wpt" else (1, 2)
for i, (g, w) in enumerate(zip(got, want)):
    if abs(float(g[lat]) - w[0]) > 2e-7 or abs(float(g[lon]) - w[1]) > 2e-7:
        sys.exit(f"{kind} {i}: {g} vs {w}")
    if kind == "trk" and (g[3] != "0" or g[5] != w[2]):
        sys.exit(f"{kind} {i}: time {g[3]} and flag {g[5]}, expected 0 and {w[2]}")
print(f"{kind}: {len(got)} records as the GPX holds them")
PY

# ours KIND DIR: our download of KIND into DIR/ours-KIND.gpx; the result code must be 0.
ours() {
  local code
  code=$("$LVTOOL" garmin-get "$1" --tty "$2/host" "$2/ours-$1.gpx" 2>/dev/null)
  [ "$code" = 0 ] || { echo "FAIL: garmin-get $1 answered $code"; exit 1; }
}

n=0
for caps in "P0 L1 A10 A100 D108 A201 D202 D108 D210 A301 D310 D301" \
            "P0 L2 A11 A100 D109 A200 D200 D109 A300 D300" \
            "P0 L1 A10 A100 D103 A200 D201 D103 A301 D310 D301" \
            "P0 L1 A10 A100 D154 A200 D200 D154 A300 D300"; do
  n=$((n + 1))
  dir="$work/d$n"
  type=$(echo "$caps" | sed 's/.*A100 D\([0-9]*\).*/\1/')
  wrap=
  [[ $type == 15? ]] && wrap=s16
  echo "== $caps"
  start_device "$dir" --gpx "$gpx" --caps "$caps"

  ours waypoints "$dir"
  timeout 60 gpsbabel -w -i garmin -f "$dir/host" -o gpx -F "$dir/babel-w.gpx"
  python3 "$work/compare.py" w "$dir/babel-w.gpx" "$dir/ours-waypoints.gpx" $wrap || { echo "FAIL: waypoints"; exit 1; }

  ours routes "$dir"
  timeout 60 gpsbabel -r -i garmin -f "$dir/host" -o gpx -F "$dir/babel-r.gpx"
  python3 "$work/compare.py" r "$dir/babel-r.gpx" "$dir/ours-routes.gpx" $wrap || { echo "FAIL: routes"; exit 1; }

  if [[ $caps == *A11* ]]; then
    # A011 has no track command: not supported here; the tracks are compared on an A010 twin.
    code=$("$LVTOOL" garmin-get tracks --tty "$dir/host" "$dir/none.gpx" 2>/dev/null)
    [ "$code" = 2 ] || { echo "FAIL: A011 tracks answered $code"; exit 1; }
    stop_devices
    start_device "$dir/twin" --gpx "$gpx" --caps "${caps/L2 A11/L1 A10}"
    tdir="$dir/twin"
  else
    tdir="$dir"
  fi
  ours tracks "$tdir"
  timeout 60 gpsbabel -t -i garmin -f "$tdir/host" -o gpx -F "$tdir/babel-t.gpx"
  noele=
  [[ $caps == *D300* ]] && noele=noele
  python3 "$work/compare.py" t "$tdir/babel-t.gpx" "$tdir/ours-tracks.gpx" $noele || { echo "FAIL: tracks"; exit 1; }
  stop_devices

  # Uploads: gpsbabel's into one simulator, ours into a twin.
  start_device "$dir/babel" --caps "$caps"
  start_device "$dir/ours" --caps "$caps"
  timeout 60 gpsbabel -i gpx -f "$gpx" -o garmin -F "$dir/babel/host"
  [ "$("$LVTOOL" garmin-put waypoints --tty "$dir/ours/host" "$gpx" 2>/dev/null)" = 0 ] || { echo "FAIL: waypoint upload"; exit 1; }
  python3 "$work/uploads.py" wpt "$dir/babel/sim.log" "$dir/ours/sim.log" || { echo "FAIL: waypoint upload"; exit 1; }
  # Texts and symbols are those of our records.
  "$LVTOOL" garmin-encode "$type" "$gpx" | "$LVTOOL" garmin-decode "$type" |
    awk -F'\t' '{ print $1 "\t" $6 "\t" $2 }' > "$dir/records.tsv"
  grep '^wpt' "$dir/ours/sim.log" | awk -F'\t' '{ print $2 "\t" $6 "\t" $7 }' > "$dir/logged.tsv"
  diff "$dir/records.tsv" "$dir/logged.tsv" || { echo "FAIL: waypoint texts and symbols"; exit 1; }

  [ "$("$LVTOOL" garmin-put routes --tty "$dir/ours/host" "$gpx" 2>/dev/null)" = 0 ] || { echo "FAIL: route upload"; exit 1; }
  if [[ $caps == *L2* ]]; then # gpsbabel sends no routes over L002
    python3 "$work/expected.py" rte_wpt "$gpx" "$dir/ours/sim.log" || { echo "FAIL: route upload"; exit 1; }
  else
    timeout 60 gpsbabel -r -i gpx -f "$gpx" -o garmin -F "$dir/babel/host"
    a200=
    [[ $caps == *A200* ]] && a200=a200
    python3 "$work/uploads.py" rte_wpt "$dir/babel/sim.log" "$dir/ours/sim.log" $a200 ||
      { echo "FAIL: route upload"; exit 1; }
  fi
  grep -q "^rte_hdr" "$dir/ours/sim.log" || { echo "FAIL: no route header"; exit 1; }

  [ "$("$LVTOOL" garmin-put tracks --tty "$dir/ours/host" "$gpx" 2>/dev/null)" = 0 ] || { echo "FAIL: track upload"; exit 1; }
  if [[ $caps == *A301* ]]; then
    timeout 60 gpsbabel -t -i gpx -f "$gpx" -o garmin -F "$dir/babel/host"
    python3 "$work/uploads.py" trk "$dir/babel/sim.log" "$dir/ours/sim.log" || { echo "FAIL: track upload"; exit 1; }
  fi
  python3 "$work/expected.py" trk "$gpx" "$dir/ours/sim.log" || { echo "FAIL: track upload"; exit 1; }
  stop_devices
done

# A302 tracks with D312 headers, which gpsbabel cannot upload: against the GPX; the
# default colour goes as 16.
dir="$work/a302"
start_device "$dir" --caps "P0 L1 A10 A100 D109 A201 D202 D109 D210 A302 D312 D302"
[ "$("$LVTOOL" garmin-put tracks --tty "$dir/host" "$gpx" 2>/dev/null)" = 0 ] || { echo "FAIL: A302 upload"; exit 1; }
python3 "$work/expected.py" trk "$gpx" "$dir/sim.log" || { echo "FAIL: A302 upload"; exit 1; }
grep -q "^trk_hdr	Walk	16$" "$dir/sim.log" || { cat "$dir/sim.log"; echo "FAIL: D312 colour"; exit 1; }
stop_devices
echo "OK: our transfers agree with gpsbabel's"
