#!/usr/bin/env python3
"""TYP texts for mkgmap's TYP compiler, generated from a seed, and what `lvtool typ-dump`
must print for the types they define, read from the same text.

  typ_text.py generate SEED TYP.txt EXPECTED.tsv [SCALE]   (SCALE > 1: about 30 x SCALE types)
  typ_text.py compare EXPECTED.tsv DUMP.tsv

The expectations follow the text alone: the label chosen by language (0x04 first, then 0x00,
then the first other), the font of FontStyle, the day label colour, icon pixels with their
transparency, pens from widths and borders, line and area bit patterns (a transparent line
pattern whose columns are uniform becomes a dashed pen), and the draw order.
"""
import random
import sys

FNV_OFFSET, FNV_PRIME = 2166136261, 16777619
FONTS = {"NoLabel": "-", "SmallFont": "8", "NormalFont": "12", "LargeFont": "16"}
SYMBOLS = "abcdefghijklmnopqrstuvwxyz"


def fnv(texts):
    h = FNV_OFFSET
    for t in texts:
        for ch in t.encode("ascii"):
            h = ((h ^ ch) * FNV_PRIME) & 0xFFFFFFFF
    return "%08x" % h


def colour(rng):
    return "%02x%02x%02x" % (rng.randrange(256), rng.randrange(256), rng.randrange(256))


def xpm(width, height, palette, rows, chars=1):
    out = ['"%d %d %d %d"' % (width, height, len(palette), chars)]
    for sym, c in palette:
        out.append('"%s c %s"' % (sym, "none" if c is None else "#" + c))
    out += ['"%s"' % r for r in rows]
    return "\n".join(out)


class Generator:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.text = []
        self.expected = []

    def labels(self):
        """String lines and the label the reader must choose."""
        rng = self.rng
        words = ["Fuel", "Wood", "Caf\u00e9", "Road", "Path", "Lake", "Hut", "Gate", "Mill", "Ford"]
        choice = rng.randrange(5)
        if choice == 0:
            return [], ""
        entries = []
        if choice in (1, 2):
            entries.append((0x04, rng.choice(words) + "4"))
        if choice in (1, 2, 3):
            entries.append((0x00, rng.choice(words) + "0"))
        entries.append((rng.choice([0x01, 0x02, 0x03, 0x05, 0x0A]), rng.choice(words) + "x"))
        if choice == 4:
            entries = entries[-1:]
        rng.shuffle(entries)
        chosen = next((t for l, t in entries if l == 0x04), None)
        if chosen is None:
            chosen = next((t for l, t in entries if l == 0x00), None)
        if chosen is None:
            chosen = entries[0][1]
        return ["String=0x%02x,%s" % e for e in entries], chosen

    def label_style(self):
        rng = self.rng
        lines, font, label = [], None, "default"
        if rng.randrange(2):
            style = rng.choice(list(FONTS))
            lines.append("FontStyle=" + style)
            font = FONTS[style]
        if rng.randrange(2):
            c = colour(rng)
            lines += ["CustomColor=Day", "DayCustomColor=#" + c]
            label = "#" + c
        return lines, font, label

    def common(self, kind, code, base_font="-"):
        strings, name = self.labels()
        style, font, label = self.label_style()
        return strings + style, "%s\t0x%x\t%s\t%s\t%s\t0xffff" % (kind, code, name, font or base_font, label)

    def point(self, code):
        rng = self.rng
        w, h = rng.randrange(2, 10), rng.randrange(2, 10)
        ncol = rng.randrange(1, 6)
        palette = [(SYMBOLS[i], colour(rng)) for i in range(ncol)]
        if rng.randrange(2):
            palette.append((".", None))
        syms = [s for s, _ in palette]
        rows = ["".join(rng.choice(syms) for _ in range(w)) for _ in range(h)]
        rows[rng.randrange(h)] = "a" * w  # at least one opaque pixel
        lookup = dict(palette)
        pixels = [lookup[ch] or "none" for r in rows for ch in r]
        lines, head = self.common("point", code)
        body = ["[_point]", "Type=0x%x" % code] + lines + ["DayXpm=" + xpm(w, h, palette, rows)[0:]]
        if rng.randrange(2):
            night = [(SYMBOLS[i], colour(rng)) for i in range(2)]
            nrows = ["".join(rng.choice("ab") for _ in range(w)) for _ in range(h)]
            body.append("NightXpm=" + xpm(w, h, night, nrows))
        self.text += body + ["[end]", ""]
        self.expected.append("%s\t-\ticon:%dx%d:%s\t-" % (head, w, h, fnv(pixels)))

    def line(self, code):
        rng = self.rng
        lines, head = self.common("line", code)
        body = ["[_line]", "Type=0x%x" % code] + lines
        if rng.randrange(2):
            width, border = rng.randrange(1, 7), rng.randrange(0, 3)
            ncol = rng.choice([1, 2, 4])
            palette = [(SYMBOLS[i], colour(rng)) for i in range(ncol)]
            body += ["LineWidth=%d" % width]
            if border:
                body += ["BorderWidth=%d" % border]
            body += ["Xpm=" + xpm(0, 0, palette, [], 0)]
            c1 = palette[0][1]
            if ncol >= 2 and border:
                pens = "pen:%d:#%s:flat:solid\tpen:%d:#%s:flat:solid" % (width + 2 * border, palette[1][1], width, c1)
            else:
                # Day and night colours with their borders are written in a form with flat ends.
                pens = "-\tpen:%d:#%s:%s:solid" % (width, c1, "flat" if ncol == 4 else "round")
            self.expected.append("%s\t-\t%s" % (head, pens))
        else:
            rows_n = rng.randrange(1, 5)
            transparent = rng.randrange(2) == 0
            c1, c0 = colour(rng), None if transparent else colour(rng)
            palette = [("a", c1), ("b", c0)]
            if rng.randrange(2):
                palette += [("c", colour(rng)), ("d", None if rng.randrange(2) else colour(rng))]
            if rng.randrange(2):  # uniform columns: runs of one length or another
                runs = []
                while sum(runs) < 32:
                    runs.append(min(rng.randrange(1, 9), 32 - sum(runs)))
                row = "".join(("a" if i % 2 == 0 else "b") * n for i, n in enumerate(runs))
                rows = [row] * rows_n
            else:
                rows = ["".join(rng.choice("ab") for _ in range(32)) for _ in range(rows_n)]
            body += ["Xpm=" + xpm(32, rows_n, palette, rows)]
            uniform = all(r == rows[0] for r in rows)
            runs = []
            for ch in rows[0]:
                if runs and runs[-1][0] == ch:
                    runs[-1][1] += 1
                else:
                    runs.append([ch, 1])
            if transparent and uniform and 1 < len(runs) <= 16:
                symbol = "pen:%d:#%s:flat:%s\t-" % (rows_n, c1, "/".join(str(n) for _, n in runs))
            elif transparent and uniform and runs[0][0] == "a" and len(runs) == 1:
                symbol = "pen:%d:#%s:flat:solid\t-" % (rows_n, c1)
            else:
                bits = ".".join("%08x" % int(r.replace("a", "1").replace("b", "0"), 2) for r in rows)
                symbol = "pattern:#%s:%s:%s\t-" % (c1, "none" if transparent else "#" + c0, bits)
            self.expected.append("%s\t-\t%s" % (head, symbol))
        self.text += body + ["[end]", ""]

    def polygon(self, code, level):
        rng = self.rng
        lines, head = self.common("polygon", code)
        body = ["[_polygon]", "Type=0x%x" % code] + lines
        kind = rng.randrange(4)
        if kind == 0:
            palette = [(SYMBOLS[i], colour(rng)) for i in range(rng.choice([1, 2]))]
            body += ["Xpm=" + xpm(0, 0, palette, [], 0)]
            fill, mask = "solid:#" + palette[0][1], "-"
        else:
            transparent = kind == 2
            c1, c0 = colour(rng), None if transparent else colour(rng)
            palette = [("a", c1), ("b", c0)]
            if kind == 3:
                palette += [("c", colour(rng)), ("d", colour(rng))]
            density = rng.choice([0.0, 0.3, 0.7, 1.0]) if rng.randrange(3) == 0 else 0.5
            rows = ["".join("a" if rng.random() < density else "b" for _ in range(32)) for _ in range(32)]
            body += ["Xpm=" + xpm(32, 32, palette, rows)]
            flat = "".join(rows)
            if flat == "a" * 1024:
                fill, mask = "solid:#" + c1, "-"
            elif flat == "b" * 1024:
                fill, mask = ("none" if transparent else "solid:#" + c0), "-"
            else:
                pixels = [c1 if ch == "a" else (c0 or "ffffff") for ch in flat]
                fill, mask = "pattern:32x32:" + fnv(pixels), "mask" if transparent else "-"
        self.text += body + ["[end]", ""]
        self.expected.append("%s\t%d\t%s\t%s" % (head, level, fill, mask))

    def build(self, family, scale=1):
        rng = self.rng
        if scale == 1:
            points = [0x2F00 + i for i in rng.sample(range(32), 4)] + [0x11500 + rng.randrange(32)]
            lines = [0x30 + i for i in rng.sample(range(15), 5)]
            polygons = [0x60 + i for i in rng.sample(range(30), 6)] + [0x10300 + i for i in rng.sample(range(32), 2)]
        else:  # many types, extended ones among them: a large style file
            points = [t << 8 | s for t in range(0x30, 0x30 + scale) for s in range(0, 32, 2)]
            lines = list(range(0x30, 0x3F)) + [0x10000 + (t << 8) + s for t in range(1, 1 + scale // 4) for s in range(32)]
            polygons = list(range(0x60, 0x7F)) + [0x10000 + (t << 8) + s for t in range(1, 1 + scale // 4) for s in range(32)]
        levels = {}
        for i, code in enumerate(polygons):
            levels[code] = 1 + (i % 3)  # every level has a type
        head = ["; -*- coding: utf-8 -*-", "[_id]", "FID=%d" % family, "ProductCode=1", "CodePage=1252", "[end]",
                "", "[_drawOrder]"]
        head += ["Type=0x%x,%d" % (c, levels[c]) for c in sorted(polygons, key=lambda c: levels[c])]
        head += ["[end]", ""]
        for c in points:
            self.point(c)
        for c in lines:
            self.line(c)
        for c in polygons:
            self.polygon(c, levels[c])
        return "\n".join(head + self.text) + "\n"


def main(argv):
    if argv[1] == "generate":
        seed, txt, expected = int(argv[2]), argv[3], argv[4]
        scale = int(argv[5]) if len(argv) > 5 else 1
        g = Generator(seed)
        with open(txt, "w", encoding="utf-8") as f:
            f.write(g.build(4000 + seed, scale))
        with open(expected, "w", encoding="utf-8") as f:
            f.write("\n".join(g.expected) + "\n")
        return 0
    if argv[1] == "compare":
        expected = [l.rstrip("\n") for l in open(argv[2], encoding="utf-8") if l.strip()]
        dump = {}
        for l in open(argv[3], encoding="utf-8"):
            f = l.rstrip("\n").split("\t")
            if len(f) > 2:
                dump[(f[0], f[1])] = l.rstrip("\n")
        bad = 0
        for e in expected:
            f = e.split("\t")
            got = dump.get((f[0], f[1]))
            if got != e:
                print("expected: %s\n     got: %s" % (e, got))
                bad += 1
        print("%d of %d types differ" % (bad, len(expected)) if bad else "%d types alike" % len(expected))
        return 1 if bad else 0
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
