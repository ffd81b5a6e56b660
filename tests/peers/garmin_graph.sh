#!/usr/bin/env bash
# lvtool img-graph and img-roads on maps mkgmap compiles here from town.osm (routable, with
# house numbers) and twotiles.osm (split by mkgmap-splitter): every edge runs between
# nodes of one highway of the source and is as long as GeodSolve measures that stretch
# (within 0.5 %), in both directions; the total is the summed GeodSolve length of all
# highways; the source's turn restriction is on its edge; the roads carry the names of
# the source's highways and Dorfstrasse its odd numbers on the left (north), even ones on
# the right; each tile has one boundary node on the split line, and the two tiles add up
# to the whole network.
source "$(dirname "$0")/common.bash"
need mkgmap mkgmap-splitter GeodSolve python3

compile_map "$work" --levels=0:24,1:21 --lower-case --route --housenumbers --mapname=20000016 \
  "$LV_TEST_DATA/garmin/town.osm"
"$LVTOOL" img-graph "$work/20000016.img" >"$work/graph.tsv"
"$LVTOOL" img-roads "$work/20000016.img" >"$work/roads.tsv"

mkdir -p "$work/tiles"
(cd "$work/tiles" && mkgmap-splitter --split-file="$LV_TEST_DATA/garmin/areas.list" --output=xml \
  --output-dir=split "$LV_TEST_DATA/garmin/twotiles.osm" >splitter.log 2>&1) || { cat "$work/tiles/splitter.log"; exit 1; }
compile_map "$work/tiles" --levels=0:24,1:21 --lower-case --route --gmapsupp -c split/template.args
"$LVTOOL" img-graph "$work/tiles/gmapsupp.img" >"$work/tiles.tsv"

python3 - "$LV_TEST_DATA/garmin" "$work" <<'PY'
import re, subprocess, sys
data, work = sys.argv[1:]
unit = 360 / 2**24

def read_osm(path):
    text = open(path, encoding='utf-8').read()
    nodes = {}
    for m in re.finditer(r"<node id='(\d+)'[^>]* lat='([-0-9.]+)' lon='([-0-9.]+)'", text):
        nodes[m[1]] = (float(m[2]), float(m[3]))
    ways = []
    for m in re.finditer(r"<way id='(\d+)'[^>]*>(.*?)</way>", text, re.S):
        tags = dict(re.findall(r"<tag k='([^']*)' v='([^']*)'/>", m[2]))
        if 'highway' in tags:
            ways.append((m[1], re.findall(r"<nd ref='(\d+)'/>", m[2]), tags))
    return text, nodes, ways

def geod(pairs):
    """GeodSolve's distances of ((lat1, lon1), (lat2, lon2)) pairs, in metres."""
    lines = ''.join('%.9f %.9f %.9f %.9f\n' % (a[0], a[1], b[0], b[1]) for a, b in pairs)
    out = subprocess.run(['GeodSolve', '-i'], input=lines, capture_output=True, text=True, check=True).stdout
    return [float(l.split()[2]) for l in out.splitlines()]

def rows(path, kind):
    return [l.rstrip('\n').split('\t') for l in open(path, encoding='utf-8') if l.startswith(kind + '\t')]

def total(path):
    t = rows(path, 'total')
    return float(t[0][1]) if len(t) == 1 else None

bad = []
text, nodes, ways = read_osm(data + '/town.osm')
segments = [(nodes[a], nodes[b]) for _, refs, _ in ways for a, b in zip(refs, refs[1:])]
lengths = dict(zip([(a, b) for _, refs, _ in ways for a, b in zip(refs, refs[1:])], geod(segments)))
network = sum(lengths.values())

# Graph nodes at source nodes.
position = {}
for r in rows(work + '/graph.tsv', 'node'):
    lat, lon = float(r[3]), float(r[4])
    near = [k for k, (la, lo) in nodes.items() if abs(la - lat) <= unit and abs(lo - lon) <= unit]
    if len(near) != 1:
        bad.append('node %s at %s,%s is no single source node' % (r[2], lat, lon))
        continue
    position[r[2]] = near[0]

def stretch(a, b):
    """The way and its length from a to b without another graph node between, or None."""
    junctions = set(position.values())
    for wid, refs, tags in ways:
        if a in refs and b in refs:
            i, j = refs.index(a), refs.index(b)
            inner = refs[min(i, j) + 1:max(i, j)]
            if i != j and not junctions.intersection(inner):
                path = refs[min(i, j):max(i, j) + 1]
                return wid, sum(lengths[(p, q)] for p, q in zip(path, path[1:])), i < j
    return None

edges = rows(work + '/graph.tsv', 'edge')
seen = set()
for e in edges:
    a, b = position.get(e[2]), position.get(e[3])
    s = stretch(a, b) if a and b else None
    if not s:
        bad.append('edge %s -> %s on no way of the source' % (e[2], e[3]))
        continue
    wid, metres, forward = s
    seen.add((a, b))
    if abs(float(e[5]) - metres) > 0.005 * metres:
        bad.append('edge %s -> %s on way %s: %s m, GeodSolve %.1f m' % (a, b, wid, e[5], metres))
    if (e[9] == '1') != forward:
        bad.append('edge %s -> %s on way %s: direction bit %s' % (a, b, wid, e[9]))
for a, b in list(seen):
    if (b, a) not in seen:
        bad.append('edge %s -> %s has no way back' % (a, b))
if len(edges) < 40:
    bad.append('only %d edges' % len(edges))
t = total(work + '/graph.tsv')
if t is None or abs(t - network) > 0.005 * network:
    bad.append('total %s m, GeodSolve %.1f m' % (t, network))

# The restriction: straight on from the Zubringer onto the Kirchweg at 22, except bicycles.
restrictions = rows(work + '/graph.tsv', 'restriction')
wanted = [('22', '32', '12', '0x20')]
got = [(position.get(r[2]), position.get(r[3]), position.get(r[4]), r[6]) for r in restrictions]
if got != wanted:
    bad.append('restrictions %s, want %s' % (got, wanted))

# Roads: the source's ASCII names; Dorfstrasse numbered by side.
names = sorted(r[3] for r in rows(work + '/roads.tsv', 'road') if r[3] and not r[3].startswith('\\x'))
want = sorted(tags['name'] for _, _, tags in ways if 'name' in tags and tags['highway'] != 'motorway')
want = [n.replace('ü', 'u') for n in want]
if names != want:
    bad.append('road names %s, want %s' % (names, want))
dorf = [r[2] for r in rows(work + '/roads.tsv', 'road') if r[3] == 'Dorfstrasse']
numbers = [r for r in rows(work + '/roads.tsv', 'numbers') if r[2] in dorf]
left = sorted(int(r[5]) for r in numbers if r[4] != '0') + sorted(int(r[6]) for r in numbers if r[4] != '0')
right = sorted(int(r[10]) for r in numbers if r[9] != '0') + sorted(int(r[11]) for r in numbers if r[9] != '0')
if sorted(set(left)) != [1, 3, 5, 7] or sorted(set(right)) != [2, 4, 6, 8]:
    bad.append('Dorfstrasse numbers left %s right %s' % (left, right))
if {r[8] for r in numbers} != {'8471'} or {r[13] for r in numbers} != {'8472'}:
    bad.append('Dorfstrasse postal codes %s' % numbers)

# Two tiles: one boundary node each, on the split line, and together the whole network.
text, nodes, ways = read_osm(data + '/twotiles.osm')
network = sum(geod([(nodes[a], nodes[b]) for _, refs, _ in ways for a, b in zip(refs, refs[1:])]))
boundary = rows(work + '/tiles.tsv', 'boundary')
if sorted(r[1] for r in boundary) != ['10000011', '10000012'] or any(abs(float(r[5]) - 395264 * unit) > unit / 2 for r in boundary):
    bad.append('boundary nodes %s' % boundary)
t = total(work + '/tiles.tsv')
if t is None or abs(t - network) > 0.005 * network:
    bad.append('two tiles: total %s m, GeodSolve %.1f m' % (t, network))

if bad:
    print('\n'.join(bad))
    sys.exit(1)
PY
echo "ok"
