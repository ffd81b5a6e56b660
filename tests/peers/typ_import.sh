#!/usr/bin/env bash
# The TYP image importer through mkgmap: images made by ImageMagick and python3 (a 12 x 8
# with one odd pixel, 1- and 4-bit BMPs, a 32-bit PNG whose pixels differ only in alpha,
# 16 x 16 of 62 and of 63 colours) go through lvtool typ-import; its XPM block, given a
# point type, compiles with mkgmap, and lvtool typ-icon of the result gives the image
# again. 63 colours come back as at most 62, nearer the image than ImageMagick's own
# reduction; 33 x 10 is refused.
source "$(dirname "$0")/common.bash"
need mkgmap convert compare identify python3

cd "$work"
convert -size 12x8 xc:red -fill '#00ff00' -draw 'point 3,4' red.png
convert -size 9x5 xc:white -fill black -draw 'rectangle 2,1 5,3' -type bilevel BMP3:one.bmp
convert -size 10x6 gradient:red-blue -colors 9 -type palette BMP3:four.bmp
convert -size 4x3 'xc:rgba(255,0,0,1)' -fill 'rgba(255,0,0,0.5)' -draw 'point 1,1' PNG32:alpha.png
convert -size 33x10 xc:blue wide.png
identify -format '%z' one.bmp | grep -qx 1 || { echo "one.bmp is not 1-bit"; exit 1; }
identify -format '%z' four.bmp | grep -qx 4 || { echo "four.bmp is not 4-bit"; exit 1; }
python3 - <<'PY'
import random
for n in (62, 63):
    rng = random.Random(n)
    colours = set()
    while len(colours) < n:
        colours.add((rng.randrange(256), rng.randrange(256), rng.randrange(256)))
    colours = sorted(colours)
    pixels = [colours[i % n] for i in range(256)]
    rng.shuffle(pixels)
    with open("c%d.ppm" % n, "wb") as f:
        f.write(b"P6 16 16 255\n" + bytes(v for p in pixels for v in p))
PY

# roundtrip IMAGE: the XPM block as point 0x2f01 of a TYP, compiled, its icon as NAME/icon.png.
roundtrip() {
  local image=$1 dir=${1%.*}
  mkdir -p "$dir"
  "$LVTOOL" typ-import "$image" >"$dir/import.txt"
  {
    printf '[_id]\nFID=4300\nProductCode=1\nCodePage=1252\n[end]\n\n'
    sed -n '/^-- XPM (mkgmap) --$/,/^\[end\]$/p' "$dir/import.txt" |
      sed -e '1d' -e 's/^\[_point\/_line\/_polygon\]$/[_point]/' -e 's/^Type=0x????$/Type=0x2f01/'
  } >"$dir/typ.txt"
  (cd "$dir" && mkgmap --family-id=4300 typ.txt >mkgmap.log 2>&1) || { cat "$dir/mkgmap.log"; exit 1; }
  "$LVTOOL" typ-icon "$dir/typ.typ" 0x2f01 "$dir/icon.png"
}

for image in red.png one.bmp four.bmp alpha.png c62.ppm; do
  roundtrip "$image"
  # The importer writes colours without their alpha.
  ae=$(compare -metric AE -alpha off "$image" "${image%.*}/icon.png" null: 2>&1) || true
  [ "$ae" = 0 ] || { echo "$image: $ae pixels differ"; exit 1; }
done

# The blocks of the 12-pixel image: rows from the top, the ruler, red most used, the same
# colours in both.
python3 - red/import.txt <<'PY'
import sys
lines = open(sys.argv[1]).read().split("\n")
xpm = lines[lines.index("-- XPM (mkgmap) --"):lines.index("[end]")]
assert xpm[6] == 'Xpm="12 8 2 1"', xpm[6]
assert xpm[7:9] == ['"0 c #ff0000"', '"1 c #00ff00"'], xpm[7:9]
assert xpm[13] == '"000100000000"' and xpm[9] == '"000000000000"', xpm[9:17]
assert xpm[17] == ";012345678901", xpm[17]
maptk = lines[lines.index("-- MapTk --"):]
assert [l for l in maptk if l.startswith("Color=")] == ["Color=0,0xff0000", "Color=1,0x00ff00"]
assert [l[5:] for l in maptk if l.startswith("Line=")] == [r.strip('"') for r in xpm[9:17]]
PY

# 63 colours: reduced to at most 62, with an error no worse than 1.5 times ImageMagick's.
roundtrip c63.ppm
grep -q '^Info: Too many colors (63), reducing color depth\.$' c63/import.txt
colours=$(identify -format '%k' c63/icon.png)
((colours <= 62)) || { echo "63 colours came back as $colours"; exit 1; }
convert c63.ppm +dither -colors 62 magick.png
ours=$(compare -metric RMSE c63.ppm c63/icon.png null: 2>&1 | cut -d' ' -f1) || true
theirs=$(compare -metric RMSE c63.ppm magick.png null: 2>&1 | cut -d' ' -f1) || true
python3 -c "import sys; o, t = float(sys.argv[1]), float(sys.argv[2]); sys.exit(0 if o <= 1.5 * t else 1)" \
  "$ours" "$theirs" || { echo "RMSE $ours against ImageMagick's $theirs"; exit 1; }

# Too large: the size line and the error, nothing else, status 1.
if "$LVTOOL" typ-import wide.png >wide.txt; then echo "33 x 10 accepted"; exit 1; fi
printf 'Import image from "wide.png".\nImage size: 33x10\nError: Image size is to large (WxH:33x10, allowed:32x32).\n' |
  cmp - wide.txt || { cat wide.txt; exit 1; }
echo "ok"
