#!/usr/bin/env bash
# Gesture sets against a python3 reader and trainer written from the byte format and the
# training rules: the built-in set and a set python writes (an umlaut name, a 300-character
# one) read alike on both sides, and 100 epochs of python's back-propagation from the
# starting weights lvtool drew end within 1e-9 of lvtool's trained weights.
source "$(dirname "$0")/common.bash"
need python3

"$LVTOOL" gesture-dump default >"$work/default.tsv"
"$LVTOOL" gesture-train default "$work/start.lvg" --epochs 0 --seed 5
"$LVTOOL" gesture-train default "$work/trained.lvg" --epochs 100 --seed 5
# A set the preference page saves: the built-in one with "Graffiti O" added to Edit - Copy.
printf 'command 33200\npage 7\nselect 1042 @57634\ngesture Graffiti O\nclick 1044\nfile %s\nclick 1056\ncancel\n' \
  "$work/saved.lvg" >"$work/page.txt"
QT_QPA_PLATFORM=offscreen "$LVTOOL" prefs "$work/page.txt" >/dev/null 2>&1
python3 - "$work" "$LV_SOURCE_DIR/resources/gestures/default.lvg" <<'PY'
import math, struct, subprocess, sys, os

work, default = sys.argv[1], sys.argv[2]
lvtool = os.environ["LVTOOL"]

class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0
    def take(self, fmt):
        v = struct.unpack_from("<" + fmt, self.data, self.pos)
        self.pos += struct.calcsize("<" + fmt)
        return v if len(v) > 1 else v[0]
    def length(self):
        n = self.take("B")
        if n < 0xFF:
            return n
        n = self.take("H")
        if n < 0xFFFF:
            return n
        return self.take("I")
    def wide(self):
        assert self.data[self.pos:self.pos + 3] == b"\xff\xfe\xff"
        self.pos += 3
        n = self.length()
        text = self.data[self.pos:self.pos + 2 * n].decode("utf-16-le")
        self.pos += 2 * n
        return text
    def narrow(self):
        n = self.length()
        self.pos += n
        return self.data[self.pos - n:self.pos]

def read_set(data):
    r = Reader(data)
    assert r.take("i") == 1
    gestures = []
    for _ in range(r.take("i")):
        name = r.wide()
        cmd, nxt, score, count = r.take("i"), r.take("i"), r.take("d"), r.take("i")
        samples = []
        for _ in range(count):
            sid, v = r.take("i"), r.take("i")
            samples.append((sid, list(r.take("%dd" % v)) if v > 1 else [r.take("d")]))
        gestures.append(dict(name=name, cmd=cmd, next=nxt, score=score, samples=samples))
    blob = r.narrow()
    assert r.pos == len(data)
    assert blob[:14] == b"NeuralNetwork\0" and struct.unpack_from("<i", blob, 14)[0] == 1
    layers = struct.unpack_from("<i", blob, 18)[0]
    counts = list(struct.unpack_from("<%di" % layers, blob, 22))
    weights = []
    pos = 22 + 4 * layers
    for l in range(1, layers):
        layer = []
        for _ in range(counts[l]):
            layer.append(list(struct.unpack_from("<%dd" % (counts[l - 1] + 1), blob, pos)))
            pos += 8 * (counts[l - 1] + 1)
        weights.append(layer)
    assert pos == len(blob) and len(blob) == 22 + 4 * layers + 8 * sum(len(n) for l in weights for n in l)
    return gestures, counts, weights

def wide(text):
    units = text.encode("utf-16-le")
    n = len(units) // 2
    head = bytes([n]) if n < 255 else b"\xff" + struct.pack("<H", n)
    return b"\xff\xfe\xff" + head + units

# The built-in set: 15277 bytes, 16 gestures of one sample, layers 32 32 16; lvtool's dump agrees.
data = open(default, "rb").read()
gestures, counts, weights = read_set(data)
assert len(data) == 15277 and len(gestures) == 16 and counts == [32, 32, 16], (len(data), counts)
assert len(data) - 8 - 160 * 16 - 3 == 8482 + 264 * 16
dump = [l.split("\t") for l in open(work + "/default.tsv").read().splitlines()]
rows = [l for l in dump if l[0] == "sample"]
assert len(rows) == 16
for g, row in zip(gestures, rows):
    sid, angles = g["samples"][0]
    assert int(row[1]) == g["cmd"] and row[2] == g["name"] and int(row[3]) == g["next"] and int(row[5]) == sid
    assert [float(a) for a in row[6].split()] == angles
assert dump[-1] == ["layers", "32", "32", "16"]

# A set written here: names with an umlaut and of 300 characters, a network of no layers.
blob = b"NeuralNetwork\0" + struct.pack("<ii", 1, 0)
page = struct.pack("<ii", 1, 2)
for name, cmd in (("Rückgängig", 57643), ("x" * 300, 57644)):
    page += wide(name) + struct.pack("<iidi", cmd, 1, 0.0, 1) + struct.pack("<ii", 0, 16)
    page += struct.pack("<16d", *([270.0 if cmd == 57643 else 90.0] * 16))
page += bytes([len(blob)]) + blob
open(work + "/page.lvg", "wb").write(page)
out = subprocess.run([lvtool, "gesture-dump", work + "/page.lvg"], capture_output=True, text=True, check=True).stdout
names = [l.split("\t")[2] for l in out.splitlines() if l.startswith("sample")]
assert names == ["Rückgängig", "x" * 300], names
assert read_set(page)[0][0]["name"] == "Rückgängig"

# The page's set: 17 gestures, the new one with its one sample, trained for 17 outputs.
saved = open(work + "/saved.lvg", "rb").read()
gestures, counts, _ = read_set(saved)
added = [g for g in gestures if g["cmd"] == 57634]
assert len(gestures) == 17 and counts == [32, 32, 17] and len(added) == 1, (len(gestures), counts)
graffiti_o = [239, 217, 195, 190, 176, 159, 130, 108, 78, 52, 25, 8, 356, 339, 331, 312]
assert added[0]["samples"] == [(0, [float(a) for a in graffiti_o])], added[0]["samples"]

# Training: from lvtool's starting weights, 100 epochs here end where lvtool's did.
gestures, counts, weights = read_set(open(work + "/start.lvg", "rb").read())
_, _, expected = read_set(open(work + "/trained.lvg", "rb").read())
def normalize(angles):
    out = []
    for a in angles:
        out += [math.sin(a * math.pi / 180.0), math.cos(a * math.pi / 180.0)]
    return out
epochs, rate = 100, 0.0005
for _ in range(epochs):
    for gi, g in enumerate(gestures):
        target = [1.0 if i == gi else 0.0 for i in range(len(gestures))]
        for sid, angles in sorted(g["samples"]):
            outs = [normalize(angles)]
            for layer in weights:
                prev = outs[-1]
                row = []
                for w in layer:
                    s = 0.0
                    for j in range(len(prev)):
                        s += prev[j] * w[j]
                    s += 1.0 * w[len(prev)]
                    row.append(1.0 / (1.0 + math.exp(-s)))
                outs.append(row)
            errors = [t - o for t, o in zip(target, outs[-1])]
            for l in range(len(weights) - 1, -1, -1):
                layer, out, inp = weights[l], outs[l + 1], outs[l]
                deltas = [o * (1.0 - o) * e for o, e in zip(out, errors)]
                errors = [sum(layer[i][k] * deltas[i] for i in range(len(layer))) for k in range(len(inp))]
                for i, w in enumerate(layer):
                    step = deltas[i] * rate
                    for j in range(len(inp)):
                        w[j] += step * inp[j]
                    w[len(inp)] += step * 1.0
    rate += 0.8995 / epochs
worst = max(abs(a - b) for la, lb in zip(weights, expected) for na, nb in zip(la, lb) for a, b in zip(na, nb))
assert worst < 1e-9, worst
print("gesture sets agree; largest weight difference %.3g" % worst)
PY
