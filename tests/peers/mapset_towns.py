"""Random towns for the map-set checks: a grid of named streets with house numbers on both
sides, place nodes, postal codes and named points of interest, written as .osm with the
truth the checks compare against as JSON."""
import json
import random
import sys


def town_grid(rnd, index, lat0, lon0, rows, cols, streets, pois):
    name = ['Lindau', 'Bergheim', 'Talwil', 'Rosenau'][index]
    step_lat, step_lon = 0.0016, 0.0016
    nodes, ways, places, addresses, named = {}, [], [], [], []
    base = (index + 1) * 1000000

    def node(lat, lon, tags=None):
        nid = base + len(nodes) + 1
        nodes[nid] = (lat, lon, tags or {})
        return nid

    grid = [[node(lat0 + r * step_lat, lon0 + c * step_lon) for c in range(cols)] for r in range(rows)]
    zips = ['%d%02d' % (8000 + index * 10, k) for k in range(3)]
    # Streets along the rows carry the house numbers, one postal code each; the columns are
    # plain named streets.
    for r in range(rows):
        street = '%sweg %s%d' % (rnd.choice(streets), name[0], r + 1)
        zipcode = zips[r % len(zips)]
        refs = [grid[r][c] for c in range(cols)]
        ways.append({'refs': refs, 'tags': {'highway': 'residential', 'name': street}})
        number = {1: 1, 0: 2}
        per_piece = rnd.randint(1, 3)
        for c in range(cols - 1):
            (la, lo, _), (lb, ob, _) = nodes[refs[c]], nodes[refs[c + 1]]
            for side, offset in ((1, 0.00006), (0, -0.00006)):
                for i in range(per_piece):
                    f = (2 * i + 1) / (2.0 * per_piece)
                    lat, lon = la + f * (lb - la) + offset, lo + f * (ob - lo)
                    tags = {'addr:street': street, 'addr:housenumber': str(number[side]),
                            'addr:city': name, 'addr:postcode': zipcode}
                    aid = node(lat, lon, tags)
                    addresses.append({'street': street, 'number': number[side], 'lat': lat - offset, 'lon': lon,
                                      'city': name, 'zip': zipcode, 'id': aid})
                    number[side] += 2
        ways[-1]['street'] = street
    for c in range(cols):
        street = '%sgasse %s%d' % (rnd.choice(streets), name[0], c + 1)
        ways.append({'refs': [grid[r][c] for r in range(rows)], 'tags': {'highway': 'residential', 'name': street},
                     'street': street})
    centre = grid[rows // 2][cols // 2]
    lat, lon, _ = nodes[centre]
    node(lat + step_lat / 3, lon + step_lon / 3, {'place': 'town', 'name': name})
    places.append(name)
    for k in range(pois):
        kind = rnd.choice([('amenity', 'restaurant'), ('amenity', 'cafe'), ('tourism', 'hotel'), ('shop', 'bakery')])
        pname = '%s %s %d' % (rnd.choice(['Zum', 'Alte', 'Neue', 'Gasthof']), name, k + 1)
        plat = lat0 + rnd.uniform(0.2, rows - 1.2) * step_lat
        plon = lon0 + rnd.uniform(0.2, cols - 1.2) * step_lon
        node(plat, plon, {kind[0]: kind[1], 'name': pname})
        named.append({'name': pname, 'lat': plat, 'lon': plon})
    return nodes, ways, {'town': name, 'zips': zips, 'addresses': addresses, 'pois': named,
                         'streets': [{'name': w['street'], 'points': [nodes[n][:2] for n in w['refs']]}
                                     for w in ways]}


def write(path, all_nodes, all_ways):
    lats = [v[0] for v in all_nodes.values()]
    lons = [v[1] for v in all_nodes.values()]
    out = ["<?xml version='1.0' encoding='UTF-8'?>", "<osm version='0.6' generator='mapset_towns.py'>",
           "  <bounds minlat='%.7f' minlon='%.7f' maxlat='%.7f' maxlon='%.7f'/>" %
           (min(lats) - 0.002, min(lons) - 0.002, max(lats) + 0.002, max(lons) + 0.002)]
    for nid, (lat, lon, tags) in sorted(all_nodes.items()):
        if tags:
            out.append("  <node id='%d' version='1' lat='%.7f' lon='%.7f'>" % (nid, lat, lon) +
                       ''.join("<tag k='%s' v='%s'/>" % kv for kv in tags.items()) + "</node>")
        else:
            out.append("  <node id='%d' version='1' lat='%.7f' lon='%.7f'/>" % (nid, lat, lon))
    for k, way in enumerate(all_ways):
        out.append("  <way id='%d' version='1'>" % (k + 1))
        out += ["    <nd ref='%d'/>" % n for n in way['refs']]
        out += ["    <tag k='%s' v='%s'/>" % kv for kv in way['tags'].items()]
        out.append("  </way>")
    out.append("</osm>")
    open(path, 'w', encoding='utf-8').write('\n'.join(out) + '\n')


def main():
    seed, towns, rows, cols, osm, truth = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), \
        sys.argv[5], sys.argv[6]
    rnd = random.Random(seed)
    streets = ['Linden', 'Berg', 'Bach', 'Wiesen', 'Kirch', 'Markt', 'Garten', 'Mueller', 'Schul', 'Wald']
    all_nodes, all_ways, facts = {}, [], []
    for t in range(towns):
        nodes, ways, fact = town_grid(rnd, t, 46.5 + seed * 0.05 + t * 0.02, 7.5 + t * 0.03, rows, cols, streets,
                                      pois=6)
        all_nodes.update(nodes)
        all_ways += ways
        facts.append(fact)
    write(osm, all_nodes, all_ways)
    json.dump(facts, open(truth, 'w'))


if __name__ == '__main__':
    main()
