#!/usr/bin/env bash
# lvtool world-conv and scalebar against PROJ's own tools: the world map's conversions for
# the default projection and the eleven presets of the projection pages, at seeded random
# positions inside each window, against proj/invproj (one preset through cs2cs), within
# 1 mm on the ground; positions PROJ cannot project (beyond the horizon of the
# orthographic view) must fail alike. Then the initial view and the scale bar's measure
# against proj and geod.
source "$(dirname "$0")/common.bash"
need proj invproj cs2cs geod awk

# The view: 1000 x 800 pixels at 1:30,000 (10 m a pixel) centred on CLON CLAT.
W=1000 H=800 SCALE=30000 ZOOM=1 UNITS=10
status=0

# name|definition|lon min|lon max|lat min|lat max|centre lon|centre lat|peer (proj or cs2cs)
presets=(
  "default|+proj=eqc +ellps=WGS84 +over +lat_0=0 +lon_0=-90|-180|180|-90|90|0|0|proj"
  "plate carree|+proj=eqc +ellps=WGS84 +over +lat_0=0 +lon_0=0|-180|180|-90|90|0|0|proj"
  "mercator|+proj=merc +ellps=WGS84 +over +lon_0=0|-180|180|-85|85|0|0|cs2cs"
  "orthographic|+proj=ortho +ellps=WGS84 +over +lat_0=45 +lon_0=0|-180|180|-90|90|0|45|proj"
  "mollweide|+proj=moll +ellps=WGS84 +over +lon_0=0|-180|180|-90|90|0|0|proj"
  "utm|+proj=utm +ellps=WGS84 +over +lon_0=0|-45|45|-90|90|0|0|proj"
  "ups north|+proj=ups +ellps=WGS84 +lon_0=0|-180|180|0|90|0|60|proj"
  "ups south|+proj=ups +ellps=WGS84 +lon_0=0 +south|-180|180|-90|0|0|-60|proj"
  "transverse mercator|+proj=tmerc +ellps=WGS84 +over +lon_0=0|-45|45|-90|90|0|0|proj"
  "lambert equal area|+proj=leac +ellps=WGS84 +over +lon_0=0|-180|180|-90|90|0|0|proj"
  "polyconic|+proj=poly +ellps=WGS84 +over +lon_0=0|-180|180|-90|90|0|0|proj"
  "bonne|+proj=bonne +ellps=WGS84 +over +lon_0=0 +lat_1=50|-180|180|-90|90|0|50|proj"
)

seed=1
for preset in "${presets[@]}"; do
  IFS='|' read -r name def lonmin lonmax latmin latmax clon clat peer <<< "$preset"
  seed=$((seed + 1))
  # Seeded random positions strictly inside the window.
  awk -v seed="$seed" -v a="$lonmin" -v b="$lonmax" -v c="$latmin" -v d="$latmax" 'BEGIN {
    srand(seed)
    for (i = 0; i < 300; i++) printf "%.6f %.6f\n", a + (b - a) * (0.001 + 0.998 * rand()), c + (d - c) * (0.001 + 0.998 * rand())
  }' > "$work/positions"
  "$LVTOOL" world-conv "$def" "$lonmin" "$lonmax" "$latmin" "$latmax" $W $H "$clon" "$clat" $SCALE $ZOOM \
    < "$work/positions" > "$work/ours"
  # shellcheck disable=SC2086 # the definition is PROJ's arguments
  if [ "$peer" = cs2cs ]; then
    cs2cs -f %.9f +proj=longlat +datum=WGS84 +to $def < "$work/positions" | awk '{ print $1, $2 }' > "$work/projected"
    centre=$(echo "$clon $clat" | cs2cs -f %.9f +proj=longlat +datum=WGS84 +to $def | awk '{ print $1, $2 }')
  else
    proj -f %.9f $def < "$work/positions" > "$work/projected"
    centre=$(echo "$clon $clat" | proj -f %.9f $def)
  fi
  read -r cx cy <<< "$centre"

  # Forward: our client point from PROJ's metres; a failure must be PROJ's too.
  paste "$work/positions" "$work/ours" "$work/projected" | awk -v name="$name" -v cx="$cx" -v cy="$cy" \
      -v w=$W -v h=$H -v u=$UNITS '
    function abs(v) { return v < 0 ? -v : v }
    { ours = $3 != "-"; peer = $7 != "*" && $7 != "inf" && $7 != ""
      if (ours != peer) { printf "%s %s %s: ours %s %s, proj %s %s\n", name, $1, $2, $3, $4, $7, $8; bad++; next }
      if (!ours) { failed++; next }
      x = ($7 - cx) / u + w / 2; y = h / 2 + (cy - $8) / u
      if (abs(x - $3) * u > 0.001 || abs(y - $4) * u > 0.001) {
        printf "%s %s %s: ours %s %s, proj %.9f %.9f\n", name, $1, $2, $3, $4, x, y; bad++ } }
    END { printf "%s: %d positions forward, %d beyond the projection, %d off\n", name, NR, failed, bad; exit bad > 0 }' ||
    status=1

  # Inverse: PROJ's position of the metres under our client point.
  paste "$work/positions" "$work/ours" | awk -v cx="$cx" -v cy="$cy" -v w=$W -v h=$H -v u=$UNITS '
    $3 != "-" { printf "%.6f %.6f %s %s %.9f %.9f\n", $1, $2, $5, $6, ($3 - w / 2) * u + cx, cy - ($4 - h / 2) * u }' \
    > "$work/back"
  # shellcheck disable=SC2086
  if [ "$peer" = cs2cs ]; then
    awk '{ print $5, $6 }' "$work/back" | cs2cs -f %.9f $def +to +proj=longlat +datum=WGS84 | awk '{ print $1, $2 }' \
      > "$work/inverse"
  else
    awk '{ print $5, $6 }' "$work/back" | invproj -f %.9f $def > "$work/inverse"
  fi
  # Far from its central meridian PROJ's polyconic inverse does not converge: it fails or
  # lands outside the window, where ours must fail.
  paste "$work/back" "$work/inverse" | awk -v name="$name" -v a="$lonmin" -v b="$lonmax" -v c="$latmin" -v d="$latmax" '
    function abs(v) { return v < 0 ? -v : v }
    { peer = $7 != "*" && $7 >= a && $7 <= b && $8 >= c && $8 <= d
      if ($3 == "-" && !peer) { failed++; next }
      dlon = $3 - $7; if (dlon > 180) dlon -= 360; if (dlon < -180) dlon += 360
      east = abs(dlon) * 111320 * cos($8 * 3.141592653589793 / 180); north = abs($4 - $8) * 110574
      if ($3 == "-" || east > 0.001 || north > 0.001) { printf "%s %s %s back: ours %s %s, invproj %s %s\n", name, $1, $2, $3, $4, $7, $8; bad++ } }
    END { printf "%s: %d positions back, %d not invertible, %d off\n", name, NR, failed, bad; exit bad > 0 }' ||
    status=1
done

# The initial view: (0, 45) lies as many pixels above the centre as proj's northing over
# 50,000 m a pixel.
north=$(echo "0 45" | proj -f %.9f +proj=eqc +ellps=WGS84 +over +lat_0=0 +lon_0=-90 | awk '{ print $2 }')
echo "0 45" | "$LVTOOL" world-conv "+proj=eqc +ellps=WGS84 +over +lat_0=0 +lon_0=-90" -180 180 -90 90 800 600 0 0 \
  50000000 3 | awk -v north="$north" '
  function abs(v) { return v < 0 ? -v : v }
  { above = 300 - $2; printf "initial view: (0, 45) %.9f px above the centre, proj %.9f\n", above, north / 50000
    exit abs(above - north / 50000) > 1e-8 || abs($1 - 400) > 1e-8 }' || status=1

# The scale bar at 1 and 1.3 km a pixel on the equator measures between the client points
# 50 pixels either side of the middle, as geod does between their positions.
# Their round lengths: 100 km over 100 pixels, and 130 km rounded to 150 km over 115.
declare -A expected=([3]="100000.000	100 km	100" [3.9]="130000.000	150 km	115")
for zoom in 3 3.9; do
  line=$("$LVTOOL" scalebar 800 600 0 0 1000000 $zoom)
  [ "$line" = "${expected[$zoom]}" ] || { echo "FAIL: scale bar at zoom $zoom: $line"; status=1; }
  IFS=$'\t' read -r metres label length <<< "$line"
  half=$(awk -v z=$zoom 'BEGIN { printf "%.9f", 50 * z * 1000000 / 3000 }')
  centre=$(echo "0 0" | proj -f %.9f +proj=eqc +ellps=WGS84 +over +lat_0=0 +lon_0=-90)
  read -r cx cy <<< "$centre"
  ends=$(awk -v cx="$cx" -v cy="$cy" -v d="$half" 'BEGIN { printf "%.9f %.9f\n%.9f %.9f\n", cx - d, cy, cx + d, cy }' |
    invproj -f %.12f +proj=eqc +ellps=WGS84 +over +lat_0=0 +lon_0=-90 | awk '{ printf "%s %s ", $2, $1 }')
  peer=$(echo "$ends" | geod +ellps=WGS84 -I +units=m -f %.6f | awk '{ print $3 }')
  echo "scale bar at zoom $zoom: ours $metres m, '$label', $length px; geod $peer m"
  awk -v a="$metres" -v b="$peer" 'BEGIN { d = a - b; exit (d < 0 ? -d : d) > 0.001 }' || status=1
done
# world-render draws the outlines, the graticule and the scale bar into a PNG of the view's
# size, in the grey of the outlines and black.
if command -v identify >/dev/null; then
  "$LVTOOL" world-render 400 300 0 0 50000000 3 "$work/world.png" >/dev/null
  size=$(identify -format '%w %h' "$work/world.png")
  colours=$(convert "$work/world.png" -format %c histogram:info:- | grep -c -i -E '#BFBFBF|#000000' || true)
  echo "world-render: $size, $colours of the expected colours"
  [ "$size" = "400 300" ] && [ "$colours" = 2 ] || { echo "FAIL: world-render"; status=1; }
fi
exit $status
