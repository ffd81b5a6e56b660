#!/usr/bin/env bash
# lvtool georef tiles against the XYZ tile formulas (in python) for random centres, sizes
# and zooms 0-21, the antimeridian and the poles among them: the area, its tile ranges and
# every tile's x, y and offsets. Maps made with map-create --tiles convert their pixels
# (top50-geo) as GDAL does for the same grid (gdal_translate -a_srs EPSG:3857 -a_ullr with
# the XYZ corners, then gdaltransform -t_srs EPSG:4326) within 1e-9 degrees.
source "$(dirname "$0")/common.bash"
need python3 gdal_translate gdaltransform convert awk paste

here=$(dirname "$0")
status=0
python3 "$here/georef_peers.py" expect-tiles "$work" 39 24
cases=0
for expected in "$work"/expected-*.txt; do
  read -r lat lon w h zoom < "${expected/expected-/case-}"
  cases=$((cases + 1))
  "$LVTOOL" georef tiles "$lat" "$lon" "$w" "$h" "$zoom" | grep -E $'^(area|columns|rows|tile)\t' > "$work/ours"
  if ! cmp -s "$work/ours" "$expected"; then
    echo "FAIL: georef tiles $lat $lon $w $h $zoom"
    diff "$work/ours" "$expected" | head -5
    status=1
  fi
done
echo "tile grids: $cases areas compared"

# Column 8 at zoom 3 is tile 0 again; rows past the poles have none; zoom 0 is about 1:5.9e8.
"$LVTOOL" georef tiles 0 179.9 600 300 3 | grep $'^tile\t8\t3\t0\t3\t' >/dev/null || { echo "FAIL: column 8 at zoom 3"; status=1; }
"$LVTOOL" georef tiles 90 0 512 512 2 | grep $'^tile\t1\t-1\t-$' >/dev/null || { echo "FAIL: a row past the pole"; status=1; }
"$LVTOOL" georef tiles 0 0 256 256 0 | awk -F'\t' '$1 == "scale" { exit !($2 > 5.89e8 && $2 < 5.93e8) }' ||
  { echo "FAIL: the scale at zoom 0"; status=1; }

convert -size 600x400 -seed 5 plasma: PNG24:"$work/area.png"
for place in "47.5 11.3 12" "0 179.9 3" "-33.9 -179.95 7" "1.5 103.8 18"; do
  read -r lat lon zoom <<< "$place"
  read -r ulx uly lrx lry <<< "$(python3 "$here/georef_peers.py" corners "$lat" "$lon" 600 400 "$zoom")"
  gdal_translate -q -a_srs EPSG:3857 -a_ullr "$ulx" "$uly" "$lrx" "$lry" "$work/area.png" "$work/area.tif"
  "$LVTOOL" map-create "$work/area.png" "$work/area.mph" --tiles "$lat" "$lon" "$zoom" > "$work/create" ||
    { cat "$work/create"; status=1; continue; }
  awk 'BEGIN { for (y = 0; y <= 400; y += 40) for (x = 0; x <= 600; x += 75) print x, y }' > "$work/pixels"
  "$LVTOOL" top50-geo "$work/area.mph" --outside < "$work/pixels" > "$work/ours"
  gdaltransform -t_srs EPSG:4326 "$work/area.tif" < "$work/pixels" | awk '{ print $1, $2 }' > "$work/gdal"
  paste -d ' ' "$work/ours" "$work/gdal" | awk -v name="$place" '
    function abs(x) { return x < 0 ? -x : x }
    { dlon = $1 - $3; dlon -= 360 * int(dlon / 360 + (dlon < 0 ? -0.5 : 0.5)); d = abs(dlon) > abs($2 - $4) ? abs(dlon) : abs($2 - $4)
      if (d > worst) worst = d
      if (NF != 4 || d > 1e-9) { bad++; if (bad < 4) print name ": " $0 } }
    END { printf "map at %s: %d pixels, largest difference %.3g degrees\n", name, NR, worst; exit bad > 0 }' || status=1
done
exit $status
