#!/usr/bin/env bash
# lvtool img-search on a town of random points of interest that mkgmap compiles here:
#  - a point search returns exactly the 50 nearest points of the .osm (python3, on the
#    positions rounded to the map's unit), nearest first, each at its distance from the
#    reference within 1 mm of geod -I +ellps=WGS84;
#  - a 250 m corridor along a GPX track returns exactly the points within 250 m of one of
#    its segments on the sphere (a python3 cross-track filter), each with the distance
#    from the first segment that is within 250 m.
source "$(dirname "$0")/common.bash"
need mkgmap python3 geod

python3 - "$work/pois.osm" "$work/track.gpx" <<'PY'
import random, sys
rnd = random.Random(6311)
lat0, lon0 = 47.40, 8.50
kinds = [('amenity', 'restaurant'), ('tourism', 'hotel'), ('amenity', 'fuel'), ('amenity', 'cafe'),
         ('shop', 'bakery')]
out = ["<?xml version='1.0' encoding='UTF-8'?>", "<osm version='0.6' generator='garmin_search.sh'>"]
for i in range(1, 601):
    k, v = rnd.choice(kinds)
    out.append("  <node id='%d' version='1' lat='%.7f' lon='%.7f'><tag k='%s' v='%s'/>"
               "<tag k='name' v='Poi %d'/></node>" % (i, lat0 + rnd.uniform(0, 0.04), lon0 + rnd.uniform(0, 0.06),
                                                      k, v, i))
out.append("</osm>")
open(sys.argv[1], 'w', encoding='utf-8').write('\n'.join(out) + '\n')
# A reference whose 50th and 51st nearest points lie clearly apart, off the centre.
import math, re
unit = 360 / 2**24
pois = [(round(float(a) / unit) * unit, round(float(b) / unit) * unit)
        for a, b in re.findall(r"lat='([-0-9.]+)' lon='([-0-9.]+)'", '\n'.join(out))]
def sphere(a, b):
    la1, lo1, la2, lo2 = map(math.radians, (a[0], a[1], b[0], b[1]))
    h = math.sin((la2 - la1) / 2) ** 2 + math.cos(la1) * math.cos(la2) * math.sin((lo2 - lo1) / 2) ** 2
    return 2 * 6371008.8 * math.asin(math.sqrt(h))
while True:
    ref = (round(lat0 + rnd.uniform(0.005, 0.035), 5), round(lon0 + rnd.uniform(0.005, 0.055), 5))
    d = sorted(sphere(ref, p) for p in pois)
    if d[50] - d[49] > 3:
        break
open(sys.argv[1] + '.ref', 'w').write('%.5f,%.5f\n' % ref)
# A track with sharp turns, so that simplifying it by a hundredth of the width keeps it.
track = [(47.405, 8.505), (47.425, 8.520), (47.410, 8.535), (47.432, 8.552), (47.415, 8.556)]
gpx = ["<?xml version='1.0' encoding='UTF-8'?>",
       "<gpx version='1.1' creator='garmin_search.sh' xmlns='http://www.topografix.com/GPX/1/1'>",
       "<trk><name>corridor</name><trkseg>"]
gpx += ["<trkpt lat='%.6f' lon='%.6f'/>" % p for p in track]
gpx += ["</trkseg></trk>", "</gpx>"]
open(sys.argv[2], 'w', encoding='utf-8').write('\n'.join(gpx) + '\n')
PY
compile_map "$work/map" --levels=0:24,1:21 --lower-case --mapname=63110001 "$work/pois.osm"
img=$work/map/63110001.img

IFS=, read -r ref_lat ref_lon <"$work/pois.osm.ref"
"$LVTOOL" img-search "$img" "$ref_lat,$ref_lon" "" --category 1 >"$work/point.tsv"
"$LVTOOL" img-search "$img" "$ref_lat,$ref_lon" "" --category 1 --corridor "$work/track.gpx" 250 >"$work/corridor.tsv"
# geod on each hit's position as the map holds it (a whole number of map units).
python3 - "$work/point.tsv" "$ref_lat" "$ref_lon" >"$work/geod.in" <<'PY'
import sys
unit = 360 / 2**24
for line in open(sys.argv[1], encoding='utf-8'):
    r = line.rstrip('\n').split('\t')
    if r[0] == 'hit':
        print('%s %s %.12f %.12f' % (sys.argv[2], sys.argv[3], round(float(r[6]) / unit) * unit,
                                     round(float(r[7]) / unit) * unit))
PY
geod -I +ellps=WGS84 -f %.9f -F %.6f <"$work/geod.in" >"$work/geod.out"

python3 - "$work/pois.osm" "$work/point.tsv" "$work/geod.out" "$work/corridor.tsv" "$work/track.gpx" \
  "$ref_lat" "$ref_lon" <<'PY'
import math, re, sys
osm, point, geod, corridor, gpx = sys.argv[1:6]
ref = (float(sys.argv[6]), float(sys.argv[7]))
unit = 360 / 2**24
snap = lambda x: round(x / unit) * unit
pois = {}
for m in re.finditer(r"<node id='\d+'[^>]* lat='([-0-9.]+)' lon='([-0-9.]+)'>.*?<tag k='name' v='([^']*)'/>",
                     open(osm, encoding='utf-8').read()):
    pois[m[3].lower()] = (snap(float(m[1])), snap(float(m[2])))

def hits(path):
    rows = [l.rstrip('\n').split('\t') for l in open(path, encoding='utf-8')]
    return [(r[2].lower(), float(r[5]), (float(r[6]), float(r[7]))) for r in rows if r[0] == 'hit']

# A sphere is enough to rank: the reference was chosen with the 50th and 51st metres apart.
def sphere(a, b, radius=6371008.8):
    la1, lo1, la2, lo2 = map(math.radians, (a[0], a[1], b[0], b[1]))
    h = math.sin((la2 - la1) / 2) ** 2 + math.cos(la1) * math.cos(la2) * math.sin((lo2 - lo1) / 2) ** 2
    return 2 * radius * math.asin(math.sqrt(h))

bad = []
found = hits(point)
ranked = sorted(pois, key=lambda n: sphere(ref, pois[n]))
if sorted(n for n, _, _ in found) != sorted(ranked[:50]):
    bad.append('point search: %s\nwant %s' % (sorted(n for n, _, _ in found), sorted(ranked[:50])))
dists = [float(l.split()[2]) for l in open(geod)]
for (name, d, at), g in zip(found, dists):
    if abs(d - g) > 1e-3:
        bad.append('%s: %.4f m, geod %.6f m' % (name, d, g))
    if name in pois and (abs(at[0] - pois[name][0]) > 1e-7 or abs(at[1] - pois[name][1]) > 1e-7):
        bad.append('%s at %s, the map unit nearest the source is %s' % (name, at, pois[name]))
if [d for _, d, _ in found] != sorted(d for _, d, _ in found):
    bad.append('point hits not nearest first')

# The corridor on the sphere the search uses (2.00016e7 / pi metres per radian).
R = 2.00016e7 / math.pi
track = [(float(a), float(b)) for a, b in re.findall(r"<trkpt lat='([-0-9.]+)' lon='([-0-9.]+)'", open(gpx).read())]
vec = lambda p: (math.cos(math.radians(p[0])) * math.cos(math.radians(p[1])),
                 math.cos(math.radians(p[0])) * math.sin(math.radians(p[1])), math.sin(math.radians(p[0])))
cross = lambda a, b: (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
dot = lambda a, b: sum(x * y for x, y in zip(a, b))
angle = lambda a, b: math.atan2(math.sqrt(dot(cross(a, b), cross(a, b))), dot(a, b))

def segment_distance(a, b, p):
    """Metres from p to the great-circle segment a-b: the cross-track distance when the
    foot of the perpendicular lies between a and b, else the distance to the nearer end."""
    va, vb, vp = vec(a), vec(b), vec(p)
    n = cross(va, vb)
    ln = math.sqrt(dot(n, n))
    xt = math.asin(max(-1, min(1, dot(n, vp) / ln)))
    # Along-track angles from each end towards the other.
    at_a = math.atan2(dot(cross(va, vp), n) / ln, dot(va, vp))
    at_b = math.atan2(dot(cross(vp, vb), n) / ln, dot(vb, vp))
    if at_a >= 0 and at_b >= 0:
        return abs(xt) * R
    return min(angle(va, vp), angle(vb, vp)) * R

want = {}
for name, p in pois.items():
    for a, b in zip(track, track[1:]):
        d = segment_distance(a, b, p)
        if d <= 250:
            want[name] = d
            break
got = {name: d for name, d, _ in hits(corridor)}
if sorted(got) != sorted(want) or len(want) < 20:
    bad.append('corridor: extra %s, missing %s (of %d)' % (sorted(set(got) - set(want)),
                                                          sorted(set(want) - set(got)), len(want)))
for name in set(got) & set(want):
    if abs(got[name] - want[name]) > 1e-3:
        bad.append('corridor %s: %.4f m, want %.4f m' % (name, got[name], want[name]))
if bad:
    print('\n'.join(bad[:30]))
    sys.exit(1)
print('point hits: %d, corridor hits: %d' % (len(found), len(got)))
PY
echo "ok"
