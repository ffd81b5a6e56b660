#!/usr/bin/env bash
# lvtool milestones against GeographicLib: each milestone is placed on the line of its step
# with GeodSolve -L (WGS84 for Vincenty, the sphere for the great circle) or RhumbSolve -L
# (the sphere), at the distance the running total leaves for it; the steps' lengths and
# azimuths come from the same tools. The distance runs on across the segment break.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/points.bash"
need GeodSolve RhumbSolve awk

track="$LV_TEST_DATA/stats_track.csv"
interval=173.25
track_steps "$track"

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
  compare_points "$method" "$work/expected" "$work/actual" || status=1
done
exit $status
