#!/usr/bin/env python3
"""Where the count form of the simplification stops being decided by costs alone.

Reads walks, one "lat lon" pair (degrees) a line, and runs for each the removal order of the
simplification (lowest cross-track cost first, the first and last points never) with
costs computed here from the formulas, independently of the program. Prints the point
count at which the first removal meets a tie: two or more candidates whose lowest costs
are equal, or so close (relative 1e-6) that another formula for the same angle may order
them otherwise, one line per walk. Counts from there up can be compared with a peer such
as gpsbabel, which orders ties its own way; prints 2 when no removal meets a tie.

    simplify_ties.py WALK...
"""
import heapq
import math
import sys

NEAR = 1e-6


def unit(lat, lon):
    la, lo = math.radians(lat), math.radians(lon)
    return (math.cos(la) * math.cos(lo), math.cos(la) * math.sin(lo), math.sin(la))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def angle(a, b):
    return math.acos(max(-1.0, min(1.0, dot(a, b))))


def cross_track(p1, p2, p):
    """Angle of p from the great-circle segment p1-p2 in radians; outside the segment the
    nearer end counts."""
    if p == p1 or p == p2:
        return 0.0
    a, b, q = unit(*p1), unit(*p2), unit(*p)
    n = cross(a, b)
    n_len = math.sqrt(dot(n, n))
    m = cross(q, n)
    if n_len < 1e-15:
        return 0.0 if dot(a, b) < 0 else angle(a, q)
    if math.sqrt(dot(m, m)) < 1e-15:
        return math.pi / 2
    k = cross(n, m)
    k_len = math.sqrt(dot(k, k))
    if k_len == 0:
        return 0.0
    f = (k[0] / k_len, k[1] / k_len, k[2] / k_len)
    s1 = dot(cross(a, f), n)
    s2 = dot(cross(f, b), n)
    if s1 >= 0 and s2 >= 0:
        return math.atan(abs(dot(n, q)) / k_len * n_len)
    m_a = 2 - abs(s1) if dot(f, a) < 0 else abs(s1)
    m_b = 2 - abs(s2) if dot(f, b) < 0 else abs(s2)
    return angle(a, q) if m_b > m_a else angle(q, b)


def first_tie(points):
    n = len(points)
    prev = list(range(-1, n - 1))
    nxt = list(range(1, n + 1))
    nxt[-1] = -1
    cost = [math.inf] * n

    def recost(i):
        if prev[i] < 0 or nxt[i] < 0:
            return math.inf
        c = cross_track(points[prev[i]], points[nxt[i]], points[i])
        return 0.0 if math.isnan(c) else c

    # A heap with lazy deletion: entries (cost, -index, version).
    version = [0] * n
    heap = []
    for i in range(n):
        cost[i] = recost(i)
        heap.append((cost[i], -i, 0))
    heapq.heapify(heap)

    def top():
        while heap and heap[0][2] != version[-heap[0][1]]:
            heapq.heappop(heap)
        return heap[0]

    count = n
    while count > 2:
        c, neg, _ = heapq.heappop(heap)
        i = -neg
        if version[i] != _:
            continue
        # The next valid entry: a tie when its cost is (nearly) the same.
        second = top()
        if second[0] == c or (math.isfinite(c) and second[0] - c <= NEAR * max(c, 1e-300)):
            return count
        version[i] = -1
        p, q = prev[i], nxt[i]
        nxt[p] = q
        prev[q] = p
        for j in (p, q):
            if prev[j] >= 0 and nxt[j] >= 0:
                version[j] += 1
                cost[j] = recost(j)
                heapq.heappush(heap, (cost[j], -j, version[j]))
        count -= 1
    return 2


def main():
    for path in sys.argv[1:]:
        with open(path) as f:
            points = [tuple(float(v) for v in line.split()) for line in f if line.strip()]
        print(first_tie(points))


if __name__ == "__main__":
    main()
