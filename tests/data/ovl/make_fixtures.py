#!/usr/bin/env python3
"""Writes the hand-made overlay fixtures of the tests (run in this folder).

ascii_gpsbabel.ovl is not made here: it is what gpsbabel 1.8.0 writes with
  gpsbabel -i gpx -f in.gpx -x nuketypes,routes -o ggv_ovl -F ascii_gpsbabel.ovl
for the project of tests/peers/ovl_gpsbabel.sh (LF line ends, a map section).
"""
import struct


def u16(v):
    return struct.pack("<H", v)


def u32(v):
    return struct.pack("<I", v)


def f64(*values):
    return b"".join(struct.pack("<d", v) for v in values)


def block(size, fields):
    """A block of `size` bytes with (offset, bytes) put into it."""
    b = bytearray(size)
    for offset, data in fields:
        b[offset:offset + len(data)] = data
    return bytes(b)


# Version 2.0: every record kind, a text on a line record, a byte after the last record.
def v2():
    info = block(96, [(0, u16(2)), (2, u16(5)), (4, b"Testkarte\0"), (36, u32(100)), (40, u32(100))])
    out = b"DOMGVCRD Ovlfile V2.0:\0" + u16(96) + info

    def common(text=None):
        return u16(1) + u16(1) + (u16(1) if text is None else u16(0) + u32(len(text)) + text)

    def line(kind, colour, points, text=None):
        pts = b"".join(f64(lon, lat) for lon, lat in points)
        return u16(kind) + common(text) + u16(colour) + u16(4) + u16(1) + u16(len(points)) + pts

    def shape(kind, lon, lat):
        return u16(kind) + common() + block(28, [(0, u16(5)), (12, f64(lon, lat))])

    out += u16(2) + common(b"hello") + block(28, [(26, u16(3))]) + b"abc"
    out += line(23, 2, [(8.1, 47.1), (8.2, 47.2), (8.3, 47.3)], b"on a line")
    out += line(3, 9, [(-8.5, -47.5), (-8.25, -47.25)])
    out += line(4, 3, [(1, 1), (2, 1), (2, 2)])
    out += shape(5, 9.5, 48.5)
    out += shape(6, -70.25, -33.5)
    out += shape(7, 0, 0)
    out += u16(9) + common() + block(28, [(24, u32(4))]) + b"\x01\x02\x03\x04"
    return out + b"\xab"


# Versions 3.0 and 4.0: two groups, then every kind of record; a record after the counted ones.
def v34(version, extra):
    size = 351 if version == 3 else 575
    objects = [
        u16(2) + block(22, [(0, u16(1)), (20, u16(4))]) + b"Name" + u16(7) + u32(3) + b"xyz"
        + block(48, [(10, u32(0x80FF0000)), (46, u16(2))]) + b"hi",
        u16(23) + block(22, [(0, u16(1)), (16, u16(2))]) + u16(1)
        + block(20, [(10, u32(0x800000FF)), (18, u16(2))]) + f64(8.1, 47.1, 5, 8.2, 47.2, 6),
        u16(4) + block(22, [(16, u16(0x1002))]) + u16(1)
        + block(22, [(10, u32(0x8000FF00)), (18, u16(3))]) + f64(1, 1, 0, 2, 1, 0, 2, 2, 0),
        u16(4) + block(22, [(16, u16(0x1000))]) + u16(1)
        + block(22, [(10, u32(0x00123456)), (18, u16(2))]) + f64(3, 3, 0, 4, 4, 0),
        u16(6) + block(22, []) + u16(1) + block(54, [(10, u32(0x800000FF)), (30, f64(-70.25, -33.5))]),
        u16(9) + block(22, []) + u16(1) + block(52, [(46, u32(5))]) + b"\x00\x01\x02\x03\x04",
    ] + extra
    header = block(68, [(0, b"DOMGVCRD Ovlfile V%d.0:" % version), (23, u16(23)), (25, u32(8)),
                        (29, u16(30)), (31, u32(2)), (35, u32(len(objects))), (39, u16(11)),
                        (41, b"Arbeitslage"), (52, u16(1)), (54, u16(1)), (58, u32(size)),
                        (62, u16(30)), (64, u16(3)), (66, u16(2))])
    name = block(size - 68, [(0, b"Testkarte")])
    tail = block(64, [(4, u32(100)), (8, u32(100)), (44, u32(255))])
    groups = (u16(0) + block(28, [(26, u16(5))]) + b"Grupp" + u32(1)
              + u16(1) + block(28, []) + u32(2))
    return header + name + tail + groups + b"".join(objects) + b"\x17\x00 not counted"


v3_extra = []
v4_extra = [
    u16(3) + block(22, []) + u16(1) + block(20, [(10, u32(0x80FFFF00)), (18, u16(2))])
    + f64(-8.5, -47.5, 0, -8.25, -47.25, 0),
    u16(5) + block(22, []) + u16(1) + block(54, [(30, f64(9.5, 48.5))]),
]

# ASCII: markers, texts naming them, polylines, kinds that are skipped, a missing section,
# Windows-1252 text and CR LF line ends.
ascii = """[Symbol 1]
Typ=6
XKoord=8.0
YKoord=47.0
[Symbol 2]
Typ=2
Col=1
XKoord=8.001
YKoord=47.001
Text=K\xf6ln
[Symbol 3]
Typ=3
Col=2
Punkte=2
XKoord0=7.5
YKoord0=46.5
XKoord1=7.6
YKoord1=46.6
[Symbol 4]
Typ=5
[Symbol 6]
Typ=6
XKoord=9
YKoord=48
[Symbol 7]
Typ=1
XKoord=9
YKoord=48
Text=
[Symbol 8]
Typ=3
Col=0
Punkte=3
XKoord0=-1.25
YKoord0=-2.5
XKoord1=-1.5
YKoord1=-2.75
XKoord2=-1.75
YKoord2=-3
[Overlay]
Symbols=8
[MapLage]
MapName=Top50 Test
CenterLat=47.5
"""

open("v2_records.ovl", "wb").write(v2())
open("v3_records.ovl", "wb").write(v34(3, v3_extra))
open("v4_records.ovl", "wb").write(v34(4, v4_extra))
open("ascii_records.ovl", "wb").write(ascii.replace("\n", "\r\n").encode("cp1252"))
