#!/usr/bin/env bash
# OpenStreetMap XML export against osmium and xmllint: `lvtool doc`'s osm-export writes a
# project of waypoints (names with "&", "<", quotes and letters beyond ASCII, two of them
# 0.00001° apart), a route and tracks (one through a waypoint). osmium counts the nodes and
# ways the report names, finds the objects ordered with the largest node id -1, misses no
# reference and keeps every name; xmllint finds the file well-formed; the route is absent.
source "$(dirname "$0")/common.bash"
need osmium xmllint python3

cat > "$work/in.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="peer" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="47.5" lon="8.25"><name>Bach &amp; &lt;Brücke&gt;</name><cmt>"highway":"bus_stop","shelter":"yes"</cmt></wpt>
<wpt lat="47.50001" lon="8.25001"><name>lost</name></wpt>
<wpt lat="-33.9" lon="-70.6"><name>"Cerro" Ñuñoa</name><cmt>no tags here</cmt></wpt>
<rte><name>route</name><rtept lat="10" lon="10"/><rtept lat="10.1" lon="10.1"/></rte>
<trk><name>Weg über "Grat"</name><cmt>"highway":"path"</cmt><trkseg>
<trkpt lat="47.500015" lon="8.249985"/><trkpt lat="47.51" lon="8.26"/><trkpt lat="47.51" lon="8.26"/>
</trkseg><trkseg><trkpt lat="47.52" lon="8.27"/></trkseg></trk>
<trk><name>Süd</name><trkseg><trkpt lat="-33.9" lon="-70.6"/><trkpt lat="-33.91" lon="-70.61"/></trkseg></trk>
</gpx>
GPX
printf 'load %s\nosm-export %s\n' "$work/in.gpx" "$work/out.osm" | "$LVTOOL" doc - > "$work/report.txt"
cat "$work/report.txt"
xmllint --noout "$work/out.osm" || { echo "FAIL: xmllint"; exit 1; }
osmium fileinfo -e "$work/out.osm" > "$work/info.txt"
osmium check-refs "$work/out.osm" > "$work/refs.txt" 2>&1 || { cat "$work/refs.txt"; echo "FAIL: check-refs"; exit 1; }
osmium cat -f opl "$work/out.osm" -o "$work/out.opl"

python3 - "$work" <<'PY'
import re, sys
work = sys.argv[1]
report = open(f"{work}/report.txt", encoding="utf-8").read()
info = open(f"{work}/info.txt", encoding="utf-8").read()
opl = open(f"{work}/out.opl", encoding="utf-8").read().splitlines()
def fail(why):
    sys.exit(f"FAIL: {why}")
def field(name):
    m = re.search(rf"^\s*{name}: (.*)$", info, re.M)
    return m.group(1) if m else None
nodes = int(re.search(r"^osm\tNodes: (\d+)$", report, re.M).group(1))
ways = int(re.search(r"^osm\tWays:  (\d+)$", report, re.M).group(1))
if (nodes, ways) != (int(field("Number of nodes")), int(field("Number of ways"))):
    fail(f"report {nodes} nodes {ways} ways, osmium {field('Number of nodes')} {field('Number of ways')}")
if (nodes, ways) != (5, 2):
    fail(f"{nodes} nodes and {ways} ways")
if field("Largest node ID") != "-1" or field("Objects ordered \\(by type and id\\)") != "yes":
    fail("ids or order")
if "Waypoint '\"Cerro\" Ñuñoa': Invalid tags" not in report:
    fail("the bad comment is not reported")
def unopl(text):
    return re.sub(r"%([0-9a-f]+)%", lambda m: chr(int(m.group(1), 16)), text)
tags = [dict(kv.split("=", 1) for kv in unopl(line.split(" T", 1)[1].split(" ")[0]).split(",") if kv)
        for line in opl if " T" in line]
names = {t.get("name") for t in tags}
for want in ["Bach & <Brücke>", '"Cerro" Ñuñoa', 'Weg über "Grat"', "Süd"]:
    if want not in names:
        fail(f"name {want!r} lost: {sorted(n for n in names if n)}")
if "lost" in names or "route" in names:
    fail("a merged waypoint or the route was written")
first = next(t for t in tags if t.get("name") == "Bach & <Brücke>")
if first.get("highway") != "bus_stop" or first.get("shelter") != "yes":
    fail(f"tags {first}")
way = next(line for line in opl if line.startswith("w-1000000 "))
refs = way.split(" N", 1)[1].split(",")
if refs != ["n-1", "n-3", "n-3", "n-4"]:
    fail(f"way refs {refs}")
print(f"{nodes} nodes, {ways} ways agree with osmium")
PY
