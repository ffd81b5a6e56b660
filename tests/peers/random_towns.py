"""Random towns for the routing checks, written as .osm: a jittered grid of junctions, one
way per stretch between neighbours (some with a bend), roads of random kinds, one-way
streets and turn restrictions."""
import random


def town(path, seed, rows, cols, kinds, oneways, restrictions):
    """A jittered grid of junctions, one way per stretch between neighbours (some with a
    bend), random kinds, one-way streets and turn restrictions."""
    rnd = random.Random(seed)
    lat0, lon0 = 46.0 + seed * 0.1, 7.0
    nodes, ways, at = {}, [], {}
    for r in range(rows):
        for c in range(cols):
            nodes[1 + r * cols + c] = (lat0 + r * 0.003 + rnd.uniform(-4e-4, 4e-4),
                                       lon0 + c * 0.004 + rnd.uniform(-4e-4, 4e-4))
    extra = 100000
    for r in range(rows):
        for c in range(cols):
            a = 1 + r * cols + c
            for b in ([a + 1] if c + 1 < cols else []) + ([a + cols] if r + 1 < rows else []):
                if rnd.random() > 0.85:
                    continue
                refs = [a, b]
                if rnd.random() < 0.4:
                    extra += 1
                    (la, lo), (lb, ob) = nodes[a], nodes[b]
                    nodes[extra] = ((la + lb) / 2 + rnd.uniform(-6e-4, 6e-4), (lo + ob) / 2 + rnd.uniform(-6e-4, 6e-4))
                    refs = [a, extra, b]
                kind = rnd.choice(kinds)
                tags = {'highway': kind, 'name': 'W%d' % (len(ways) + 1)}
                if oneways and kind not in ('footway', 'cycleway', 'track') and rnd.random() < 0.2:
                    tags['oneway'] = 'yes'
                if rnd.random() < 0.03:
                    tags['access'] = 'no'
                ways.append((len(ways) + 1, refs, tags))
                at.setdefault(a, []).append(len(ways))
                at.setdefault(b, []).append(len(ways))
    lines = ["<?xml version='1.0' encoding='UTF-8'?>", "<osm version='0.6' generator='garmin_router.sh'>"]
    lats = [p[0] for p in nodes.values()]
    lons = [p[1] for p in nodes.values()]
    lines.append("  <bounds minlat='%.7f' minlon='%.7f' maxlat='%.7f' maxlon='%.7f'/>" %
                 (min(lats) - 0.001, min(lons) - 0.001, max(lats) + 0.001, max(lons) + 0.001))
    for i, (la, lo) in sorted(nodes.items()):
        lines.append("  <node id='%d' version='1' lat='%.7f' lon='%.7f'/>" % (i, la, lo))
    for wid, refs, tags in ways:
        lines.append("  <way id='%d' version='1'>" % wid)
        lines += ["    <nd ref='%d'/>" % n for n in refs]
        lines += ["    <tag k='%s' v='%s'/>" % kv for kv in tags.items()]
        lines.append("  </way>")
    junctions = [n for n, w in at.items() if len(w) >= 3]
    for k in range(restrictions if junctions else 0):
        via = rnd.choice(junctions)
        frm, to = rnd.sample(at[via], 2)
        lines.append("  <relation id='%d' version='1'>" % (k + 1))
        lines.append("    <member type='way' ref='%d' role='from'/><member type='node' ref='%d' role='via'/>"
                     "<member type='way' ref='%d' role='to'/>" % (frm, via, to))
        lines.append("    <tag k='type' v='restriction'/><tag k='restriction' v='no_straight_on'/>")
        lines.append("  </relation>")
    lines.append("</osm>")
    open(path, 'w', encoding='utf-8').write('\n'.join(lines) + '\n')
