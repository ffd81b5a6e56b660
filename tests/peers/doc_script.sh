#!/usr/bin/env bash
# `lvtool doc`: the document saves its settings when it is destroyed, and python3's
# configparser reads the ini file (UTF-16) with the values a script changed, the keys of
# other sections kept; broadcasts come out in the order the document sends them; items and
# indices print as scripts name them; boxes are answered as queued, else safely.
source "$(dirname "$0")/common.bash"
need python3

export XDG_CONFIG_HOME="$work/config"
ini="$work/Lomvarendo.ini"
python3 - "$ini" <<'PY'
import sys
with open(sys.argv[1], "w", encoding="utf-16", newline="\r\n") as f:
    f.write("[Other]\nKept=yes\n[Settings]\nElevTimeoutSecs=12\nMethod=1\n")
PY

cat > "$work/script" <<'SCRIPT'
# one group each, then two groups at once
set ElevTimeoutSecs 33
set Top50Dir /data/Höhen Karten
set HomeLat 47.5
set Method 1
set VisualStyles 0
settings
close
SCRIPT
"$LVTOOL" doc --ini "$ini" "$work/script" > "$work/out"

grep '^update' "$work/out" | cut -f2 | tr '\n' ' ' > "$work/codes"
expected="0 18 5 22 10 45 "
[ "$(cat "$work/codes")" = "$expected" ] ||
  { echo "FAIL: codes '$(cat "$work/codes")', expected '$expected'"; cat "$work/out"; exit 1; }
grep -qx $'ElevTimeoutSecs\t33' "$work/out" || { echo "FAIL: settings verb"; cat "$work/out"; exit 1; }

python3 - "$ini" <<'PY'
import configparser, sys
c = configparser.ConfigParser(interpolation=None, strict=False)
c.optionxform = str
c.read(sys.argv[1], encoding="utf-16")
s = c["Settings"]
checks = {
    "ElevTimeoutSecs": s.get("ElevTimeoutSecs") == "33",
    "Top50Dir": s.get("Top50Dir") == "/data/Höhen Karten",
    "HomeLat": abs(float(s.get("HomeLat", "0")) - 47.5) < 1e-9,
    "Method": s.get("Method") == "1",
    "VisualStyles": s.get("VisualStyles") == "0",
    "Other": c.get("Other", "Kept", fallback=None) == "yes",
}
bad = [k for k, ok in checks.items() if not ok]
if bad:
    print("FAIL: configparser reads wrong values for", ", ".join(bad))
    sys.exit(1)
PY
gpx="$LV_TEST_DATA/xml/sample.gpx"
cat > "$work/items" <<SCRIPT
load $gpx
notify 32 trk 0 seg 0 all
notify 29 rte 0 pt 1 0,2-4,7
notify 30 wpts 1
notify 31 rtes 0-3
notify 28 project
modified 1
new
answer 7
new
SCRIPT
"$LVTOOL" doc "$work/items" > "$work/out"
cat > "$work/expected" <<'OUT'
update	0	project replaced		
update	45	may close		
update	0	project replaced		
update	32	changed	trk 0 seg 0	0,1
update	29	removed	rte 0 pt 1	0,2-4,7
update	30	removing	wpts	1
update	31	inserted	rtes	0-3
update	28	project properties	project	
update	45	may close		
box	warning	Lomvarendo	Save changes to sample.gpx?
new	refused
update	45	may close		
box	warning	Lomvarendo	Save changes to sample.gpx?
update	0	project replaced		
OUT
diff -u "$work/expected" "$work/out" || { echo "FAIL: doc script output"; exit 1; }
"$LVTOOL" doc - <<<"trk 0" >/dev/null 2>&1 && { echo "FAIL: an unknown verb must fail"; exit 1; }
"$LVTOOL" doc - <<<"notify 32 trk 5" >/dev/null 2>"$work/err" && { echo "FAIL: a missing item must fail"; exit 1; }
grep -q "line 1: trk 5: there are 0" "$work/err" || { cat "$work/err"; exit 1; }
echo "ok"
