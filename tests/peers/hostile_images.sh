#!/usr/bin/env bash
# Damaged images through the two image importers with memory capped: an icon whose bit count
# made FreeImage's ICO reader write past its buffer (204 bytes), one announcing 1.4 GB of
# pixels (202 bytes) and a PNG announcing 65536 x 65536 are refused with the importers'
# messages, and nothing is written. Under AddressSanitizer a single allocation above the cap
# is an error; other builds run under an address-space limit.
source "$(dirname "$0")/common.bash"

cd "$work"
images=$LV_TEST_DATA/images
python3 - <<'PY'
import struct, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
# IHDR of 65536 x 65536 grey, and one row of data: 4 GiB of pixels announced in 70 bytes.
open("huge.png", "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 65536, 65536, 8, 0, 0, 0, 0))
                             + chunk(b"IDAT", zlib.compress(b"\0" * 65537)) + chunk(b"IEND", b""))
PY

libraries=$(ldd "$LVTOOL")
capped() {
  if [[ $libraries == *libasan* ]]; then
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}max_allocation_size_mb=256:allocator_may_return_null=0" "$@"
  else
    (ulimit -v 1048576; "$@")
  fi
}

for image in "$images/bitcount-ff20.ico" "$images/huge.ico" huge.png; do
  status=0
  capped "$LVTOOL" typ-import "$image" >typ.txt 2>typ.err || status=$?
  [ "$status" = 1 ] || { echo "typ-import $image: status $status"; cat typ.err; exit 1; }
  grep -qxF "Error: Unable to load image from \"$image\"." typ.txt || { echo "typ-import $image:"; cat typ.txt; exit 1; }

  status=0
  capped "$LVTOOL" import-source "$image" --rotate 90 rotated.png >source.txt 2>source.err || status=$?
  [ "$status" = 1 ] || { echo "import-source $image: status $status"; cat source.err; exit 1; }
  grep -qF "Unable to open image." source.err || { echo "import-source $image:"; cat source.err; exit 1; }
  [ ! -e rotated.png ] || { echo "import-source $image wrote an image"; exit 1; }
done
echo "hostile images refused"
