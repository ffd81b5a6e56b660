#!/usr/bin/env bash
# lvtool map-quantize on 24-bit maps made from ImageMagick images, reduced to 8 and 4 bits:
# the RMSE of top50-image against the source (compare -metric RMSE) is at most 1.5 times
# that of ImageMagick's own reduction (convert +dither -colors 256, or 16). A 40 x 40 map
# (learnt from every pixel, but 1600 samples leave many of 256 neurons untrained: within
# twice ImageMagick's),
# a map reduced onto itself (the same pixels as under a new name), and a big-endian 8-bit
# map whose absent tile comes out as its white background mapped through the new palette.
source "$(dirname "$0")/common.bash"
need convert compare python3 awk md5sum

here=$(dirname "$0")
status=0

# rmse A B: ImageMagick's normalised RMSE of two images of one size.
rmse() {
  { compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed -n 's/.*(\(.*\)).*/\1/p'
}

convert -size 600x400 -seed 21 plasma: PNG24:"$work/plasma.png"
convert -size 300x300 -seed 22 plasma: -swirl 200 -blur 0x2 PNG24:"$work/swirl.png"
convert -size 40x40 -seed 23 plasma: PNG24:"$work/small.png"
for source in plasma swirl small; do
  read -r w h <<< "$(convert "$work/$source.png" -format '%w %h' info:)"
  "$LVTOOL" map-create "$work/$source.png" "$work/$source.mph" --tiles 47 11 14 > /dev/null
  for bits in 8 4; do
    colours=$((1 << bits))
    "$LVTOOL" map-quantize "$work/$source.mph" "$work/q.mph" "$bits" --tmp "$work" > "$work/run" ||
      { echo "FAIL: $source to $bits bits: $(tail -1 "$work/run")"; status=1; continue; }
    "$LVTOOL" top50-image "$work/q.mph" "$work/q.png"
    convert "$work/q.png" -crop "${w}x${h}+0+0" +repage "$work/qc.png"
    convert "$work/$source.png" +dither -colors "$colours" PNG24:"$work/ref.png"
    ours=$(rmse "$work/$source.png" "$work/qc.png")
    ref=$(rmse "$work/$source.png" "$work/ref.png")
    bound=1.5; [ "$source" = small ] && bound=2
    awk -v o="$ours" -v r="$ref" -v b="$bound" -v name="$source to $bits bits" 'BEGIN {
      printf "%s: RMSE %.4f, ImageMagick %.4f, ratio %.2f (at most %s)\n", name, o, r, o / r, b; exit !(o <= b * r) }' || status=1
    grep -q $'^error\t0\tNo error$' "$work/run" || { echo "FAIL: $source: $(tail -1 "$work/run")"; status=1; }
    tail -2 "$work/run" | head -1 | grep -q $'^progress\t' || { echo "FAIL: $source: no progress"; status=1; }
  done
done

# Onto itself: the same map as under a new name.
"$LVTOOL" map-quantize "$work/swirl.mph" "$work/other.mph" 6 > /dev/null
"$LVTOOL" map-quantize "$work/swirl.mph" "$work/swirl.mph" 6 > "$work/run" || { echo "FAIL: in place: $(tail -1 "$work/run")"; status=1; }
"$LVTOOL" top50-image "$work/other.mph" "$work/other.png"
"$LVTOOL" top50-image "$work/swirl.mph" "$work/self.png"
[ "$(md5sum < "$work/other.png")" = "$(md5sum < "$work/self.png")" ] || { echo "FAIL: the map reduced onto itself differs"; status=1; }
[ -z "$(find "$work" -name '*.mp[hr].*' -o -name 'lv*')" ] || { echo "FAIL: temporary files left"; status=1; }

# An absent tile comes out as the white background through the new palette.
python3 "$here/top50_maps.py" bigendian "$work"
"$LVTOOL" map-quantize "$work/bigendian.mph" "$work/little.mph" 4 > "$work/run" || { echo "FAIL: big-endian: $(tail -1 "$work/run")"; status=1; }
"$LVTOOL" top50-tile "$work/little.mph" 1 1 "$work/absent.png"
absent=$(convert "$work/absent.png" -unique-colors -format '%w %[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
awk -v a="$absent" 'BEGIN { split(a, v, " "); printf "absent tile: %s\n", a; exit !(v[1] == 1 && v[2] >= 200 && v[3] >= 200 && v[4] >= 200) }' || status=1
"$LVTOOL" top50-tile "$work/bigendian.mph" 0 0 "$work/before.png"
"$LVTOOL" top50-tile "$work/little.mph" 0 0 "$work/after.png"
[ "$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)" -lt 100 ] ||
  { echo "FAIL: a two-colour tile changed"; status=1; }
exit $status
