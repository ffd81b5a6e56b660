#!/usr/bin/env python3
"""lvtool relief against gdaldem hillshade on the same heights.

  relief_gdaldem.py LVTOOL WORKDIR

A synthetic grid (hills, a ramp and seeded noise) is served under the equirectangular world
map at the equator so that one pixel is one cell, at quality 0 (one sample per pixel, no
resampling). gdaldem shades the window of cells the job sampled, negated and with the
job's metres per pixel as cell sizes; its altitude is 90 degrees less than ours. Interior
cells: our alpha must be 255 (v - 1) / 254 of gdaldem's value v, within 2.
"""
import math
import random
import subprocess
import sys

LVTOOL, WORK = sys.argv[1], sys.argv[2]
CELL = 1.0 / 1200
COLS, ROWS = 140, 110
W, H = 120, 90
# The view's centre pixel (W/2, H/2) lies on the centre of cell (70, 55).
C0, R0 = 70, 55
A = 6378137.0
rng = random.Random(61)

hills = [(rng.uniform(20, 120), rng.uniform(15, 95), rng.uniform(-250, 400), rng.uniform(6, 25))
         for _ in range(12)]


def height(c, r):
    z = 800 + 1.5 * c - 2.0 * r + rng.uniform(-3, 3)
    for hc, hr, amp, width in hills:
        z += amp * math.exp(-((c - hc) ** 2 + (r - hr) ** 2) / (2 * width * width))
    return round(z, 3)


grid = [[height(c, r) for c in range(COLS)] for r in range(ROWS)]
with open(WORK + "/dem.asc", "w") as f:
    f.write("ncols %d\nnrows %d\n" % (COLS, ROWS))
    f.write("xllcorner %.12f\nyllcorner %.12f\n" % (10 - (C0 + 0.5) * CELL, (C0 - C0 + R0 + 0.5 - ROWS) * CELL))
    f.write("cellsize %.15f\nNODATA_value -9999\n" % CELL)
    for row in grid:
        f.write(" ".join("%.3f" % v for v in row) + "\n")

zoom = CELL * math.pi / 180 * A * 3000 / 100000
out = subprocess.run([LVTOOL, "relief", WORK + "/dem.asc", str(W), str(H), "10", "0", "100000", repr(zoom),
                      WORK + "/ours.png", "--quality", "0", "--alt", "65", "--az", "315", "--z", "2",
                      "--proj", "+proj=eqc +ellps=WGS84 +over"], check=True, capture_output=True, text=True)
fields = out.stdout.split()
assert fields[0] == "job" and fields[1] == "8", out.stdout
cols, rows, step, mx, my = int(fields[2]), int(fields[3]), int(fields[4]), float(fields[5]), float(fields[6])
assert (cols, rows, step) == (W + 2, H + 2, 1), out.stdout

# The cells the job sampled: one step before the view to one beyond it.
window = [[-grid[R0 - H // 2 + y][C0 - W // 2 + x] for x in range(-1, W + 1)] for y in range(-1, H + 1)]
with open(WORK + "/neg.asc", "w") as f:
    f.write("ncols %d\nnrows %d\nxllcorner 0\nyllcorner 0\ndx %.9f\ndy %.9f\n" % (W + 2, H + 2, mx, my))
    for row in window:
        f.write(" ".join("%.3f" % v for v in row) + "\n")
subprocess.run(["gdaldem", "hillshade", "-q", "-of", "AAIGrid", "-z", "2", "-az", "315", "-alt", "25",
                WORK + "/neg.asc", WORK + "/peer.asc"], check=True)
subprocess.run(["gdal_translate", "-q", "-of", "XYZ", WORK + "/ours.png", WORK + "/ours.xyz"], check=True)


def read_asc(path):
    with open(path) as f:
        words = f.read().split()
    i = 0
    while not words[i].lstrip("-").replace(".", "", 1).isdigit():
        i += 2
    return [float(v) for v in words[i:]]


peer = read_asc(WORK + "/peer.asc")
ours = {}
with open(WORK + "/ours.xyz") as f:
    for line in f:
        x, y, v = line.split()
        ours[(int(float(x) - 0.5), int(float(y) - 0.5))] = int(float(v))
assert len(ours) == W * H, len(ours)

worst, failures = 0.0, 0
for y in range(1, H + 1):
    for x in range(1, W + 1):
        v = peer[y * (W + 2) + x]
        expected = 255 * (v - 1) / 254
        got = ours[(x - 1, y - 1)]
        d = abs(got - expected)
        worst = max(worst, d)
        if d > 2:
            failures += 1
            if failures <= 5:
                print("cell %d,%d: ours %d, gdaldem %g -> %.2f" % (x, y, got, v, expected))
print("compared %d cells, largest difference %.2f" % (W * H, worst))
sys.exit(1 if failures else 0)
