"""A small rasteriser of Garmin map objects, the peer of lvtool img-render: the objects of
one level as lvtool img-objects decodes them, projected by proj, filled in draw order with
the non-zero rule and compared colour by colour with the rendered picture; lines are looked
for within a pixel of where they belong.

  garmin_raster.py town OUT.osm SEED            random towns with forests, lakes and housing
  garmin_raster.py typ OUT.txt                  the TYP text of solid areas in a draw order
  garmin_raster.py compare OBJECTS PNG.ppm W H LON LAT SCALE [GDAL.pgm]
"""
import math
import random
import subprocess
import sys

from random_towns import town

# Area type, OSM tag, colour (TYP text and picture), draw order.
AREAS = [
    (0x10, ("landuse", "residential"), "e0b0b0", 1),
    (0x50, ("landuse", "forest"), "40a040", 2),
    (0x3c, ("natural", "water"), "4060e0", 3),
]
PROJ = ["+proj=merc", "+ellps=WGS84", "+over", "+lon_0=0"]


def write_town(path, seed):
    town(path, seed, 6, 6, ["residential", "primary", "secondary"], False, 0)
    rnd = random.Random(seed)
    text = open(path, encoding="utf-8").read().rstrip().removesuffix("</osm>")
    lat0, lon0 = 46.0 + seed * 0.1, 7.0
    node, way, lines = 900000, 900000, []
    for k in range(12):
        code, (key, value), _, _ = AREAS[k % len(AREAS)]
        la = lat0 + rnd.uniform(0, 0.015)
        lo = lon0 + rnd.uniform(0, 0.02)
        n = rnd.randrange(4, 9)
        refs = []
        for i in range(n):  # a star-shaped polygon around (la, lo)
            a = 2 * math.pi * i / n
            r = rnd.uniform(0.0015, 0.004)
            node += 1
            lines.append("  <node id='%d' version='1' lat='%.7f' lon='%.7f'/>" %
                         (node, la + r * 0.7 * math.sin(a), lo + r * math.cos(a)))
            refs.append(node)
        way += 1
        lines.append("  <way id='%d' version='1'>" % way)
        lines += ["    <nd ref='%d'/>" % r for r in refs + refs[:1]]
        lines.append("    <tag k='%s' v='%s'/>" % (key, value))
        lines.append("  </way>")
    open(path, "w", encoding="utf-8").write(text + "\n".join(lines) + "\n</osm>\n")


def write_typ(path):
    out = ["[_id]", "FID=4062", "ProductCode=1", "CodePage=1252", "[end]", "", "[_drawOrder]"]
    out += ["Type=0x%03x,%d" % (code, order) for code, _, _, order in AREAS]
    out += ["[end]", ""]
    for code, _, colour, _ in AREAS:
        out += ["[_polygon]", "Type=0x%x" % code, 'Xpm="0 0 1 0"', '"a c #%s"' % colour, "[end]", ""]
    open(path, "w", encoding="utf-8").write("\n".join(out) + "\n")


def read_pnm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    kind, w, h = fields[0], int(fields[1]), int(fields[2])
    channels = 3 if kind == b"P6" else 1
    pixels = data[pos:pos + w * h * channels]
    if channels == 3:
        return w, h, [pixels[i * 3:i * 3 + 3].hex() for i in range(w * h)]
    return w, h, list(pixels)


def project(objects):
    """Positions of every object through proj, as metres of the projection."""
    flat = [p for _, _, pts in objects for p in pts]
    text = "".join("%s %s\n" % p for p in flat)
    out = subprocess.run(["proj", "-f", "%.6f"] + PROJ, input=text, capture_output=True, text=True,
                         check=True).stdout.split("\n")
    xy = [tuple(float(v) for v in line.split()) for line in out if line.strip()]
    assert len(xy) == len(flat), "proj answered %d of %d" % (len(xy), len(flat))
    result, k = [], 0
    for kind, code, pts in objects:
        result.append((kind, code, xy[k:k + len(pts)]))
        k += len(pts)
    return result


def fill(poly, w, h):
    """Pixels whose centres lie inside the polygon by the non-zero rule."""
    inside = set()
    n = len(poly)
    for y in range(h):
        cy = y + 0.5
        crossings = []
        for i in range(n):
            (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % n]
            if (y1 <= cy) != (y2 <= cy):
                crossings.append((x1 + (cy - y1) * (x2 - x1) / (y2 - y1), 1 if y2 > y1 else -1))
        crossings.sort()
        wind = 0
        for j, (x, d) in enumerate(crossings[:-1]):
            wind += d
            if wind != 0:
                x_next = crossings[j + 1][0]
                for px in range(max(0, math.ceil(x - 0.5)), min(w, math.ceil(x_next - 0.5))):
                    inside.add(y * w + px)
    return inside


def compare(objects_path, ppm, w, h, lon, lat, scale, gdal_mask=None):
    objects = []
    for line in open(objects_path, encoding="utf-8"):
        f = line.rstrip("\n").split("\t")
        if f[0] in ("polygon", "polyline") and len(f) > 3:
            objects.append((f[0], int(f[1], 16), [tuple(p.split(",")) for p in f[3:] if p]))
    centre = subprocess.run(["proj", "-f", "%.6f"] + PROJ, input="%s %s\n" % (lon, lat), capture_output=True,
                            text=True, check=True).stdout.split()
    cx, cy = float(centre[0]), float(centre[1])
    upp = scale / 1000.0 / 3.0  # metres per pixel: 3 pixels a millimetre
    projected = []
    for kind, code, xy in project(objects):
        projected.append((kind, code, [((x - cx) / upp + w / 2.0, h / 2.0 + (cy - y) / upp) for x, y in xy]))

    pw, ph, pixels = read_pnm(ppm)
    assert (pw, ph) == (w, h), "picture is %dx%d" % (pw, ph)
    order = {code: o for code, _, _, o in AREAS}
    colours = {code: c for code, _, c, _ in AREAS}
    expected = [None] * (w * h)
    areas = [(order[c], i, pts, c) for i, (k, c, pts) in enumerate(projected) if k == "polygon" and c in order]
    for _, _, pts, code in sorted(areas):
        for p in fill(pts, w, h):
            expected[p] = colours[code]
    # Lines hide what lies under them: their neighbourhood is left out of the area check.
    near_line = set()
    samples, found = 0, 0
    for kind, code, pts in projected:
        if kind != "polyline":
            continue
        for (x1, y1), (x2, y2) in zip(pts, pts[1:]):
            steps = max(1, int(max(abs(x2 - x1), abs(y2 - y1))))
            for s in range(steps + 1):
                x, y = x1 + (x2 - x1) * s / steps, y1 + (y2 - y1) * s / steps
                ix, iy = int(x), int(y)
                for dy in range(-4, 5):
                    for dx in range(-4, 5):
                        if 0 <= ix + dx < w and 0 <= iy + dy < h:
                            near_line.add((iy + dy) * w + ix + dx)
                if not (2 <= ix < w - 2 and 2 <= iy < h - 2):
                    continue
                samples += 1
                ok = False
                for dy in (-1, 0, 1):
                    for dx in (-1, 0, 1):
                        p = pixels[(iy + dy) * w + ix + dx]
                        if p != "ffffff" and p not in colours.values():
                            ok = True
                found += ok
    failed = False
    if samples == 0 or found < 0.99 * samples:
        print("lines: %d of %d samples have line pixels within 1 px" % (found, samples))
        failed = True
    for code, colour in colours.items():
        mine = {p for p in range(w * h) if pixels[p] == colour and p not in near_line}
        peer = {p for p in range(w * h) if expected[p] == colour and p not in near_line}
        union = mine | peer
        iou = len(mine & peer) / len(union) if union else 1.0
        print("area 0x%x: %d px, IoU %.4f" % (code, len(peer), iou))
        if not peer or iou < 0.98:
            failed = True
    if gdal_mask:
        gw, gh, burnt = read_pnm(gdal_mask)
        mine = {p for p in range(w * h) if pixels[p] in colours.values() and p not in near_line}
        peer = {p for p in range(w * h) if burnt[p] and p not in near_line}
        union = mine | peer
        iou = len(mine & peer) / len(union) if union else 1.0
        print("gdal_rasterize areas: IoU %.4f" % iou)
        if iou < 0.95:
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    if sys.argv[1] == "town":
        write_town(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "typ":
        write_typ(sys.argv[2])
    elif sys.argv[1] == "compare":
        a = sys.argv[2:]
        sys.exit(compare(a[0], a[1], int(a[2]), int(a[3]), float(a[4]), float(a[5]), float(a[6]),
                         a[7] if len(a) > 7 else None))
