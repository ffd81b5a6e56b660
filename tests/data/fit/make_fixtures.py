#!/usr/bin/env python3
"""Writes the FIT fixtures of the tests, straight from the FIT protocol: a file header of
14 bytes with its CRC, definition and data messages (normal and compressed-timestamp
headers, either byte order, developer fields), and the file CRC.

    make_fixtures.py [FOLDER]     (default: the folder of this script)

The files are committed beside the script; a peer check writes them again and compares.
Nothing here depends on the time or the machine: the same bytes every run.
"""
import calendar
import math
import os
import struct
import sys
import time

# Base types: (byte, struct code, invalid value).
ENUM = (0x00, "B", 0xFF)
SINT8 = (0x01, "b", 0x7F)
UINT8 = (0x02, "B", 0xFF)
SINT16 = (0x83, "h", 0x7FFF)
UINT16 = (0x84, "H", 0xFFFF)
SINT32 = (0x85, "i", 0x7FFFFFFF)
UINT32 = (0x86, "I", 0xFFFFFFFF)
STRING = (0x07, None, None)
FLOAT32 = (0x88, "f", None)
UINT8Z = (0x0A, "B", 0)
UINT16Z = (0x8B, "H", 0)
UINT32Z = (0x8C, "I", 0)
BYTE = (0x0D, "B", 0xFF)

# Global message numbers.
FILE_ID, SESSION, LAP, RECORD, EVENT, DEVICE_INFO = 0, 18, 19, 20, 21, 23
COURSE, COURSE_POINT, ACTIVITY, FIELD_DESCRIPTION, DEVELOPER_DATA_ID = 31, 32, 34, 206, 207
TIMESTAMP_CORRELATION = 162


def crc16(data, crc=0):
    table = [0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
             0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400]
    for byte in data:
        tmp = table[crc & 0xF]
        crc = ((crc >> 4) & 0x0FFF) ^ tmp ^ table[byte & 0xF]
        tmp = table[crc & 0xF]
        crc = ((crc >> 4) & 0x0FFF) ^ tmp ^ table[(byte >> 4) & 0xF]
    return crc


def semicircles(degrees):
    return int(degrees * 2**31 / 180)


FIT_EPOCH = calendar.timegm((1989, 12, 31, 0, 0, 0))


def fit_time(text):
    """'2021-05-01T08:00:00' (UTC) as a FIT time."""
    date, time = text.split("T")
    y, mo, d = (int(x) for x in date.split("-"))
    h, mi, s = (int(x) for x in time.split(":"))
    return calendar.timegm((y, mo, d, h, mi, s)) - FIT_EPOCH


def clock(start, seconds):
    """The time text `seconds` after the time text `start`."""
    moment = calendar.timegm(time.strptime(start, "%Y-%m-%dT%H:%M:%S")) + seconds
    return time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime(moment))


def metres(a, b):
    """Haversine distance of two (lat, lon) in degrees, as a wheel sensor might count it."""
    la1, lo1, la2, lo2 = (math.radians(x) for x in (*a, *b))
    h = math.sin((la2 - la1) / 2) ** 2 + math.cos(la1) * math.cos(la2) * math.sin((lo2 - lo1) / 2) ** 2
    return 2 * 6371008.8 * math.asin(math.sqrt(h))


class Fit:
    """Messages appended in order; bytes() gives the whole file."""

    def __init__(self):
        self.data = bytearray()
        self.layouts = {}

    def define(self, local, mesg, fields, big_endian=False, developer=()):
        """fields: (number, base type) or (number, base type, size); developer:
        (number, size, developer data index)."""
        layout = []
        for f in fields:
            num, base = f[0], f[1]
            size = f[2] if len(f) > 2 else struct.calcsize(base[1]) if base[1] else 1
            layout.append((num, size, base))
        end = ">" if big_endian else "<"
        header = 0x40 | local | (0x20 if developer else 0)
        self.data += bytes([header, 0, 1 if big_endian else 0]) + struct.pack(end + "H", mesg)
        self.data.append(len(layout))
        for num, size, base in layout:
            self.data += bytes([num, size, base[0]])
        if developer:
            self.data.append(len(developer))
            for d in developer:
                self.data += bytes(d)
        self.layouts[local] = (end, layout, [d[1] for d in developer])

    def write(self, local, *values, developer=(), time_offset=None):
        """One value per defined field (None: the invalid value; a list: an array; bytes
        for strings and byte fields); developer: the raw bytes of each developer field.
        With time_offset, a compressed-timestamp header (local 0..3)."""
        end, layout, developer_sizes = self.layouts[local]
        assert len(values) == len(layout) and len(developer) == len(developer_sizes)
        if time_offset is None:
            self.data.append(local)
        else:
            assert local < 4
            self.data.append(0x80 | (local << 5) | (time_offset & 0x1F))
        for (num, size, base), value in zip(layout, values):
            if base is STRING:
                raw = value.encode("utf-8") if isinstance(value, str) else value
                self.data += raw[:size].ljust(size, b"\0")
                continue
            if isinstance(value, (bytes, bytearray)):
                assert len(value) == size
                self.data += value
                continue
            items = value if isinstance(value, list) else [value]
            for item in items:
                self.data += struct.pack(end + base[1], base[2] if item is None else item)
        for raw, size in zip(developer, developer_sizes):
            assert len(raw) == size
            self.data += raw

    def bytes(self):
        header = bytearray([14, 0x20, 0x5C, 0x08]) + struct.pack("<I", len(self.data)) + b".FIT"
        header += struct.pack("<H", crc16(header))
        body = header + self.data
        return bytes(body + struct.pack("<H", crc16(body)))


def file_id(fit, kind, big_endian=False, created="2021-05-01T07:59:00"):
    """created: a time text, or a FIT time as a number (None: invalid)."""
    fit.define(0, FILE_ID, [(0, ENUM), (1, UINT16), (2, UINT16), (3, UINT32Z), (4, UINT32)], big_endian)
    fit.write(0, kind, 1, 20119, 3912345678, fit_time(created) if isinstance(created, str) else created)


RECORD_FIELDS = [(253, UINT32), (0, SINT32), (1, SINT32), (2, UINT16), (3, UINT8), (4, UINT8), (7, UINT16),
                 (13, SINT8), (5, UINT32)]


def record(fit, local, time, lat, lon, ele=None, hr=None, cad=None, power=None, temp=None, dist=None):
    fit.write(local, fit_time(time) if time else None,
              None if lat is None else semicircles(lat), None if lon is None else semicircles(lon),
              None if ele is None else round((ele + 500) * 5), hr, cad, power, temp,
              None if dist is None else round(dist * 100))


def timer(fit, local, time, event_type):
    fit.write(local, fit_time(time), 0, event_type)


LAP_FIELDS = [(253, UINT32), (2, UINT32), (5, SINT32), (6, SINT32), (7, UINT32), (9, UINT32), (25, ENUM)]


def lap(fit, local, time, start, lat, lon, elapsed, distance, sport=2):
    fit.write(local, fit_time(time), fit_time(start), None if lat is None else semicircles(lat),
              None if lon is None else semicircles(lon), round(elapsed * 1000), round(distance * 100), sport)


SESSION_FIELDS = [(253, UINT32), (2, UINT32), (5, ENUM), (6, ENUM), (7, UINT32), (9, UINT32), (14, UINT16),
                  (16, UINT8)]


def session(fit, local, time, start, sport, sub_sport, elapsed, distance, speed, hr):
    fit.write(local, fit_time(time), fit_time(start), sport, sub_sport, round(elapsed * 1000),
              round(distance * 100), round(speed * 1000), hr)


def activity():
    """A ride of two timer stretches with laps, two devices and a session."""
    fit = Fit()
    file_id(fit, 4)
    fit.define(1, DEVICE_INFO, [(253, UINT32), (0, UINT8), (2, UINT16), (3, UINT32Z), (4, UINT16), (5, UINT16),
                                (10, UINT16), (11, UINT8), (27, STRING, 8)])
    fit.write(1, fit_time("2021-05-01T08:00:00"), 0, 1, 3912345678, 20119, 250, 1000, 3, "Edge 1k")
    fit.define(2, DEVICE_INFO, [(253, UINT32), (0, UINT8), (1, UINT8), (25, ENUM), (3, UINT32Z), (11, UINT8)])
    fit.write(2, fit_time("2021-05-01T08:00:00"), 1, 120, 1, 0x12345, 2)
    fit.write(2, fit_time("2021-05-01T08:00:00"), 1, 120, 1, None, 4)       # merges: battery now low
    fit.write(2, fit_time("2021-05-01T08:00:00"), None, 11, 1, 777, 2)      # no device index: ignored
    fit.define(3, EVENT, [(253, UINT32), (0, ENUM), (1, ENUM)])
    fit.define(4, RECORD, RECORD_FIELDS)
    timer(fit, 3, "2021-05-01T08:00:00", 0)
    record(fit, 4, "2021-05-01T08:00:00", 47.5, 8.25, 512.4, 120, 80, 200, 18)
    record(fit, 4, "2021-05-01T08:00:10", 47.501, 8.251, 515.0, 125, 82, 210, 18)
    # Cadence only as cadence256 (85.5 rpm, rounded to 86).
    fit.define(5, RECORD, [(253, UINT32), (0, SINT32), (1, SINT32), (52, UINT16)])
    fit.write(5, fit_time("2021-05-01T08:00:20"), semicircles(47.502), semicircles(8.252), round(85.5 * 256))
    record(fit, 4, "2021-05-01T08:00:30", None, None, 520.0, 130)          # no position, no distance: dropped
    timer(fit, 3, "2021-05-01T08:00:35", 4)                                 # stop_all
    timer(fit, 3, "2021-05-01T08:01:00", 0)
    record(fit, 4, "2021-05-01T08:01:00", -33.875, 151.2125, -12.0, 140, None, None, -5)
    record(fit, 4, "2021-05-01T08:01:10", -33.876, 151.2135)
    timer(fit, 3, "2021-05-01T08:01:15", 1)                                 # stop
    timer(fit, 3, "2021-05-01T08:01:16", 1)                                 # again: no empty segment
    fit.define(6, LAP, LAP_FIELDS)
    lap(fit, 6, "2021-05-01T08:00:35", "2021-05-01T08:00:00", 47.502, 8.252, 35, 250)
    lap(fit, 6, "2021-05-01T08:01:15", "2021-05-01T08:01:00", None, None, 15, 120)   # no end: no waypoint
    fit.define(7, SESSION, SESSION_FIELDS)
    session(fit, 7, "2021-05-01T08:01:16", "2021-05-01T08:00:00", 2, 7, 76, 370, 5, 130)
    fit.define(8, ACTIVITY, [(253, UINT32), (1, UINT16)])
    fit.write(8, fit_time("2021-05-01T08:01:20"), 1)
    return fit.bytes()


def compressed():
    """Records with compressed timestamps rolling over the 32-second boundary; altitude
    only as enhanced_altitude."""
    fit = Fit()
    file_id(fit, 4)
    fit.define(0, RECORD, [(253, UINT32), (0, SINT32), (1, SINT32), (78, UINT32)])
    start = fit_time("2021-05-01T08:00:00")
    start += 29 - (start & 0x1F)                # 29 in the low five bits
    fit.write(0, start, semicircles(10.0), semicircles(20.0), round((100 + 500) * 5))
    fit.define(1, RECORD, [(0, SINT32), (1, SINT32), (78, UINT32)])
    for i, offset in enumerate([30, 31, 1, 6]):   # +1, +2, +4 (rolled over), +9
        fit.write(1, semicircles(10.0 + (i + 1) * 0.001), semicircles(20.0), round((101 + i + 500) * 5),
                  time_offset=offset)
    fit.define(2, SESSION, SESSION_FIELDS)
    session(fit, 2, "2021-05-01T08:01:00", "2021-05-01T08:00:29", 1, 0, 9, 500, 2.5, 150)
    return fit.bytes()


def developer():
    """Developer data: its id and field description, and records carrying two developer
    fields (4 bytes and a 6-byte string) after their own fields."""
    fit = Fit()
    file_id(fit, 4)
    fit.define(1, DEVELOPER_DATA_ID, [(1, BYTE, 16), (3, UINT8)])
    fit.write(1, bytes(range(16)), 0)
    fit.define(2, FIELD_DESCRIPTION, [(0, UINT8), (1, UINT8), (2, UINT8), (3, STRING, 8), (8, STRING, 4)])
    fit.write(2, 0, 0, 0x86, "Breaths", "bpm")
    fit.write(2, 0, 1, 0x07, "Note", "")
    fit.define(3, RECORD, [(253, UINT32), (0, SINT32), (1, SINT32), (3, UINT8)], developer=[(0, 4, 0), (1, 6, 0)])
    for i in range(3):
        fit.write(3, fit_time("2021-05-01T08:00:00") + i, semicircles(46.0 + i * 0.01), semicircles(7.0), 100 + i,
                  developer=[struct.pack("<I", 0xFFFFFF00 + i), b"ab\0\xff\xff\xff"])
    fit.define(4, SESSION, SESSION_FIELDS)
    session(fit, 4, "2021-05-01T08:00:03", "2021-05-01T08:00:00", 1, 1, 3, 30, 10, 101)
    return fit.bytes()


def big_endian():
    """Every definition big-endian, positions in the southern and western hemispheres."""
    fit = Fit()
    file_id(fit, 4, big_endian=True)
    fit.define(1, RECORD, RECORD_FIELDS, big_endian=True)
    record(fit, 1, "2021-05-01T08:00:00", -12.345678, -76.54321, 3210.6, 150, 90, 305, -7, 0)
    record(fit, 1, "2021-05-01T08:00:01", -12.345778, -76.54331, 3211.0, 151, 91, 306, -8, 14.5)
    fit.define(2, SESSION, SESSION_FIELDS, big_endian=True)
    session(fit, 2, "2021-05-01T08:00:02", "2021-05-01T08:00:00", 17, 3, 2, 14.5, 7.25, 150)
    return fit.bytes()


def two_sessions():
    """A multisport file: two sessions with their laps."""
    fit = Fit()
    file_id(fit, 4)
    fit.define(1, RECORD, RECORD_FIELDS)
    fit.define(2, LAP, LAP_FIELDS)
    fit.define(3, SESSION, SESSION_FIELDS)
    record(fit, 1, "2021-05-01T08:00:00", 47.0, 8.0)
    record(fit, 1, "2021-05-01T08:00:10", 47.001, 8.0)
    lap(fit, 2, "2021-05-01T08:00:10", "2021-05-01T08:00:00", 47.001, 8.0, 10, 111)
    session(fit, 3, "2021-05-01T08:00:10", "2021-05-01T08:00:00", 2, 0, 10, 111, 11.1, 0)
    record(fit, 1, "2021-05-01T09:00:00", 47.1, 8.1)
    lap(fit, 2, "2021-05-01T09:00:05", "2021-05-01T09:00:00", 47.1, 8.1, 5, 0, 1)
    record(fit, 1, "2021-05-01T09:00:10", 47.101, 8.1)
    lap(fit, 2, "2021-05-01T09:00:10", "2021-05-01T09:00:05", 47.101, 8.1, 5, 111, 1)
    session(fit, 3, "2021-05-01T09:00:10", "2021-05-01T09:00:00", 1, 0xFF, 10, 111, 11.1, 0)
    return fit.bytes()


def summary_first():
    """Session and lap before the records, as recent devices may write them."""
    fit = Fit()
    file_id(fit, 4)
    fit.define(1, SESSION, SESSION_FIELDS)
    session(fit, 1, "2021-05-01T08:00:20", "2021-05-01T08:00:00", 1, 0, 20, 200, 10, 140)
    fit.define(2, LAP, LAP_FIELDS)
    lap(fit, 2, "2021-05-01T08:00:20", "2021-05-01T08:00:00", 47.0018, 8.0, 20, 200, 1)
    fit.define(3, EVENT, [(253, UINT32), (0, ENUM), (1, ENUM)])
    fit.define(4, RECORD, RECORD_FIELDS)
    timer(fit, 3, "2021-05-01T08:00:00", 0)
    for i in range(3):
        record(fit, 4, "2021-05-01T08:00:%02d" % (i * 10), 47.0 + i * 0.0009, 8.0, 400 + i)
    timer(fit, 3, "2021-05-01T08:00:20", 4)
    return fit.bytes()


def indoor():
    """A trainer ride: records with distances but no positions, in two timer stretches;
    then a second session in which only some records have positions."""
    fit = Fit()
    file_id(fit, 4)
    fit.define(1, RECORD, RECORD_FIELDS)
    fit.define(2, EVENT, [(253, UINT32), (0, ENUM), (1, ENUM)])
    for i, dist in enumerate([0.0, 1000.0, 2500.0]):
        if i == 2:
            timer(fit, 2, "2021-05-01T08:00:02", 4)
        record(fit, 1, "2021-05-01T08:00:%02d" % (i + i // 2), None, None, None, 100 + i, None, 150, None, dist)
    fit.define(3, SESSION, SESSION_FIELDS)
    session(fit, 3, "2021-05-01T08:00:04", "2021-05-01T08:00:00", 2, 6, 4, 2500, 4, 101)
    record(fit, 1, "2021-05-01T08:01:00", None, None, None, None, None, None, None, 2600.0)
    record(fit, 1, "2021-05-01T08:01:01", 1.0, 2.0, None, None, None, None, None, 2610.0)
    session(fit, 3, "2021-05-01T08:01:02", "2021-05-01T08:01:00", 2, 0, 2, 110, 4, 101)
    return fit.bytes()


def course():
    """A course with a lap, course points and a record without a position."""
    fit = Fit()
    file_id(fit, 6)
    fit.define(1, COURSE, [(5, STRING, 12), (4, ENUM), (7, ENUM)])
    fit.write(1, "Alpenpass", 2, 0)
    fit.define(2, LAP, LAP_FIELDS)
    lap(fit, 2, "2021-05-01T10:00:20", "2021-05-01T10:00:00", 46.6, 8.6, 20, 1234.5)
    fit.define(3, EVENT, [(253, UINT32), (0, ENUM), (1, ENUM)])
    timer(fit, 3, "2021-05-01T10:00:00", 0)
    fit.define(4, RECORD, [(253, UINT32), (0, SINT32), (1, SINT32), (2, UINT16), (5, UINT32), (3, UINT8)])
    for i in range(3):
        fit.write(4, fit_time("2021-05-01T10:00:%02d" % (i * 10)), semicircles(46.6 - i * 0.001),
                  semicircles(8.6), round((1800 + i + 500) * 5), i * 11100, 150)
    fit.write(4, fit_time("2021-05-01T10:00:30"), None, None, None, 33300, 150)    # dropped
    fit.define(5, COURSE_POINT, [(1, UINT32), (2, SINT32), (3, SINT32), (4, UINT32), (5, ENUM), (6, STRING, 8)])
    fit.write(5, fit_time("2021-05-01T10:00:10"), semicircles(46.599), semicircles(8.6), 11100, 11, "Climb")
    fit.write(5, None, semicircles(46.598), semicircles(8.6), None, 200, "Odd")
    fit.write(5, None, None, None, 22200, 1, "Nowhere")                          # no position: none
    timer(fit, 3, "2021-05-01T10:00:20", 4)
    return fit.bytes()


def damaged_definition():
    """A definition claiming more bytes than its data message has before the end of the
    data; the CRCs are right."""
    fit = Fit()
    file_id(fit, 4)
    fit.define(1, RECORD, [(253, UINT32), (0, SINT32), (1, SINT32), (200, BYTE, 250)])
    fit.data += bytes([1]) + struct.pack("<Iii", fit_time("2021-05-01T08:00:00"), 0, 0)
    return fit.bytes()


def odd_definitions():
    """Definitions that do not fit their base types: a 3-byte sint32, an unknown type, a
    field of no bytes. The rest of the record still reads."""
    fit = Fit()
    file_id(fit, 4)
    fit.define(1, RECORD, [(253, UINT32), (0, SINT32), (1, SINT32), (3, SINT32, 3), (4, (0x55, "B", 0xFF), 1),
                           (7, UINT16, 0)])
    fit.write(1, fit_time("2021-05-01T08:00:00"), semicircles(45.0), semicircles(9.0), b"\x01\x02\x03", b"\x50",
              b"")
    fit.define(2, SESSION, SESSION_FIELDS)
    session(fit, 2, "2021-05-01T08:00:01", "2021-05-01T08:00:00", 0, 0, 1, 0, 0, 0)
    return fit.bytes()


def system_time(created=fit_time("2021-05-01T08:00:00") - 1000):
    """A device whose clock counts from power-on: every time below 0x10000000 ("system
    time"), some records before the timestamp_correlation that ties system time 1000.25 s
    to 2021-05-01T08:00:00.5 UTC, laps, a session and the activity in system time too.
    The file was created at power-on, in UTC (`created`, a FIT time)."""
    fit = Fit()
    file_id(fit, 4, created=created)
    fit.define(1, RECORD, RECORD_FIELDS)
    fit.define(2, EVENT, [(253, UINT32), (0, ENUM), (1, ENUM)])
    fit.write(2, 990, 0, 0)
    for i, t in enumerate([990, 995]):
        fit.write(1, t, semicircles(46.5), semicircles(7.5 + i * 0.001), round((600 + 500) * 5), 110 + i,
                  None, None, None, None)
    fit.define(3, TIMESTAMP_CORRELATION, [(253, UINT32), (0, UINT16), (1, UINT32), (2, UINT16)])
    fit.write(3, fit_time("2021-05-01T08:00:00"), 16384, 1000, 8192)
    for i, t in enumerate([1000, 1010, 1020]):
        fit.write(1, t, semicircles(46.5), semicircles(7.502 + i * 0.001), round((601 + i + 500) * 5), 112 + i,
                  None, None, None, None)
    fit.write(2, 1020, 0, 4)
    fit.define(4, LAP, LAP_FIELDS)
    fit.write(4, 1020, 990, semicircles(46.5), semicircles(7.504), 30000, 50000, 1)
    fit.define(5, SESSION, SESSION_FIELDS)
    fit.write(5, 1020, 990, 1, 0, 30000, 50000, 1666, 114)
    fit.define(6, ACTIVITY, [(253, UINT32), (1, UINT16)])
    fit.write(6, 1021, 1)
    return fit.bytes()


def device_ride():
    """A bike computer's ride as devices write it: records from the press of start, the
    first minute without a fix (distances from the wheel sensor only, the first records
    not even that) with two timer stops in it, then positions; every record first, then
    the laps, then the session at the end."""
    start = "2022-06-12T07:30:00"
    fit = Fit()
    file_id(fit, 4, created=start)
    fit.define(1, EVENT, [(253, UINT32), (0, ENUM), (1, ENUM)])
    fit.define(2, RECORD, RECORD_FIELDS)
    timer(fit, 1, start, 0)
    for s, dist in ((0, None), (5, None), (10, 0.0)):
        record(fit, 2, clock(start, s), None, None, 410.0, 90, None, None, 21, dist)
    timer(fit, 1, clock(start, 12), 1)
    timer(fit, 1, clock(start, 20), 0)
    for s, dist in ((20, 4.0), (25, 12.0), (30, 21.0)):
        record(fit, 2, clock(start, s), None, None, 410.0, 95, None, None, 21, dist)
    timer(fit, 1, clock(start, 32), 1)
    timer(fit, 1, clock(start, 40), 0)
    for s, dist in ((40, 30.0), (45, 40.0), (50, 52.0), (55, 65.0)):
        record(fit, 2, clock(start, s), None, None, 411.0, 100, None, None, 21, dist)
    dist, here, laps = 65.0, None, {}
    for i, s in enumerate(range(60, 605, 5)):
        there = (47.3700 + i * 0.00025, 8.5400 + i * 0.0002 + (i % 7) * 0.00001)
        dist += metres(here, there) if here else 0.0
        here = there
        record(fit, 2, clock(start, s), *here, 411.0 + (i % 40) * 0.5, 120 + i % 30, 85, 180 + i % 50, 22, dist)
        if s in (300, 600):
            laps[s] = (here, dist)
    timer(fit, 1, clock(start, 600), 4)
    fit.define(3, LAP, LAP_FIELDS)
    lap(fit, 3, clock(start, 300), start, *laps[300][0], 300, laps[300][1], 2)
    lap(fit, 3, clock(start, 600), clock(start, 300), *laps[600][0], 300, laps[600][1] - laps[300][1], 2)
    fit.define(4, SESSION, SESSION_FIELDS)
    session(fit, 4, clock(start, 600), start, 2, 7, 600, laps[600][1], laps[600][1] / 600, 130)
    fit.define(5, ACTIVITY, [(253, UINT32), (1, UINT16)])
    fit.write(5, fit_time(clock(start, 601)), 1)
    return fit.bytes()


def multisport(in_order=False):
    """A duathlon as multisport watches write it: one recording of three sessions
    (running 0-100 s, transition to 130 s, cycling to 300 s), every record first, then
    all laps, then all sessions. One timer stretch runs across the sessions' ends; the
    transition's session has no timestamp, so its start and elapsed time tell its end,
    and its lap no end position. With in_order, each session and its laps follow their
    own records instead, the first cycling record (stamped at the transition's end) after
    the transition's session."""
    start = "2022-06-12T09:00:00"
    fit = Fit()
    file_id(fit, 4, created=start)
    fit.define(1, EVENT, [(253, UINT32), (0, ENUM), (1, ENUM)])
    fit.define(2, RECORD, RECORD_FIELDS)
    fit.define(3, LAP, LAP_FIELDS)
    fit.define(4, SESSION, SESSION_FIELDS)
    at = [(46.9500 + i * 0.0003, 7.4400) if i <= 13 else (46.9539 + (i - 13) * 0.0008, 7.4410)
          for i in range(31)]

    def laps_of(which):
        if which == "running":
            lap(fit, 3, clock(start, 50), start, *at[5], 50, 167, 1)
            lap(fit, 3, clock(start, 100), clock(start, 50), *at[10], 50, 167, 1)
        elif which == "transition":
            lap(fit, 3, clock(start, 130), clock(start, 100), None, None, 30, 100, 3)
        else:
            lap(fit, 3, clock(start, 220), clock(start, 130), *at[22], 90, 800, 2)
            lap(fit, 3, clock(start, 300), clock(start, 220), *at[30], 80, 700, 2)

    def session_of(which):
        if which == "running":
            session(fit, 4, clock(start, 100), start, 1, 0, 100, 334, 3.34, 150)
        elif which == "transition":
            fit.write(4, None, fit_time(clock(start, 100)), 3, 0, 30000, 10000, 3333, 140)
        else:
            session(fit, 4, clock(start, 300), clock(start, 130), 2, 0, 170, 1500, 8.8, 145)

    timer(fit, 1, start, 0)
    for i, (lat, lon) in enumerate(at):
        s = i * 10
        if in_order and s in (110, 130):
            laps_of("running" if s == 110 else "transition")
            session_of("running" if s == 110 else "transition")
        if s == 210:
            timer(fit, 1, clock(start, 205), 1)
            timer(fit, 1, clock(start, 210), 0)
        record(fit, 2, clock(start, s), lat, lon, 540.0 + i, 140 + i, None, None, 20, None)
    timer(fit, 1, clock(start, 300), 4)
    for which in ("cycling",) if in_order else ("running", "transition", "cycling"):
        laps_of(which)
    for which in ("cycling",) if in_order else ("running", "transition", "cycling"):
        session_of(which)
    fit.define(5, ACTIVITY, [(253, UINT32), (1, UINT16)])
    fit.write(5, fit_time(clock(start, 301)), 3)
    return fit.bytes()


FIXTURES = {
    "activity.fit": activity,
    "compressed.fit": compressed,
    "developer.fit": developer,
    "big_endian.fit": big_endian,
    "two_sessions.fit": two_sessions,
    "summary_first.fit": summary_first,
    "indoor.fit": indoor,
    "course.fit": course,
    "damaged_definition.fit": damaged_definition,
    "odd_definitions.fit": odd_definitions,
    "system_time.fit": system_time,
    "device_ride.fit": device_ride,
    "multisport.fit": multisport,
    "multisport_in_order.fit": lambda: multisport(in_order=True),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, make in FIXTURES.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(make())


if __name__ == "__main__":
    main()
