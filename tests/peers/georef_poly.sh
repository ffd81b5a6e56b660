#!/usr/bin/env bash
# lvtool georef poly against gdaltransform's polynomial GCP transformer on random reference
# points over a bent map sheet: kinds 2 and 3, and kind 1 with three points, both ways
# within 1e-8 degrees and 1e-4 pixels before truncation (and the truncation toward zero);
# kind 1 with more points is bilinear, which GDAL lacks: against a least-squares fit in
# python. Collinear points are refused with error 2.
source "$(dirname "$0")/common.bash"
need gdaltransform python3 awk paste

here=$(dirname "$0")
status=0

# compare NAME OURS EXPECTED COLUMNS TOLERANCE: the first COLUMNS numbers of each line.
compare() {
  paste -d ' ' "$2" "$3" | awk -v name="$1" -v n="$4" -v tol="$5" '
    function abs(x) { return x < 0 ? -x : x }
    { for (i = 1; i <= n; i++) { d = abs($i - $(i + NF / 2)); if (d > worst) worst = d; if (d > tol) { bad++; if (bad < 4) print name ": " $0; break } } }
    END { printf "%s: %d lines, largest difference %.3g (tolerance %g)\n", name, NR, worst, tol; exit bad > 0 }'
}

for run in "2 15 21" "3 25 22" "1 3 23" "1 12 24" "3 10 25" "2 6 26"; do
  read -r kind count seed <<< "$run"
  dir="$work/k$kind-$count"
  mkdir -p "$dir"
  python3 "$here/georef_peers.py" sheet "$dir" "$seed" "$count"
  "$LVTOOL" georef poly "$kind" "$dir/points.txt" < "$dir/pixels.txt" > "$dir/out-geo"
  "$LVTOOL" georef poly "$kind" "$dir/points.txt" --inverse < "$dir/positions.txt" > "$dir/out-pixel"
  grep $'^geo\t' "$dir/out-geo" | cut -f2,3 | tr '\t' ' ' > "$dir/geo"
  grep $'^pixel\t' "$dir/out-pixel" | cut -f2-5 | tr '\t' ' ' > "$dir/pixel"
  # Truncation toward zero of the exact pixel.
  awk '{ t1 = int($1); t2 = int($2); if (t1 != $3 || t2 != $4) { print "truncation: " $0; bad = 1 } } END { exit bad }' \
    "$dir/pixel" || status=1
  if [ "$kind" = 1 ] && [ "$count" -ge 4 ]; then
    python3 "$here/georef_peers.py" bilinear "$dir"
    expected_geo="$dir/expected-geo.txt"
    expected_pixel="$dir/expected-pixel.txt"
  else
    mapfile -t gcps < "$dir/gcps.txt"
    # shellcheck disable=SC2068 # each line is '-gcp X Y LON LAT'
    gdaltransform ${gcps[@]} -order "$kind" < "$dir/pixels.txt" | awk '{ print $2, $1 }' > "$dir/gdal-geo"
    awk '{ print $2, $1 }' "$dir/positions.txt" |
      gdaltransform -i ${gcps[@]} -order "$kind" | awk '{ print $1, $2 }' > "$dir/gdal-pixel"
    expected_geo="$dir/gdal-geo"
    expected_pixel="$dir/gdal-pixel"
  fi
  compare "kind $kind, $count points, pixel to geo" "$dir/geo" "$expected_geo" 2 1e-8 || status=1
  cut -d ' ' -f1,2 "$dir/pixel" > "$dir/pixel-exact"
  compare "kind $kind, $count points, geo to pixel" "$dir/pixel-exact" "$expected_pixel" 2 1e-4 || status=1
  grep -q $'^terms\t' "$dir/out-geo" && grep -q $'^scale\t' "$dir/out-geo" || { echo "FAIL: no terms or scale"; status=1; }
done

python3 "$here/georef_peers.py" collinear "$work"
if "$LVTOOL" georef poly 2 "$work/points.txt" < /dev/null > "$work/collinear"; then
  echo "FAIL: collinear points were fitted"; status=1
fi
grep -qx $'error\t2' "$work/collinear" || { echo "FAIL: collinear points: $(head -1 "$work/collinear")"; status=1; }
exit $status
