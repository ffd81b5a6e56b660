#!/usr/bin/env bash
# Our device records read by an independent decoder: python3's struct module over the
# layouts of the public Garmin Device Interface Specification, for every waypoint, track
# and header type we write, against the GPX the records were made from.
source "$(dirname "$0")/common.bash"
need python3
gpx="$LV_TEST_DATA/device/sim.gpx"

for type in 100 101 102 103 104 105 106 107 108 109 110 150 151 152 154 155 200 201 202 300 301 302 310 312; do
  "$LVTOOL" garmin-encode "$type" "$gpx" > "$work/D$type.hex"
done

python3 - "$gpx" "$work" <<'PY'
import math, struct, sys
import xml.etree.ElementTree as ET
from datetime import datetime, timezone

ns = {"g": "http://www.topografix.com/GPX/1/1"}
root = ET.parse(sys.argv[1]).getroot()
folder = sys.argv[2]
SYMBOLS = {"Summit": 8246, "Anchor": 0, "Geocache": 8255, "Flag": 178}
NOT_SET = struct.unpack("<f", struct.pack("<f", 1e25))[0]

def text(e, tag):
    x = e.find("g:" + tag, ns)
    return x.text if x is not None and x.text else ""

def records(t):
    return [bytes.fromhex(l.strip()) for l in open(f"{folder}/D{t}.hex") if l.strip()]

def semi(deg):
    return int(deg * 2**31 / 180)

def fixed(raw):
    return raw.rstrip(b"\0 ").decode("cp1252")

def cstrings(raw):
    return [s.decode("cp1252") for s in raw.split(b"\0")]

failures = []
def check(what, got, want):
    if got != want:
        failures.append(f"{what}: {got!r} != {want!r}")

wpts = root.findall("g:wpt", ns)
LAYOUT = {  # type: (struct of the fixed part, field names)
    100: ("<6siiI40s", "ident lat lon unused cmnt"),
    101: ("<6siiI40sfB", "ident lat lon unused cmnt dst smbl"),
    102: ("<6siiI40sfH", "ident lat lon unused cmnt dst smbl"),
    103: ("<6siiI40sBB", "ident lat lon unused cmnt smbl dspl"),
    104: ("<6siiI40sfHB", "ident lat lon unused cmnt dst smbl dspl"),
    105: ("<iiH", "lat lon smbl"),
    106: ("<B13siiH", "wpt_class subclass lat lon smbl"),
    107: ("<6siiI40sBBfB", "ident lat lon unused cmnt smbl dspl dst color"),
    108: ("<BBBBH18siifff2s2s", "wpt_class color dspl attr smbl subclass lat lon alt dpth dist state cc"),
    109: ("<BBBBH18siifff2s2sI", "dtyp wpt_class dspl_color attr smbl subclass lat lon alt dpth dist state cc ete"),
    110: ("<BBBBH18siifff2s2sIfIH", "dtyp wpt_class dspl_color attr smbl subclass lat lon alt dpth dist state cc ete temp time wpt_cat"),
    150: ("<6s2sBiih24s2s30s40s", "ident cc wpt_class lat lon alt city state name cmnt"),
    151: ("<6siiI40sf30s24s2sh2sBB", "ident lat lon unused cmnt dst name city state alt cc unused2 wpt_class"),
    152: ("<6siiI40sf30s24s2sh2sBB", "ident lat lon unused cmnt dst name city state alt cc unused2 wpt_class"),
    154: ("<6siiI40sf30s24s2sh2sBBH", "ident lat lon unused cmnt dst name city state alt cc unused2 wpt_class smbl"),
    155: ("<6siiI40sf30s24s2sh2sBBHB", "ident lat lon unused cmnt dst name city state alt cc unused2 wpt_class smbl dspl"),
}
for t, (fmt, names) in LAYOUT.items():
    recs = records(t)
    check(f"D{t} count", len(recs), len(wpts))
    size = struct.calcsize(fmt)
    for w, raw in zip(wpts, recs):
        where = f"D{t} {text(w, 'name')}"
        f = dict(zip(names.split(), struct.unpack_from(fmt, raw)))
        check(where + " lat", f["lat"], semi(float(w.get("lat"))))
        check(where + " lon", f["lon"], semi(float(w.get("lon"))))
        name, cmt, ele = text(w, "name"), text(w, "cmt"), text(w, "ele")
        number = SYMBOLS[text(w, "sym")]
        if "ident" in f:
            check(where + " ident", fixed(f["ident"]), name.upper()[:6])
        if t in (105, 106):
            check(where + " ident", cstrings(raw[size:])[0], name.upper())
            check(where + " size", len(raw), size + 128)
        elif t >= 108 and t <= 110:
            ident, comment = cstrings(raw[size:])[:2]
            check(where + " texts", (ident, comment), (name, cmt))
            check(where + " alt", f["alt"], float(ele) if ele else NOT_SET)
            check(where + " depth", f["dpth"], NOT_SET)
        else:
            check(where + " size", len(raw), size)
        if "cmnt" in f and t not in (102, 103, 104, 107):
            check(where + " cmnt", fixed(f["cmnt"]), cmt.upper()[:40])
        if t in (102, 104, 105, 106, 108, 109, 110, 154, 155):
            check(where + " smbl", f["smbl"], number)
        if t == 101:
            check(where + " smbl", f["smbl"], number if number < 256 else 178)
        if t in (103, 107):
            check(where + " smbl", f["smbl"], {0: 6}.get(number, 10))
        if t in (150, 151, 152, 154, 155):
            check(where + " alt", f["alt"], int(float(ele)) if ele else 0)
        if t == 109:
            check(where + " dspl_color", f["dspl_color"], 0x1F)
            check(where + " ete", f["ete"], 0xFFFFFFFF)
        if t == 110:
            check(where + " time", f["time"], 0xFFFFFFFF)

# Routes: one header per route.
for t in (200, 201, 202):
    rec = records(t)[0]
    if t == 200:
        check("D200", struct.unpack("<B", rec), (0,))
    elif t == 201:
        number, cmnt = struct.unpack("<B20s", rec)
        check("D201", (number, fixed(cmnt)), (0, "TOUR"))
    else:
        check("D202", rec, b"Tour\0")

# Tracks: every point, with the new-segment flag on each segment's first.
points = []
for seg in root.findall("g:trk/g:trkseg", ns):
    for i, p in enumerate(seg.findall("g:trkpt", ns)):
        points.append((p, i == 0))
GARMIN_EPOCH = 631065600
for t, fmt in ((300, "<iiIB"), (301, "<iiIffB"), (302, "<iiIfffB")):
    recs = records(t)
    check(f"D{t} count", len(recs), len(points))
    for (p, first), raw in zip(points, recs):
        check(f"D{t} size", len(raw), struct.calcsize(fmt))
        v = struct.unpack(fmt, raw)
        when = datetime.strptime(text(p, "time"), "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=timezone.utc)
        check(f"D{t} position", v[:2], (semi(float(p.get("lat"))), semi(float(p.get("lon")))))
        check(f"D{t} time", v[2], int(when.timestamp()) - GARMIN_EPOCH)
        check(f"D{t} new_trk", v[-1], 1 if first else 0)
        if t != 300:
            check(f"D{t} alt", v[3], float(text(p, "ele")))
            check(f"D{t} dpth", v[4], NOT_SET)
for t in (310, 312):
    rec = records(t)[0]
    dspl, color = struct.unpack_from("<BB", rec)
    check(f"D{t}", (dspl, color, cstrings(rec[2:])[0]), (1, 255 if t == 310 else 16, "Walk"))

if failures:
    sys.exit("\n".join(failures))
print("every record reads as its public layout")
PY
echo "OK: our records decode with python3 struct"
