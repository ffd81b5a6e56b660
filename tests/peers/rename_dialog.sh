#!/usr/bin/env bash
# The point renaming dialog's Preview (`lvtool doc rename-dialog`, the Qt dialog on the
# offscreen platform with its fields typed) equals `lvtool doc rename-preview` with the same
# fields, over random patterns, start indices, boxes and targets; its start index refusals.
source "$(dirname "$0")/common.bash"
need python3
export TZ=Europe/Berlin  # %D formats local time

cat > "$work/in.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="47.1" lon="11.2"><ele>500</ele><time>2024-03-01T10:00:00Z</time><name>Hut</name><cmt>old</cmt></wpt>
<wpt lat="47.2" lon="11.3"><name>Peak</name></wpt>
<rte><name>Valley</name><rtept lat="47.0" lon="11.0"><ele>512.5</ele><name>A</name></rtept><rtept lat="47.02" lon="11.0"><name>B</name></rtept><rtept lat="47.03" lon="11.01"/></rte>
<rte><name>Ridge</name><rtept lat="46.9" lon="10.9"/></rte>
<rte><name>Empty</name></rte>
<trk><name>Morning</name><trkseg><trkpt lat="47.0" lon="11.0"><ele>10</ele><time>2024-01-01T10:00:00Z</time></trkpt><trkpt lat="47.006" lon="11.0"/></trkseg><trkseg><trkpt lat="47.009" lon="11.0"><name>x</name></trkpt></trkseg></trk>
</gpx>
GPX

cat > "$work/check.py" <<'PY'
import random, subprocess, sys

lvtool, work = sys.argv[1], sys.argv[2]
failures = []

def run(lines):
    with open(f"{work}/script", "w") as f:
        f.write(f"load {work}/in.gpx\n" + "\n".join(lines) + "\n")
    out = subprocess.run([lvtool, "doc", f"{work}/script"], capture_output=True, text=True)
    if out.returncode:
        failures.append(f"lvtool: {out.stderr.strip()}")
    return out.stdout

random.seed(119)
pieces = ["%i", "%3i", "%g", "%2g", "%t", "%03t", "%n", "%c", "%p", "%G", "%e", "%5e", "%E", "%D(%Y-%m-%d %H:%M)",
          "%D", "%x(%.4f)", "%y(%.2f)", "%%", "%", "-", "_", "km", "%q", "%D(%Q)"]
targets = ["wpts", "rte 0", "rte 1", "rte 2", "trk 0", "trk 0 seg 1", "project", "rtes", "trks"]
selections = ["rte 0:0,2;wpts:1", "trk 0 seg 0:1;rte 1:0;wpts:0"]
lines, cases = [], []
for n in range(60):
    name = "".join(random.choice(pieces) for _ in range(random.randint(0, 4)))
    comment = "".join(random.choice(pieces) for _ in range(random.randint(0, 3)))
    symbol = random.choice([-1, 0, 7, 120])
    start = random.choice([0, 10, 95, 2147483647 - 5])
    flags = random.randint(1, 7)
    prefixes = [random.choice(["WPT", "", "P-", "Ä"]) for _ in range(3)]
    target = random.choice(targets + selections)
    fields = {"Name": name, "Comment": comment, "Symbol": str(symbol + 1), "Offset": str(start),
              "PrefixWpt": prefixes[0], "PrefixRpt": prefixes[1], "PrefixTpt": prefixes[2],
              "ChangeName": str(flags & 1), "ChangeCmnt": str(flags >> 1 & 1), "ChangeSymbol": str(flags >> 2 & 1)}
    # Fields with blanks or empty texts cannot be words; those cases leave them out.
    dialog = " ".join(f"{k}={v}" for k, v in fields.items() if v and " " not in v)
    used = {k: v if (v and " " not in v) else None for k, v in fields.items()}
    default = {"Name": "%p%03t", "Comment": "", "PrefixWpt": "WPT", "PrefixRpt": "RTP", "PrefixTpt": "TPT"}
    given = lambda k: used[k] if used[k] is not None else default[k]
    quote = lambda x: '"' + x.replace("\\", "\\\\").replace('"', '\\"') + '"'
    preview = "rename-preview " + " ".join(quote(x) for x in [
        target, given("Name"), given("Comment"), str(symbol), str(start), str(flags),
        given("PrefixWpt"), given("PrefixRpt"), given("PrefixTpt")])
    cases.append((target, dialog))
    lines += [f"rename-dialog {target} {dialog}", "modified", preview, "modified"]
out = run(lines).split("modified\t0\n")
# Output: [load updates + dialog 0], [preview 0 + dialog 1], ...
dialogs, previews = [], []
for i, block in enumerate(out[:-1]):
    text = block.split("update\t0\tproject replaced\t\t\n")[-1] if i == 0 else block
    (dialogs if i % 2 == 0 else previews).append(text)
if len(dialogs) != len(cases) or len(previews) != len(cases):
    failures.append(f"{len(dialogs)} dialog and {len(previews)} preview answers for {len(cases)} cases")
for (target, dialog), ours, theirs in zip(cases, dialogs, previews):
    if ours != theirs and not (ours.startswith("box\tPoint Renaming\tNo points to rename.") and
                               theirs.count("\n") <= 1):
        failures.append(f"{target} {dialog}:\n{ours}!=\n{theirs}")

# Start index refusals; "010" is ten.
out = run(["rename-dialog rte 0 Offset=-1", "rename-dialog rte 0 Offset=abc",
           "rename-dialog rte 0 Name=%i Offset=010", "rename-dialog rte 2 Name=x"])
boxes = [l.split("\t")[1:] for l in out.splitlines() if l.startswith("box\t")]
want = [["Error", "Invalid value in 'start index'"]] * 2 + [["Point Renaming", "No points to rename."]]
names = [l.split("\t")[8] for l in out.splitlines() if l.startswith("rtept\t") or l.startswith("wpt\t")]
if boxes != want or names != ["10", "11", "12"]:
    failures.append(f"refusals: {boxes}, names {names}")

for f in failures:
    print("FAIL:", f)
print(f"{len(cases)} previews compared")
sys.exit(1 if failures else 0)
PY
python3 "$work/check.py" "$LVTOOL" "$work"
