#!/usr/bin/env bash
# lvtool map-create on ImageMagick images (plasma at 24 bits, 200 colours as PNG8, 16 colours
# at 4 bits, by lines and by parts): top50-image of the map equals the source pixel for
# pixel (compare -metric AE 0), the margins of a 300 x 200 image's two tiles are the
# brightest palette entry (white at 24 bits), and top50-geo follows the georeference.
# A stop after one tile leaves the older map pair intact; a 16-bit image is refused before
# anything is written.
source "$(dirname "$0")/common.bash"
need convert compare identify python3 awk paste md5sum

here=$(dirname "$0")
status=0
convert -size 300x200 -seed 11 plasma: PNG24:"$work/p24.png"
convert "$work/p24.png" -colors 200 PNG8:"$work/p8.png"
convert "$work/p24.png" +dither -colors 16 -define png:bit-depth=4 PNG8:"$work/p4.png"
python3 "$here/georef_peers.py" sheet "$work" 41 15

# brightest MAP: the colour of the palette entry with the largest 0.3 R + 0.59 G + 0.11 B
# (the first of equal ones) as "srgb(R,G,B)", or white without a palette.
brightest() {
  "$LVTOOL" top50-info "$1" | awk -F'\t' '
    $1 == "colour" { v = 0.3 * $3 + 0.59 * $4 + 0.11 * $5; if (!seen || v > best) { best = v; c = "srgb(" $3 "," $4 "," $5 ")"; seen = 1 } }
    END { print seen ? c : "srgb(255,255,255)" }'
}

for bits in 24 8 4; do
  for mode in lines parts; do
    name="$bits bits by $mode"
    flag=(); [ "$mode" = parts ] && flag=(--parts)
    "$LVTOOL" map-create "$work/p$bits.png" "$work/m.mph" --poly 2 "$work/points.txt" --scale 25000 "${flag[@]}" \
      > "$work/create" || { echo "FAIL: $name: $(tail -1 "$work/create")"; status=1; continue; }
    grep -q $'^progress\t1\t2$' "$work/create" || { echo "FAIL: $name: progress"; status=1; }
    "$LVTOOL" top50-info "$work/m.mph" > "$work/info"
    grep -qx $'tiles\t2\t1' "$work/info" || { echo "FAIL: $name: not 2 x 1 tiles"; status=1; }
    "$LVTOOL" top50-image "$work/m.mph" "$work/whole.png"
    convert "$work/whole.png" -crop 300x200+0+0 +repage "$work/crop.png"
    ae=$(compare -metric AE "$work/p$bits.png" "$work/crop.png" null: 2>&1 || true)
    [ "$ae" = 0 ] || { echo "FAIL: $name: $ae pixels differ"; status=1; }
    margin=$(convert "$work/whole.png" -crop 212x200+300+0 +repage -unique-colors -format '%w %[pixel:p{0,0}]' info:)
    want="1 $(brightest "$work/m.mph")"
    [ "$margin" = "$want" ] || { echo "FAIL: $name: margin '$margin', not '$want'"; status=1; }
    echo "$name: AE $ae, margin $margin"
  done
done

# The map's pixels convert as the polynomial does.
"$LVTOOL" georef poly 2 "$work/points.txt" < "$work/pixels.txt" | grep $'^geo\t' | awk -F'\t' '{ print $3, $2 }' > "$work/expected"
"$LVTOOL" top50-geo "$work/m.mph" --outside < "$work/pixels.txt" > "$work/geo"
paste -d ' ' "$work/geo" "$work/expected" | awk '
  function abs(x) { return x < 0 ? -x : x }
  { if (NF != 4 || abs($1 - $3) > 1e-9 || abs($2 - $4) > 1e-9) { bad++; print "geo: " $0 } }
  END { printf "top50-geo: %d pixels\n", NR; exit bad > 0 }' || status=1

# A stop after the first tile, and a 16-bit image, leave the older pair as it was.
sums=$(md5sum "$work/m.mph" "$work/m.mpr")
convert -size 600x300 -seed 12 plasma: PNG24:"$work/big.png"
if "$LVTOOL" map-create "$work/big.png" "$work/m.mph" --tiles 47 11 10 --stop-after 1 > "$work/stop"; then
  echo "FAIL: the stopped creation succeeded"; status=1
fi
grep -qx $'error\t8\tProcess stopped by user request.' "$work/stop" || { echo "FAIL: stop: $(tail -1 "$work/stop")"; status=1; }
[ "$(md5sum "$work/m.mph" "$work/m.mpr")" = "$sums" ] || { echo "FAIL: the stop changed the older map"; status=1; }
convert -size 64x64 gradient: -depth 16 PNG48:"$work/deep.png"
"$LVTOOL" map-create "$work/deep.png" "$work/deep.mph" --tiles 47 11 10 > "$work/deep" && status=1
grep -qx $'error\t4\tUnsupported image color depth.' "$work/deep" || { echo "FAIL: 16 bits: $(tail -1 "$work/deep")"; status=1; }
[ ! -e "$work/deep.mph" ] && [ ! -e "$work/deep.mpr" ] || { echo "FAIL: the 16-bit image left files"; status=1; }
leftovers=$(find "$work" -name '*.mp[hr].*')
[ -z "$leftovers" ] || { echo "FAIL: temporary files left: $leftovers"; status=1; }
exit $status
