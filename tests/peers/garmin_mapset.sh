#!/usr/bin/env bash
# Map sets and their search index on random towns (named streets with house numbers on both
# sides, place nodes, postal codes, named points of interest) that mkgmap compiles with
# --route --index --housenumbers --gmapsupp --tdbfile:
#  - img-find finds every named point within a map unit of its node;
#  - img-address finds every street within 20 m (geod) of its way, and house numbers
#    within 20 m of their address nodes; img-zip gives one hit per postal code;
#  - the map folder without its gmapsupp.img gives the same hits as the gmapsupp alone;
#  - of two products, the second is searched when the first has no matching country;
#  - a gmapsupp compiled with a TYP text holds the styles of the separate .typ (typ-dump);
#  - img-mapset-route gives img-route's route, and closing the map set during a long search
#    cancels it cleanly (lvtool is built with AddressSanitizer in the debug tree).
source "$(dirname "$0")/common.bash"
need mkgmap python3 geod
here=$(dirname "$0")

# towns DIR SEED TOWNS ROWS COLS FAMILY COUNTRY MAPNAME
towns() {
  local dir=$1 seed=$2 count=$3 rows=$4 cols=$5 family=$6 country=$7 mapname=$8
  mkdir -p "$dir"
  python3 "$here/mapset_towns.py" "$seed" "$count" "$rows" "$cols" "$dir/towns.osm" "$dir/truth.json"
  compile_map "$dir" --route --index --housenumbers --gmapsupp --tdbfile --location-autofill=is_in,nearest \
    --country-name="$country" --country-abbr=XX --family-id="$family" --product-id=1 --family-name="$country" \
    --series-name="$country" --mapname="$mapname" --description="$country towns" "$dir/towns.osm"
  mkdir -p "$dir/folder"
  cp "$dir"/*.tdb "$dir"/*.mdx "$dir/$mapname.img" "$dir/osmmap.img" "$dir/osmmap_mdr.img" "$dir/folder/"
}
towns "$work/a" 1 2 5 6 4801 Testland 20000001
towns "$work/b" 2 1 4 4 4802 Otherland 20000101

python3 - "$LVTOOL" "$work" <<'PY'
import json, subprocess, sys
lvtool, work = sys.argv[1], sys.argv[2]
unit = 360.0 / 2 ** 24

def run(*args):
    out = subprocess.run([lvtool] + list(args), check=True, capture_output=True, text=True).stdout
    return [line.split('\t') for line in out.splitlines() if line.startswith('hit\t')]

def batch(command, text, queries):
    """The hits of each query, one lvtool run for them all."""
    lines = ''.join('\t'.join(q) + '\n' for q in queries)
    out = subprocess.run([lvtool, command, text, '-'], input=lines, check=True, capture_output=True,
                         text=True).stdout
    answers, current = [], []
    for line in out.splitlines():
        if line == 'end':
            answers.append(current)
            current = []
        elif line.startswith('hit\t'):
            current.append(line.split('\t'))
    return answers

def metres(pairs):
    """geod distances of (lat1, lon1, lat2, lon2) tuples."""
    text = ''.join('%.9f %.9f %.9f %.9f\n' % p for p in pairs)
    out = subprocess.run(['geod', '+ellps=WGS84', '-I', '+units=m', '-f', '%.3f'], input=text,
                         capture_output=True, text=True, check=True).stdout
    return [float(line.split()[2]) for line in out.splitlines()]

def dense(points):
    """The way's segments cut into steps of about a metre."""
    out = []
    for (la, lo), (lb, ob) in zip(points, points[1:]):
        out += [(la + (lb - la) * k / 150, lo + (ob - lo) * k / 150) for k in range(151)]
    return out

failures = []
def check(ok, what):
    if not ok:
        failures.append(what)

gmapsupp = work + '/a/gmapsupp.img'
truth = json.load(open(work + '/a/truth.json'))
for town in truth:
    pois = town['pois']
    answers = batch('img-find', gmapsupp, [(str(p['lat']), str(p['lon']), 'point', '=' + p['name'].lower())
                                           for p in pois])
    for poi, hits in zip(pois, answers):
        check(hits and abs(float(hits[0][6]) - poi['lat']) <= unit and abs(float(hits[0][7]) - poi['lon']) <= unit,
              'point %s: %s' % (poi['name'], hits[:1]))
    streets = town['streets']
    answers = batch('img-address', gmapsupp, [('', '=' + town['town'].lower(), '=' + s['name'].lower())
                                              for s in streets])
    pairs, spans = [], []
    for street, hits in zip(streets, answers):
        check(hits, 'street %s of %s: no hit' % (street['name'], town['town']))
        for hit in hits:
            way = dense(street['points'])
            spans.append((street['name'], len(pairs), len(pairs) + len(way)))
            pairs += [(float(hit[6]), float(hit[7]), a, b) for a, b in way]
    d = metres(pairs)
    for name, begin, end in spans:
        check(min(d[begin:end]) <= 20, 'street %s: %.1f m from its way' % (name, min(d[begin:end])))
    addresses = town['addresses']
    answers = batch('img-address', gmapsupp, [('', '=' + a['city'].lower(), '=' + a['street'].lower(),
                                               str(a['number'])) for a in addresses])
    pairs, asked = [], []
    for a, hits in zip(addresses, answers):
        check(len(hits) == 1 and hits[0][5].endswith(' %d' % a['number']),
              'address %s %d: %s' % (a['street'], a['number'], hits))
        if hits:
            pairs.append((float(hits[0][6]), float(hits[0][7]), a['lat'], a['lon']))
            asked.append(a)
    for a, d in zip(asked, metres(pairs)):
        check(d <= 20, 'address %s %d: %.1f m from its node' % (a['street'], a['number'], d))
    answers = batch('img-zip', gmapsupp, [('', '=' + code) for code in town['zips']])
    for code, hits in zip(town['zips'], answers):
        check(len(hits) == 1 and code in hits[0][5], 'postal code %s: %s' % (code, hits))

# The folder alone and the gmapsupp alone answer alike.
folder = work + '/a/folder'
for command, queries in (('img-address', [('', '', ''), ('', '', 'weg'), ('', '', 'gasse', '5')]),
                         ('img-zip', [('', '80')]), ('img-find', [('46.55', '7.5', 'point,line,area', '')])):
    a, b = batch(command, folder, queries), batch(command, gmapsupp, queries)
    check(all(a) and a == b, '%s: folder %s, gmapsupp %s' % (command, [len(x) for x in a], [len(x) for x in b]))

# Two products: a country only the second has is still found.
both = '"%s" | "%s"' % (gmapsupp, work + '/b/gmapsupp.img')
other = run('img-address', both, 'otherland', '', '')
check(other and all('Otherland' in h[5] for h in other), 'second product: %s' % other)
check(len(run('img-address', both, '', '', '')) == len(truth) + 1, 'two products list every town')

for f in failures[:30]:
    print('FAIL:', f)
sys.exit(1 if failures else 0)
PY

# The map set lists its maps, the overview map of the folder left out.
"$LVTOOL" img-mapset "$work/a/folder" >"$work/folder.tsv"
grep -q $'^map\t20000001\t' "$work/folder.tsv" || { cat "$work/folder.tsv"; exit 1; }
if grep -q $'^map\t6324' "$work/folder.tsv"; then echo "FAIL: overview map loaded"; exit 1; fi
grep -q $'^indexes\t1$' "$work/folder.tsv" || { cat "$work/folder.tsv"; exit 1; }

# A TYP text compiled into the gmapsupp: the map set's embedded TYP has the styles of the
# separate .typ.
mkdir -p "$work/typ"
python3 "$here/typ_text.py" generate 3 "$work/typ/typ.txt" "$work/typ/expected.tsv"
(cd "$work/typ" && mkgmap --family-id=4003 --code-page=1252 typ.txt >mkgmap.log 2>&1) || { cat "$work/typ/mkgmap.log"; exit 1; }
compile_map "$work/typmap" --family-id=4003 --code-page=1252 --gmapsupp "$LV_TEST_DATA/garmin/town.osm" \
  "$work/typ/typ.txt"
"$LVTOOL" img-mapset "$work/typmap/gmapsupp.img" --typ-out 0 "$work/embedded.typ" >"$work/typmap.tsv"
grep -q $'^typ\t0\t' "$work/typmap.tsv" || { cat "$work/typmap.tsv"; exit 1; }
"$LVTOOL" typ-dump "$work/typ/typ.typ" >"$work/separate.tsv"
"$LVTOOL" typ-dump "$work/embedded.typ" >"$work/embedded.tsv"
cmp "$work/separate.tsv" "$work/embedded.tsv" || { diff "$work/separate.tsv" "$work/embedded.tsv" | head; exit 1; }

# Routes: the map set's route is the router's; closing during a long search cancels it.
python3 - "$LVTOOL" "$work" <<'PY'
import json, random, subprocess, sys
lvtool, work = sys.argv[1], sys.argv[2]
img = work + '/a/20000001.img'
truth = json.load(open(work + '/a/truth.json'))
points = [p for t in truth for s in t['streets'] for p in s['points']]
rnd = random.Random(5)
for _ in range(4):
    (la, lo), (lb, ob) = rnd.sample(points, 2)
    args = [str(la), str(lo), str(lb), str(ob)]
    mine = subprocess.run([lvtool, 'img-mapset-route', img, '1'] + args, check=True, capture_output=True, text=True).stdout
    theirs = subprocess.run([lvtool, 'img-route', img, 'car'] + args, check=True, capture_output=True, text=True).stdout
    a = [l for l in mine.splitlines() if l.startswith('point\t')]
    b = [l for l in theirs.splitlines() if l.startswith('point\t')]
    if a != b:
        print('FAIL: route %s: %d points, img-route %d' % (args, len(a), len(b)))
        sys.exit(1)
PY
big="$work/big"
mkdir -p "$big"
python3 "$here/mapset_towns.py" 3 1 60 60 "$big/big.osm" "$big/truth.json"
compile_map "$big" --route --mapname=20000201 "$big/big.osm"
"$LVTOOL" img-mapset-route "$big/20000201.img" 1 46.65 7.5 46.7444 7.5944 --close-during >"$work/closed.tsv"
grep -q $'^status\t3$' "$work/closed.tsv" || { echo "FAIL: closing did not cancel the search"; cat "$work/closed.tsv"; exit 1; }
echo "ok"
