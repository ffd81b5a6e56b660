#!/usr/bin/env bash
# `lvtool doc` with the program's own elevation sources, ranked: a web service that nobody
# answers, then SRTM3 tiles, then GeoNames on a loopback server. "Obtain Elevation Data"
# takes the tiles' heights where there are tiles and GeoNames' elsewhere; the disabled
# USGS service, pointed at the same server, is never asked.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/elev_sources.bash"
closed=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

mkdir "$work/srtm3"
python3 - "$work/srtm3/N47E011.hgt" <<'PY'
import struct, sys
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack(">h", 600) * (1201 * 1201))
PY
track_gpx "$work/track.gpx" 47.25,11.25 50.5,8.5 47.75,11.75

cat > "$work/script" <<SCRIPT
load $work/track.gpx
online-sources --base 6=http://127.0.0.1:$closed --base 1=http://127.0.0.1:$port/say/812.5 --base 4=http://127.0.0.1:$port/usgs
set ElevTimeoutSecs 5
set RegEntrySrtm3Path $work/srtm3
$(elev_ranks ElevOpenElevation=1 ElevSrtm3Local=3 ElevGeonamesSrtm3=5)
obtain-ele trk 0 seg 0 all
dump
SCRIPT
"$LVTOOL" doc "$work/script" > "$work/out"

python3 - "$work/out" "$work/requests" <<'PY'
import sys
out = open(sys.argv[1]).read()
heights = [line.split("\t")[6] for line in out.splitlines() if line.startswith("trkpt\t")]
requests = [line.split("\t")[2] for line in open(sys.argv[2]).read().splitlines()]
bad = 0
if heights != ["600.000", "812.500", "600.000"]:
    print("FAIL: heights", heights)
    bad += 1
# One request, for the one point without a tile: the tiles answered the others, and the
# disabled service (/usgs) heard nothing.
if len(requests) != 1 or not requests[0].startswith("/say/812.5/srtm3?lat=50.5000000&lng=8.5000000&username="):
    print("FAIL: requests", requests)
    bad += 1
if bad:
    print(out)
sys.exit(1 if bad else 0)
PY
