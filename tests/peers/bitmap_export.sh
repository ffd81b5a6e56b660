#!/usr/bin/env bash
# The map bitmap export against ImageMagick: images of 2, 16, 17 and 256 palette colours and
# true-colour images 1 to 33 pixels wide go through lvtool export-bmp; each BMP must hold the
# same pixels as its source (compare -metric AE gives 0), be accepted by identify and file,
# and carry the header fields its palette calls for (checked with python3's struct).
source "$(dirname "$0")/common.bash"
need convert compare identify file python3

# make_source NAME COLOURS WIDTH HEIGHT: a PPM whose pixels cycle through COLOURS distinct
# colours (0: a gradient of as many colours as pixels), the same every run.
make_source() {
  python3 - "$work/$1.ppm" "$2" "$3" "$4" <<'PY'
import random, sys
path, colours, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
rng = random.Random(colours * 1000 + w)
if colours:
    palette = rng.sample(range(1 << 24), colours)
    pixels = [palette[(x * 7 + y * 3 + (x * y) % 5) % colours] for y in range(h) for x in range(w)]
    # Every colour at least once.
    pixels[:colours] = palette
else:
    pixels = [rng.randrange(1 << 24) for _ in range(w * h)]
with open(path, "wb") as f:
    f.write(b"P6 %d %d 255\n" % (w, h))
    f.write(bytes(b for p in pixels for b in (p >> 16, p >> 8 & 255, p & 255)))
PY
}

# check_header BMP BITS COLOURS WIDTH HEIGHT
check_header() {
  python3 - "$@" <<'PY'
import struct, sys
path, bits, colours, w, h = sys.argv[1], *map(int, sys.argv[2:])
data = open(path, "rb").read()
magic, size, r1, r2, offset = struct.unpack_from("<2sIHHI", data, 0)
(hsize, width, height, planes, bitcount, compression, image, xres, yres, used,
 important) = struct.unpack_from("<IiiHHIIiiII", data, 14)
row = (bitcount * width + 31) // 32 * 4
want = dict(magic=b"BM", size=len(data), reserved=0, offset=54 + 4 * colours, hsize=40, width=w,
            height=h, planes=1, bitcount=bits, compression=0, used=colours if bits < 16 else 0,
            pixels=row * h)
got = dict(magic=magic, size=size, reserved=r1 | r2, offset=offset, hsize=hsize, width=width,
           height=height, planes=planes, bitcount=bitcount, compression=compression, used=used,
           pixels=len(data) - offset)
bad = {k: (got[k], v) for k, v in want.items() if got[k] != v}
if bad:
    sys.exit("FAIL: %s: header fields (got, want): %s" % (path, bad))
PY
}

# check NAME SOURCE BITS COLOURS WIDTH HEIGHT
check() {
  local name=$1 source=$2 bmp="$work/$1.bmp"
  "$LVTOOL" export-bmp "$source" "$bmp"
  check_header "$bmp" "$3" "$4" "$5" "$6"
  identify "$bmp" >/dev/null || { echo "FAIL: identify refuses $name"; exit 1; }
  file "$bmp" | grep -q "PC bitmap" || { echo "FAIL: file does not see a bitmap in $name: $(file "$bmp")"; exit 1; }
  local ae
  ae=$(compare -metric AE "$source" "$bmp" null: 2>&1 || true)
  [ "$ae" = "0" ] || { echo "FAIL: $name differs from its source in $ae pixels"; exit 1; }
}

for colours in 2 16 17 256; do
  make_source "p$colours" "$colours" 37 19
  convert "$work/p$colours.ppm" "PNG8:$work/p$colours.png"
  bits=8
  [ "$colours" -le 16 ] && bits=4
  check "p$colours" "$work/p$colours.png" "$bits" "$colours" 37 19
done
for width in $(seq 1 33); do
  make_source "t$width" 0 "$width" 3
  convert "$work/t$width.ppm" "PNG24:$work/t$width.png"
  check "t$width" "$work/t$width.png" 24 0 "$width" 3
done
echo "PASS"
