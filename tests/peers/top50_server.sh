#!/usr/bin/env bash
# lvtool top50-server on maps made from ImageMagick images: a draw at zoom 1 equals the
# source cropped to the view (compare -metric AE 0) at 24, 8 and 4 bits; 100 random pans
# drawn from the kept picture equal a fresh draw; zooms 2, 0.5, 3 and 4 (the strips averaged
# down before the stretch) stay near ImageMagick's box filter; two sheets cut from one image meet at the seam, which a pan crosses with
# auto-switch on and stops at with it off; pixel queries read the source; top50-sheets'
# corners equal top50-geo and its ground widths equal geod's.
source "$(dirname "$0")/common.bash"
need convert compare python3 awk geod

status=0
fail() { echo "FAIL: $*"; status=1; }
ZOOM=12

# centre LEFT TOP W H: the position whose web-mercator area at $ZOOM starts at world pixel
# (LEFT, TOP), a quarter pixel inside, so that rounding cannot move it.
centre() {
  python3 -c "
import math, sys
left, top, w, h, z = map(float, sys.argv[1:])
world = 256 * 2 ** z
cx, cy = left + w / 2 + 0.25, top + h / 2 + 0.25
lon = cx / world * 360 - 180
lat = math.degrees(math.atan(math.sinh(math.pi - 2 * math.pi * cy / world)))
print('%.12f %.12f' % (lat, lon))" "$@" $ZOOM
}

# position MAP X Y: the WGS84 position of a map pixel.
position() { echo "$2 $3" | "$LVTOOL" top50-geo "$1"; }

convert -size 300x200 -seed 21 plasma: PNG24:"$work/p24.png"
convert "$work/p24.png" -colors 200 PNG8:"$work/p8.png"
convert "$work/p24.png" +dither -colors 16 -define png:bit-depth=4 PNG8:"$work/p4.png"

for bits in 24 8 4; do
  dir="$work/maps$bits"
  mkdir -p "$dir"
  "$LVTOOL" map-create "$work/p$bits.png" "$dir/m.mph" --tiles $(centre 600000 400000 300 200) $ZOOM --scale 50000 \
    > "$work/create" || { fail "$bits bits: map-create: $(tail -1 "$work/create")"; continue; }
  # A 120 x 80 view whose top-left is source pixel (50, 40): centre pixel (109.75, 79.75).
  read -r lon lat <<< "$(position "$dir/m.mph" 109.75 79.75)"
  {
    echo "size 120 80"
    echo "center $lon $lat"
    echo "draw $work/d$bits.png"
    for i in $(seq 100); do
      echo "scroll $(( (RANDOM % 41) - 20 )) $(( (RANDOM % 31) - 15 ))"
      echo "draw -"
    done
    echo "center $lon $lat"
    echo "draw $work/panned$bits.png"
    echo "refresh"
    echo "draw $work/fresh$bits.png"
  } > "$work/script"
  "$LVTOOL" top50-server "$dir" "$work/script" > "$work/out" || { fail "$bits bits: top50-server"; continue; }
  convert "$work/p$bits.png" -crop 120x80+50+40 +repage PNG24:"$work/want.png"
  ae=$(compare -metric AE "$work/want.png" "$work/d$bits.png" null: 2>&1 || true)
  [ "$ae" = 0 ] || fail "$bits bits: zoom 1 draw differs from the crop in $ae pixels"
  pan=$(compare -metric AE "$work/fresh$bits.png" "$work/panned$bits.png" null: 2>&1 || true)
  [ "$pan" = 0 ] || fail "$bits bits: after 100 pans $pan pixels differ from a fresh draw"
  echo "$bits bits: zoom 1 AE $ae, panned AE $pan"
done

# Zooms 2, 0.5, 3 and 4 against ImageMagick's box filter, over a view inside the map.
dir="$work/maps24"
read -r lon lat <<< "$(position "$dir/m.mph" 150 100)"
printf 'size 60 40\ncenter %s %s\nzoom 2\ndraw %s\nzoom 0.5\ndraw %s\nzoom 3\ndraw %s\nzoom 4\ndraw %s\n' "$lon" "$lat" \
  "$work/z2.png" "$work/z05.png" "$work/z3.png" "$work/z4.png" > "$work/script"
"$LVTOOL" top50-server "$dir" "$work/script" > /dev/null
convert "$work/p24.png" -crop 120x80+90+60 +repage -filter box -resize 60x40\! PNG24:"$work/want2.png"
convert "$work/p24.png" -crop 30x20+135+90 +repage -filter box -resize 60x40\! PNG24:"$work/want05.png"
convert "$work/p24.png" -crop 180x120+60+40 +repage -filter box -resize 60x40\! PNG24:"$work/want3.png"
convert "$work/p24.png" -crop 240x160+30+20 +repage -filter box -resize 60x40\! PNG24:"$work/want4.png"
for z in 2 05 3 4; do
  rmse=$(compare -metric RMSE "$work/want$z.png" "$work/z$z.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
  awk -v r="$rmse" 'BEGIN { exit !(r + 0 < 0.06) }' || fail "zoom $z: RMSE $rmse against convert -resize"
  echo "zoom $z: RMSE $rmse"
done

# Pixel queries against python's reading of the 8-bit source (palette order aside: colours).
"$LVTOOL" top50-info "$work/maps8/m.mph" > /dev/null
python3 - "$work/p8.png" > "$work/pixels" <<'PY'
import random, subprocess, sys, zlib, struct
# The PNG's RGB through ImageMagick's text dump, then 40 random pixels.
out = subprocess.run(["convert", sys.argv[1], "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
random.seed(3)
for _ in range(40):
    x, y = random.randrange(300), random.randrange(200)
    r, g, b = out[3 * (y * 300 + x):3 * (y * 300 + x) + 3]
    print(x, y, b | g << 8 | r << 16)
PY
awk '{ print "pixel", $1, $2 }' "$work/pixels" | "$LVTOOL" top50-server "$work/maps8" - | grep $'^pixel\t' \
  | paste - "$work/pixels" | awk -F'[\t ]' '$5 != $8 { bad++; print "pixel " $2 "," $3 ": " $5 " not " $8 }
    END { printf "pixels: %d, %d off\n", NR, bad; exit bad > 0 }' || status=1

# Two sheets cut from one image, side by side at the seam x = 256.
convert -size 512x256 -seed 22 plasma: PNG24:"$work/big.png"
convert "$work/big.png" -crop 50%x100% +repage PNG24:"$work/half_%d.png"
mkdir -p "$work/pair"
"$LVTOOL" map-create "$work/half_0.png" "$work/pair/west.mph" --tiles $(centre 700000 400000 256 256) $ZOOM --scale 50000 > /dev/null
"$LVTOOL" map-create "$work/half_1.png" "$work/pair/east.mph" --tiles $(centre 700256 400000 256 256) $ZOOM --scale 50000 > /dev/null
read -r lon lat <<< "$(position "$work/pair/west.mph" 199.75 127.75)"
for auto in 1 0; do
  printf 'size 100 60\nautoswitch %s\nselect %s\ncenter %s %s\n' "$auto" "$work/pair/west.mph" "$lon" "$lat" > "$work/script"
  for i in $(seq 10); do echo "scroll 10 0" >> "$work/script"; done
  echo "draw $work/seam$auto.png" >> "$work/script"
  last=$("$LVTOOL" top50-server "$work/pair" "$work/script" | tail -1)
  name=$(cut -f3 <<< "$last"); px=$(cut -f8 <<< "$last")
  if [ "$auto" = 1 ]; then
    [ "$name" = half_1 ] || fail "auto-switch on: not on the east sheet ($last)"
    awk -v x="$px" 'BEGIN { exit !(x > 43.5 && x < 44) }' || fail "auto-switch on: centre pixel $px, not 43.75"
    # The view over the east sheet equals the source there; its left 6 columns lie on the
    # west sheet, which the server does not draw while the east one is current.
    convert "$work/big.png" -crop 94x60+256+98 +repage PNG24:"$work/want.png"
    convert "$work/seam1.png" -crop 94x60+6+0 +repage PNG24:"$work/got.png"
    ae=$(compare -metric AE "$work/want.png" "$work/got.png" null: 2>&1 || true)
    [ "$ae" = 0 ] || fail "east sheet after the seam: $ae pixels differ"
  else
    [ "$name" = half_0 ] && [ "$px" = 255 ] || fail "auto-switch off: $last, not the west sheet's last column"
  fi
  echo "seam, auto-switch $auto: $name at $px"
done

# Outline corners as top50-geo gives them; ground widths as geod gives them.
"$LVTOOL" top50-sheets "$work/pair" > "$work/sheets"
grep -c $'^sheet\t' "$work/sheets" | grep -qx 2 || fail "top50-sheets: not two sheets"
awk -F'\t' '$1 == "sheet" { path = $3 } $1 == "corner" { print path, $3, $4, $5, $6 }' "$work/sheets" |
  while read -r path x y slat slon; do
    read -r glon glat <<< "$(echo "$x $y" | "$LVTOOL" top50-geo "$path" --outside)"
    awk -v a="$slat" -v b="$glat" -v c="$slon" -v d="$glon" 'BEGIN { exit !((a - b) ^ 2 + (c - d) ^ 2 < 1e-18) }' ||
      echo "corner $x $y of $path: $slat $slon, top50-geo $glat $glon"
  done > "$work/corners"
if [ -s "$work/corners" ]; then cat "$work/corners"; fail "corners"; fi
path="$work/pair/west.mph"
read -r w1 t1 <<< "$(position "$path" 0 128)"
read -r w2 t2 <<< "$(position "$path" 255 128)"
read -r h1 v1 <<< "$(position "$path" 128 0)"
read -r h2 v2 <<< "$(position "$path" 128 255)"
xkm=$(echo "$t1 $w1 $t2 $w2" | geod -I +ellps=WGS84 +units=km -f %.6f | awk '{ print $3 }')
ykm=$(echo "$v1 $h1 $v2 $h2" | geod -I +ellps=WGS84 +units=km -f %.6f | awk '{ print $3 }')
awk -F'\t' -v p="$path" '$1 == "sheet" { on = ($3 == p) } on && $1 == "extent" { print $2, $3 }' "$work/sheets" |
  awk -v x="$xkm" -v y="$ykm" '{ d1 = $1 - x; d2 = $2 - y; if (d1 < 0) d1 = -d1; if (d2 < 0) d2 = -d2
    printf "extent %s %s km, geod %s %s km\n", $1, $2, x, y; exit !(d1 < 0.05 && d2 < 0.05) }' || fail "extent against geod"
exit $status
