#!/usr/bin/env bash
# lvtool img-route against ground truth and against routino, on maps mkgmap compiles here
# with --route from town.osm and from random towns written below:
#  - every profile: between random pairs of graph nodes (those the same-road shortcut
#    answers left out) the router's cost is never below the Dijkstra cost over the line
#    graph of lvtool img-graph (networkx; edge costs and turn rules written here from the
#    path profiles and the router's turn rules) and exceeds it by at most the heuristic's
#    largest overestimate h - h* (h* by a reverse Dijkstra); the largest gap is printed;
#  - towns whose roads are all of road class 0: the pedestrian route is within 1 % of the
#    length of routino's shortest foot route on the same .osm;
#  - a town of 1600 junctions: a budget of "64 K" still routes, never cheaper than
#    without a budget;
#  - queue dumps of three rounds are three GPX files that gpsbabel reads.
source "$(dirname "$0")/common.bash"
need mkgmap python3 planetsplitter routino-router gpsbabel
python3 -c 'import networkx' 2>/dev/null || { echo "SKIP: python3-networkx is not installed (scripts/setup)"; exit 77; }

python3 - "$work" "$(dirname "$0")" <<'PY'
import sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from random_towns import town

every = ['trunk', 'primary', 'secondary', 'tertiary', 'residential', 'residential', 'service', 'track',
         'cycleway', 'footway']
class0 = ['residential', 'service', 'track', 'cycleway', 'footway']
for seed in (1, 2, 3):
    town('%s/random%d.osm' % (work, seed), seed, 8, 9, every, True, 6)
for seed in (4, 5):
    town('%s/flat%d.osm' % (work, seed), seed, 7, 7, class0, False, 0)
town('%s/large.osm' % work, 6, 40, 40, every, True, 0)
PY

maps=(town)
compile_map "$work/town" --levels=0:24,1:21 --route --mapname=30000001 "$LV_TEST_DATA/garmin/town.osm"
n=2
for name in random1 random2 random3 flat4 flat5 large; do
  compile_map "$work/$name" --levels=0:24,1:21 --route --mapname=3000000$n "$work/$name.osm"
  maps+=("$name")
  n=$((n + 1))
done
for name in "${maps[@]}"; do
  img=$(ls "$work/$name"/3*.img)
  ln -sf "$img" "$work/$name.img"
  "$LVTOOL" img-graph "$work/$name.img" >"$work/$name.graph"
done
for name in flat4 flat5; do
  mkdir -p "$work/$name.routino"
  planetsplitter --dir="$work/$name.routino" --tagging=/usr/share/routino/tagging.xml "$work/$name.osm" \
    >"$work/$name.routino/log" 2>&1 || { cat "$work/$name.routino/log"; exit 1; }
done

python3 - "$work" "$LVTOOL" <<'PY'
import math, random, subprocess, sys
import networkx as nx
work, lvtool = sys.argv[1:]
UNIT = 360 / 2**24
RADIUS = 2.00016e7 / math.pi   # the program's sphere for great-circle distances
bad = []

# ---- the road graph as img-graph prints it ----
class Edge:
    pass

def read_graph(path):
    nodes, edges, out = {}, [], {}
    last = None
    for line in open(path, encoding='utf-8'):
        r = line.rstrip('\n').split('\t')
        if r[0] == 'node':
            nodes[int(r[2])] = (int(r[7]), int(r[8]))
            out.setdefault(int(r[2]), [])
        elif r[0] == 'edge':
            e = Edge()
            e.source, e.target, e.L = int(r[2]), int(r[3]), int(r[4])
            e.rc, e.sc, e.oneway, e.dir, e.toll = int(r[6]), int(r[7]), r[8] == '1', r[9] == '1', r[10] == '1'
            e.access, e.flags = int(r[11], 16), int(r[12], 16)
            e.initial, e.final, e.road = int(r[13]), int(r[14]), int(r[15], 16)
            e.restrictions = []
            edges.append(e)
            out.setdefault(e.source, []).append(e)
            last = e
        elif r[0] == 'restriction':
            last.restrictions.append((int(r[4]), int(r[5], 16), int(r[6], 16)))
    return nodes, edges, out

# ---- path profiles: cost of an edge, -1 impassable ----
CITY = [[30, 25, 25, 25, 15, 12, 12, 15], [25, 25, 25, 25, 12, 10, 12, 15], [25, 25, 25, 25, 10, 10, 12, 17],
        [25, 25, 25, 25, 10, 12, 15, 20], [25, 25, 25, 25, 12, 15, 17, 25], [25, 25, 25, 25, 20, 23, 25, 27],
        [25, 25, 25, 25, 25, 25, 27, 30], [0] * 8]

def cost(p, e):
    L = e.L
    against = e.oneway and not e.dir
    nocar, nofoot, nobike = e.access & 1, e.access & 0x10, e.access & 0x20
    track, ferry = e.flags & 2, e.flags & 4
    if p == 'car':
        if against or nocar:
            return -1
        if track:
            return 50 * L
        if e.rc == 0:
            return 15 * L
        if e.rc == 4 and e.oneway:
            return L
        return [12 * L, 6 * L, 3 * L, 5 * L // 2, 2 * L, 2 * L, 3 * L // 2, 3 * L // 2][e.sc]
    if p == 'racebike':
        if against or track or nobike:
            return -1
        if e.rc > 3:
            return 10 * L
        return [5 * L, 2 * L if e.rc == 0 else 3 * L // 2, L, L, 3 * L // 2, 3 * L, 10 * L, -1][e.sc]
    if p == 'mountainbike':
        if against or e.rc > 3:
            return -1
        if nobike:
            return -1 if nofoot else 10 * L
        if track:
            return L
        return [6 * L, 2 * L, 2 * L, 2 * L, (3 * L // 2) * 2, 6 * L, 20 * L, -1][e.sc]
    if p == 'citybike':
        if against or e.rc > 3:
            return -1
        if nobike:
            return -1 if nofoot else 10 * L
        f = CITY[e.sc][(0 if track else 4) + e.rc]
        return -1 if f == 0 else f * L // 10
    if p == 'foot':
        if nofoot:
            return -1
        if ferry:
            return L
        return [L, 2 * L, 10 * L, 10 * L, -1, L, L, L][e.rc]
    return L

EXEMPT = {'car': lambda x: x & 1, 'racebike': lambda x: x & 0x20, 'mountainbike': lambda x: True,
          'citybike': lambda x: x & 0x20, 'foot': lambda x: True, 'default': lambda x: False}
REVERSAL = {'mountainbike', 'citybike', 'foot'}
FORBIDDEN = None

def turn(p, a, b, at):
    """The cost of turning from edge a onto edge b at the node whose edges are `at`."""
    for node, road, ex in b.restrictions:
        if node == a.source and road == a.road & 0xFFFFFF and not EXEMPT[p](ex):
            return FORBIDDEN
    if p == 'foot' or a.flags & 0x40:
        return 0
    s = ((b.initial - a.final) % 256) // 16
    if 7 <= s <= 9 and a.rc >= 3 and b.rc >= 3 and a.access & 0x30 and b.access & 0x30:
        return FORBIDDEN
    if a.road == b.road and a.dir != b.dir:
        return 20 if p in REVERSAL else FORBIDDEN
    if a.sc < b.sc:
        return 5 if s <= 2 else 10 if s <= 7 else 14
    j = sum(1 for e in at if e is not b and e.sc >= a.sc)
    return 0 if j <= 1 else (2 * j + 3 if s <= 2 or s >= 14 else 2 * j + 8)

def line_graph(p, edges, out):
    g = nx.DiGraph()
    for i, a in enumerate(edges):
        if cost(p, a) < 0:
            continue
        at = out.get(a.target, [])
        for b in at:
            cb = cost(p, b)
            t = turn(p, a, b, at)
            if cb >= 0 and t is not None:
                g.add_edge(id(a), id(b), weight=t + cb)
    return g

def great_circle(a, b):
    la1, lo1, la2, lo2 = (math.radians(v * UNIT) for v in (a[0], a[1], b[0], b[1]))
    h = math.sin((la2 - la1) / 2) ** 2 + math.cos(la1) * math.cos(la2) * math.sin((lo2 - lo1) / 2) ** 2
    return 2 * RADIUS * math.asin(min(1, math.sqrt(h)))

def routes(img, p, pairs, extra=()):
    """lvtool img-route over node pairs (map units), one run for all of them."""
    lines = ''.join('%r %r %r %r\n' % (a[0] * UNIT, a[1] * UNIT, b[0] * UNIT, b[1] * UNIT) for a, b in pairs)
    text = subprocess.run([lvtool, 'img-route', img, p, '-'] + list(extra), input=lines, capture_output=True,
                          text=True, check=True).stdout
    found, info = [], {'points': []}
    for line in text.splitlines():
        r = line.split('\t')
        if r[0] == 'end':
            found.append(info)
            info = {'points': []}
        elif r[0] == 'point':
            info['points'].append((float(r[1]), float(r[2])))
        else:
            info[r[0]] = r[1]
    return found

def at_node(point, node):
    return abs(point[0] - node[0] * UNIT) <= UNIT and abs(point[1] - node[1] * UNIT) <= UNIT

# ---- ground truth ----
PROFILES = ['car', 'racebike', 'mountainbike', 'citybike', 'foot', 'default']
largest = 0
checked = refused = elsewhere = 0
for name in ['town', 'random1', 'random2', 'random3']:
    nodes, edges, out = read_graph('%s/%s.graph' % (work, name))
    img = '%s/%s.img' % (work, name)
    rnd = random.Random(name)
    junctions = sorted(n for n, e in out.items() if e)
    pairs = [tuple(rnd.sample(junctions, 2)) for _ in range(10)]
    for p in PROFILES:
        lg = line_graph(p, edges, out)
        back = nx.DiGraph()
        for e in edges:
            c = cost(p, e)
            if c >= 0 and (not back.has_edge(e.target, e.source) or back[e.target][e.source]['weight'] > c):
                back.add_edge(e.target, e.source, weight=c)
        answers = routes(img, p, [(nodes[a], nodes[b]) for a, b in pairs])
        for (a, b), got in zip(pairs, answers):
            where = '%s %s %d -> %d' % (name, p, a, b)
            if got['cost'] == '-':
                continue
            if got['status'] == '0' and not (at_node(got['points'][0], nodes[a]) and
                                             at_node(got['points'][-1], nodes[b])):
                elsewhere += 1  # an endpoint on no usable road went to the nearest usable one
                continue
            lg.add_node('S'), lg.add_node('T')
            for e in out[a]:
                if cost(p, e) >= 0:
                    lg.add_edge('S', id(e), weight=cost(p, e))
            for e in edges:
                if e.target == b and id(e) in lg:
                    lg.add_edge(id(e), 'T', weight=0)
            try:
                truth = nx.dijkstra_path_length(lg, 'S', 'T')
            except nx.NetworkXNoPath:
                truth = None
            lg.remove_node('S'), lg.remove_node('T')
            if got['status'] == '3':
                if truth is not None:
                    refused += 1  # the goal's road fails the placement test
                continue
            if truth is None:
                bad.append('%s: routed at %s where no path exists' % (where, got['cost']))
                continue
            hstar = nx.single_source_dijkstra_path_length(back, b)
            over = max(max(0, int(great_circle(nodes[v], nodes[b]) / 4.8 + 0.5) - h) for v, h in hstar.items())
            c = int(got['cost'])
            checked += 1
            largest = max(largest, c - truth)
            if c < truth or c > truth + over:
                bad.append('%s: cost %d, Dijkstra %d, largest overestimate %d' % (where, c, truth, over))
print('ground truth: %d routes, largest gap over Dijkstra %d units; %d goals refused by placement, '
      '%d endpoints placed on another road' % (checked, largest, refused, elsewhere))
if checked < 150:
    bad.append('only %d routes checked' % checked)
# A goal whose road is passable only away from it is refused: at most a few per hundred.
if refused > checked // 10:
    bad.append('%d goals refused' % refused)

# ---- routino ----
# Every kind of road of these towns equally preferred, as the pedestrian profile has it.
even = ['--highway-%s=100' % h for h in ('residential', 'service', 'track', 'cycleway', 'path')]
even += ['--property-%s=50' % p for p in ('paved', 'footroute', 'bicycleroute')]
compared = 0
for name in ['flat4', 'flat5']:
    nodes, edges, out = read_graph('%s/%s.graph' % (work, name))
    rnd = random.Random(name)
    junctions = sorted(n for n, e in out.items() if e)
    pairs = [tuple(rnd.sample(junctions, 2)) for _ in range(8)]
    for (a, b), got in zip(pairs, routes('%s/%s.img' % (work, name), 'foot', [(nodes[a], nodes[b]) for a, b in pairs])):
        if got['status'] != '0' or got['cost'] == '-':
            continue
        (la1, lo1), (la2, lo2) = got['points'][0], got['points'][-1]
        peer = subprocess.run(['routino-router', '--dir=%s/%s.routino' % (work, name),
                               '--profiles=/usr/share/routino/profiles.xml',
                               '--translations=/usr/share/routino/translations.xml', '--transport=foot',
                               '--shortest', '--quiet', '--output-text-all', '--output-stdout',
                               '--lat1=%.7f' % la1, '--lon1=%.7f' % lo1, '--lat2=%.7f' % la2, '--lon2=%.7f' % lo2] +
                              even, capture_output=True, text=True).stdout
        rows = [l.split('\t') for l in peer.splitlines() if l and not l.startswith('#')]
        if not rows:
            bad.append('%s %d -> %d: routino found no route' % (name, a, b))
            continue
        metres = float(rows[-1][6]) * 1000
        ours = float(got['length'])
        compared += 1
        if abs(ours - metres) > 0.01 * metres:
            bad.append('%s %d -> %d: foot %.1f m, routino %.1f m' % (name, a, b, ours, metres))
if compared < 10:
    bad.append('only %d routes compared with routino' % compared)

# ---- budget ----
nodes, edges, out = read_graph('%s/large.graph' % work)
rnd = random.Random('large')
junctions = sorted(n for n, e in out.items() if e)
pairs = [tuple(rnd.sample(junctions, 2)) for _ in range(6)]
positions = [(nodes[a], nodes[b]) for a, b in pairs]
pruned = 0
for (a, b), free, small in zip(pairs, routes('%s/large.img' % work, 'default', positions),
                               routes('%s/large.img' % work, 'default', positions, ['--budget', '64 K'])):
    if free['status'] != '0' or free['cost'] == '-':
        continue
    if small['status'] != '0':
        bad.append('large %d -> %d: status %s with 64 K' % (a, b, small['status']))
        continue
    if int(small['records']) > 65536 // 36:
        bad.append('large %d -> %d: %s records with 64 K' % (a, b, small['records']))
    pruned += int(free['records']) > 65536 // 36
    if int(small['cost']) < int(free['cost']):
        bad.append('large %d -> %d: 64 K costs %s, unlimited %s' % (a, b, small['cost'], free['cost']))
if not pruned:
    bad.append('no route of the large town needed more than 64 K')

if bad:
    print('\n'.join(bad))
    sys.exit(1)
PY

# Three rounds of queue dumps.
"$LVTOOL" img-route "$work/town.img" default 47.506 8.502 47.518 8.528 --budget 400 --dump "$work/q" >/dev/null
for round in 00 01 02; do
  tracks=$(gpsbabel -t -i gpx -f "$work/q.$round.gpx" -o unicsv -F - | tail -n +2 | wc -l)
  [ "$tracks" -ge 2 ] || { echo "FAIL: q.$round.gpx holds $tracks track points"; exit 1; }
done
[ ! -e "$work/q.03.gpx" ] || { echo "FAIL: a fourth dump"; exit 1; }
echo "ok"
