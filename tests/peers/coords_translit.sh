#!/usr/bin/env bash
# lvtool translit against Debian's python3-unidecode, the source of the built-in table: a
# fixed random sample of code units U+0080..U+FFFF, each between two markers so that the
# whole entry shows, must give Unidecode's text except for the differences listed below.
source "$(dirname "$0")/common.bash"
python=""
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import unidecode' 2>/dev/null; then
    python=$candidate; break
  fi
done
[ -n "$python" ] || { echo "SKIP: python3-unidecode is not installed (apt-get install python3-unidecode)"; exit 77; }

"$python" - "$LVTOOL" <<'PY'
import importlib, random, subprocess, sys, unicodedata

def unidecode_row(unit):
    try:
        section = importlib.import_module("unidecode.x%03x" % (unit >> 8))
    except ImportError:
        return ""
    data = section.data
    return (data[unit & 0xFF] if (unit & 0xFF) < len(data) else None) or ""

# Where the program's table knowingly differs from Unidecode.
HEBREW_ARABIC = [(0x0590, 0x05FF), (0x0600, 0x06FF), (0x0750, 0x077F), (0x08A0, 0x08FF),
                 (0xFB1D, 0xFB4F), (0xFB50, 0xFDFF), (0xFE70, 0xFEFF)]
def expected(unit):
    if unit == 0x00BC:
        return "1/4"                       # Unidecode: " 1/4"
    if unit <= 0x9F or 0xE000 <= unit <= 0xF8FF or unit == 0xFFFD:
        return ""                          # C1 controls, private use, replacement character
    if any(lo <= unit <= hi for lo, hi in HEBREW_ARABIC) and unicodedata.category(chr(unit)).startswith("L"):
        return ""                          # Hebrew and Arabic letters
    return unidecode_row(unit)

rng = random.Random(8)
units = [u for u in range(0x80, 0x10000) if not 0xD800 <= u <= 0xDFFF]
sample = sorted(rng.sample(units, 4000) + [0x00BC, 0x05D0, 0x0628, 0x4E00, 0x2028, 0x2029])
marker = "\x01"
text = marker + marker.join(chr(u) for u in sample) + marker
out = subprocess.run([sys.argv[1], "translit", text], capture_output=True, check=True).stdout.decode("ascii")
assert out.endswith("\n"), "no line end"
got = out[:-1].split(marker)[1:-1]
assert len(got) == len(sample), "%d entries for %d code units" % (len(got), len(sample))
bad = [(u, e, g) for u, e, g in ((u, expected(u), g) for u, g in zip(sample, got)) if e != g]
for u, e, g in bad[:20]:
    print("U+%04X: expected %r, got %r" % (u, e, g))
print("translit against unidecode: %d code units, %d off" % (len(sample), len(bad)))
sys.exit(1 if bad else 0)
PY
