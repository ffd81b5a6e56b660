#!/usr/bin/env bash
# lvtool doc "route" on a map mkgmap compiles with --route from a random town of residential
# streets (random_towns.py; some one-way, a few closed): a route through four street nodes, routed
# with the pedestrian profile (cost = length, no turn costs, one-way ignored), becomes a
# track whose every point lies within one map unit (360/2^24 degrees) of an .osm node and
# whose length is within 1 % of the shortest path networkx finds over the .osm ways, with
# geodesic edge and track lengths from GeodSolve.
source "$(dirname "$0")/common.bash"
need mkgmap python3 GeodSolve
python3 -c 'import networkx' 2>/dev/null || { echo "SKIP: python3-networkx is not installed (scripts/setup)"; exit 77; }

python3 - "$work" "$(dirname "$0")" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from random_towns import town
town(sys.argv[1] + '/town.osm', 7, 7, 8, ['residential'], True, 0)
PY

compile_map "$work/map" --levels=0:24,1:21 --route --mapname=31000001 "$work/town.osm"
img=$(ls "$work/map"/3*.img)

python3 - "$work" "$LVTOOL" "$img" <<'PY'
import subprocess, sys, xml.etree.ElementTree as ET
import networkx as nx
work, lvtool, img = sys.argv[1:]
UNIT = 360 / 2**24

osm = ET.parse(work + '/town.osm').getroot()
nodes = {int(n.get('id')): (float(n.get('lat')), float(n.get('lon'))) for n in osm.iter('node')}
pairs = []
for way in osm.iter('way'):
    if any(t.get('k') == 'access' and t.get('v') == 'no' for t in way.iter('tag')):
        continue
    refs = [int(nd.get('ref')) for nd in way.iter('nd')]
    pairs += list(zip(refs, refs[1:]))

def geodesic(segments):
    """Lengths in metres of (lat1, lon1, lat2, lon2) rows, from GeodSolve -i."""
    text = ''.join('%.9f %.9f %.9f %.9f\n' % s for s in segments)
    out = subprocess.run(['GeodSolve', '-i', '-p', '6'], input=text, capture_output=True, text=True, check=True)
    return [float(line.split()[2]) for line in out.stdout.splitlines()]

graph = nx.Graph()  # on foot every street runs both ways
for (a, b), length in zip(pairs, geodesic([nodes[a] + nodes[b] for a, b in pairs])):
    graph.add_edge(a, b, length=length)

# Four street nodes that join up, far enough apart to need several streets between them.
component = max(nx.connected_components(graph), key=len)
corners = [n for n in (1, 8, 56, 49, 5, 52) if n in component]  # junction r, c is 1 + 8 r + c
via = corners[:4]
assert len(via) == 4, 'the town lost too many corners: %s' % corners
expected = sum(nx.shortest_path_length(graph, a, b, weight='length') for a, b in zip(via, via[1:]))

gpx = ["<?xml version='1.0' encoding='UTF-8'?>",
       "<gpx version='1.1' creator='doc_route.sh' xmlns='http://www.topografix.com/GPX/1/1'>",
       "<rte><name>Walk</name>"]
gpx += ["<rtept lat='%.7f' lon='%.7f'><name>N%d</name></rtept>" % (nodes[n] + (n,)) for n in via]
gpx += ["</rte>", "</gpx>"]
open(work + '/walk.gpx', 'w', encoding='utf-8').write('\n'.join(gpx) + '\n')
script = '\n'.join(['load %s/walk.gpx' % work, 'set RoutingProfileType 5', 'route rte 0 --map %s' % img, 'dump',
                    'save-as %s/routed.gpx' % work])
out = subprocess.run([lvtool, 'doc', '-'], input=script, capture_output=True, text=True)
if out.returncode != 0 or 'route\t1' not in out.stdout:
    sys.exit('FAIL: lvtool doc route\n' + out.stdout + out.stderr)
boxes = [line for line in out.stdout.splitlines() if line.startswith('box\t')]
if boxes:
    sys.exit('FAIL: boxes shown: %s' % boxes)
ns = {'g': 'http://www.topografix.com/GPX/1/1'}
names = [t.findtext('g:name', namespaces=ns) for t in ET.parse(work + '/routed.gpx').getroot().findall('g:trk', ns)]
points = [tuple(map(float, r.split('\t')[4:6])) for r in out.stdout.splitlines() if r.startswith('trkpt\t')]
if len(points) < 5:
    sys.exit('FAIL: only %d track points' % len(points))

bad = [] if names == ['Walk.Pedestrian'] else ['tracks named %s' % names]
coords = list(nodes.values())
for lat, lon in points:
    near = min(max(abs(lat - a), abs(lon - b)) for a, b in coords)
    if near > UNIT:
        bad.append('point %.8f %.8f is %.2f map units from the nearest .osm node' % (lat, lon, near / UNIT))
for (a, b), (c, d) in zip(points, points[1:]):
    if abs(a - c) < 2e-8 and abs(b - d) < 2e-8:
        bad.append('doubled point %.8f %.8f' % (a, b))
length = sum(geodesic([p + q for p, q in zip(points, points[1:])]))
print('track: %d points, %.1f m; networkx shortest path %.1f m (%+.3f %%); %s' %
      (len(points), length, expected, 100 * (length / expected - 1), names))
if abs(length / expected - 1) > 0.01:
    bad.append('length %.1f m differs from the shortest path %.1f m by more than 1 %%' % (length, expected))
if bad:
    sys.exit('FAIL:\n' + '\n'.join(bad))
PY
echo "ok"
