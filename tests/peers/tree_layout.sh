#!/usr/bin/env bash
# The project tree's column layout in the ini file, read and changed with Python's
# configparser: the saved keys round-trip, and "HeaderIdxV2" starting with another column
# than the name falls back to the five default columns.
source "$(dirname "$0")/common.bash"
need python3

ini="$work/lomvarendo.ini"
"$LVTOOL" doc --ini "$ini" - > /dev/null <<'SCRIPT'
view tree
tree-columns 0,5,23,1
SCRIPT

edit() {
  python3 - "$ini" "$@" <<'PY'
import configparser, sys
path, mode = sys.argv[1], sys.argv[2]
config = configparser.RawConfigParser(strict=False)
config.optionxform = str
with open(path, encoding="utf-16") as f:
    config.read_file(f)
section = config["Appearance\\ProjectView"]
if mode == "check":
    widths = [int(w) for w in section["HeaderPos"].split(",")]
    ok = section["HeaderLen"] == "4" and section["HeaderIdxV2"] == "0,5,23,1" and len(widths) == 4
    print("saved:", dict(section))
    sys.exit(0 if ok else 1)
section["HeaderLen"], section["HeaderPos"], section["HeaderIdxV2"] = sys.argv[3:6]
with open(path, "w", encoding="utf-16") as f:
    config.write(f, space_around_delimiters=False)
PY
}
titles() {
  "$LVTOOL" doc --ini "$ini" - <<'SCRIPT' | grep $'^header\t' | cut -f2- | tr '\t' '|'
view tree
tree
SCRIPT
}

edit check || { echo "FAIL: the saved layout"; exit 1; }
[ "$(titles)" = "Name|Total Speed[km/h]|Avr.Heart Rate[BPM]|Comment" ] || { echo "FAIL: reloaded: $(titles)"; exit 1; }
edit set 2 50,60 0,24
[ "$(titles)" = "Name|Avr.Cadence[RPM]" ] || { echo "FAIL: edited: $(titles)"; exit 1; }
edit set 3 50,60,70 3,0,5
[ "$(titles)" = "Name|Wpts.|Total[km]|Total Ascent[m]|Total Time" ] || { echo "FAIL: fall-back: $(titles)"; exit 1; }
echo ok
