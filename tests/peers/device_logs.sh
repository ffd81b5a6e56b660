#!/usr/bin/env bash
# Logs as devices write them, against gpsbabel: every timed point gpsbabel reads from a
# device-style FIT file (system time with timestamp_correlation), a device TCX export and
# NMEA logs (dates only in ZDA, two-digit RMC years) is read here at the same second and
# position, except where gpsbabel is wrong, which each case names:
#   century  gpsbabel reads RMC years 98 and 99 as 2098 and 2099 (here 1998 and 1999);
#   madeup   gpsbabel makes up 00:00:00 for a time it cannot read (here: no time).
# gpsbabel's own test corpus is not installed here; these small fixtures stand in for it.
source "$(dirname "$0")/common.bash"
need gpsbabel python3

# The NMEA fixtures are what their script writes.
python3 "$LV_TEST_DATA/nmea/make_fixtures.py" "$work"
for log in zda_gga rmc_1998; do
  cmp "$work/$log.log" "$LV_TEST_DATA/nmea/$log.log" || { echo "FAIL: $log.log differs from make_fixtures.py"; exit 1; }
done

cat > "$work/compare.py" <<'PY'
import datetime, sys
from peer_csv import dump_rows, position_error, unicsv_rows

dump, babel, label = sys.argv[1:4]
known = {}  # gpsbabel's row -> how gpsbabel is wrong there
for item in sys.argv[4:]:
    kind, rows = item.split(":")
    for row in rows.split(","):
        known[int(row)] = kind
ours, theirs = dump_rows(dump, "trkpt"), unicsv_rows(babel)
if len(ours) != len(theirs):
    sys.exit(f"{label}: {len(ours)} points here, {len(theirs)} in gpsbabel")

def second(row):  # gpsbabel's time to the whole second, as the dump writes times
    if not row.get("Date"):
        return ""
    date, time = row["Date"].split("/"), row["Time"].split(".")[0]
    return f"{date[0]}-{date[1]}-{date[2]}T{time}Z"

timed = 0
for i, (x, y) in enumerate(zip(ours, theirs)):
    where = f"{label} point {i}"
    if error := position_error(x, y):
        sys.exit(f"{where}: {error}")
    t = second(y)
    if not t:
        continue
    timed += 1
    wrong = known.pop(i, None)
    if wrong == "century":
        year = int(t[:4])
        if year not in (2098, 2099) or x["time"] != str(year - 100) + t[4:]:
            sys.exit(f"{where}: expected gpsbabel's 20{t[2:4]} for our 19{t[2:4]}: {t} vs {x['time']!r}")
    elif wrong == "madeup":
        if not t.endswith("T00:00:00Z") or x["time"] != "":
            sys.exit(f"{where}: expected a made-up 00:00:00 in gpsbabel, none here: {t} vs {x['time']!r}")
    elif x["time"] != t:
        sys.exit(f"{where}: time {x['time']!r} vs gpsbabel's {t}")
if known:
    sys.exit(f"{label}: gpsbabel's errors at {sorted(known)} not seen: compare those points again")
print(f"{label}: {timed} timed points of gpsbabel's read here alike")
PY

check() {   # check FILE FORMAT LABEL [KIND:ROWS...]
  local file=$1 format=$2 label=$3
  shift 3
  "$LVTOOL" dump "$file" > "$work/dump.tsv"
  gpsbabel -t -i "$format" -f "$file" -o unicsv,utc=0 -F "$work/babel.csv"
  python3 "$work/compare.py" "$work/dump.tsv" "$work/babel.csv" "$label" "$@" || { echo "FAIL: $label"; exit 1; }
}

check "$LV_TEST_DATA/fit/system_time.fit" garmin_fit "FIT in system time"
check "$LV_TEST_DATA/tcx/device.tcx" gtrnctr "TCX of a device"
check "$LV_TEST_DATA/nmea/zda_gga.log" nmea "NMEA, dates in ZDA" madeup:4
check "$LV_TEST_DATA/nmea/rmc_1998.log" nmea "NMEA, RMC of 1998" century:0,1,2,3
echo "OK: device logs read here as gpsbabel reads them, but where gpsbabel errs"
