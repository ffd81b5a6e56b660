"""Inputs and expected values for the georeference peer checks, from a seed, without the
project's code.

  georef_peers.py sheet DIR SEED COUNT   reference points over a bent map sheet (points.txt,
                                         'LAT LON X Y'), pixels.txt ('X Y') and positions.txt
                                         ('LAT LON') inside it, and gcps.txt (gdaltransform's
                                         -gcp arguments, one a line)
  georef_peers.py collinear DIR          six reference points on one line (points.txt)
  georef_peers.py bilinear DIR           least-squares bilinear fits of points.txt both ways,
                                         evaluated at pixels.txt (expected-geo.txt, 'LAT LON')
                                         and positions.txt (expected-pixel.txt, 'X Y')
  georef_peers.py expect-tiles DIR SEED COUNT
                                         areas with random centres (the antimeridian and the
                                         poles among them), sizes and zooms: for each case N a
                                         file DIR/case-N.txt with 'LAT LON WIDTH HEIGHT ZOOM'
                                         and DIR/expected-N.txt with what the XYZ tile formulas
                                         give, in the rows of 'lvtool georef tiles': area,
                                         columns, rows, tile
  georef_peers.py corners LAT LON WIDTH HEIGHT ZOOM
                                         the area's corners in EPSG:3857 metres, as
                                         gdal_translate -a_ullr wants them
"""
import math
import os
import random
import sys

HALF = 20037508.342789244  # half the web-mercator world in metres


def sheet_position(x, y, rnd):
    """A 4000 x 3000 pixel sheet near 47.5 N, 11.3 E, rotated and bent, with a little noise."""
    u, v = x / 4000.0, y / 3000.0
    lat = 47.55 - 0.054 * v + 0.002 * u + 0.0004 * u * v + 0.0003 * u * u + 0.0002 * u * u * v
    lon = 11.25 + 0.106 * u + 0.003 * v - 0.0005 * v * v + 0.0001 * v * v * v
    return lat + rnd.uniform(-2e-5, 2e-5), lon + rnd.uniform(-2e-5, 2e-5)


def write_lines(path, rows):
    with open(path, "w") as f:
        for row in rows:
            f.write(" ".join(repr(v) if isinstance(v, float) else str(v) for v in row) + "\n")


def sheet(out, seed, count):
    rnd = random.Random(seed)
    points = []
    for _ in range(count):
        x, y = rnd.randint(0, 4000), rnd.randint(0, 3000)
        lat, lon = sheet_position(x, y, rnd)
        points.append((lat, lon, x, y))
    write_lines(os.path.join(out, "points.txt"), points)
    write_lines(os.path.join(out, "gcps.txt"), [("-gcp", x, y, lon, lat) for lat, lon, x, y in points])
    pixels = [(rnd.randint(0, 4000), rnd.randint(0, 3000)) for _ in range(50)]
    write_lines(os.path.join(out, "pixels.txt"), pixels)
    positions = [sheet_position(rnd.uniform(0, 4000), rnd.uniform(0, 3000), rnd) for _ in range(50)]
    write_lines(os.path.join(out, "positions.txt"), positions)


def collinear(out):
    write_lines(os.path.join(out, "points.txt"),
                [(47.5 - 0.01 * i, 11.3 + 0.02 * i, 100 + 300 * i, 200 + 150 * i) for i in range(6)])


def solve(a, b):
    """Gaussian elimination with partial pivoting."""
    n = len(a)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(c + 1, n):
            f = m[r][c] / m[c][c]
            for k in range(c, n + 1):
                m[r][k] -= f * m[c][k]
    x = [0.0] * n
    for r in range(n - 1, -1, -1):
        x[r] = (m[r][n] - sum(m[r][k] * x[k] for k in range(r + 1, n))) / m[r][r]
    return x


def bilinear_fit(us, vs, targets):
    """Least squares of 1, u, v, u*v on u, v centred and scaled; returns an evaluator."""
    mu, mv = sum(us) / len(us), sum(vs) / len(vs)
    su = max(abs(u - mu) for u in us) or 1.0
    sv = max(abs(v - mv) for v in vs) or 1.0

    def terms(u, v):
        a, b = (u - mu) / su, (v - mv) / sv
        return [1.0, a, b, a * b]

    rows = [terms(u, v) for u, v in zip(us, vs)]
    ata = [[sum(r[i] * r[j] for r in rows) for j in range(4)] for i in range(4)]
    fits = []
    for t in targets:
        atb = [sum(r[i] * y for r, y in zip(rows, t)) for i in range(4)]
        fits.append(solve(ata, atb))
    return lambda u, v: [sum(c * t for c, t in zip(f, terms(u, v))) for f in fits]


def read_rows(path):
    with open(path) as f:
        return [[float(v) for v in line.split()] for line in f if line.strip()]


def bilinear(out):
    points = read_rows(os.path.join(out, "points.txt"))
    lat = [p[0] for p in points]
    lon = [p[1] for p in points]
    x = [p[2] for p in points]
    y = [p[3] for p in points]
    to_geo = bilinear_fit(x, y, [lat, lon])
    to_pixel = bilinear_fit(lon, lat, [x, y])
    write_lines(os.path.join(out, "expected-geo.txt"),
                [to_geo(px, py) for px, py in read_rows(os.path.join(out, "pixels.txt"))])
    write_lines(os.path.join(out, "expected-pixel.txt"),
                [to_pixel(plon, plat) for plat, plon in read_rows(os.path.join(out, "positions.txt"))])


def tile_cases(seed, count):
    rnd = random.Random(seed)
    fixed = [(0, 179.9, 600, 300, 3), (0, -180, 512, 512, 0), (90, 0, 700, 500, 4), (-90, 45, 300, 900, 2),
             (85.05, 180, 1000, 1000, 21), (-85.1, -179.99, 257, 255, 13), (0, 0, 256, 256, 0)]
    cases = list(fixed)
    while len(cases) < count:
        cases.append((rnd.uniform(-89.9, 89.9), rnd.uniform(-180, 180), rnd.randint(1, 1500), rnd.randint(1, 1500),
                       rnd.randint(0, 21)))
    return cases


def centre(lat, lon, zoom):
    world = 256.0 * 2 ** zoom
    lat = max(-85.05112877980659, min(85.05112877980659, lat))
    lon = (lon + 180) % 360 - 180
    cx = (lon + 180) / 360 * world
    cy = (1 - math.asinh(math.tan(math.radians(lat))) / math.pi) / 2 * world
    # At the clamp the centre is the world's edge itself (the formula misses it by an ulp).
    if abs(lat) >= 85.05112877980659:
        cy = 0.0 if lat > 0 else world
    return world, min(max(cx, 0), world), min(max(cy, 0), world)


def area(lat, lon, w, h, zoom):
    world, cx, cy = centre(lat, lon, zoom)
    left, top = math.floor(cx - w / 2), math.floor(cy - h / 2)
    return world, left, top, left + w, top + h


def expect_all_tiles(out, seed, count):
    for i, c in enumerate(tile_cases(seed, count)):
        with open(os.path.join(out, "case-%d.txt" % i), "w") as f:
            f.write(" ".join(repr(v) if isinstance(v, float) else str(v) for v in c) + "\n")
        with open(os.path.join(out, "expected-%d.txt" % i), "w") as f:
            expect_tiles(f, *c)


def expect_tiles(f, lat, lon, w, h, zoom):
    world, left, top, right, bottom = area(lat, lon, w, h, zoom)
    n = 2 ** zoom
    f.write("area\t%d\t%d\t%d\t%d\n" % (left, top, right, bottom))
    c0, c1 = left // 256, -((-right) // 256)
    r0, r1 = top // 256, -((-bottom) // 256)
    f.write("columns\t%d\t%d\n" % (c0, c1))
    f.write("rows\t%d\t%d\n" % (r0, r1))
    for row in range(r0, r1):
        for column in range(c0, c1):
            if 0 <= row < n:
                f.write("tile\t%d\t%d\t%d\t%d\t%d\t%d\n" % (column, row, column % n, row, column * 256 - left,
                                                        row * 256 - top))
            else:
                f.write("tile\t%d\t%d\t-\n" % (column, row))


def corners(lat, lon, w, h, zoom):
    world, left, top, right, bottom = area(lat, lon, w, h, zoom)
    metres = 2 * HALF / world
    print("%.10f %.10f %.10f %.10f" % (left * metres - HALF, HALF - top * metres, right * metres - HALF,
                                       HALF - bottom * metres))


def main():
    what = sys.argv[1]
    if what == "sheet":
        sheet(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif what == "collinear":
        collinear(sys.argv[2])
    elif what == "bilinear":
        bilinear(sys.argv[2])
    elif what == "expect-tiles":
        expect_all_tiles(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    else:
        lat, lon, w, h, zoom = float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
        corners(lat, lon, w, h, zoom)


main()
