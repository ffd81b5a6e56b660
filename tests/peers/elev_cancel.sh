#!/usr/bin/env bash
# `lvtool doc`: "Obtain Elevation Data" over a web source that accepts the request and then
# says nothing. Cancel pressed while the request waits ends the lookup within a second, not
# at the source's time-out.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/elev_sources.bash"

track_gpx "$work/track.gpx" 47.25,11.25 50.5,8.5

cat > "$work/script" <<SCRIPT
load $work/track.gpx
online-sources --base 6=http://127.0.0.1:$port/stall
set ElevTimeoutSecs 60
$(elev_ranks ElevOpenElevation=1)
progress-cancel 2
clock
obtain-ele trk 0 seg 0 all
clock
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
# Timed inside lvtool, from just before the lookup to just after it: a second, against
# the 30 s the request would wait without the hook.
took=$(awk -F'\t' '$1 == "clock" { t[n++] = $2 } END { if (n == 2) print t[1] - t[0]; else print -1 }' "$work/out")
if [ "$took" -lt 0 ] || [ "$took" -ge 1000 ]; then
    echo "FAIL: the lookup took $took ms (whole run $ms ms)"; bad=1
fi
[ $bad -eq 0 ] || grep -v "^update" "$work/out"
exit $bad
