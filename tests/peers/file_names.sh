#!/usr/bin/env bash
# File names that are not UTF-8 (Latin-1, as old archives and USB sticks hold them) keep
# their bytes from lvtool's command line and from a document script to the files read and
# written: gpsbabel's GPX under such a name dumps and converts to FIT under another, which
# gpsbabel reads with the same points, and the document opens it, imports it and saves
# under a third such name. No name with U+FFFD in its place is ever made. (gpsbabel itself
# replaces such bytes in the names it is given, so it reads and writes plain names here.)
source "$(dirname "$0")/common.bash"
need gpsbabel python3

latin1() { printf '%s/%b' "$work" "$1"; }
in=$(latin1 'caf\xe9.gpx')
fit=$(latin1 'r\xe9sum\xe9.fit')
saved=$(latin1 'gr\xfc\xdf.gpx')

cat > "$work/in.csv" <<'CSV'
lat,lon,alt,date,time
47.5,8.25,512.5,2024/05/01,10:00:00
47.501,8.251,515,2024/05/01,10:00:10
CSV
gpsbabel -t -i unicsv,utc=0 -f "$work/in.csv" -o gpx -F "$work/plain.gpx"
mv "$work/plain.gpx" "$in"

"$LVTOOL" dump "$in" > "$work/dump.tsv" || { echo "FAIL: dump of a Latin-1 name"; exit 1; }
[ "$(grep -c '^trkpt' "$work/dump.tsv")" = 2 ] || { cat "$work/dump.tsv"; echo "FAIL: points of the dump"; exit 1; }
"$LVTOOL" convert "$in" "$fit" || { echo "FAIL: convert to a Latin-1 name"; exit 1; }
[ -f "$fit" ] || { ls "$work"; echo "FAIL: the FIT file is not under its own name"; exit 1; }
cp "$fit" "$work/plain.fit"
gpsbabel -t -i garmin_fit -f "$work/plain.fit" -o unicsv,utc=0 -F "$work/fit.csv"
cat > "$work/compare.py" <<'PY'
import sys
from peer_csv import dump_rows, position_error, unicsv_rows
a, b = dump_rows(sys.argv[1], "trkpt"), unicsv_rows(sys.argv[2])
if len(a) != len(b) or any(position_error(x, y, 2e-6) for x, y in zip(a, b)):
    sys.exit(f"{len(a)} points here, {len(b)} in gpsbabel, or positions differ")
PY
python3 "$work/compare.py" "$work/dump.tsv" "$work/fit.csv" || { echo "FAIL: gpsbabel's reading of the FIT"; exit 1; }

# The document: opened from a dialog's answer, dropped with Ctrl (imported), saved as.
{
  printf 'open %s\ndrop --ctrl %s\nsave-as %s 1\npath\n' "$in" "$in" "$saved"
} > "$work/script.txt"
"$LVTOOL" doc "$work/script.txt" > "$work/doc.tsv" || { cat "$work/doc.tsv"; echo "FAIL: the document script"; exit 1; }
[ -f "$saved" ] || { ls "$work"; echo "FAIL: Save As did not write under its own name"; exit 1; }
"$LVTOOL" dump "$saved" > "$work/saved.tsv"
[ "$(grep -c '^trkpt' "$work/saved.tsv")" = 4 ] || { cat "$work/saved.tsv"; echo "FAIL: the saved project"; exit 1; }
if ls "$work" | grep -q $'\xef\xbf\xbd'; then ls "$work"; echo "FAIL: a name with U+FFFD was made"; exit 1; fi
echo "OK: Latin-1 names keep their bytes through lvtool and the document"
