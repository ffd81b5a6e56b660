#!/usr/bin/env bash
# lvtool densify against geod's points along each step (+n_S: that many equal parts), on
# WGS84 for Vincenty and on the sphere for the great circle. The track has two segments:
# the gap between them is densified too.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/points.bash"
need geod awk

track="$LV_TEST_DATA/stats_track.csv"
max=37.5
track_steps "$track"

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
  compare_points "$method" "$work/expected" "$work/actual" || status=1
done
exit $status
