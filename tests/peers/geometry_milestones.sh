#!/usr/bin/env bash
# lvtool milestones against GeographicLib: each milestone is placed on the line of its step
# with GeodSolve -L (WGS84 for Vincenty, the sphere for the great circle) or RhumbSolve -L
# (the sphere), at the distance the running total leaves for it; the steps' lengths and
# azimuths come from the same tools. The distance runs on across the segment break.
source "$(dirname "$0")/common.bash"
need GeodSolve RhumbSolve awk

radius=$(awk 'BEGIN { printf "%.17g", 2.00016e7 / atan2(0, -1) }')
track="$LV_TEST_DATA/stats_track.csv"
interval=173.25
awk -F, '/^#/ || NF < 2 { next } { print $2, $1 }' "$track" > "$work/positions"
awk 'NR > 1 { print plat, plon, $1, $2 } { plat = $1; plon = $2 }' "$work/positions" > "$work/steps"

status=0
for run in "vincenty|GeodSolve|" "greatcircle|GeodSolve|-e $radius 0" "rhumb|RhumbSolve|-e $radius 0"; do
  IFS='|' read -r method tool earth <<< "$run"
  head -n 1 "$work/positions" > "$work/expected"
  # "azimuth distance" of each step (GeodSolve also prints the azimuth at the end).
  if [ "$tool" = GeodSolve ]; then
    $tool -i $earth -p 9 < "$work/steps" | awk '{ print $1, $3 }' > "$work/lines"
  else
    $tool -i $earth -p 9 < "$work/steps" | awk '{ print $1, $2 }' > "$work/lines"
  fi
  # For each step: its start, azimuth and the distances of its milestones from the start.
  paste -d' ' "$work/steps" "$work/lines" | awk -v i="$interval" '
    { s = c + $6; line = ""
      for (; s >= k * i; k++) line = line " " (k * i - c)
      if (line != "") print $1, $2, $5 line
      c = s }
    BEGIN { k = 1 }' |
    while read -r lat lon azimuth distances; do
      printf '%s\n' $distances | $tool -L "$lat" "$lon" "$azimuth" $earth -p 9 | awk '{ print $1, $2 }'
    done >> "$work/expected"
  $LVTOOL milestones -m "$method" "$interval" "$track" | awk -F'\t' '{ print $2, $1 }' > "$work/actual"
  paste "$work/expected" "$work/actual" | awk -v m="$method" '
    function abs(x) { return x < 0 ? -x : x }
    NF != 4 { bad++; next }
    abs($1 - $3) > 1e-8 || abs($2 - $4) > 1e-8 { printf "%s line %d: peer %s %s, lvtool %s %s\n", m, NR, $1, $2, $3, $4; bad++ }
    END { printf "%s: %d points, %d off\n", m, NR, bad; exit bad > 0 }' || status=1
  [ "$(wc -l < "$work/expected")" -eq "$(wc -l < "$work/actual")" ] || { echo "$method: counts differ"; status=1; }
done
exit $status
