#!/usr/bin/env bash
# lvtool img-objects and img-labels on maps mkgmap compiles here from town.osm, with
# Latin-1 and with Unicode labels: every named node of the source is a point with its name
# within one map unit of the node, every named way a line or area with its name whose
# points are nodes of the way; the cities are the source's places at their nodes, and the
# postal codes those of the source.
source "$(dirname "$0")/common.bash"
need mkgmap python3

osm="$LV_TEST_DATA/garmin/town.osm"
for form in latin1 unicode; do
  compile_map "$work/$form" --levels=0:24,1:21 --lower-case --"$form" --mapname=20000002 "$osm"
  img="$work/$form/20000002.img"
  "$LVTOOL" img-objects "$img" 0 >"$work/$form/objects.tsv"
  "$LVTOOL" img-labels "$img" >"$work/$form/labels.tsv"
  python3 - "$osm" "$work/$form/objects.tsv" "$work/$form/labels.tsv" "$form" <<'PY'
import re, sys
osm, objects, labels, form = sys.argv[1:]
text = open(osm, encoding='utf-8').read()
unit = 360 / 2**24
nodes, named = {}, []
for m in re.finditer(r"<node id='(\d+)'[^>]* lat='([-0-9.]+)' lon='([-0-9.]+)'(/>|>(.*)</node>)", text):
    nodes[m[1]] = (float(m[3]), float(m[2]))
    tags = dict(re.findall(r"<tag k='([^']*)' v='([^']*)'/>", m[5] or ''))
    if 'name' in tags:
        named.append((tags['name'], nodes[m[1]], tags))
ways = []
for m in re.finditer(r"<way id='(\d+)'[^>]*>(.*?)</way>", text, re.S):
    tags = dict(re.findall(r"<tag k='([^']*)' v='([^']*)'/>", m[2]))
    refs = re.findall(r"<nd ref='(\d+)'/>", m[2])
    if 'name' in tags and tags.get('highway') != 'motorway':
        ways.append((tags['name'], [nodes[r] for r in refs]))

def fits(name):
    return form == 'unicode' or all(ord(c) < 256 for c in name)

rows = [line.rstrip('\n').split('\t') for line in open(objects, encoding='utf-8')]
points = [(r[2], tuple(map(float, r[3].split(',')))) for r in rows if r[0] == 'point']
shapes = [(r[2], [tuple(map(float, p.split(','))) for p in r[3:]]) for r in rows if r[0] != 'point']
near = lambda a, b: abs(a[0] - b[0]) <= unit and abs(a[1] - b[1]) <= unit
bad = [] if len(named) > 5 and len(ways) > 5 and len(rows) > 20 else ['nothing to compare']
for name, at, tags in named:
    if fits(name) and not any(l == name and near(p, at) for l, p in points):
        bad.append('point %s at %s' % (name, at))
for name, at in ways:
    if fits(name) and not any(l == name and all(any(near(p, q) for q in at) for p in ps) for l, ps in shapes):
        bad.append('way %s' % name)
if not any(r[0] == 'polyline' and r[2] == '\\x04A1' for r in rows):
    bad.append('no motorway shield A1')

cities = {r[3]: tuple(map(float, r[6].split(','))) for r in
          (l.rstrip('\n').split('\t') for l in open(labels, encoding='utf-8')) if r[0] == 'city'}
zips = sorted(r.split('\t')[3].strip() for r in open(labels, encoding='utf-8') if r.startswith('zip\t'))
for name, at, tags in named:
    if tags.get('place') in ('village', 'hamlet') and not (name in cities and near(cities[name], at)):
        bad.append('city %s' % name)
want = sorted(set(tags['addr:postcode'] for _, _, tags in named if 'addr:postcode' in tags))
if zips != want:
    bad.append('postal codes %s, want %s' % (zips, want))
if bad:
    print(form + ': ' + '\n'.join(bad))
    sys.exit(1)
PY
done
# A bad level is refused.
if "$LVTOOL" img-objects "$img" 16 2>/dev/null; then echo "level 16 accepted"; exit 1; fi
echo "ok"
