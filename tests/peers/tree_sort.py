#!/usr/bin/env python3
"""Sorting routes in the project tree against Python's stable sorted().

  tree_sort.py make ROUTES.gpx SEED          writes random routes (some alike, some without
                                             times or elevations, names in several scripts)
  tree_sort.py check ROUTES.gpx TREE_OUTPUT  checks every sort the output shows

TREE_OUTPUT comes from `lvtool doc` clicking each column's header twice with the route list
selected and printing the tree after every click. The oracle keeps the same sort state (the
column again flips the direction, another column sorts ascending), sorts the routes as they
stand with the column's key (texts by UTF-16 code units, no value before every value) and
must give the order the tree shows. The figures come from tree_columns.py's oracle.
"""
import random
import sys
import xml.etree.ElementTree as ET

import tree_columns as oracle

NAMES = ["alpha", "Alpha", "alp", "Über", "zebra", "\U0001F600 smile", "\uFFFD odd", "beta", "beta", ""]


def make(path, seed):
    rnd = random.Random(seed)
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<gpx version="1.1" creator="lomvarendo tests" xmlns="http://www.topografix.com/GPX/1/1">']
    routes = []
    for i in range(14):
        if i >= 2 and rnd.random() < 0.25:
            pts = routes[rnd.randrange(len(routes))]  # the same points: equal keys
        else:
            lat, lon = 47 + rnd.random(), 11 + rnd.random()
            timed = rnd.random() < 0.7
            same = rnd.random() < 0.15
            ele = rnd.random() < 0.8
            t = 1_700_000_000
            pts = []
            for _ in range(rnd.randint(1, 6)):
                lat += rnd.uniform(-0.01, 0.01)
                lon += rnd.uniform(-0.01, 0.01)
                if not same:
                    t += rnd.randint(5, 400)
                pts.append((lat, lon, rnd.uniform(400, 900) if ele else None, t if timed else None))
        routes.append(pts)
        body = []
        for lat, lon, e, t in pts:
            inner = (f"<ele>{e:.1f}</ele>" if e is not None else "")
            if t is not None:
                inner += f"<time>{oracle.datetime.datetime.utcfromtimestamp(t).strftime('%Y-%m-%dT%H:%M:%SZ')}</time>"
            body.append(f'<rtept lat="{lat:.6f}" lon="{lon:.6f}">{inner}</rtept>')
        # Every name once, the rest at random: a character beyond the basic plane sorts
        # below U+FFFD by code units, above it by code points.
        name = NAMES[i] if i < len(NAMES) else rnd.choice(NAMES)
        out.append(f"<rte><name>{name}</name><cmt>id{i:02d}</cmt>{''.join(body)}</rte>")
    out.append("</gpx>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def safe_divide(a, b):
    if a == 0:
        return 0.0
    if a is None or b is None or b == 0:
        return None
    return a / b


def records(path):
    root = oracle.ET.parse(path).getroot()
    result = {}
    for item in root.findall(oracle.GPX + "rte"):
        points = oracle.points_of(item, "rtept")
        s = oracle.list_stats(points)
        a = oracle.Ascent()
        a.feed(points)
        values = {
            3: s["distance"], 4: s["duration"], 5: safe_divide(s["distance"], s["duration"]),
            7: safe_divide(s["duration"], s["distance"]), 9: a.ascent, 10: a.descent,
            11: s["traced"], 12: s["tracedTime"], 13: safe_divide(s["traced"], s["tracedTime"]),
            15: safe_divide(s["tracedTime"], s["traced"]), 17: s["moving"], 18: s["movingTime"],
            19: safe_divide(s["moving"], s["movingTime"]), 21: safe_divide(s["movingTime"], s["moving"]),
            23: safe_divide(s["beats"], s["hrTime"]), 24: safe_divide(s["revs"], s["cadTime"]),
            25: safe_divide(s["energy"], s["pwrTime"]),
        }
        for twin, column in ((6, 5), (8, 7), (14, 13), (16, 15), (20, 19), (22, 21)):
            values[twin] = values[column]
        values[0] = item.findtext(oracle.GPX + "name") or ""
        values[1] = item.findtext(oracle.GPX + "cmt")
        values[2] = len(points)
        result[values[1]] = values
    return result


def key(column):
    def of(values):
        v = values[column]
        if column <= 1:
            return v.encode("utf-16-be")
        return (0,) if v is None else (1, v)
    return of


def check(path, output):
    recs = records(path)
    orders = []
    for line in open(output, encoding="utf-8"):
        if line.startswith("header\t"):
            orders.append([])
        fields = line.rstrip("\n").split("\t")
        if fields[0] == "row" and fields[2].startswith("rte "):
            orders[-1].append(fields[5])
    order = list(recs)  # the file's order
    assert orders[0] == order, (orders[0], order)
    column, descending = 0, False
    clicks = [c for c in range(26) for _ in range(2)]
    assert len(orders) == len(clicks) + 2, len(orders)
    failures = 0
    for click, shown in zip(clicks, orders[1:]):
        if click == column:
            descending = not descending
        else:
            column, descending = click, False
        order = sorted(order, key=lambda i: key(column)(recs[i]), reverse=descending)
        if shown != order:
            print(f"FAIL column {column} {'descending' if descending else 'ascending'}:\n  tree   {shown}\n"
                  f"  oracle {order}")
            failures += 1
            order = shown
    if orders[-1] != list(recs):
        print(f"FAIL undo: {orders[-1]}")
        failures += 1
    print(f"{'FAIL' if failures else 'ok'}: {len(clicks)} sorts, {failures} differ")
    return failures


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], int(sys.argv[3]))
    else:
        sys.exit(1 if check(sys.argv[2], sys.argv[3]) else 0)
