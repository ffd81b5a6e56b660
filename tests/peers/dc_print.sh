#!/usr/bin/env bash
# One dc-draw script to PNG and to PDF: the PDF has its pages in Letter size, rendered at the
# printer's resolution and cropped at the printable area it matches the PNG away from
# glyph and curve edges, its text is text, and a masked symbol keeps the dark background
# in its transparent pixels.
source "$(dirname "$0")/common.bash"
need pdfinfo pdftoppm pdftotext convert python3

script="$LV_TEST_DATA/dc/print.dcs"
"$LVTOOL" dc-draw 320 280 "$script" "$work/out.png" --pdf "$work/out.pdf"

info=$(pdfinfo "$work/out.pdf")
grep -q '^Pages: *2$' <<<"$info" || { echo "FAIL: expected 2 pages"; echo "$info"; exit 1; }
grep -q '^Page size: *612 x 792 pts' <<<"$info" || { echo "FAIL: expected Letter"; echo "$info"; exit 1; }

text=$(pdftotext "$work/out.pdf" -)
for s in "Lomvarendo GPS" "Turned" "Second page"; do
  grep -q "$s" <<<"$text" || { echo "FAIL: pdftotext lacks '$s'"; echo "$text"; exit 1; }
done

# 96 dpi, margins of half an inch: the printable area starts 48 pixels in.
pdftoppm -r 96 -aa no -aaVector no -f 1 -l 1 "$work/out.pdf" "$work/page"
convert "$work"/page-1.ppm -crop 320x280+48+48 +repage "$work/pdf.ppm"
convert "$work/out.png" "$work/png.ppm"
python3 - "$work/png.ppm" "$work/pdf.ppm" <<'PY'
import sys

def read_ppm(path):
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    assert parts[0] == b"P6", path
    w, h = int(parts[1]), int(parts[2])
    pixels = parts[4][: w * h * 3]
    return w, h, [tuple(pixels[i : i + 3]) for i in range(0, len(pixels), 3)]

w, h, png = read_ppm(sys.argv[1])
w2, h2, pdf = read_ppm(sys.argv[2])
assert (w, h) == (w2, h2), (w, h, w2, h2)
compared = differ = 0
for y in range(2, h - 2):
    for x in range(2, w - 2):
        c = png[y * w + x]
        # Only where the PNG is uniform around the pixel: glyph and curve edges may fall a
        # pixel apart in the two renderers.
        if any(png[(y + dy) * w + x + dx] != c for dy in range(-2, 3) for dx in range(-2, 3)):
            continue
        compared += 1
        if max(abs(a - b) for a, b in zip(c, pdf[y * w + x])) > 8:
            differ += 1
print(f"{differ} of {compared} pixels differ")
if compared < w * h // 2 or differ > compared // 200:
    sys.exit("FAIL: the PDF does not match the PNG")
# The masked symbol: transparent pixels keep the dark background, opaque ones are red.
def at(image, x, y):
    return image[y * w + x]
for image, name in ((png, "PNG"), (pdf, "PDF")):
    if at(image, 31, 231) != (0x40, 0x40, 0x40) or at(image, 40, 240) != (255, 0, 0):
        sys.exit(f"FAIL: masked symbol in the {name}: {at(image, 31, 231)} {at(image, 40, 240)}")
PY
echo "PASS"
