#!/usr/bin/env bash
# The segment intersection test against exact rational arithmetic (python3's fractions) on
# seeded random integer segments, with segments that touch at ends, lie on each other's
# lines or run parallel among them.
source "$(dirname "$0")/common.bash"
need python3

python3 - "$work/cases.txt" "$work/expected.txt" <<'PY'
import random, sys
from fractions import Fraction

rng = random.Random(4114)
cases = []
def pt(span):
    return (rng.randint(-span, span), rng.randint(-span, span))
for i in range(20000):
    kind = i % 5
    span = rng.choice((5, 50, 1000, 1 << 20))
    p1, p2, p3, p4 = pt(span), pt(span), pt(span), pt(span)
    if kind == 1:   # sharing an end
        p3 = rng.choice((p1, p2))
    elif kind == 2: # parallel: the same direction moved
        dx, dy = p2[0] - p1[0], p2[1] - p1[1]
        k = rng.randint(-3, 3)
        p4 = (p3[0] + k * dx, p3[1] + k * dy)
    elif kind == 3: # an end on the other segment
        n = rng.randint(1, 4)
        p1 = (p1[0] - p1[0] % n, p1[1] - p1[1] % n)
        p2 = (p2[0] - p2[0] % n, p2[1] - p2[1] % n)
        t = Fraction(rng.randint(0, n), n)
        p3 = (int(p1[0] + t * (p2[0] - p1[0])), int(p1[1] + t * (p2[1] - p1[1])))
    cases.append((p1, p2, p3, p4))

def crosses(p1, p2, p3, p4):
    (x1, y1), (x2, y2), (x3, y3), (x4, y4) = p1, p2, p3, p4
    d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3)
    if d == 0:
        return False
    t = Fraction((y1 - y3) * (x4 - x3) - (x1 - x3) * (y4 - y3), d)
    u = Fraction((y1 - y3) * (x2 - x1) - (x1 - x3) * (y2 - y1), d)
    return 0 <= t <= 1 and 0 <= u <= 1

with open(sys.argv[1], "w") as f, open(sys.argv[2], "w") as g:
    for c in cases:
        f.write(" ".join(str(v) for p in c for v in p) + "\n")
        g.write("1\n" if crosses(*c) else "0\n")
print("%d of %d cross" % (sum(crosses(*c) for c in cases), len(cases)))
PY
"$LVTOOL" segments-cross <"$work/cases.txt" >"$work/got.txt"
if ! cmp -s "$work/expected.txt" "$work/got.txt"; then
  paste "$work/cases.txt" "$work/expected.txt" "$work/got.txt" | awk -F'\t' '$2 != $3' | head -5
  echo "FAIL: segments-cross differs from exact arithmetic"
  exit 1
fi
echo "PASS"
