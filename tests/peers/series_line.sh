#!/usr/bin/env bash
# lvtool series on straight lines made by GeodSolve -L: points 10 m apart on the geodesic,
# 2 s apart, on a ramp of 0.5 m a point. Every speed channel reads 5 m/s, the gradient is
# the ramp's 5 %, the ascent its whole rise; speeds and courses agree with gpsbabel's
# track filter (which works on a sphere) within 0.5 %.
source "$(dirname "$0")/common.bash"
need GeodSolve gpsbabel awk

points=101
status=0
for line in "47.26 11.39 60" "-33.9 151.2 200"; do
  read -r lat lon azimuth <<< "$line"
  seq 0 $((points - 1)) | awk '{ print $1 * 10 }' | GeodSolve -L "$lat" "$lon" "$azimuth" -p 9 |
    awk -v csv="$work/line.csv" -v unicsv="$work/line.unicsv" '
      BEGIN { print "lat,lon,alt,utc_d,utc_t" > unicsv }
      { t = 1700000000 + 2 * (NR - 1); ele = 500 + 0.5 * (NR - 1)
        printf "%s,%s,%.1f,%d\n", $2, $1, ele, t > csv
        printf "%s,%s,%.1f,%s,%s\n", $1, $2, ele, strftime("%Y/%m/%d", t, 1), strftime("%H:%M:%S", t, 1) > unicsv }'
  $LVTOOL series "$work/line.csv" > "$work/series"
  gpsbabel -t -i unicsv,utc=0 -f "$work/line.unicsv" -x track,course,speed -o gpx,gpxver=1.0 -F - |
    awk -F'[<>]' '/<course>/ { c = $3 } /<speed>/ { print c, $3 }' > "$work/peer"
  if [ "$(wc -l < "$work/peer")" -ne "$points" ]; then
    echo "line $line: gpsbabel gave $(wc -l < "$work/peer") points, expected $points"; status=1; continue
  fi
  # Columns: 1 segment, 2 index, then channel c in column c + 3.
  paste -d'\t' "$work/series" <(echo "course speed"; cat "$work/peer") | awk -F'\t' -v name="$line" -v n="$points" '
    function abs(x) { return x < 0 ? -x : x }
    function off(a, e, tol) { return abs(a - e) > tol * abs(e) }
    function check(what, a, e, tol) { if (off(a, e, tol)) { printf "%s record %d %s: %s, expected %s\n", name, NR - 2, what, a, e; bad++ } }
    NR == 1 { next }
    { split($29, peer, " ") }
    NR > 2 {
      for (c = 3; c <= 8; c++) check("channel " c, $(c + 3), 5, 1e-4)
      check("course against gpsbabel", $17, peer[1], 0.005)
      check("speed against gpsbabel", $6, peer[2], 0.005)
    }
    { for (c = 9; c <= 13; c++) check("channel " c, $(c + 3), 5, 1e-4)
      check("gradient", $22, 5, 1e-4)
      ascent = $18 }
    END {
      check("ascent", ascent, 0.5 * (n - 1), 1e-9)
      printf "%s: %d records, %d off\n", name, NR - 1, bad; exit bad > 0 }' || status=1
done
exit $status
