#!/usr/bin/env bash
# "-pt FILE PRINTER" prints the project's map on the named printer and ends: a printer name
# ending in .pdf stands for a file-backed printer, whose pages pdftotext reads back with the
# footer. A file or printer that is missing is told in a box and ends with status 1, with
# nothing printed.
source "$(dirname "$0")/common.bash"
need pdfinfo pdftotext
: "${LOMVARENDO:?LOMVARENDO must name the program}"

printf '[Settings]\r\nEulaConfirmed=1\r\n' >"$work/t.ini"
gpx="$LV_TEST_DATA/gpx/map_items.gpx"

status=0
timeout 120 "$LOMVARENDO" -IniFile "$work/t.ini" -pt "$gpx" "$work/out.pdf" >"$work/log" 2>&1 || status=$?
[[ $status == 0 ]] || { cat "$work/log"; echo "FAIL: printing ended with $status"; exit 1; }
grep -q '^Pages: *1$' <<<"$(pdfinfo "$work/out.pdf")" || { echo "FAIL: expected one page"; exit 1; }
text=$(pdftotext -layout "$work/out.pdf" -)
grep -Eq 'Lomvarendo GPS Tour Planner +1$' <<<"$text" || { echo "FAIL: no footer"; echo "$text"; exit 1; }
grep -q 'Valley track' <<<"$text" || { echo "FAIL: the project's track is not on the map"; echo "$text"; exit 1; }

# The failures, through the same start-up with its boxes answered.
fails() {
  local expected_box=$1
  shift
  local out status=0
  out=$(timeout 120 "$LVTOOL" program -IniFile "$work/t.ini" "$@" 2>/dev/null) || status=$?
  [[ $status == 1 ]] || { echo "FAIL: $* ended with $status"; echo "$out"; exit 1; }
  grep -qF "$expected_box" <<<"$out" || { echo "FAIL: $*: no box '$expected_box'"; echo "$out"; exit 1; }
  grep -q $'^exit\t1$' <<<"$out" || { echo "FAIL: $*: exit line"; echo "$out"; exit 1; }
}
rm -f "$work/out.pdf"
fails 'File not found.' -pt "$work/missing.gpx" "$work/out.pdf"
[[ ! -e "$work/out.pdf" ]] || { echo "FAIL: a missing file printed"; exit 1; }
fails "Unknown printer 'No Such Printer'." -pt "$gpx" "No Such Printer"
fails 'File not found.' -p "$work/missing.gpx"
echo "command-line print: ok"
