#!/usr/bin/env bash
# lvtool calibrate against GDAL: an image georeferenced by gdal_translate -a_ullr, and one by
# -gcp over a rotated, bent sheet, as PNG; the reference points come from gdaltransform, the
# map header written by 'save --header-only' is read back with top50-geo at 100 random
# pixels, which must lie within 1 pixel of gdaltransform -order 2 and -order 3 for the
# polynomials of degree two and three, and of a least-squares bilinear fit (GDAL's order 1
# is affine) for degree one. Then a small image saved at depth 4 keeps its last column.
source "$(dirname "$0")/common.bash"
need gdal_translate gdaltransform convert python3 awk paste

here=$(dirname "$0")
status=0

# within NAME OURS EXPECTED: 'X Y' pairs at most 1 pixel apart.
within() {
  paste -d ' ' "$2" "$3" | awk -v name="$1" '
    function abs(x) { return x < 0 ? -x : x }
    NF != 4 { bad++; print name ": " $0; next }
    { d = abs($1 - $3); if (abs($2 - $4) > d) d = abs($2 - $4); if (d > worst) worst = d
      if (d > 1) { bad++; if (bad < 4) print name ": " $0 } }
    END { printf "%s: %d pixels, largest difference %.3g px\n", name, NR, worst; exit bad > 0 || NR < 100 }'
}

convert -size 4000x3000 xc:'rgb(200,210,190)' "$work/sheet.png"
python3 - "$work" <<'PY'
import random, sys
rnd = random.Random(67)
with open(sys.argv[1] + "/random.txt", "w") as f:
    for _ in range(100):
        f.write("%d %d\n" % (rnd.randint(0, 3999), rnd.randint(0, 2999)))
PY

# ours SCRIPT GEOTIFF ORDER NAME: calibrate with the script, read 100 pixels back to
# positions, and those through GDAL's inverse to pixels.
ours() {
  local script=$1 tif=$2 order=$3 name=$4
  "$LVTOOL" calibrate "$work/sheet.png" "$script" > "$work/$name.log" || { cat "$work/$name.log"; status=1; return; }
  "$LVTOOL" top50-geo "$work/$name.mph" < "$work/random.txt" > "$work/$name-geo"
  # shellcheck disable=SC2086 # ORDER is empty or '-order N'
  gdaltransform -i $order "$tif" < "$work/$name-geo" | awk '{ print $1, $2 }' > "$work/$name-pixel"
}

# An upright sheet: every approximation reproduces an affine georeference.
gdal_translate -q -a_srs EPSG:4326 -a_ullr 11.25 47.55 11.356 47.496 "$work/sheet.png" "$work/ullr.tif"
# Twelve points: degree three needs ten.
printf '%s\n' "100 120" "3900 80" "200 2900" "3800 2950" "2000 1500" "700 2300" "3100 600" "1500 200" \
  "2600 2700" "300 1400" "3700 1600" "1200 900" > "$work/ullr-pixels"
gdaltransform "$work/ullr.tif" < "$work/ullr-pixels" > "$work/ullr-pos"
for approx in 0 1 2; do
  paste -d ' ' "$work/ullr-pixels" "$work/ullr-pos" | awk '{ print "point", $1, $2, $4, $3 }' > "$work/s.txt"
  { echo "approx $approx"; cat "$work/s.txt"; echo "save $work/ullr$approx.mph --header-only"; } > "$work/ullr$approx.txt"
  ours "$work/ullr$approx.txt" "$work/ullr.tif" "" "ullr$approx"
  within "ullr, approximation $approx" "$work/ullr$approx-pixel" "$work/random.txt" || status=1
done

# A rotated, bent sheet from GCPs.
python3 "$here/georef_peers.py" sheet "$work" 31 16
mapfile -t gcps < "$work/gcps.txt"
# shellcheck disable=SC2068 # each line is '-gcp X Y LON LAT'
gdal_translate -q -a_srs EPSG:4326 ${gcps[@]} "$work/sheet.png" "$work/gcp.tif"
awk '$3 >= 0 && $3 < 4000 && $4 >= 0 && $4 < 3000 { print "point", $3, $4, $1, $2 }' "$work/points.txt" > "$work/gcp-points"
for run in "1 -order 2" "2 -order 3"; do
  read -r approx order <<< "$run"
  { echo "approx $approx"; cat "$work/gcp-points"; echo "save $work/gcp$approx.mph --header-only"; } > "$work/gcp$approx.txt"
  ours "$work/gcp$approx.txt" "$work/gcp.tif" "$order" "gcp$approx"
  within "gcp, approximation $approx against gdaltransform $order" "$work/gcp$approx-pixel" "$work/random.txt" || status=1
done
# Degree one with more than three points is bilinear: against a least-squares fit.
{ echo "approx 0"; cat "$work/gcp-points"; echo "save $work/gcp0.mph --header-only"; } > "$work/gcp0.txt"
"$LVTOOL" calibrate "$work/sheet.png" "$work/gcp0.txt" > "$work/gcp0.log" || { cat "$work/gcp0.log"; status=1; }
"$LVTOOL" top50-geo "$work/gcp0.mph" < "$work/random.txt" | awk '{ print $2, $1 }' > "$work/gcp0-geo"
mkdir -p "$work/bilinear"
awk '$3 >= 0 && $3 < 4000 && $4 >= 0 && $4 < 3000' "$work/points.txt" > "$work/bilinear/points.txt"
cp "$work/random.txt" "$work/bilinear/pixels.txt"
cp "$work/positions.txt" "$work/bilinear/"
python3 "$here/georef_peers.py" bilinear "$work/bilinear"
# One pixel of the sheet is about 1.8e-5 degrees of latitude and 2.6e-5 of longitude.
paste -d ' ' "$work/gcp0-geo" "$work/bilinear/expected-geo.txt" | awk '
  function abs(x) { return x < 0 ? -x : x }
  { if (abs($1 - $3) > 1.8e-5 || abs($2 - $4) > 2.6e-5) { bad++; if (bad < 4) print "bilinear: " $0 } }
  END { printf "gcp, approximation 0 against a bilinear fit: %d pixels\n", NR; exit bad > 0 || NR < 100 }' || status=1

# A 33 x 10 image at depth 4: the last column of the odd width survives.
convert -size 33x10 xc:'rgb(20,120,220)' -fill 'rgb(250,40,40)' -draw 'rectangle 32,0 32,9' "$work/odd.png"
cat > "$work/odd.txt" <<TXT
point 0 0 47.5 11.0
point 32 0 47.5 11.1
point 0 9 47.4 11.0
save $work/odd.mph --depth 4
TXT
"$LVTOOL" calibrate "$work/odd.png" "$work/odd.txt" > "$work/odd.log" || { cat "$work/odd.log"; status=1; }
"$LVTOOL" top50-image "$work/odd.mph" "$work/odd-out.png"
width=$(identify -format '%w' "$work/odd-out.png")
[ "$width" -ge 33 ] || { echo "FAIL: the depth-4 map is $width pixels wide"; status=1; }
last=$(convert "$work/odd-out.png" -crop 1x1+32+5 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:)
echo "last column of the depth-4 map: $last"
case "$last" in 0,0,0 | 235,235,235 | 255,255,255) echo "FAIL: the last column is background"; status=1 ;; esac
exit $status
