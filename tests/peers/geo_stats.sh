#!/usr/bin/env bash
# lvtool stats: the length of a track of two segments (the gap between them included)
# against the sum of its steps by GeodSolve (WGS84 and the sphere) and RhumbSolve.
source "$(dirname "$0")/common.bash"
need GeodSolve RhumbSolve awk

radius=$(awk 'BEGIN { printf "%.17g", 2.00016e7 / atan2(0, -1) }')
track="$LV_TEST_DATA/stats_track.csv"
# Consecutive positions as "lat1 lon1 lat2 lon2", across the segment break too.
awk -F, '/^#/ || NF < 2 { next } { if (n++) print plat, plon, $2, $1; plat = $2; plon = $1 }' "$track" \
  > "$work/steps"

status=0
for run in "vincenty|GeodSolve -i -p 9|3" "greatcircle|GeodSolve -i -e $radius 0 -p 9|3" \
           "rhumb|RhumbSolve -i -e $radius 0 -p 9|2"; do
  IFS='|' read -r method peer column <<< "$run"
  expected=$($peer < "$work/steps" | awk -v c="$column" '{ s += $c } END { printf "%.3f", s }')
  actual=$($LVTOOL stats -m "$method" "$track" | awk -F'\t' 'NR == 2 { print $1 }')
  awk -v m="$method" -v a="$actual" -v e="$expected" 'BEGIN {
    d = a - e; if (d < 0) d = -d
    printf "%s: lvtool %s m, peer %s m\n", m, a, e; exit d > 0.002 }' || status=1
done
exit $status
