#!/usr/bin/env bash
# The document's InvertOrder of every route against gpsbabel's reverse filter: after
# "ctrl InvertOrder rte N" for each route, the route points are those of
# `gpsbabel -r -x reverse` in the same order, with the same positions, elevations, times
# and names, on a file of our own and on the GPX fixtures that hold routes.
source "$(dirname "$0")/common.bash"
need gpsbabel python3

cat > "$work/in.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="peer" xmlns="http://www.topografix.com/GPX/1/1">
  <rte><name>R0</name>
    <rtept lat="47.3" lon="11.3"><ele>700</ele><name>A</name></rtept>
    <rtept lat="47.4" lon="11.4"><time>2024-05-01T11:00:00Z</time><name>B</name></rtept>
    <rtept lat="47.45" lon="11.42"><ele>650.25</ele><name>C &amp; D</name></rtept>
  </rte>
  <rte><name>R1</name><rtept lat="47.5" lon="-11.5"><ele>-8</ele><name>E</name></rtept></rte>
  <rte><name>R2</name>
    <rtept lat="-33.875" lon="151.2125"><name>F</name></rtept>
    <rtept lat="-33.9" lon="151.25"><name>G</name></rtept>
  </rte>
</gpx>
GPX

cat > "$work/compare.py" <<'PY'
import re
import sys
from peer_csv import dump_rows, point_mismatch, unicsv_rows, unicsv_time

dump, babel = sys.argv[1:3]
a, b = dump_rows(dump, "rtept"), unicsv_rows(babel)
if len(a) != len(b) or not a:
    sys.exit(f"{len(a)} route points here, {len(b)} in gpsbabel")
for i, (x, y) in enumerate(zip(a, b)):
    # gpsbabel names unnamed route points itself ("RPT001").
    if not x["name"] and re.fullmatch(r"RPT\d+", y["Name"]):
        x["name"] = y["Name"]
    # gpsbabel drops a time on the first day of 1970 (written.gpx has one second past 0).
    if x["time"].startswith("1970-01-01") and not unicsv_time(y):
        x["time"] = ""
    if error := point_mismatch(x, y):
        sys.exit(f"rtept {i}: {error}")
PY

checked=0
for file in "$work/in.gpx" "$LV_TEST_DATA"/gpx/*.gpx; do
  grep -q '<rte>' "$file" || continue
  # A fixture gpsbabel refuses (undeclared prefixes in extensions) proves nothing here.
  if ! gpsbabel -r -i gpx -f "$file" -x reverse -o unicsv -F "$work/babel.csv" 2>"$work/babel.err"; then
    echo "skipped $(basename "$file"): $(head -1 "$work/babel.err")"
    continue
  fi
  routes=$(grep -c '<rte>' "$file")
  script="load $file"
  for ((r = 0; r < routes; r++)); do script+=$'\n'"ctrl InvertOrder rte $r"; done
  script+=$'\n'"dump"
  printf '%s\n' "$script" | "$LVTOOL" doc - > "$work/doc.out"
  if grep -q $'^ctrl\tInvertOrder\tfalse' "$work/doc.out"; then
    echo "FAIL: an inversion failed on $file"; exit 1
  fi
  awk '/^kind\t/ { n = NR } { line[NR] = $0 } END { for (i = n; i <= NR; i++) if (line[i] !~ /^(update|ctrl)\t/) print line[i] }' \
    "$work/doc.out" > "$work/ours.tsv"
  python3 "$work/compare.py" "$work/ours.tsv" "$work/babel.csv" || { echo "FAIL: $file"; exit 1; }
  checked=$((checked + 1))
done
[ "$checked" -ge 2 ] || { echo "FAIL: only $checked files with routes"; exit 1; }
echo "ok: $checked files"
