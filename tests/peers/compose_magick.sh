#!/usr/bin/env bash
# lvtool compose against ImageMagick: tiles of 24 bits, 8 bits with a palette and with an
# (opaque) alpha channel, placed over a light grey picture; areas that cut tiles, the whole
# picture and an output size alone must equal 'convert ... -composite' pixel for pixel. A
# callback that stops at once ends the composition with 5 after one call.
source "$(dirname "$0")/common.bash"
need convert compare

convert -size 256x256 gradient:'rgb(250,10,10)-rgb(10,10,250)' PNG24:"$work/t1.png"
convert -size 256x256 plasma:fractal -seed 4 -colors 40 PNG8:"$work/t2.png"
convert -size 200x150 gradient:'rgb(10,200,10)-rgb(240,240,20)' -alpha set PNG32:"$work/t3.png"
tiles=("$work/t1.png@0,0" "$work/t2.png@256,0" "$work/t3.png@100,200")
status=0

# check NAME W H AREA: ours against ImageMagick for the area L,T,R,B of a W x H picture.
check() {
  local name=$1 w=$2 h=$3 area=$4
  IFS=, read -r l t r b <<< "$area"
  "$LVTOOL" compose "$w" "$h" "$area" "${tiles[@]}" "$work/$name.png" > "$work/$name.log"
  grep -qx 'composed 0 3' "$work/$name.log" || { echo "FAIL: $name: $(cat "$work/$name.log")"; status=1; }
  local args=()
  for tile in "${tiles[@]}"; do
    IFS=, read -r x y <<< "${tile##*@}"
    args+=("${tile%@*}" -geometry "$(printf '%+d%+d' $((x - l)) $((y - t)))" -composite)
  done
  convert -size "$((r - l))x$((b - t))" xc:'rgb(235,235,235)' "${args[@]}" -alpha off PNG24:"$work/$name-magick.png"
  local ae
  ae=$(compare -metric AE "$work/$name.png" "$work/$name-magick.png" null: 2>&1) || true
  echo "$name: $ae pixels differ"
  [ "$ae" = 0 ] || status=1
}

check cut 600 400 50,60,400,380
check whole 600 400 0,0,600,400
check offset 600 400 256,0,512,256

# Without an area the output's size is the area from the origin.
"$LVTOOL" compose 600 400 - "${tiles[@]}" "$work/size.png" > "$work/size.log"
[ "$(identify -format '%wx%h' "$work/size.png")" = 600x400 ] || { echo "FAIL: size"; status=1; }
"$LVTOOL" compose 600 400 0,0,300,300 "${tiles[@]}" "$work/stop.png" --stop-at 1 > "$work/stop.log"
grep -qx 'composed 5 1' "$work/stop.log" || { echo "FAIL: stop: $(cat "$work/stop.log")"; status=1; }
exit $status
