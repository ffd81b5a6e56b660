#!/usr/bin/env bash
# TYP files from mkgmap's TYP compiler: texts generated from seeds (icons with transparent
# pixels, day and night; lines with widths, borders and bit patterns; solid, two-colour and
# transparent areas; labels by language, font styles and colours; a draw order with extended
# types) read by lvtool typ-dump as a reader of the same text expects; the same TYP inside a
# gmapsupp reads alike. Then the filter texts through typ-filter and tile-filter.
source "$(dirname "$0")/common.bash"
need mkgmap python3
here=$(dirname "$0")

for seed in 1 2 3 4 5 6 7 8; do
  dir="$work/typ$seed"
  mkdir -p "$dir"
  python3 "$here/typ_text.py" generate "$seed" "$dir/typ.txt" "$dir/expected.tsv"
  (cd "$dir" && mkgmap --family-id=$((4000 + seed)) --code-page=1252 typ.txt >mkgmap.log 2>&1) ||
    { cat "$dir/mkgmap.log"; exit 1; }
  "$LVTOOL" typ-dump "$dir/typ.typ" >"$dir/dump.tsv"
  python3 "$here/typ_text.py" compare "$dir/expected.tsv" "$dir/dump.tsv" || { echo "seed $seed"; exit 1; }
done

# The TYP of seed 1 compiled into a gmapsupp with a map: the TYP sub-file reads alike.
compile_map "$work/gmapsupp" --family-id=4001 --code-page=1252 --gmapsupp "$LV_TEST_DATA/garmin/town.osm" \
  "$work/typ1/typ.txt"
"$LVTOOL" typ-dump "$work/gmapsupp/gmapsupp.img" >"$work/gmapsupp.tsv"
cmp "$work/typ1/dump.tsv" "$work/gmapsupp.tsv" || { diff "$work/typ1/dump.tsv" "$work/gmapsupp.tsv"; exit 1; }
# A map without a TYP sub-file says so.
if "$LVTOOL" typ-dump "$work/gmapsupp/63240001.img" 2>"$work/err.txt"; then echo "no TYP, yet dumped"; exit 1; fi
grep -q 'no TYP sub-file' "$work/err.txt"

# An icon as PNG keeps its transparent pixels.
code=$(awk -F'\t' '$1 == "point" && $8 ~ /^icon/ {print $2; exit}' "$work/typ1/dump.tsv")
"$LVTOOL" typ-icon "$work/typ1/typ.typ" "$code" "$work/icon.png"
if command -v identify >/dev/null; then
  identify -format '%[channels]' "$work/icon.png" | grep -q 'a' || { echo "icon without alpha"; exit 1; }
fi

check() {
  local got
  got=$("$LVTOOL" "$@")
  [ "$got" = "$expected" ] || { printf 'lvtool %s\nexpected: %s\n     got: %s\n' "$*" "$expected" "$got"; exit 1; }
}
expected=$'mask\t0x0007'; check typ-filter 'POI: 0x2A00-0x2AFF(0-2)' POI 0x2A05
expected=$'mask\t0xffe8'; check typ-filter 'PLN: 1-6, 0x14, PGN: 0x01(3,5-)' 0 1
expected=$'error\t7\t>>>16)'; check typ-filter 'POI: 7(16)' 2 7
expected=$'error\t5\t>>>4294967296'; check typ-filter 'POI: 4294967296' 2 7
expected=$'error\t8\tunexpected end'; check typ-filter 'POI: NOT' 2 7
expected=$'box\tinclude\t50\t15\t45\t180\nbox\tinclude\t50\t-180\t45\t5'; check tile-filter 'BOX: 45,5,50,15'
expected=$'box\texclude\t60\t-10\t40\t20\nbox\tinclude\t55\t0\t50\t5'; check tile-filter 'BOX: NOT 60,-10,40,20, 55,0,50,5'
expected=$'error\t4\t>>>10,0,0,0'; check tile-filter 'BOX 10,0,0,0'
echo "ok"
