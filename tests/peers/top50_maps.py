"""Top50 maps for the peer checks, written from the published layout without the project's
code, and the conversions they must give, worked out with PROJ's cct.

  top50_maps.py geo DIR        headers of every projection kind in both byte orders, with
                               pixels.txt / geo.txt (input) and expected-*.txt per map
  top50_maps.py grids DIR      two elevation grids (one with holes), points.txt and
                               expected.txt (bilinear interpolation, "-" where a sample is missing)
  top50_maps.py bigendian DIR  a big-endian map with raw tiles (bigendian.mph/.mpr)
"""
import math
import os
import random
import struct
import subprocess
import sys

WGS84 = (6378137.0, 1 / 298.257223563)
BESSEL = (6377397.155, 1 / 299.1528128)
GRS80 = (6378137.0, 1 / 298.257222101)
# datum: (ellipsoid parameter, source ellipsoid, translation to WGS84) or no shift
DATUMS = {2: ("ellps=WGS84", None, None), 3: ("ellps=bessel", BESSEL, (606, 23, 413)),
          6: ("ellps=bessel", BESSEL, (596, 87, 473)), 9: ("ellps=GRS80", GRS80, (0, 0, 0))}
BMN = {28: ("lon_0=10.333333", "x_0=150000"), 31: ("lon_0=13.333333", "x_0=450000"),
       34: ("lon_0=16.333333", "x_0=750000")}


def cct(args, rows):
    """Rows of numbers through cct (at least three columns in); the first two columns out."""
    text = "".join(" ".join(repr(v) for v in row) + "\n" for row in rows)
    out = subprocess.run(["cct", "-d", "12"] + args, input=text, capture_output=True, text=True, check=True).stdout
    result = []
    for line in out.splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        v = line.split()
        result.append((float(v[0]), float(v[1])))
    assert len(result) == len(rows), out
    return result


def definition(h):
    ellps = DATUMS.get(h["datum"], ("", None, None))[0]
    kind, m = h["projection"], h["meridian"]
    if kind == 2:
        parts = ["proj=utm", "zone=%i" % m, ellps]
    elif kind == 3:
        parts = ["proj=tmerc", "lon_0=%i" % m, "x_0=%i500000" % (m // 3), ellps]
    elif kind == 4:
        parts = ["proj=lcc", "lon_0=%f" % h["lon0"], "lat_1=%f" % h["lat1"], "lat_2=%f" % h["lat2"], ellps]
    elif kind == 9:
        parts = ["proj=tmerc", "y_0=-5000000", BMN[m][0], BMN[m][1], ellps]
    else:
        parts = ["proj=merc", "a=6378137", "lon_0=%i" % m]
    return ["+" + p for p in parts if p]


def molodensky(h, inverse):
    """cct arguments of the datum shift into WGS84, or of our inverse: the same formulas
    from WGS84 with the differences and the translation negated."""
    _, source, shift = DATUMS.get(h["datum"], ("", None, None))
    if source is None:
        return None
    (a, f), (ta, tf) = (WGS84, source) if inverse else (source, WGS84)
    sign = -1 if inverse else 1
    return ["+proj=molodensky", "+a=%.6f" % a, "+rf=%.12f" % (1 / f), "+da=%.6f" % (ta - a),
            "+df=%.15e" % (tf - f)] + ["+d%s=%.6f" % (c, sign * d) for c, d in zip("xyz", shift)]


def metres(h):
    if h["projection"] in (2, 3, 9, 100):
        return h["mx"], h["my"]
    m = h["scale"] / (h["pxmm"] * 1000)
    return m, m


def origin(h):
    """The projected corner of pixel (0, 0), from the reference point nearest the centre."""
    if "origin" not in h:
        h["origin"] = place(h)
    return h["origin"]


def place(h):
    w, hh = h["tw"] * h["tx"], h["th"] * h["ty"]
    best = min(range(len(h["points"])),
               key=lambda i: ((h["points"][i][0] - w / 2) ** 2 + (h["points"][i][1] - hh / 2) ** 2, i))
    px, py, typ, _, c1, c2 = h["points"][best]
    mx, my = metres(h)
    x, y = c1, c2
    if typ == 4:
        [(x, y)] = cct(definition(h), [(c2, c1, 0, 0)])
    elif typ == 7 and h["projection"] == 3 and math.floor(c1 / 1e6) != h["meridian"] // 3:
        strip = math.floor(c1 / 1e6)
        neighbour = ["+proj=tmerc", "+lon_0=%i" % (strip * 3), "+x_0=%i500000" % strip, "+" + DATUMS[h["datum"]][0]]
        [(lon, lat)] = cct(["-I"] + neighbour, [(c1, c2, 0, 0)])
        [(x, y)] = cct(definition(h), [(lon, lat, 0, 0)])
    return x - px * mx, y + py * my


def pixels_to_geo(h, pixels):
    mx, my = metres(h)
    ox, oy = origin(h)
    geo = cct(["-I"] + definition(h), [(mx * px + ox, oy - my * py, 0, 0) for px, py in pixels])
    shift = molodensky(h, False)
    return cct(shift, [(lon, lat, 300, 0) for lon, lat in geo]) if shift else geo


def geo_to_pixels(h, geo):
    shift = molodensky(h, True)
    if shift:
        geo = cct(shift, [(lon, lat, 300, 0) for lon, lat in geo])
    mx, my = metres(h)
    ox, oy = origin(h)
    projected = cct(definition(h), [(lon, lat, 0, 0) for lon, lat in geo])
    return [((x - ox) / mx, (oy - y) / my) for x, y in projected]


class Writer:
    def __init__(self, big):
        self.e = ">" if big else "<"
        self.data = b"MM\0\0" if big else b"II\0\0"

    def rec(self, tag, typ, count, payload):
        self.data += struct.pack(self.e + "HHI", tag, typ, count) + payload

    def pack(self, fmt, *v):
        return struct.pack(self.e + fmt, *v)


def header_bytes(h, big):
    w = Writer(big)
    w.rec(100, 300, 1, w.pack("5I", h["tw"], h["th"], h["tx"], h["ty"], h["bpp"]))
    w.rec(110, 4, 1, w.pack("I", h.get("content", 0)))
    w.rec(111, 4, 1, w.pack("I", 2))
    w.rec(112, 4, 1, w.pack("I", 7))
    proj = bytearray(512)
    proj[0:16] = w.pack("4I", h["datum"], 0, h["projection"], 0)
    if h["projection"] in (2, 3, 9, 100):
        proj[16:32] = w.pack("dd", h["mx"], h["my"])
        proj[480:482] = w.pack("h", h["meridian"])
    elif h["projection"] == 4:
        proj[16:40] = w.pack("ddd", h["lat1"], h["lat2"], h["lon0"])
    w.rec(120, 200, 1, bytes(proj))
    w.rec(121, 2, 1, h["title"].encode("cp1252").ljust(256, b"\0"))
    if h.get("scale"):
        w.rec(130, 4, 1, w.pack("I", h["scale"]))
    if h.get("pxmm"):
        w.rec(131, 5, 1, w.pack("d", h["pxmm"]))
    if h.get("dhm"):
        w.rec(132, 800, 1, w.pack("3I", h["dhm"][0], h["dhm"][1], 0))
    points = b"".join(w.pack("4i2d", *p) + bytes(32) for p in h["points"])
    w.rec(141, 101, len(h["points"]), points)
    w.rec(150, 3, 1, w.pack("h", 2))
    pal = bytearray(1536)
    pal[0:12] = w.pack("6H", 255, 255, 255, 10, 20, 30)
    w.rec(151, 400, 1, bytes(pal))
    layer = bytearray(48)
    layer[0:2] = w.pack("H", 49)
    layer[8:20] = b"Single-Layer"
    w.rec(160, 700, 1, bytes(layer))
    w.rec(199, 1, 1, b"\0")
    return w.data


def write_map(path, h, big, tiles=None):
    """path without extension; tiles: raw tile bytes in index order (None: absent)."""
    with open(path + ".mph", "wb") as f:
        f.write(header_bytes(h, big))
    tiles = tiles or []
    e = ">" if big else "<"
    index, body, offset = b"", b"", 8 * h["tx"] * h["ty"]
    for i in range(h["tx"] * h["ty"]):
        t = tiles[i] if i < len(tiles) else None
        if t is None:
            index += struct.pack(e + "II", 0, 0)
            continue
        index += struct.pack(e + "II", offset, len(t))
        body += t
        offset += len(t)
    with open(path + ".mpr", "wb") as f:
        f.write(index + body)


def sheet(title, projection, datum, meridian, points, **more):
    h = dict(title=title, projection=projection, datum=datum, meridian=meridian, points=points,
             tw=256, th=256, tx=4, ty=3, bpp=8, mx=1.5, my=1.75, lat1=0.0, lat2=0.0, lon0=0.0)
    h.update(more)
    return h


def geo_maps():
    return [
        sheet("GK strip 2", 3, 3, 6, [(300, 200, 7, 3, 2520000.0, 5560000.0)]),
        sheet("GK strip 3", 3, 3, 9, [(0, 0, 7, 3, 3500000.0, 5600000.0), (1024, 768, 4, 2, 49.9, 9.1)]),
        # the point nearest the centre is given in strip 4
        sheet("GK strip 3, point in strip 4", 3, 3, 9,
              [(0, 0, 7, 3, 3600000.0, 5400000.0), (500, 400, 7, 3, 4420000.0, 5300000.0)]),
        sheet("GK strip 4", 3, 3, 12, [(512, 384, 4, 3, 52.5, 12.2)], mx=2.0, my=2.0),
        sheet("UTM ETRS89", 2, 9, 33, [(100, 700, 2, 9, 389000.0, 5810000.0)], mx=5.0, my=5.0),
        sheet("Lambert WGS84", 4, 2, 0, [(512, 384, 4, 2, 47.5, 13.0)], lat1=46.0, lat2=49.0, lon0=13.333333,
              scale=50000, pxmm=10.0),
        sheet("BMN M28", 9, 6, 28, [(10, 20, 8, 6, 150000.0, 250000.0)], mx=2.5, my=2.5),
        sheet("BMN M31", 9, 6, 31, [(10, 20, 8, 6, 450000.0, 300000.0)], mx=2.5, my=2.5),
        sheet("BMN M34", 9, 6, 34, [(10, 20, 8, 6, 750000.0, 350000.0)], mx=2.5, my=2.5),
        sheet("web Mercator", 100, 2, 15, [(256, 256, 4, 2, 48.2, 16.4)], mx=9.554, my=9.554),
    ]


def geo(folder):
    rnd = random.Random(38)
    for n, h in enumerate(geo_maps()):
        w, hh = h["tw"] * h["tx"], h["th"] * h["ty"]
        pixels = [(rnd.uniform(0, w), rnd.uniform(0, hh)) for _ in range(200)]
        # positions for the other direction: geographic, from other pixels
        positions = pixels_to_geo(h, [(rnd.uniform(0, w), rnd.uniform(0, hh)) for _ in range(200)])
        for big in (False, True):
            write_map(os.path.join(folder, "map%02d%s" % (n, "mm" if big else "ii")), h, big)
        stem = os.path.join(folder, "map%02d" % n)
        with open(stem + ".pixels", "w") as f:
            f.writelines("%r %r\n" % p for p in pixels)
        with open(stem + ".expected-geo", "w") as f:
            f.writelines("%r %r\n" % g for g in pixels_to_geo(h, pixels))
        with open(stem + ".positions", "w") as f:
            f.writelines("%r %r\n" % g for g in positions)
        with open(stem + ".expected-pixel", "w") as f:
            f.writelines("%r %r\n" % p for p in geo_to_pixels(h, positions))
        with open(stem + ".title", "w") as f:
            f.write(h["title"] + "\n")


def grids(folder):
    rnd = random.Random(3800)
    specs = [
        # title, reference point, holes
        ("Grid with holes", (0, 0, 2, 2, 600000.0, 5300000.0), True),
        ("Grid", (0, 0, 2, 2, 650000.0, 5300000.0), False),
    ]
    lines, expected = [], []
    for n, (title, point, holes) in enumerate(specs):
        h = sheet(title, 2, 2, 32, [point], tw=64, th=64, tx=3, ty=2, bpp=16, content=1, dhm=(25, 30))
        w, hh = 192, 128
        samples = {}
        for y in range(hh):
            for x in range(w):
                v = int(800 + 300 * math.sin(x / 17.0) + 200 * math.cos(y / 11.0) + 3 * x - 2 * y)
                if holes and ((x // 5 + y // 7) % 6 == 0):
                    v = 0x8000
                samples[(x, y)] = v
        tiles = []
        for ty in range(2):
            for tx in range(3):
                tiles.append(b"".join(struct.pack("<H", samples[(tx * 64 + x, ty * 64 + y)])
                                      for y in range(64) for x in range(64)))
        # the map's own pixel size is the grid spacing
        h["mx"], h["my"] = 25.0, 30.0
        write_map(os.path.join(folder, "grid%d" % n), h, False, tiles)
        pixels = [(rnd.uniform(-3, w + 3), rnd.uniform(-3, hh + 3)) for _ in range(300)]
        positions = pixels_to_geo(h, pixels)
        back = geo_to_pixels(h, positions)
        for (lon, lat), (px, py) in zip(positions, back):
            x0, y0 = math.floor(px), math.floor(py)
            fx, fy = px - x0, py - y0
            if min(fx, 1 - fx, fy, 1 - fy) < 1e-6:
                continue  # too near a grid line to say which samples are needed
            need = [(x0, y0), (x0 + 1, y0), (x0, y0 + 1), (x0 + 1, y0 + 1)]
            values = [samples.get(p, 0x8000) for p in need]
            lines.append("%r %r\n" % (lat, lon))
            if 0x8000 in values:
                expected.append("-\n")
                continue
            top = values[0] + fx * (values[1] - values[0])
            bottom = values[2] + fx * (values[3] - values[2])
            expected.append("%r\n" % (top + fy * (bottom - top)))
    with open(os.path.join(folder, "points.txt"), "w") as f:
        f.writelines(lines)
    with open(os.path.join(folder, "expected.txt"), "w") as f:
        f.writelines(expected)


def bigendian(folder):
    h = sheet("Big-endian sheet", 3, 3, 9, [(0, 0, 7, 3, 3500000.0, 5600000.0)], tw=32, th=16, tx=3, ty=2)
    rnd = random.Random(7)
    tiles = [bytes(rnd.randrange(2) for _ in range(32 * 16)) for _ in range(6)]
    tiles[4] = None
    write_map(os.path.join(folder, "bigendian"), h, True, tiles)


if __name__ == "__main__":
    {"geo": geo, "grids": grids, "bigendian": bigendian}[sys.argv[1]](sys.argv[2])
