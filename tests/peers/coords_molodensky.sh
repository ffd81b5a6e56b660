#!/usr/bin/env bash
# lvtool molodensky against PROJ's Molodensky (cct +proj=molodensky, the full formulas) with
# the same ellipsoids and translation: longitude and latitude within 1e-9 degrees, height
# within 1 mm.
source "$(dirname "$0")/common.bash"
need cct awk

awk 'BEGIN { split("-75.5 -33 -1 0.5 28 47.9 52.5 66.6 84", la); split("-179 -120.25 -60 -3 0 13.4 77.7 150 179.5", lo)
  split("-50 0 350.5 4500", hs)
  for (i in la) for (j in lo) print lo[j], la[i], hs[(i + j) % 4 + 1] }' > "$work/positions"

status=0
# FROM|TO|da and df x 10^4 of FROM's ellipsoid|the same of TO's; translations as in lvtool's FROM and TO.
while IFS='|' read -r from to fromEllipsoid toEllipsoid; do
  read -r fda fdf <<< "$fromEllipsoid"; read -r tda tdf <<< "$toEllipsoid"
  shift_from=${from#*:}; shift_to=${to#*:}
  [ "$shift_from" = "$from" ] && shift_from="0,0,0"
  [ "$shift_to" = "$to" ] && shift_to="0,0,0"
  params=$(awk -v fda="$fda" -v fdf="$fdf" -v tda="$tda" -v tdf="$tdf" -v sf="$shift_from" -v st="$shift_to" 'BEGIN {
    wf = 1 / 298.257223563; a = 6378137 - fda; f = wf - fdf / 1e4; ta = 6378137 - tda; tf = wf - tdf / 1e4
    split(sf, s, ","); split(st, t, ",")
    printf "+a=%.6f +rf=%.12f +da=%.6f +df=%.15e +dx=%.6f +dy=%.6f +dz=%.6f", a, 1 / f, ta - a, tf - f, s[1] - t[1], s[2] - t[2], s[3] - t[3] }')
  "$LVTOOL" molodensky "$from" "$to" - < "$work/positions" > "$work/ours"
  # shellcheck disable=SC2086
  cct -d 10 +proj=molodensky $params < "$work/positions" > "$work/theirs"
  paste "$work/positions" "$work/ours" "$work/theirs" | awk -v name="$from -> $to" '
    function abs(x) { return x < 0 ? -x : x }
    { if (abs($4 - $7) > 1e-9 || abs($5 - $8) > 1e-9 || abs($6 - $9) > 1e-3) {
        printf "%s at %s %s %s: ours %s %s %s, peer %s %s %s\n", name, $1, $2, $3, $4, $5, $6, $7, $8, $9; bad++ } }
    END { printf "%s: %d positions, %d off\n", name, NR, bad; exit bad > 0 }' || status=1
done <<'PAIRS'
Bessel 1841:606,23,413|WGS-84|739.845 0.10037483|0 0
International:-87,-98,-121|WGS-84|-251 -0.14192702|0 0
Clarke 1866:-8,160,176|Bessel 1841:606,23,413|-69.4 -0.37264639|739.845 0.10037483
WGS-84|Krassovsky:28,-130,-95|0 0|-108 0.00480795
PAIRS
exit $status
