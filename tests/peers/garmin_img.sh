#!/usr/bin/env bash
# lvtool img-ls and img-tre on a map mkgmap compiles here with its own levels: the levels
# are those of --levels plus mkgmap's empty top level, the bounds are the .osm <bounds>
# within one map unit, and the whole-file and mapped readers print the same.
source "$(dirname "$0")/common.bash"
need mkgmap awk

levels="0:23,1:21,2:19,3:17"
osm="$LV_TEST_DATA/garmin/town.osm"
compile_map "$work" --levels="$levels" --route --mapname=20000001 --description="Peer check" "$osm"
img="$work/20000001.img"

"$LVTOOL" img-ls "$img" >"$work/ls.tsv"
"$LVTOOL" img-ls --mapped "$img" >"$work/ls-mapped.tsv"
cmp "$work/ls.tsv" "$work/ls-mapped.tsv"
grep -qx $'description\tPeer check' "$work/ls.tsv"
for type in TRE RGN LBL NET NOD; do
  grep -q $'^subfile\t20000001\t'"$type"$'\t[1-9]' "$work/ls.tsv" || { echo "no $type in:"; cat "$work/ls.tsv"; exit 1; }
done

"$LVTOOL" img-tre "$img" >"$work/tre.tsv"
"$LVTOOL" img-tre --mapped "$img" >"$work/tre-mapped.tsv"
cmp "$work/tre.tsv" "$work/tre-mapped.tsv"

# Levels: those of --levels with their bits, and one more on top with fewer bits, empty:
# the first used level is the top level of --levels.
top=${levels##*,}
expected=$(echo "$levels" | tr ',' '\n' | tr ':' '\t' | sort)
actual=$(awk -F'\t' -v top="${top%%:*}" '$1 == "level" && $3 <= top {print $3"\t"$4}' "$work/tre.tsv" | sort)
[ "$expected" = "$actual" ] || { echo "levels differ from --levels=$levels:"; cat "$work/tre.tsv"; exit 1; }
awk -F'\t' -v top="${top%%:*}" -v bits="${top##*:}" '
  $1 == "level" && $3 > top { extra++; if ($3 != top + 1 || $4 >= bits) bad = "unexpected level " $3 }
  $1 == "firstused" && $3 != top { bad = "first used level " $3 }
  END { if (extra != 1) bad = bad " " extra " levels above " top; if (bad) { print bad; exit 1 } }' "$work/tre.tsv"

# Bounds within one map unit (360/2^24 degree) of the .osm <bounds>.
read -r minlat minlon maxlat maxlon < <(sed -n "s/.*<bounds minlat='\([^']*\)' minlon='\([^']*\)' maxlat='\([^']*\)' maxlon='\([^']*\)'.*/\1 \2 \3 \4/p" "$osm")
awk -F'\t' -v n="$maxlat" -v e="$maxlon" -v s="$minlat" -v w="$minlon" '
  function off(a, b) { d = a - b; return (d < 0 ? -d : d) > 360 / 16777216 }
  $1 == "bounds" { seen = 1; if (off($3, n) || off($4, e) || off($5, s) || off($6, w)) { print "bounds " $0; exit 1 } }
  END { if (!seen) { print "no bounds"; exit 1 } }' "$work/tre.tsv"

# A file that is no map fails with a reason and a non-zero status.
head -c 1000 "$img" >"$work/short.img"
if "$LVTOOL" img-ls "$work/short.img" 2>"$work/err.txt"; then echo "short file opened"; exit 1; fi
grep -q 'too small' "$work/err.txt"
echo "ok"
