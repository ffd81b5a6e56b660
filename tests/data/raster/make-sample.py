#!/usr/bin/env python3
"""Writes sample.mph and sample.mpr: a small Top50 map made without the project's code,
so that the reader and the encoder are checked against a second reading of the format.

Map: 8 bits per pixel, 2 x 2 tiles of 32 x 16 pixels; tile (0,0) a pattern of runs
(compressed), (1,0) noise (stored raw), (0,1) absent, (1,1) one colour (compressed).
Prints the identity (zlib CRC-32 of the header's identity image)."""
import struct
import zlib

TW, TH, TX, TY, BPP = 32, 16, 2, 2, 8
RAW = TW * TH * BPP // 8


def pattern():
    return bytes(((i // 7) % 4) + 4 * ((i // 96) % 2) for i in range(RAW))


def noise():
    x, out = 12345, bytearray()
    for _ in range(RAW):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((x >> 16) & 0xFF)
    return bytes(out)


def uniform():
    return bytes([3]) * RAW


class Bits:
    def __init__(self):
        self.bits = []

    def write(self, value, n):
        self.bits += [(value >> (n - 1 - i)) & 1 for i in range(n)]

    def align(self):
        while len(self.bits) % 8:
            self.bits.append(0)

    def data(self):
        self.align()
        return bytes(int("".join(map(str, self.bits[i:i + 8])), 2) for i in range(0, len(self.bits), 8))


def width(x):
    return 2 if x == 0 else min(8, x.bit_length() + 1)


def encode(tile):
    marked, i = set(), 0
    while i < len(tile):
        j = i + 1
        while j < len(tile) and tile[j] == tile[i] and j - i < 255:
            j += 1
        if j - i >= 2:
            marked.add((j - i, tile[i]))
        i = j
    symbols = sorted(marked, key=lambda p: (-p[0], p[1]))[:255]
    code_of = {s: 256 + j for j, s in enumerate(symbols)}
    out = Bits()
    out.write(len(symbols), 8)
    prev = None
    for j, (length, byte) in enumerate(symbols):
        out.write(byte, 8)
        if j == 0 or length >= 128:
            out.write(length, 8)
        elif length > 2:
            if length == prev:
                out.write(1, 1)
            else:
                out.write(length, width(prev))
        elif prev > 2:
            out.write(length, width(prev))
            out.align()
        prev = length
    out.align()
    table, nxt, k, pending, i = {}, 256 + len(symbols), 9, None, 0
    while i < len(tile):
        run = 1
        while i + run < len(tile) and tile[i + run] == tile[i] and run < 255:
            run += 1
        code = code_of.get((run, tile[i]))
        if run >= 2 and code is not None and code > 256:
            symbol, i = code, i + run
        else:
            symbol, i = tile[i], i + 1
        if pending is None:
            pending = symbol
        elif (pending, symbol) in table:
            pending = table[(pending, symbol)]
        else:
            out.write(pending, k)
            if nxt < 4096:
                table[(pending, symbol)] = nxt
                if k < 12 and nxt >= (1 << k):
                    out.align()
                    k += 1
                nxt += 1
            pending = symbol
    out.write(pending, k)
    return out.data()


def header():
    title = b"Sample \xdcbersicht"  # Windows-1252
    palette = [(255, 255, 255), (0, 0, 0), (200, 30, 30), (30, 30, 200)] + [(i, i, i) for i in range(4)]
    rec = lambda tag, typ, count, payload: struct.pack("<HHI", tag, typ, count) + payload
    proj = bytearray(512)
    struct.pack_into("<IIII dd", proj, 0, 2, 0, 2, 0, 2.0, 2.0)
    struct.pack_into("<h", proj, 480, 32)
    point = struct.pack("<iiiidd", 16, 8, 2, 2, 500000.0, 5300000.0) + bytes(32)
    pal = bytearray(1536)
    for i, (r, g, b) in enumerate(palette):
        struct.pack_into("<HHH", pal, 6 * i, r, g, b)
    layer = bytearray(48)
    struct.pack_into("<H", layer, 0, 49)
    layer[8:20] = b"Single-Layer"
    data = b"II\0\0" + rec(100, 300, 1, struct.pack("<5I", TW, TH, TX, TY, BPP))
    data += rec(110, 4, 1, struct.pack("<I", 0)) + rec(111, 4, 1, struct.pack("<I", 2))
    data += rec(112, 4, 1, struct.pack("<I", 0)) + rec(120, 200, 1, bytes(proj))
    data += rec(121, 2, 1, title.ljust(256, b"\0")) + rec(130, 4, 1, struct.pack("<I", 25000))
    data += rec(141, 101, 1, point) + rec(150, 3, 1, struct.pack("<h", len(palette)))
    data += rec(151, 400, 1, bytes(pal)) + rec(160, 700, 1, bytes(layer)) + rec(199, 1, 1, b"\0")

    image = bytearray(2784)
    image[0:len(title)] = title
    words = [0, 2, 1, 0, TW, TH, TX, TY, BPP, TW * TX, TH * TY, (TW * TH * BPP + 7) // 8, 2, 0, 2]
    struct.pack_into("<15I", image, 260, *words)
    struct.pack_into("<ddh", image, 320, 2.0, 2.0, 32)
    struct.pack_into("<I", image, 696, 25000)
    struct.pack_into("<I", image, 720, 1)
    struct.pack_into("<iiiidd", image, 728, 16, 8, 2, 2, 500000.0, 5300000.0)
    struct.pack_into("<h", image, 1752, len(palette))
    for i, (r, g, b) in enumerate(palette):
        image[1754 + 4 * i:1758 + 4 * i] = bytes([b, g, r, 0])
    return data, zlib.crc32(bytes(image))


def main():
    data, identity = header()
    open("sample.mph", "wb").write(data)
    tiles = [encode(pattern()), noise(), None, encode(uniform())]  # noise stays raw
    index, body, offset = b"", b"", 8 * len(tiles)
    for t in tiles:
        if t is None:
            index += struct.pack("<II", 0, 0)
            continue
        index += struct.pack("<II", offset, len(t))
        body += t
        offset += len(t)
    open("sample.mpr", "wb").write(index + body)
    print("identity %08X" % identity, "stored lengths", [0 if t is None else len(t) for t in tiles])


if __name__ == "__main__":
    main()
