#!/usr/bin/env python3
"""SRTM tiles with seeded random heights and voids, read by lvtool elev and by GDAL.

  srtm_gdal.py LVTOOL WORKDIR

Tiles (python struct, big-endian): SRTM3 N47E011 and S05W072, SRTM1 N00W001 and S01E000.
At grid nodes `gdallocationinfo -valonly -wgs84` must give ours exactly ("none" where the
cell our lookup reads has a void corner); between nodes `gdalwarp -r bilinear` onto one
pixel around the position must give ours within 1e-6 m, in cells without voids.
"""
import array
import math
import os
import random
import struct
import subprocess
import sys

LVTOOL, WORK = sys.argv[1], sys.argv[2]
rng = random.Random(20240611)
TILES = [("srtm3", 1201, "N47E011.hgt", 47, 11), ("srtm3", 1201, "s05w072.HGT", -5, -72),
         ("srtm1", 3601, "N00W001.hgt", 0, -1), ("srtm1", 3601, "S01E000.hgt", -1, 0)]
failures = 0
checked = 0
without = 0


def make_heights(n):
    # A sloping surface with noise and a few void patches.
    noise = rng.randbytes(n * n)
    values = array.array("h", (500 + (r * 7) % 900 + (c * 13) % 700 + noise[r * n + c] - 128
                               for r in range(n) for c in range(n)))
    for _ in range(40):
        row, column = rng.randrange(n), rng.randrange(n)
        for dr in range(3):
            for dc in range(3):
                if row + dr < n and column + dc < n:
                    values[(row + dr) * n + column + dc] = -32768
    return values


def write_tile(path, values):
    big = array.array("h", values)
    if sys.byteorder == "little":
        big.byteswap()
    with open(path, "wb") as f:
        f.write(big.tobytes())


def ours(kind, folder, positions):
    args = [LVTOOL, "elev", "5" if kind == "srtm3" else "7", "--" + kind, folder]
    args += ["%r,%r" % (lat, lon) for lat, lon in positions]
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout.split("\n")
    return [line.split("\t")[2] for line in out if line]


for kind, n, name, south, west in TILES:
    folder = os.path.join(WORK, kind + "-" + name[:7])
    os.makedirs(folder)
    tile = os.path.join(folder, name)
    values = make_heights(n)
    def cell(lat, lon):
        """The four samples our lookup reads at the position, as it finds them; None when
        it reads none (another tile, or the last row or column)."""
        if math.floor(lat) != south or math.floor(lon) != west:
            return None
        x, y = (n - 1) * (lon - west), (n - 1) * (lat - south)
        column, row_south = math.floor(x), math.floor(y)
        if column >= n - 1 or row_south >= n - 1:
            return None
        sw = (n - 1 - row_south) * n + column
        return [values[sw], values[sw + 1], values[sw - n], values[sw - n + 1]]

    # Nodes on a 1/16° lattice, where positions and fractions are exact in binary: there
    # ours must equal GDAL's sample. Voids are planted at some lattice nodes and next to
    # others (in the cell north-east of the node, which a position on the node reads).
    lattice = (n - 1) // 16
    nodes = [(lattice * rng.randrange(1, 17), lattice * rng.randrange(16)) for _ in range(50)]
    planted = [(lattice * rng.randrange(1, 17), lattice * rng.randrange(16)) for _ in range(10)]
    for i, (row, column) in enumerate(planted):
        target = (row, column) if i < 5 else (row - 1, column + 1)
        values[target[0] * n + target[1]] = -32768
    write_tile(tile, values)
    # The northern edge belongs to the tile to the north.
    nodes += planted + [(0, 5 * lattice)]
    positions = [(south + 1 - row / (n - 1), west + column / (n - 1)) for row, column in nodes]
    got = ours(kind, folder, positions)
    gdal_in = "".join("%r %r\n" % (lon, lat) for lat, lon in positions)
    gdal = subprocess.run(["gdallocationinfo", "-valonly", "-wgs84", tile], input=gdal_in, check=True,
                          capture_output=True, text=True).stdout.split("\n")
    for (row, column), (lat, lon), mine, theirs in zip(nodes, positions, got, gdal):
        corners = cell(lat, lon)
        checked += 1
        if corners is None or -32768 in corners:
            without += 1
            if mine != "none":
                failures += 1
                print("%s node %d,%d: ours %s, expected none (gdal %s)" % (name, row, column, mine, theirs))
        elif mine == "none" or float(mine) != float(theirs):
            failures += 1
            print("%s node %d,%d: ours %s, gdal %s" % (name, row, column, mine, theirs))

    # Between nodes, in whole cells.
    between = []
    while len(between) < 6:
        lat, lon = south + rng.random(), west + rng.random()
        corners = cell(lat, lon)
        if corners is not None and -32768 not in corners:
            between.append((lat, lon))
    got = ours(kind, folder, between)
    for (lat, lon), mine in zip(between, got):
        out = os.path.join(WORK, "pixel.bin")
        subprocess.run(["gdalwarp", "-q", "-overwrite", "-r", "bilinear", "-ot", "Float64", "-of", "ENVI",
                        "-te", repr(lon - 1e-7), repr(lat - 1e-7), repr(lon + 1e-7), repr(lat + 1e-7),
                        "-ts", "1", "1", tile, out], check=True, capture_output=True)
        with open(out, "rb") as f:
            theirs = struct.unpack("<d", f.read(8))[0]
        checked += 1
        if mine == "none" or abs(float(mine) - theirs) > 1e-6:
            failures += 1
            print("%s at %r,%r: ours %s, gdal %r" % (name, lat, lon, mine, theirs))

print("%d positions, %d of them without value, %d off" % (checked, without, failures))
sys.exit(1 if failures or without < 20 else 0)
