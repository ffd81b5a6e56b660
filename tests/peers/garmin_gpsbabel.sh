#!/usr/bin/env bash
# The simulated receiver against gpsbabel's garmin format over a socat pseudo-terminal
# pair: what gpsbabel downloads is what the device holds, for both link protocols and
# several waypoint types; what gpsbabel uploads reaches the device's log with the symbol
# numbers of our table; our garmin-info names the capabilities, and garmin-pvt reads the
# positions gpsbabel's realtime mode reads.
source "$(dirname "$0")/common.bash"
need gpsbabel socat python3
source "$(dirname "$0")/garmin_device.bash"
gpx="$LV_TEST_DATA/device/sim.gpx"

cat > "$work/compare.py" <<'PY'
import csv, sys

def rows(path):
    with open(path, encoding="utf-8") as f:
        return list(csv.DictReader(f))

def ours(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]

kind, babel, mine = sys.argv[1:4]
b, m = rows(babel), ours(mine)
if len(b) != len(m):
    sys.exit(f"{kind}: {len(b)} in gpsbabel, {len(m)} in the device")
for i, (y, x) in enumerate(zip(b, m)):
    if kind.startswith("wpt"):
        name, lat, lon, ele = x[0], float(x[2]), float(x[3]), x[4]
        if y["Name"] != name:
            sys.exit(f"{i}: name {y['Name']!r} vs {name!r}")
    else:
        lat, lon, ele = float(x[0]), float(x[1]), x[3]
        t = y["Date"].replace("/", "-") + "T" + y["Time"] + "Z"
        if t != x[2]:
            sys.exit(f"{i}: time {t} vs {x[2]}")
    if abs(float(y["Latitude"]) - lat) > 2e-6 or abs(float(y["Longitude"]) - lon) > 2e-6:
        sys.exit(f"{i}: position {y['Latitude']} {y['Longitude']} vs {lat} {lon}")
    # gpsbabel reads the s16 altitude of D15x unsigned.
    if ele and kind == "wpt15x":
        ele = str(float(ele) % 65536)
    if ele and abs(float(y["Altitude"]) - float(ele)) > 0.01:
        sys.exit(f"{i}: elevation {y['Altitude']} vs {ele}")
print(f"{kind}: {len(b)} agree")
PY

# One device per set of capabilities: waypoints in that type, routes of the same point
# type, tracks with headers.
n=0
for caps in "P0 L1 A10 A100 D108 A201 D202 D108 D210 A301 D310 D301 A800 D800" \
            "P0 L2 A10 A100 D108 A200 D202 D108 A301 D310 D301" \
            "P0 L1 A10 A100 D103 A200 D201 D103 A301 D310 D301" \
            "P0 L1 A10 A100 D109 A201 D202 D109 D210 A302 D312 D302" \
            "P0 L1 A10 A100 D154 A200 D200 D154 A300 D300"; do
  n=$((n + 1))
  dir="$work/d$n"
  start_device "$dir" --gpx "$gpx" --caps "$caps"
  type=$(echo "$caps" | sed 's/.*A100 D\([0-9]*\).*/\1/')
  echo "== $caps"

  "$LVTOOL" garmin-info --tty "$dir/host" > "$dir/info.tsv"
  for cap in $caps; do
    case $cap in
      L*) grep -q "^link	L00${cap#L}$" "$dir/info.tsv" || { cat "$dir/info.tsv"; echo "FAIL: garmin-info misses $cap"; exit 1; } ;;
      A*) grep -q "^A$(printf %03d "${cap#A}")" "$dir/info.tsv" || { cat "$dir/info.tsv"; echo "FAIL: garmin-info misses $cap"; exit 1; } ;;
    esac
  done

  "$LVTOOL" garmin-encode "$type" "$gpx" | "$LVTOOL" garmin-decode "$type" > "$dir/wpt.tsv"
  timeout 60 gpsbabel -w -i garmin -f "$dir/host" -o unicsv,utc=0 -F "$dir/wpt.csv"
  kind=wpt
  [[ $type == 15? ]] && kind=wpt15x
  python3 "$work/compare.py" $kind "$dir/wpt.csv" "$dir/wpt.tsv" || { echo "FAIL: waypoints in D$type"; exit 1; }

  # gpsbabel takes no tracks over L002.
  track=$(echo "$caps" | grep -o 'D30[0-2]')
  [[ $caps == *L2* ]] && track=
  [ -z "$track" ] || {
  "$LVTOOL" garmin-encode "${track#D}" "$gpx" | "$LVTOOL" garmin-decode "${track#D}" > "$dir/trk.tsv"
  timeout 60 gpsbabel -t -i garmin -f "$dir/host" -o unicsv,utc=0 -F "$dir/trk.csv"
  python3 "$work/compare.py" trk "$dir/trk.csv" "$dir/trk.tsv" || { echo "FAIL: tracks in $track"; exit 1; }
  }

  timeout 60 gpsbabel -r -i garmin -f "$dir/host" -o gpx -F "$dir/rte.gpx"
  [ "$(grep -c '<rtept' "$dir/rte.gpx")" = 3 ] || { cat "$dir/rte.gpx"; echo "FAIL: route points"; exit 1; }

  # Uploads: the symbols arrive as our table numbers (Summit 8246, Anchor 0, Geocache
  # 8255) where the type carries them.
  timeout 60 gpsbabel -i gpx -f "$gpx" -o garmin -F "$dir/host"
  grep -q "^xfer_cmplt	7" "$dir/sim.log" || { cat "$dir/sim.log"; echo "FAIL: no waypoint upload"; exit 1; }
  if [ -n "$track" ] && [[ $caps == *A301* ]]; then # gpsbabel uploads no A302 tracks
    timeout 60 gpsbabel -t -i gpx -f "$gpx" -o garmin -F "$dir/host"
    [ "$(grep -c '^trk	' "$dir/sim.log")" = 5 ] || { cat "$dir/sim.log"; echo "FAIL: track upload"; exit 1; }
  fi
  if [ "$type" != 103 ]; then
    cut -f1,6 "$dir/sim.log" | grep '^wpt' | cut -f2 > "$dir/symbols"
    [ "$(tr '\n' ' ' < "$dir/symbols")" = "8246 0 8255 " ] || { cat "$dir/sim.log"; echo "FAIL: symbol numbers"; exit 1; }
  fi
  stop_devices
done

# The live position: our first positions are the RMC sentences of gpsbabel's realtime mode.
dir="$work/pvt"
start_device "$dir" --gpx "$gpx"
"$LVTOOL" garmin-pvt --tty "$dir/host" --count 4 > "$dir/ours.tsv"
timeout 8 gpsbabel -T -i garmin -f "$dir/host" -o nmea -F "$dir/babel.nmea" || true
python3 - "$dir/ours.tsv" "$dir/babel.nmea" <<'PY' || { echo "FAIL: garmin-pvt against gpsbabel -T"; exit 1; }
import sys
ours = [l.split("\t") for l in open(sys.argv[1]) if not l.startswith("satellites")]
rmc = [l.split(",") for l in open(sys.argv[2]) if l.startswith("$GPRMC")][:len(ours)]
if len(rmc) < len(ours):
    sys.exit(f"gpsbabel read {len(rmc)} positions")
def degrees(v, hemisphere):
    dot = v.index(".")
    d = float(v[:dot - 2]) + float(v[dot - 2:]) / 60
    return -d if hemisphere in "SW" else d
for o, r in zip(ours, rmc):
    t = f"20{r[9][4:6]}-{r[9][2:4]}-{r[9][0:2]}T{r[1][0:2]}:{r[1][2:4]}:{r[1][4:6]}Z"
    if o[0] != t:
        sys.exit(f"time {o[0]} vs {t}")
    if abs(float(o[1]) - degrees(r[3], r[4])) > 2e-5 or abs(float(o[2]) - degrees(r[5], r[6])) > 2e-5:
        sys.exit(f"position {o[1]} {o[2]} vs {r[3]}{r[4]} {r[5]}{r[6]}")
print(f"{len(ours)} positions agree")
PY
echo "OK: the simulated device speaks with gpsbabel; garmin-info and garmin-pvt agree with it"
