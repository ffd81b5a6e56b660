#!/usr/bin/env bash
# Garmin map rendering against a rasteriser of our own in python (garmin_raster.py): random
# towns with forests, lakes and housing compiled by mkgmap on three levels with a TYP of
# solid areas in a draw order; img-render at level 0 against img-objects of that level
# projected by proj and filled in draw order (per-colour IoU >= 0.98, lines within 1 px),
# and the areas against gdal_rasterize of the .osm (IoU >= 0.95). The TYP compiled into the
# map renders alike with --embedded; the printed PDF matches the PNG under pdftoppm.
source "$(dirname "$0")/common.bash"
need mkgmap python3 proj convert
here=$(dirname "$0")
export PYTHONPATH="$here${PYTHONPATH:+:$PYTHONPATH}"
W=480 H=360 SCALE=10000

for seed in 1 2 3; do
  dir="$work/town$seed"
  mkdir -p "$dir"
  python3 "$here/garmin_raster.py" town "$dir/town.osm" "$seed"
  python3 "$here/garmin_raster.py" typ "$dir/typ.txt"
  compile_map "$dir" --family-id=4062 --code-page=1252 --levels=0:24,1:22,2:20 --gmapsupp "$dir/town.osm" \
    "$dir/typ.txt"
  img="$dir/gmapsupp.img"
  lon=7.012 lat=$(python3 -c "print(46.0 + $seed * 0.1 + 0.008)")
  "$LVTOOL" img-render "$img" $W $H $lon $lat $SCALE 1 "$dir/out.png" --typ "$dir/typ.typ" --level 0 --flags 0 \
    >"$dir/render.txt"
  grep -q $'^level\t0$' "$dir/render.txt" || { cat "$dir/render.txt"; exit 1; }
  "$LVTOOL" img-objects "$img" 0 >"$dir/objects.tsv"
  convert "$dir/out.png" "$dir/out.ppm"
  gdal=""
  if command -v ogr2ogr >/dev/null && command -v gdal_rasterize >/dev/null; then
    # The areas of the .osm in the same projection and window, burnt into a byte grid.
    read -r cx cy < <(echo "$lon $lat" | proj -f '%.6f' +proj=merc +ellps=WGS84 +over +lon_0=0)
    box=$(python3 -c "u=$SCALE/3000.0; print($cx-$W/2*u, $cy-$H/2*u, $cx+$W/2*u, $cy+$H/2*u)")
    ogr2ogr -q -f GPKG -t_srs '+proj=merc +ellps=WGS84 +over +lon_0=0' "$dir/areas.gpkg" "$dir/town.osm" \
      multipolygons 2>/dev/null
    # shellcheck disable=SC2086
    gdal_rasterize -q -l multipolygons -burn 255 -ot Byte -of GTiff -te $box -ts $W $H \
      -where "landuse IN ('forest','residential') OR \"natural\" = 'water'" "$dir/areas.gpkg" "$dir/gdal.tif"
    gdal_translate -q -of PNM "$dir/gdal.tif" "$dir/gdal.pgm"
    gdal="$dir/gdal.pgm"
  fi
  python3 "$here/garmin_raster.py" compare "$dir/objects.tsv" "$dir/out.ppm" $W $H $lon $lat $SCALE $gdal ||
    { echo "seed $seed"; exit 1; }

  # The TYP inside the map gives the same picture.
  "$LVTOOL" img-render "$img" $W $H $lon $lat $SCALE 1 "$dir/embedded.png" --embedded --level 0 --flags 0 >/dev/null
  convert "$dir/embedded.png" "$dir/embedded.ppm"
  cmp "$dir/out.ppm" "$dir/embedded.ppm" || { echo "seed $seed: the embedded TYP renders otherwise"; exit 1; }
done

# Printed, the same view reads back from the PDF as the PNG shows it, off glyph edges
# (labels on; the page's half-inch margin is 48 pixels at 96 dpi).
if command -v pdftoppm >/dev/null && command -v compare >/dev/null; then
  dir="$work/town1"
  "$LVTOOL" img-render "$dir/gmapsupp.img" $W $H 7.012 46.108 $SCALE 1 "$dir/labels.png" --typ "$dir/typ.typ" \
    --level 0 --pdf "$dir/labels.pdf" >/dev/null
  pdftoppm -r 96 -png -singlefile "$dir/labels.pdf" "$dir/page"
  # Averaged over 4 x 4 pixels, edges drawn smooth on paper and hard on screen agree.
  convert "$dir/page.png" -crop ${W}x${H}+48+48 +repage -alpha off -resize 25% "$dir/printed.png"
  convert "$dir/labels.png" -alpha off -resize 25% "$dir/screen.png"
  differ=$(compare -metric AE -fuzz 15% "$dir/printed.png" "$dir/screen.png" null: 2>&1 || true)
  python3 -c "import sys; sys.exit(0 if float('$differ'.split()[0]) < 0.01 * $W * $H / 16 else 1)" ||
    { echo "printed page differs from the PNG in $differ of $((W * H / 16)) pixels"; exit 1; }
fi
echo "ok"
