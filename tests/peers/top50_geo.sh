#!/usr/bin/env bash
# lvtool top50-geo and top50-pixel against the same chain through PROJ (cct: the map's
# projection, and +proj=molodensky at 300 m for the datum shift) on headers of every
# projection kind written by tests/peers/top50_maps.py in both byte orders: within 1e-8
# degrees and 1e-4 pixels. Round trips close within the one-step Molodensky's error (0.1
# pixel here). A big-endian map saved again by top50-info --save keeps its identity and
# its tiles.
source "$(dirname "$0")/common.bash"
need cct python3 awk cmp

here=$(dirname "$0")
python3 "$here/top50_maps.py" geo "$work"
status=0
for pixels in "$work"/map*.pixels; do
  stem=${pixels%.pixels}
  title=$(cat "$stem.title")
  for order in ii mm; do
    "$LVTOOL" top50-geo "$stem$order.mph" < "$pixels" > "$work/geo"
    "$LVTOOL" top50-pixel "$stem$order.mph" < "$stem.positions" > "$work/pixel"
    "$LVTOOL" top50-pixel "$stem$order.mph" --outside < "$work/geo" > "$work/back"
    paste -d ' ' "$work/geo" "$stem.expected-geo" "$work/pixel" "$stem.expected-pixel" "$work/back" "$pixels" |
      awk -v name="$title ($order)" '
        function abs(x) { return x < 0 ? -x : x }
        { if (NF != 12 || abs($1 - $3) > 1e-8 || abs($2 - $4) > 1e-8) { geo++; if (geo < 4) print name ": geo " $0 }
          if (NF != 12 || abs($5 - $7) > 1e-4 || abs($6 - $8) > 1e-4) { pix++; if (pix < 4) print name ": pixel " $0 }
          if (NF != 12 || abs($9 - $11) > 0.1 || abs($10 - $12) > 0.1) { trip++; if (trip < 4) print name ": round trip " $0 } }
        END { printf "%s: %d conversions, %d geo, %d pixel, %d round trips off\n", name, NR, geo, pix, trip
              exit geo + pix + trip > 0 }' || status=1
  done
done

# Saved again, a big-endian header stays big-endian: its tiles read as before.
python3 "$here/top50_maps.py" bigendian "$work"
"$LVTOOL" top50-info "$work/bigendian.mph" --save "$work/saved.mph" > "$work/info-before"
cp "$work/bigendian.mpr" "$work/saved.mpr"
"$LVTOOL" top50-info "$work/saved.mph" > "$work/info-after"
grep -q $'^endian\tMM$' "$work/info-after" || { echo "FAIL: the saved header is not big-endian"; status=1; }
cmp "$work/info-before" "$work/info-after" || { echo "FAIL: the saved header differs"; status=1; }
for tile in "0 0" "1 0" "2 0" "0 1" "2 1"; do
  read -r x y <<< "$tile"
  "$LVTOOL" top50-tile "$work/bigendian.mph" "$x" "$y" "$work/before.png"
  "$LVTOOL" top50-tile "$work/saved.mph" "$x" "$y" "$work/after.png"
  cmp "$work/before.png" "$work/after.png" || { echo "FAIL: tile $tile differs after saving"; status=1; }
done
if "$LVTOOL" top50-tile "$work/saved.mph" 1 1 "$work/absent.png" 2>/dev/null; then
  echo "FAIL: the absent tile reads after saving"; status=1
fi
exit $status
