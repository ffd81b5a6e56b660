#!/usr/bin/env bash
# lvtool utm and coord-parse against GeoConvert (GeographicLib's exact transverse Mercator,
# standard zones with the 32V and Svalbard exceptions) and cs2cs (PROJ's UTM in the zone we
# chose): zone, easting and northing within 1 cm, and UTM texts read back within 1 cm.
source "$(dirname "$0")/common.bash"
need GeoConvert cs2cs awk

# Positions all over the UTM area, off the zone and band borders, plus the exceptions:
# 32V west of 6°E, the Svalbard zones 31X to 37X, and each zone's edges.
awk 'BEGIN {
  split("-79.9 -63.3 -40.25 -8.1 -0.3 0.2 7.77 33.3 47.9 55.9 56.1 59.5 63.9 64.1 71.9 72.1 76.4 79.95 80.2 83.9", la)
  for (i in la) for (lon = -179.3; lon < 180; lon += 13.7) print la[i], lon
  split("56.2 60 63.8", nv); split("3.1 4.5 5.99 6.01 8.7 11.9 12.1 2.9", ev)
  for (i in nv) for (j in ev) print nv[i], ev[j]
  split("72.3 75 79.9 83.7", sv); split("0.1 5 8.9 9.1 14 20.9 21.1 26 32.9 33.1 38 41.9 42.1 -0.1", se)
  for (i in sv) for (j in se) print sv[i], se[j]
  for (z = 1; z <= 60; z += 7) { w = z * 6 - 186; print 45.5, w + 0.01; print -33.3, w + 5.99 }
}' > "$work/positions"

"$LVTOOL" utm - < "$work/positions" > "$work/ours"
GeoConvert -u -p 4 < "$work/positions" > "$work/geoconvert"
status=0

# Zone and hemisphere as GeoConvert chooses them, easting and northing within 1 cm.
paste "$work/positions" "$work/ours" "$work/geoconvert" | awk '
  function abs(x) { return x < 0 ? -x : x }
  { lat = $1; lon = $2; zone = $3; band = $4; e = $5; n = $6; gz = $7; ge = $8; gn = $9
    hemi = lat < 0 ? "s" : "n"
    if (zone hemi != (substr(gz, 1, length(gz) - 1) + 0) substr(gz, length(gz)) || abs(e - ge) > 0.01 || abs(n - gn) > 0.01) {
      printf "GeoConvert %s %s: ours %s%s %s %s, peer %s %s %s\n", lat, lon, zone, band, e, n, gz, ge, gn; bad++ }
  }
  END { printf "utm against GeoConvert: %d positions, %d off\n", NR, bad; exit bad > 0 }' || status=1

# cs2cs in the zone lvtool chose, one run per zone and hemisphere.
paste "$work/positions" "$work/ours" | awk -v dir="$work" '{
  key = $3 ($1 < 0 ? "s" : "n"); print $2, $1 > (dir "/cs2cs." key); print $0 > (dir "/ours." key) }'
for file in "$work"/cs2cs.*; do
  key=${file##*.}; zone=${key%?}; south=""; [ "${key: -1}" = s ] && south="+south"
  cs2cs -f %.4f +proj=longlat +datum=WGS84 +to +proj=utm +zone="$zone" $south +datum=WGS84 < "$file" \
    | paste "$work/ours.$key" - | awk '
      function abs(x) { return x < 0 ? -x : x }
      { if (abs($5 - $7) > 0.01 || abs($6 - $8) > 0.01) { printf "cs2cs %s %s: ours %s %s, peer %s %s\n", $1, $2, $5, $6, $7, $8; bad++ } }
      END { exit bad > 0 }' || status=1
done
echo "utm against cs2cs: $(wc -l < "$work/positions") positions"

# Reading UTM texts: "ZONE BAND EASTING NORTHING" back to the position within 1 cm on the
# ground, against GeoConvert's inverse of the same numbers.
paste "$work/positions" "$work/ours" | awk '{ printf "%s%s %.4f %.4f\n", $3, $4, $5, $6 }' > "$work/texts"
"$LVTOOL" coord-parse - < "$work/texts" > "$work/parsed"
awk '{ z = substr($1, 1, length($1) - 1); b = substr($1, length($1))
       print z (b < "N" ? "s" : "n"), $2, $3 }' "$work/texts" | GeoConvert -p 9 > "$work/inverse"
paste "$work/texts" "$work/parsed" "$work/inverse" | awk '
  function abs(x) { return x < 0 ? -x : x }
  { lat = $4; lon = $5; plat = $8; plon = $9
    dn = (lat - plat) * 111320; de = (lon - plon) * 111320 * cos(plat * 0.017453292519943295)
    if ($4 == "error" || abs(dn) > 0.01 || abs(de) > 0.01) { printf "parse %s %s %s: ours %s %s, peer %s %s\n", $1, $2, $3, lat, lon, plat, plon; bad++ } }
  END { printf "utm texts read back: %d, %d off\n", NR, bad; exit bad > 0 }' || status=1
exit $status
