#!/usr/bin/env bash
# The waypoint symbol sheet on screen (PNG) and printed (PDF rasterised by pdftoppm): the
# symbol cells match away from edges (pixels whose neighbours share their colour; each
# channel within 8 steps, as the page may move an edge by a pixel and shift a colour a
# little), so the symbols' own colours show on paper and the dark ground shows through their
# transparent pixels.
source "$(dirname "$0")/common.bash"
need pdftoppm convert python3

"$LVTOOL" symbol-sheet "$work/sheet.png" --pdf "$work/sheet.pdf"
pdftoppm -r 96 -aa no -aaVector no -singlefile "$work/sheet.pdf" "$work/page"
convert "$work/page.ppm" -crop 704x644+48+48 +repage "$work/pdf.ppm"
convert "$work/sheet.png" "$work/png.ppm"
python3 - "$work/png.ppm" "$work/pdf.ppm" <<'PY'
import sys

def read_ppm(path):
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    w, h = int(parts[1]), int(parts[2])
    px = parts[4][: w * h * 3]
    return w, h, [tuple(px[i:i + 3]) for i in range(0, len(px), 3)]

w, h, png = read_ppm(sys.argv[1])
w2, h2, pdf = read_ppm(sys.argv[2])
assert (w, h) == (w2, h2) == (704, 644), (w, h, w2, h2)
ground = (96, 96, 96)
colours = set()
compared = shown_clear = 0
for i in range(221):
    left, top = i % 16 * 44 + 10, i // 16 * 46 + 4
    clear = 0
    for y in range(top, top + 24):
        for x in range(left, left + 24):
            a, b = png[y * w + x], pdf[y * w + x]
            clear += a == ground
            colours.add(a)
            if any(png[(y + dy) * w + x + dx] != a for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                continue
            compared += 1
            shown_clear += a == ground
            if max(abs(p - q) for p, q in zip(a, b)) > 8:
                sys.exit("FAIL: symbol %d differs at (%d, %d): PNG %s, PDF %s" % (i, x, y, a, b))
    if clear == 0 or clear == 24 * 24:
        sys.exit("FAIL: symbol %d has %d transparent pixels" % (i, clear))
if (255, 0, 255) in colours or len(colours) < 10:
    sys.exit("FAIL: the symbols' colours do not show: %d colours" % len(colours))
if compared < 221 * 24 * 24 // 3 or shown_clear < 221 * 10:
    sys.exit("FAIL: too few pixels compared: %d, %d of the ground" % (compared, shown_clear))
print("%d colours in the symbols; %d pixels compared, %d of the ground" % (len(colours), compared, shown_clear))
PY
echo "PASS"
