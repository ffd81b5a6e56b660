#!/usr/bin/env python3
"""Writes alpha.png beside this script: 4 x 1 RGBA pixels with known straight alpha, made
with zlib alone so that no image library's rounding is involved."""
import os
import struct
import zlib

PIXELS = [(255, 128, 0, 255), (200, 100, 50, 128), (255, 255, 255, 0), (128, 254, 30, 1)]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


raw = b"\x00" + bytes(c for p in PIXELS for c in p)
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", len(PIXELS), 1, 8, 6, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "alpha.png"), "wb") as out:
    out.write(png)
