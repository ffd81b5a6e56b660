#!/usr/bin/env bash
# `lvtool map-download` against the loopback server's tile path, checked with GDAL's TMS
# driver reading the same tiles and with ImageMagick: the exported image, the saved Top50
# map and the joined parts of a split export all equal GDAL's window of the area; the
# fair-use limit fetches nothing; a save cut short by a file-size limit keeps the old file.
source "$(dirname "$0")/common.bash"
need python3 gdal_translate compare convert

python3 "$LV_SOURCE_DIR/tests/online/loopback_server.py" "$work/requests" > "$work/port" &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(head -n 1 "$work/port")
template="http://127.0.0.1:$port/tile/{{z}}/{{x}}/{{y}}.png"
bad=0
fail() { echo "FAIL: $*"; bad=$((bad + 1)); }
same() { # same A B: ImageMagick counts no differing pixel
  local ae
  ae=$(compare -metric AE "$1" "$2" null: 2>&1) || true
  [ "$ae" = "0" ] || fail "$1 and $2 differ in $ae pixels"
}

# Centre 0, 0 at zoom 3: the world is 2048 px, so the 600 x 400 area starts at 724, 824.
"$LVTOOL" map-download "$template" 0 0 600 400 3 "$work/map" --image "$work/area.png" > "$work/out" ||
  fail "map-download: $(cat "$work/out")"
grep -qx "Got 8/8 tiles, missed: 0" "$work/out" || fail "query: $(cat "$work/out")"

cat > "$work/tms.xml" <<XML
<GDAL_WMS>
  <Service name="TMS"><ServerUrl>http://127.0.0.1:$port/tile/\${z}/\${x}/\${y}.png</ServerUrl></Service>
  <DataWindow>
    <UpperLeftX>-20037508.34</UpperLeftX><UpperLeftY>20037508.34</UpperLeftY>
    <LowerRightX>20037508.34</LowerRightX><LowerRightY>-20037508.34</LowerRightY>
    <TileLevel>3</TileLevel><TileCountX>1</TileCountX><TileCountY>1</TileCountY><YOrigin>top</YOrigin>
  </DataWindow>
  <Projection>EPSG:3857</Projection><BlockSizeX>256</BlockSizeX><BlockSizeY>256</BlockSizeY>
  <BandsCount>3</BandsCount><Cache><Path>$work/gdal-cache</Path></Cache>
</GDAL_WMS>
XML
GDAL_HTTP_TIMEOUT=20 gdal_translate -q -of PNG -srcwin 724 824 600 400 "$work/tms.xml" "$work/gdal.png" ||
  fail "gdal_translate"
same "$work/area.png" "$work/gdal.png"
# top50-image shows whole map tiles: the area is its top-left corner.
"$LVTOOL" top50-image "$work/map.mph" "$work/tiles.png" > /dev/null || fail "top50-image"
convert "$work/tiles.png" -crop 600x400+0+0 +repage "$work/top50.png"
same "$work/top50.png" "$work/gdal.png"

# Split under a small part bound: two columns and two rows, joined again; the folder's dot
# is no extension.
mkdir -p "$work/dir.v2"
"$LVTOOL" map-download "$template" 0 0 600 400 3 - --image "$work/dir.v2/part.png" --part-bytes 200000 \
  > "$work/out" || fail "split: $(cat "$work/out")"
ls "$work/dir.v2" > "$work/parts"
printf 'part_0000_0000.png\npart_0000_0001.png\npart_0001_0000.png\npart_0001_0001.png\n' |
  diff - "$work/parts" > /dev/null || fail "parts: $(tr '\n' ' ' < "$work/parts")"
convert \( "$work/dir.v2/part_0000_0000.png" "$work/dir.v2/part_0001_0000.png" +append \) \
  \( "$work/dir.v2/part_0000_0001.png" "$work/dir.v2/part_0001_0001.png" +append \) -append "$work/joined.png"
same "$work/joined.png" "$work/gdal.png"

# The fair-use limit: 64 tiles refused under 50, and none fetched.
before=$(grep -c /tile/ "$work/requests")
"$LVTOOL" map-download "$template" 0 0 2048 2048 12 - --limit 50 > "$work/out" && fail "limit: exit 0"
grep -q "^error	You are about to download 64 tiles" "$work/out" || fail "limit: $(cat "$work/out")"
[ "$(grep -c /tile/ "$work/requests")" = "$before" ] || fail "limit: tiles were fetched"

# A save under a file-size limit of 1 KiB fails; the old file stays whole.
cp "$work/area.png" "$work/old.png"
(ulimit -f 1; "$LVTOOL" map-download "$template" 0 0 600 400 3 - --image "$work/old.png" > /dev/null 2>&1) || true
cmp -s "$work/area.png" "$work/old.png" || fail "the old file was touched"

[ $bad -eq 0 ] && echo "tile_download: all checks passed"
exit $bad
