#!/usr/bin/env bash
# lvtool top50-elev on two elevation grids written by tests/peers/top50_maps.py, one with
# samples of no value (0x8000): at random points the bilinear interpolation worked out in
# python within 1 mm, and "-" where a needed sample is missing or the point lies outside.
source "$(dirname "$0")/common.bash"
need cct python3 awk

python3 "$(dirname "$0")/top50_maps.py" grids "$work"
"$LVTOOL" top50-elev "$work" < "$work/points.txt" > "$work/ours"
paste -d ' ' "$work/ours" "$work/expected.txt" "$work/points.txt" | awk '
  function abs(x) { return x < 0 ? -x : x }
  { if ($2 == "-") holes++; else values++
    if (($1 == "-" || $2 == "-") ? $1 != $2 : abs($1 - $2) > 1e-3) { bad++; print "at " $3 " " $4 ": ours " $1 ", python " $2 } }
  END { printf "%d elevations, %d without value, %d off\n", values, holes, bad; exit bad > 0 || values < 100 || holes < 10 }'
