#!/usr/bin/env bash
# House numbers of mkgmap maps: mkgmap's own log of the numbers it wrote (its house-number
# and NET loggers at level ALL) against lvtool img-roads, for one street whose houses make
# single-number intervals (16 and 18 on one side, 1, 7 and 19 on the other) and for 40
# streets of random houses on both sides.
source "$(dirname "$0")/common.bash"
need mkgmap python3

cd "$work"
cat >logging.properties <<PROPS
handlers=java.util.logging.FileHandler
java.util.logging.FileHandler.pattern=$work/numbers-%u.log
java.util.logging.FileHandler.formatter=java.util.logging.SimpleFormatter
java.util.logging.FileHandler.level=ALL
.level=SEVERE
uk.me.parabola.mkgmap.osmstyle.housenumber.level=ALL
PROPS

python3 - <<'PY'
import random
def street(out, nid, wid, lat, name, sides):
    out.append(f"<node id='{nid}' version='1' lat='{lat:.5f}' lon='8.5000'/>")
    out.append(f"<node id='{nid + 1}' version='1' lat='{lat:.5f}' lon='8.5100'/>")
    house = nid + 2
    for offset, numbers in zip((0.0002, -0.0002), sides):
        for k, (number, at) in enumerate(numbers):
            out.append(f"<node id='{house}' version='1' lat='{lat + offset:.5f}' lon='{8.5000 + at:.5f}'>"
                       f"<tag k='addr:street' v='{name}'/><tag k='addr:housenumber' v='{number}'/></node>")
            house += 1
    out.append(f"<way id='{wid}' version='1'><nd ref='{nid}'/><nd ref='{nid + 1}'/>"
               f"<tag k='highway' v='residential'/><tag k='name' v='{name}'/></way>")
    return house
out = ["<?xml version='1.0' encoding='UTF-8'?>", "<osm version='0.6' generator='lomvarendo tests'>"]
nid = street(out, 1, 1, 47.5, "Teststrasse", [[(1, 0.001), (7, 0.004), (19, 0.008)], [(16, 0.002), (18, 0.006)]])
rng = random.Random(7)
for s in range(40):
    sides = []
    for side in range(2):
        numbers = sorted(rng.sample(range(1, 90), rng.randint(0, 7)))
        sides.append([(n, 0.0005 + 0.009 * (k + rng.random() / 2) / len(numbers)) for k, n in enumerate(numbers)])
    nid = street(out, nid, 100 + s, 47.502 + s * 0.002, f"Gasse{s}", sides)
out.append("</osm>")
open("streets.osm", "w").write("\n".join(out))
PY

JAVA_TOOL_OPTIONS="-Dlog.config=$work/logging.properties" compile_map map --route --housenumbers --mapname=10000021 ../streets.osm
"$LVTOOL" img-roads map/10000021.img >roads.tsv
python3 - numbers-0.log roads.tsv <<'PY'
import re, sys
# mkgmap: "final numbers for id=N, NAME in ..." then "Left:  O 1 Start: 1 End: 7 ..." per node and side.
styles = {"N": 0, "E": 1, "O": 2, "B": 3}
wanted, name = {}, None
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    m = re.search(r"INFO: .*: final numbers for id=\d+, (\S+) in ", line)
    if m:
        name = m.group(1)
        wanted[name] = set()
        continue
    m = re.search(r"INFO: .*: (Left|Right):\s+([NEOB]) (\d+) Start: (-?\d+) End: (-?\d+)", line)
    if m and name:
        if m.group(2) != "N":
            wanted[name].add((int(m.group(3)), m.group(1), styles[m.group(2)], int(m.group(4)), int(m.group(5))))
    elif "final numbers" in line:
        name = None
roads, read = {}, {}
for line in open(sys.argv[2], encoding="utf-8"):
    f = line.rstrip("\n").split("\t")
    if f[0] == "road":
        roads[f[2]] = f[3]
    elif f[0] == "numbers":
        got = read.setdefault(roads[f[2]], set())
        for side, at in (("Left", 4), ("Right", 9)):
            if f[at] != "0":
                got.add((int(f[3]), side, int(f[at]), int(f[at + 1]), int(f[at + 2])))
assert "Teststrasse" in wanted and len(wanted) == 41, sorted(wanted)
assert sum(len(v) for v in wanted.values()) > 100
bad = [n for n in wanted if wanted[n] != read.get(n, set())]
for n in bad[:5]:
    print(n, "mkgmap wrote", sorted(wanted[n]), "\n  read", sorted(read.get(n, set())))
sys.exit(1 if bad else 0)
PY
echo "house numbers of 41 streets read as mkgmap wrote them"
