#!/usr/bin/env bash
# lvtool densify against geod's points along each step (+n_S: that many equal parts), on
# WGS84 for Vincenty and on the sphere for the great circle. The track has two segments:
# the gap between them is densified too.
source "$(dirname "$0")/common.bash"
need geod awk

radius=$(awk 'BEGIN { printf "%.17g", 2.00016e7 / atan2(0, -1) }')
track="$LV_TEST_DATA/stats_track.csv"
max=37.5
# Positions as "lat lon", across the segment break.
awk -F, '/^#/ || NF < 2 { next } { print $2, $1 }' "$track" > "$work/positions"
awk 'NR > 1 { print plat, plon, $1, $2 } { plat = $1; plon = $2 }' "$work/positions" > "$work/steps"

status=0
for run in "vincenty|+ellps=WGS84" "greatcircle|+R=$radius"; do
  IFS='|' read -r method earth <<< "$run"
  # The first point, then for each step its points after the start: n - 1 new ones and the
  # step's end, with n = ceil(distance / max).
  head -n 1 "$work/positions" > "$work/expected"
  geod $earth -I -f %.6f < "$work/steps" | paste -d' ' "$work/steps" - |
    while read -r lat1 lon1 lat2 lon2 _ _ dist; do
      n=$(awk -v d="$dist" -v m="$max" 'BEGIN {
        x = d / m; n = int(x); if (x > n) n++; if (n < 1) n = 1
        f = x - int(x + 0.5); if (f < 0) f = -f
        if (f < 1e-4 && d > 0) { print "step too close to a multiple of the limit: " d > "/dev/stderr"; exit 1 }
        print n }')
      geod $earth +lat_1="$lat1" +lon_1="$lon1" +lat_2="$lat2" +lon_2="$lon2" +n_S="$n" -f %.9f | tail -n +2
    done >> "$work/expected"
  $LVTOOL densify -m "$method" "$max" "$track" | awk -F'\t' '{ print $2, $1 }' > "$work/actual"
  paste "$work/expected" "$work/actual" | awk -v m="$method" '
    function abs(x) { return x < 0 ? -x : x }
    NF != 4 { bad++; next }
    abs($1 - $3) > 1e-8 || abs($2 - $4) > 1e-8 { printf "%s line %d: peer %s %s, lvtool %s %s\n", m, NR, $1, $2, $3, $4; bad++ }
    END { printf "%s: %d points, %d off\n", m, NR, bad; exit bad > 0 }' || status=1
  [ "$(wc -l < "$work/expected")" -eq "$(wc -l < "$work/actual")" ] || { echo "$method: counts differ"; status=1; }
done
exit $status
