#!/usr/bin/env bash
# The chart's x ticks against an oracle written in Python from the tick rule (steps of 1, 2
# or 5 times a power of ten, "%.*f" labels) over seeded random ranges, widths and scales,
# a zero labelled "0" whichever side it is reached from, plus a chart printed to PDF whose texts pdftotext finds and whose page matches the
# screen picture away from glyph edges.
source "$(dirname "$0")/common.bash"
need python3

python3 - "$work/cases.lvc" "$work/expected.txt" <<'PY'
import math, random, sys
random.seed(20261216)
script, expected = open(sys.argv[1], "w"), open(sys.argv[2], "w")
EPS = 2.0 ** -52
def ticks(lo_d, hi_d, scale, pixels, spacing=10):
    out = []
    if pixels >= spacing and lo_d < hi_d:
        span = (hi_d - lo_d) * scale
        d = 1.0 if span >= 0 else -1.0
        raw = max(abs(span) / pixels * spacing, EPS)
        e = math.floor(math.log10(raw))
        p = math.pow(10.0, e)
        m = raw / p
        n = 1.0 if abs(m) <= 1.5 else 2.0 if abs(m) <= 3 else 5.0
        step = n * d * p
        u = span / pixels
        lo, hi = scale * lo_d, scale * hi_d
        dec = 0 if e >= 0 else -e
        v = math.ceil(lo / step) * step
        while v * d <= hi * d:
            out.append((math.trunc((v - lo) / u), v, "%.*f" % (min(dec, 17), 0.0 if v == 0 else v)))
            nv = v + step
            if nv == v:
                break
            v = nv
    return out
cases = [(1000, 1004, 1, 200), (0, 7, 1, 100)]
for _ in range(300):
    a = random.uniform(-1e5, 1e5) * 10 ** random.randint(-6, 3)
    b = a + random.uniform(1e-6, 1e5) * 10 ** random.randint(-4, 2)
    cases.append((a, b, random.choice([1, 0.001, 1 / 1609.344, 3.2808398950131235, -1]),
                  random.randint(10, 2000)))
for a, b, scale, pixels in cases:
    script.write("xrange %r %r\nxaxis %r 1\nticks x %d\n" % (a, b, scale, pixels))
    for pixel, value, text in ticks(a, b, scale, pixels):
        expected.write("tick %d %s\n" % (pixel, text))
PY
"$LVTOOL" chart "$work/cases.lvc" "$work/ticks.png" | awk '{print $1, $2, $4}' >"$work/actual.txt"
diff "$work/expected.txt" "$work/actual.txt" >"$work/diff.txt" || {
  echo "FAIL: ticks differ from the oracle"; head -20 "$work/diff.txt"; exit 1; }
echo "ticks: $(wc -l <"$work/expected.txt") equal"

need pdftotext pdftoppm convert compare
cat >"$work/chart.lvc" <<'LVC'
size 640 300
title Elevation Profile
xaxis 0.001 1 km
yaxis 1 4 m
curve 255 0 1 0 Track
point 0 410
point 2500 455
point 5000 none
point 7500 520
point 10000 480
recalc 7
plot 1
axes 3
grid 3
legend 1
label 1 0 6000 32512 0 Hut
LVC
"$LVTOOL" chart "$work/chart.lvc" "$work/chart.png" --pdf "$work/chart.pdf"
text=$(pdftotext "$work/chart.pdf" -)
for s in "Elevation" "km" "Track" "Hut" "450" "4.8"; do
  grep -q "$s" <<<"$text" || { echo "FAIL: pdftotext lacks '$s'"; echo "$text"; exit 1; }
done
# At screen resolution the page (margins of half an inch, 48 pixels) matches the PNG but
# for glyph edges: at most 3% of the pixels differ.
pdftoppm -r 96 -aa no -aaVector no -f 1 -l 1 "$work/chart.pdf" "$work/page"
convert "$work"/page-1.ppm -crop 640x300+48+48 +repage "$work/pdf.png"
differ=$(compare -metric AE -fuzz 20% "$work/chart.png" "$work/pdf.png" null: 2>&1 || true)
python3 -c "import sys; d=float(sys.argv[1]); sys.exit(0 if d <= 0.03*640*300 else 1)" "$differ" ||
  { echo "FAIL: $differ pixels of the page differ from the screen picture"; exit 1; }
echo "pdf: $differ pixels differ"
