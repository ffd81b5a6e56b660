#!/usr/bin/env python3
"""Every column of the project tree, metric and imperial, against an oracle of its own.

  tree_columns.py FIXTURE.gpx TREE_METRIC TREE_IMPERIAL

The points come from gpsbabel (-o unicsv, one route, track segment at a time; the power,
which gpsbabel 1.8 does not read from GPX, from the file itself), the lengths of the legs
from geod on WGS84 (+ellps=WGS84 -I). The figures follow the statistics of the program:
times that run back or are missing make every time of a list unknown, steps slower than
1/3.6 m/s do not count as moving, the gaps between segments add to a track's distance and
duration only, ascent and descent count past a hysteresis band of 5 m, and a list sums its
items. TREE_* are `lvtool doc` outputs of `tree` with all 26 columns shown.
"""
import csv
import datetime
import io
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

GPX = "{http://www.topografix.com/GPX/1/1}"
PWR = "{http://www.garmin.com/xmlschemas/PowerExtension/v1}"
ET.register_namespace("", GPX[1:-1])
ET.register_namespace("gpxtpx", "http://www.garmin.com/xmlschemas/TrackPointExtension/v1")
ET.register_namespace("pwr", PWR[1:-1])
MIN_MOVING = 1 / 3.6
THRESHOLD = 5.0
MILE, YARD, FOOT = 1609.344, 0.9144, 0.3048

# (metric title, imperial title, decimals or None for texts and durations, metric, imperial)
COLUMNS = [
    ("Name", "Name", None, 0, 0), ("Comment", "Comment", None, 0, 0), ("Wpts.", "Wpts.", None, 0, 0),
    ("Total[km]", "Total[mi]", 3, 0.001, 1 / MILE), ("Total Time", "Total Time", None, 1, 1),
    ("Total Speed[km/h]", "Total Speed[mi/h]", 1, 3.6, 3600 / MILE),
    ("Total Speed[m/s]", "Total Speed[yd/s]", 1, 1, 1 / YARD),
    ("Total Pace(100m)", "Total Pace(100yd)", None, 100, 100 * YARD),
    ("Total Pace(1km)", "Total Pace(1mi)", None, 1000, MILE),
    ("Total Ascent[m]", "Total Ascent[ft]", 0, 1, 1 / FOOT), ("Total Descent[m]", "Total Descent[ft]", 0, 1, 1 / FOOT),
]
for measure in ("Traced", "Moving"):
    COLUMNS += [
        (f"{measure}[km]", f"{measure}[mi]", 3, 0.001, 1 / MILE), (f"{measure} Time", f"{measure} Time", None, 1, 1),
        (f"{measure} Speed[km/h]", f"{measure} Speed[mi/h]", 1, 3.6, 3600 / MILE),
        (f"{measure} Speed[m/s]", f"{measure} Speed[yd/s]", 1, 1, 1 / YARD),
        (f"{measure} Pace(100m)", f"{measure} Pace(100yd)", None, 100, 100 * YARD),
        (f"{measure} Pace(1km)", f"{measure} Pace(1mi)", None, 1000, MILE),
    ]
COLUMNS += [("Avr.Heart Rate[BPM]", "Avr.Heart Rate[BPM]", 0, 60, 60), ("Avr.Cadence[RPM]", "Avr.Cadence[RPM]", 0, 60, 60),
            ("Avr.Power[W]", "Avr.Power[W]", 0, 1, 1)]
assert len(COLUMNS) == 26


def points_of(element, tag):
    """gpsbabel's reading of one route or segment: dicts of lat, lon, ele, t, hr, cad, and the
    power from the element itself."""
    root = ET.Element(GPX + "gpx", {"version": "1.1", "creator": "oracle"})
    kind = "-r" if tag == "rtept" else "-t"
    if tag == "rtept":
        root.append(element)
    else:
        trk = ET.SubElement(root, GPX + "trk")
        trk.append(element)
    with tempfile.NamedTemporaryFile("wb", suffix=".gpx", delete=False) as f:
        ET.ElementTree(root).write(f, xml_declaration=True, encoding="utf-8")
    text = subprocess.run(["gpsbabel", kind, "-i", "gpx", "-f", f.name, "-o", "unicsv,utc=0", "-F", "-"],
                          check=True, capture_output=True, text=True).stdout
    rows = list(csv.DictReader(io.StringIO(text)))
    powers = []
    for p in element.iter(GPX + tag):
        w = p.find(f".//{PWR}PowerInWatts")
        powers.append(int(w.text) if w is not None else None)
    assert len(rows) == len(powers), (len(rows), len(powers))
    points = []
    for row, power in zip(rows, powers):
        t = None
        if row.get("Date"):
            t = datetime.datetime.strptime(row["Date"] + " " + row["Time"], "%Y/%m/%d %H:%M:%S").replace(
                tzinfo=datetime.timezone.utc).timestamp()
        points.append({"lat": row["Latitude"], "lon": row["Longitude"],
                       "ele": float(row["Altitude"]) if row.get("Altitude") else None, "t": t,
                       "hr": int(row["Heartrate"]) if row.get("Heartrate") else None,
                       "cad": int(row["Cadence"]) if row.get("Cadence") else None, "pwr": power})
    return points


def geod(pairs):
    """Lengths in metres of the legs (p, q) on WGS84."""
    if not pairs:
        return []
    lines = "".join(f"{p['lat']} {p['lon']} {q['lat']} {q['lon']}\n" for p, q in pairs)
    out = subprocess.run(["geod", "+ellps=WGS84", "-I", "+units=m", "-f", "%.9f"], input=lines,
                         check=True, capture_output=True, text=True).stdout
    return [float(line.split()[2]) for line in out.splitlines()]


def empty_stats():
    return {"distance": 0.0, "duration": None, "traced": 0.0, "tracedTime": None, "moving": 0.0, "movingTime": None,
            "beats": 0.0, "hrTime": 0.0, "revs": 0.0, "cadTime": 0.0, "energy": 0.0, "pwrTime": 0.0}


def list_stats(points):
    s = empty_stats()
    if not points:
        return s
    if len(points) == 1:
        if points[0]["t"] is not None:
            s["duration"] = s["tracedTime"] = s["movingTime"] = 0.0
        return s
    legs = geod(list(zip(points, points[1:])))
    valid = points[0]["t"] is not None
    slow_time = slow_dist = 0.0
    for prev, p, d in zip(points, points[1:], legs):
        s["distance"] += d
        if valid:
            if p["t"] is None or p["t"] < prev["t"]:
                valid = False
            elif p["t"] != prev["t"]:
                dt = p["t"] - prev["t"]
                if d / dt < MIN_MOVING:
                    slow_time += dt
                    slow_dist += d
        if prev["t"] is not None and p["t"] is not None and p["t"] > prev["t"]:
            dt = p["t"] - prev["t"]
            if p["hr"]:
                s["beats"] += p["hr"] * dt / 60
                s["hrTime"] += dt
            if p["cad"] is not None and p["cad"] != 0:
                s["revs"] += p["cad"] * dt / 60
                s["cadTime"] += dt
            if p["pwr"] is not None:
                s["energy"] += p["pwr"] * dt
                s["pwrTime"] += dt
    if valid:
        s["duration"] = s["tracedTime"] = points[-1]["t"] - points[0]["t"]
        s["movingTime"] = s["duration"] - slow_time
        s["traced"] = s["distance"]
        s["moving"] = s["distance"] - slow_dist
    return s


def add(total, part):
    for key, value in part.items():
        if key in ("duration", "tracedTime", "movingTime"):
            if value is not None:
                total[key] = value if total[key] is None else total[key] + value
        else:
            total[key] += value


def track_stats(segments):
    s = empty_stats()
    valid = True
    last = None
    for points in segments:
        if not points:
            continue
        part = list_stats(points)
        valid = valid and None not in (part["duration"], part["tracedTime"], part["movingTime"])
        add(s, part)
        if last is not None:
            s["distance"] += geod([(last, points[0])])[0]
            first_t, last_t = points[0]["t"], last["t"]
            valid = valid and first_t is not None and last_t is not None and first_t >= last_t
            if valid:
                s["duration"] += first_t - last_t
        last = points[-1]
    if not valid:
        s["duration"] = s["tracedTime"] = s["movingTime"] = None
    return s


class Ascent:
    """Ascent and descent with a hysteresis band, restarted per item in a list."""

    def __init__(self):
        self.ascent = self.descent = None
        self.first = True

    def restart(self):
        self.first = True

    def feed(self, points):
        for p in points:
            x = p["ele"]
            if x is None:
                continue
            if self.first:
                self.ref, self.lower, self.upper = x, x - THRESHOLD, x + THRESHOLD
                self.first = False
                self.ascent = 0.0 if self.ascent is None else self.ascent
                self.descent = 0.0 if self.descent is None else self.descent
            elif x >= self.upper:
                self.ascent += x - self.ref
                self.ref, self.upper, self.lower = x, x, x - THRESHOLD
            elif x <= self.lower:
                self.descent += x - self.ref
                self.ref, self.lower, self.upper = x, x, x + THRESHOLD


def duration_text(seconds):
    tenths = round(seconds * 10)
    return f"{tenths // 36000:02d}:{tenths // 600 % 60:02d}:{tenths % 600 / 10:04.1f}"


def cells(name, comment, count, s, ascent, descent, list_row, imperial):
    """The 26 texts of a row as the columns define them."""
    out = [name, comment, str(count)]
    for index in range(3, 26):
        _, _, decimals, metric, imp = COLUMNS[index]
        factor = imp if imperial else metric
        measure = 0 if index < 11 else (1 if index < 17 else 2)
        # Columns 11..16 and 17..22 repeat 3..8 over the traced and the moving measure.
        kind = index if index < 11 or index > 22 else (index - 11) % 6 + 3
        distance = (s["distance"], s["traced"], s["moving"])[measure]
        duration = (s["duration"], s["tracedTime"], s["movingTime"])[measure]
        text = ""
        if kind == 3:
            text = f"{factor * distance:.{decimals}f}"
        elif kind == 4:
            text = duration_text(duration) if duration is not None else ""
        elif kind in (5, 6):
            if not list_row and duration:
                text = f"{distance / duration * factor:.{decimals}f}"
        elif kind in (7, 8):
            if not list_row and duration is not None and distance != 0:
                text = duration_text(duration / distance * factor)
        elif kind in (9, 10):
            value = ascent if kind == 9 else descent
            text = f"{factor * value:.{decimals}f}" if value is not None else ""
        else:
            total, time = {23: ("beats", "hrTime"), 24: ("revs", "cadTime"), 25: ("energy", "pwrTime")}[index]
            text = f"{factor * s[total] / s[time]:.{decimals}f}" if s[time] else ""
        out.append(text)
    return out


def flatten(text):
    lines = text.replace("\r", "").rstrip().split("\n")
    return " · ".join(lines)


def expected_rows(path, imperial):
    root = ET.parse(path).getroot()
    name = root.findtext(f"{GPX}metadata/{GPX}name") or ""
    rows = {"project": [name] + [""] * 25}
    wpts = root.findall(GPX + "wpt")
    rows["wpts"] = ["Waypoints", "", str(len(wpts))] + [""] * 23
    for kind, tag, words in (("rte", "rtept", "rtes"), ("trk", "trkpt", "trks")):
        items = root.findall(GPX + kind)
        total = empty_stats()
        ascent = Ascent()
        count = 0
        for i, item in enumerate(items):
            segments = [item] if kind == "rte" else item.findall(GPX + "trkseg")
            points = [points_of(seg, tag) for seg in segments]
            s = list_stats(points[0]) if kind == "rte" else track_stats(points)
            add(total, s)
            own = Ascent()
            own.feed([p for seg in points for p in seg])
            ascent.restart()
            ascent.feed([p for seg in points for p in seg])
            n = sum(len(seg) for seg in points)
            count += n
            rows[f"{kind} {i}"] = cells(item.findtext(GPX + "name") or "", flatten(item.findtext(GPX + "cmt") or ""),
                                        n, s, own.ascent, own.descent, False, imperial)
            if kind == "trk":
                for k, seg in enumerate(points):
                    a = Ascent()
                    a.feed(seg)
                    rows[f"trk {i} seg {k}"] = cells("Segment", "", len(seg), list_stats(seg), a.ascent, a.descent,
                                                     False, imperial)
        title = "Routes" if kind == "rte" else "Tracks"
        rows[words] = cells(f"{title} ({len(items)})", "", count, total, ascent.ascent, ascent.descent, True, imperial)
        rows[words][1] = ""
    return rows


def number(text):
    """A cell as a number: durations in seconds."""
    if text.count(":") == 2:
        h, m, s = text.split(":")
        return int(h) * 3600 + int(m) * 60 + float(s)
    return float(text)


def compare(path, tree_file, imperial):
    expected = expected_rows(path, imperial)
    failures = 0
    seen = set()
    with open(tree_file, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "header":
                titles = [c[1] if imperial else c[0] for c in COLUMNS]
                if fields[1:] != titles:
                    print(f"FAIL header: {fields[1:]} != {titles}")
                    failures += 1
                continue
            if fields[0] != "row":
                continue
            item, got = fields[2], fields[4:]
            seen.add(item)
            want = expected.get(item)
            if want is None:
                print(f"FAIL {item}: no such item in the fixture")
                failures += 1
                continue
            for index, (g, w) in enumerate(zip(got, want)):
                decimals = COLUMNS[index][2]
                if g == w:
                    continue
                if g and w and index >= 2:
                    # One unit of the last digit (tenths of a second for durations): geod and
                    # Vincenty's iteration agree far below the printed precision.
                    unit = 0.1 if decimals is None else 10.0 ** -decimals
                    if abs(number(g) - number(w)) <= unit * 1.0001:
                        continue
                print(f"FAIL {'imperial' if imperial else 'metric'} {item} {COLUMNS[index][0]}: {g!r} != {w!r}")
                failures += 1
    missing = set(expected) - seen
    if missing:
        print(f"FAIL rows missing: {sorted(missing)}")
        failures += 1
    return failures


def main():
    path, metric, imperial = sys.argv[1:4]
    failures = compare(path, metric, False) + compare(path, imperial, True)
    print(f"{'FAIL' if failures else 'ok'}: {failures} cells differ")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
