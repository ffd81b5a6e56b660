#!/usr/bin/env bash
# The Garmin map key and the TYP extractions against the real tools: the built-in key page
# renders with Discount's markdown and its samples are 50 x 20 PNGs (identify); the TYP that
# mkgmap compiled into a gmapsupp comes out byte for byte but its creation time; the
# extracted point bitmaps show what typ-icon draws (compare).
source "$(dirname "$0")/common.bash"
need mkgmap python3 markdown identify compare convert
here=$(dirname "$0")

# The key of the built-in styles: a table of 34 lines, 55 areas and 20 points.
"$LVTOOL" img-key >"$work/key.md"
markdown "$work/key.md" >"$work/key.html"
grep -q '<table>' "$work/key.html" || { echo "no table rendered"; exit 1; }
for prefix in pln:34 pgn:55 poi:20; do
  got=$(grep -c "^|!\[${prefix%:*}_" "$work/key.md")
  [ "$got" = "${prefix#*:}" ] || { echo "${prefix%:*}: $got rows"; exit 1; }
done
python3 - "$work/key.md" "$work" <<'PY'
import base64, sys
for n, line in enumerate(l for l in open(sys.argv[1]) if ': data:image/png;base64,' in l):
    if n % 9 == 0:
        anchor, data = line.split(': data:image/png;base64,')
        open(f"{sys.argv[2]}/{anchor[1:-1]}.png", "wb").write(base64.b64decode(data.strip()))
PY
for png in "$work"/p*_*.png; do
  [ "$(identify -format '%wx%h' "$png")" = "50x20" ] || { echo "$png: not 50x20"; exit 1; }
done

# The TYP of seed 1 inside a gmapsupp: extracted whole, equal to the compiled file.
dir="$work/typ1"
mkdir -p "$dir"
python3 "$here/typ_text.py" generate 1 "$dir/typ.txt" "$dir/expected.tsv"
(cd "$dir" && mkgmap --family-id=4001 --code-page=1252 typ.txt >mkgmap.log 2>&1) || { cat "$dir/mkgmap.log"; exit 1; }
compile_map "$work/gmapsupp" --family-id=4001 --code-page=1252 --gmapsupp "$LV_TEST_DATA/garmin/town.osm" \
  "$dir/typ.txt"
"$LVTOOL" img-analysis 33703 "$work/gmapsupp/gmapsupp.img" --out "$work/out.typ" >"$work/extract.txt"
# Both compiled by mkgmap, at different seconds: the header's creation time (bytes 14-20)
# may differ, nothing else.
python3 - "$dir/typ.typ" "$work/out.typ" <<'PY' || exit 1
import sys
a, b = (open(p, "rb").read() for p in sys.argv[1:3])
if len(a) != len(b) or a[:14] + a[21:] != b[:14] + b[21:]:
    sys.exit(f"the extracted TYP differs from the compiled one ({len(a)} and {len(b)} bytes)")
PY

# The bitmaps of the TYP file and of the embedded copy: the same files, byte for byte.
mkdir -p "$work/file" "$work/embedded"
"$LVTOOL" img-analysis 33705 "$work/gmapsupp/gmapsupp.img" --typ "$dir/typ.typ" --out "$work/file" >"$work/file.txt"
"$LVTOOL" img-analysis 33704 "$work/gmapsupp/gmapsupp.img" --out "$work/embedded" >"$work/embedded.txt"
grep -q '^0 errors\.' <(tail -n 1 "$work/file.txt") || { tail -n 3 "$work/file.txt"; exit 1; }
diff -r "$work/file" "$work/embedded"
ls "$work/file"/POIDAY_*.bmp >/dev/null || { echo "no point bitmap"; exit 1; }

# A day icon's upper half (the image; the mask lies below) where the mask keeps it equals
# typ-icon's PNG with its transparent pixels.
for bmp in "$work/file"/POIDAY_*.bmp; do
  code=0x$(basename "$bmp" | cut -d_ -f2)
  "$LVTOOL" typ-icon "$dir/typ.typ" "$code" "$work/icon.png"
  w=$(identify -format '%w' "$bmp"); h=$(( $(identify -format '%h' "$bmp") / 2 ))
  convert "$bmp" -crop "${w}x${h}+0+0" +repage \( "$bmp" -crop "${w}x${h}+0+${h}" +repage -negate \) \
    -alpha off -compose CopyOpacity -composite "$work/bmp.png"
  ae=$(compare -metric AE "$work/bmp.png" "$work/icon.png" null: 2>&1 || true)
  [ "$ae" = "0" ] || { echo "$bmp: $ae pixels differ"; exit 1; }
done
echo "ok"
