#!/usr/bin/env bash
# lvtool img-describe and img-analysis on a random town that mkgmap compiles here with
# --route from tagged ways (oneway, toll, motor_vehicle=no, ferries):
#  - the item report at each way's midpoint names the way, "Routable: Yes", and Oneway,
#    Toll, Ferry and Access as the way is tagged;
#  - the tooltip there holds the way's name in bold;
#  - the type counts of the element list (the scan of every level) equal a count over
#    lvtool img-objects of every level.
source "$(dirname "$0")/common.bash"
need mkgmap python3

# A style of our own: the fixtures' roads plus the tags under test.
style=$work/style
mkdir -p "$style"
cp "$LV_TEST_DATA/garmin/style/"{info,options,points,polygons,version} "$style/"
cat >"$style/lines" <<'STYLE'
highway=* & name=* {set mkgmap:street='${name}'}
name=* {name '${name}'}
toll=yes {set mkgmap:toll=yes}
motor_vehicle=no {add mkgmap:car=no; add mkgmap:truck=no; add mkgmap:bus=no; add mkgmap:taxi=no; add mkgmap:carpool=no; add mkgmap:delivery=no; add mkgmap:emergency=no}
route=ferry {set mkgmap:ferry=1}
route=ferry [0x1b road_class=3 road_speed=1 resolution 20]
highway=primary     [0x03 road_class=3 road_speed=5 resolution 19]
highway=secondary   [0x04 road_class=2 road_speed=4 resolution 20]
highway=tertiary    [0x05 road_class=1 road_speed=3 resolution 21]
highway=residential [0x06 road_class=0 road_speed=2 resolution 22]
highway=service     [0x07 road_class=0 road_speed=1 resolution 23]
STYLE

python3 - "$work/town.osm" <<'PY'
import random, sys
rnd = random.Random(6301)
rows, cols = 7, 8
lat0, lon0 = 47.2, 8.3
nodes, ways = {}, []
for r in range(rows):
    for c in range(cols):
        nodes[1 + r * cols + c] = (lat0 + r * 0.003 + rnd.uniform(-3e-4, 3e-4),
                                   lon0 + c * 0.004 + rnd.uniform(-3e-4, 3e-4))
extra = 100000
kinds = ['primary', 'secondary', 'tertiary', 'residential', 'residential', 'service']
for r in range(rows):
    for c in range(cols):
        a = 1 + r * cols + c
        for b in ([a + 1] if c + 1 < cols else []) + ([a + cols] if r + 1 < rows else []):
            if rnd.random() > 0.8:
                continue
            refs = [a, b]
            if rnd.random() < 0.4:
                extra += 1
                (la, lo), (lb, ob) = nodes[a], nodes[b]
                nodes[extra] = ((la + lb) / 2 + rnd.uniform(-4e-4, 4e-4), (lo + ob) / 2 + rnd.uniform(-4e-4, 4e-4))
                refs = [a, extra, b]
            tags = {'name': 'W%d' % (len(ways) + 1)}
            if rnd.random() < 0.1:
                tags['route'] = 'ferry'
            else:
                tags['highway'] = rnd.choice(kinds)
                if rnd.random() < 0.25:
                    tags['oneway'] = 'yes'
                if rnd.random() < 0.2:
                    tags['toll'] = 'yes'
                if rnd.random() < 0.15:
                    tags['motor_vehicle'] = 'no'
            ways.append((len(ways) + 1, refs, tags))
out = ["<?xml version='1.0' encoding='UTF-8'?>", "<osm version='0.6' generator='garmin_town_report.sh'>"]
for i, (la, lo) in sorted(nodes.items()):
    out.append("  <node id='%d' version='1' lat='%.7f' lon='%.7f'/>" % (i, la, lo))
# Points of interest for the scan, inside the blocks.
for k in range(12):
    la, lo = lat0 + rnd.uniform(0, (rows - 1) * 0.003), lon0 + rnd.uniform(0, (cols - 1) * 0.004)
    tag = rnd.choice([('amenity', 'restaurant'), ('tourism', 'hotel'), ('amenity', 'fuel'), ('shop', 'bakery')])
    out.append("  <node id='%d' version='1' lat='%.7f' lon='%.7f'><tag k='%s' v='%s'/><tag k='name' v='P%d'/></node>"
               % (200000 + k, la, lo, tag[0], tag[1], k))
for wid, refs, tags in ways:
    out.append("  <way id='%d' version='1'>" % wid)
    out += ["    <nd ref='%d'/>" % n for n in refs]
    out += ["    <tag k='%s' v='%s'/>" % kv for kv in tags.items()]
    out.append("  </way>")
out.append("</osm>")
open(sys.argv[1], 'w', encoding='utf-8').write('\n'.join(out) + '\n')
PY

mkdir -p "$work/map"
(cd "$work/map" && mkgmap --style-file="$style" --levels=0:24,1:21 --route --lower-case --mapname=63000001 \
  "$work/town.osm" >mkgmap.log 2>&1) || { cat "$work/map/mkgmap.log"; exit 1; }
img=$work/map/63000001.img

# The report and the tooltip at each way's midpoint: a 400 x 400 view centred there.
python3 - "$work/town.osm" >"$work/points.tsv" <<'PY'
import re, sys
text = open(sys.argv[1], encoding='utf-8').read()
nodes = {m[1]: (float(m[2]), float(m[3])) for m in re.finditer(r"<node id='(\d+)'[^>]* lat='([-0-9.]+)' lon='([-0-9.]+)'", text)}
for m in re.finditer(r"<way id='(\d+)'[^>]*>(.*?)</way>", text, re.S):
    refs = re.findall(r"<nd ref='(\d+)'/>", m[2])
    k = len(refs) // 2
    (la, lo), (lb, ob) = nodes[refs[k - 1]], nodes[refs[k]]
    print('%s\t%.8f\t%.8f' % (m[1], (lo + ob) / 2, (la + lb) / 2))
PY
"$LVTOOL" img-describe "$img" 400 400 - - 2000 200 200 <"$work/points.tsv" >"$work/reports.txt"
"$LVTOOL" img-describe "$img" 400 400 - - 2000 200 200 --tooltip --flags 0 <"$work/points.tsv" \
  >"$work/tooltips.txt"

python3 - "$work/town.osm" "$work/reports.txt" "$work/tooltips.txt" <<'PY'
import re, sys
text = open(sys.argv[1], encoding='utf-8').read()

def answers(path):
    parts = re.split(r'^==== (\d+)\t.*\n', open(path, encoding='utf-8').read(), flags=re.M)
    return dict(zip(parts[1::2], parts[2::2]))

report, tooltip = answers(sys.argv[2]), answers(sys.argv[3])
bad, seen = [], {'oneway': 0, 'toll': 0, 'motor_vehicle': 0, 'ferry': 0}
for m in re.finditer(r"<way id='(\d+)'[^>]*>(.*?)</way>", text, re.S):
    wid, tags = m[1], dict(re.findall(r"<tag k='([^']*)' v='([^']*)'/>", m[2]))
    name = tags['name']
    # The block of the way: from its "----" line to the empty line.
    blocks = [b for b in report[wid].split('\n\n') if re.search(r'^Item Name:\s+%s$' % name, b, re.M | re.I)]
    if len(blocks) != 1:
        bad.append('%s: %d blocks in\n%s' % (name, len(blocks), report[wid]))
        continue
    block = blocks[0]
    rows = dict((k.strip(), v.strip()) for k, v in re.findall(r'^([A-Za-z ]+):\s*(.*)$', block, re.M))
    ferry = tags.get('route') == 'ferry'
    want = {'Routable': 'Yes', 'Oneway': 'Yes' if tags.get('oneway') == 'yes' else 'No',
            'Toll': 'Yes' if tags.get('toll') == 'yes' else 'No', 'Ferry': 'Yes' if ferry else 'No'}
    for k, v in want.items():
        if rows.get(k) != v:
            bad.append('%s %s: %s, want %s' % (name, k, rows.get(k), v))
    access = rows.get('Access', '')
    if tags.get('motor_vehicle') == 'no':
        denied = set(access.replace('Not accessible for:', '').replace(' ', '').split(','))
        if not access.startswith('Not accessible for:') or not {'Car', 'Bus', 'Taxi', 'Truck'} <= denied \
                or {'Pedestrian', 'Bike'} & denied:
            bad.append('%s Access: %s' % (name, access))
    elif not ferry and access != 'No restrictions':
        bad.append('%s Access: %s, want No restrictions' % (name, access))
    if not re.search(r'<b>%s</b>' % name, tooltip[wid], re.I):
        bad.append('%s tooltip: %s' % (name, tooltip[wid]))
    for k in seen:
        seen[k] += (tags.get(k) in ('yes', 'no')) if k != 'ferry' else ferry
if min(seen.values()) < 2:
    bad.append('too few tagged ways: %s' % seen)
if bad:
    print('\n'.join(bad[:40]))
    sys.exit(1)
print('ways checked: %d, tagged: %s' % (len(report), seen))
PY

# The scan: type counts of the element list against img-objects of every level.
"$LVTOOL" img-analysis 33700 "$img" --mode 0 >"$work/elements.txt"
for level in $(seq 0 15); do "$LVTOOL" img-objects "$img" "$level"; done >"$work/objects.tsv"
python3 - "$work/elements.txt" "$work/objects.tsv" <<'PY'
import collections, re, sys
report = open(sys.argv[1], encoding='utf-8').read()
titles = {'point': 'Covered point types', 'polygon': 'Covered polygon types', 'polyline': 'Covered line types'}
listed, kind = {k: {} for k in titles}, None
for line in report.splitlines():
    kind = next((k for k, t in titles.items() if line == t + ':'), kind)
    m = re.match(r'0x([0-9a-f]+):\s+(\d+)', line)
    if m and kind:
        listed[kind][int(m[1], 16)] = int(m[2])
counted = {k: collections.Counter() for k in titles}
for line in open(sys.argv[2], encoding='utf-8'):
    kind, code = line.split('\t')[:2]
    counted[kind][int(code, 16)] += 1
bad = [k for k in titles if listed[k] != dict(counted[k])]
if bad or not all(listed.values()):
    for k in titles:
        print(k, 'listed', sorted(listed[k].items()), 'counted', sorted(counted[k].items()))
    sys.exit(1)
print('scan counts: %s' % {k: sum(v.values()) for k, v in listed.items()})
PY
echo "ok"
