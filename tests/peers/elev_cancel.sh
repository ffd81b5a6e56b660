#!/usr/bin/env bash
# `lvtool doc`: "Obtain Elevation Data" over a web source that accepts the request and then
# says nothing. Cancel pressed while the request waits ends the lookup within a second, not
# at the source's time-out.
source "$(dirname "$0")/common.bash"
need python3

python3 "$LV_SOURCE_DIR/tests/online/loopback_server.py" "$work/requests" > "$work/port" &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(head -n 1 "$work/port")

cat > "$work/track.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
<trk><name>t</name><trkseg>
<trkpt lat="47.25" lon="11.25"></trkpt>
<trkpt lat="50.5" lon="8.5"></trkpt>
</trkseg></trk>
</gpx>
GPX

cat > "$work/script" <<SCRIPT
load $work/track.gpx
online-sources --base 6=http://127.0.0.1:$port/stall
set ElevTimeoutSecs 60
set ElevTop50 0
set ElevGeonamesSrtm3 0
set ElevGeonamesAstergdem 0
set ElevGeonamesGtopo30 0
set ElevUsgs 0
set ElevSrtm3Local 0
set ElevSrtm1Local 0
set ElevOpenElevation 1
progress-cancel 2
obtain-ele trk 0 seg 0 all
SCRIPT
start=$(date +%s%N)
"$LVTOOL" doc "$work/script" > "$work/out" 2>&1
ms=$(( ($(date +%s%N) - start) / 1000000 ))

bad=0
# The first pump is before the first point; the second comes from inside the request,
# which without the cancel hook would wait for the stall limit (30 s).
if ! grep -q "^obtain-ele	failed" "$work/out"; then
    echo "FAIL: the lookup was not cancelled"; bad=1
fi
# Well under the 30 s the request would wait without the hook, with room for lvtool's own
# start on a loaded machine.
if [ "$ms" -ge 15000 ]; then
    echo "FAIL: took $ms ms"; bad=1
fi
[ $bad -eq 0 ] || grep -v "^update" "$work/out"
exit $bad
