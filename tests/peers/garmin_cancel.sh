#!/usr/bin/env bash
# Cancels and faulty receivers during transfers, one table (lvtool runs under the
# sanitizers of the debug build): a cancelled download answers 3 and sends no abort; a
# cancelled upload sends one; a receiver that stalls mid-transfer fails it within 3.5 s
# (the transfer's own time, after the open); one that announces more records than it sends fails it.
source "$(dirname "$0")/common.bash"
need socat
source "$(dirname "$0")/garmin_device.bash"
gpx="$LV_TEST_DATA/device/sim.gpx"
caps="P0 L1 A10 A100 D108 A201 D202 D108 D210 A301 D310 D301"

# NAME | SIM FAULTS | get/put KIND [--cancel-after K] | CODE | ABORT (yes: the device logs an abort, no: none)
# Frames the device writes, ACKs included: 3 for the open, then the command's ACK, the
# Records and the records; --stall-after 6 stops halfway through the second record.
cases=(
  "cancelled download|                |get waypoints --cancel-after 2|3|no"
  "cancelled route download||get routes --cancel-after 3|3|no"
  "cancelled upload   |                |put waypoints --cancel-after 2|3|yes"
  "cancelled track upload||put tracks --cancel-after 4|3|yes"
  "stall mid-download |--stall-after 6 |get waypoints|1|no"
  "stall mid-tracks   |--stall-after 7 |get tracks|1|no"
  "lying waypoints    |--lie-count     |get waypoints|1|no"
  "lying routes       |--lie-count     |get routes|1|no"
  "lying tracks       |--lie-count     |get tracks|1|no"
)
n=0
for row in "${cases[@]}"; do
  IFS='|' read -r name faults call code abort <<< "$row"
  name=$(echo "$name" | sed 's/ *$//')
  n=$((n + 1))
  dir="$work/c$n"
  # shellcheck disable=SC2086
  start_device "$dir" --gpx "$gpx" --caps "$caps" $faults
  read -r verb kind extra <<< "$call"
  # shellcheck disable=SC2086
  got=$("$LVTOOL" "garmin-$verb" "$kind" --tty "$dir/host" "$([ "$verb" = get ] && echo "$dir/out.gpx" || echo "$gpx")" $extra 2> "$dir/err")
  took=$(sed -n 's/^transfer\t\([0-9]*\) ms$/\1/p' "$dir/err")
  sleep 0.3 # the device logs what came last
  stop_devices
  [ "$got" = "$code" ] || { cat "$dir/sim.log"; echo "FAIL: $name answered $got, not $code"; exit 1; }
  if grep -q "^command	0$" "$dir/sim.log"; then logged=yes; else logged=no; fi
  [ "$logged" = "$abort" ] || { cat "$dir/sim.log"; echo "FAIL: $name: abort logged: $logged"; exit 1; }
  if [[ $faults == *stall* ]] && [ "$took" -gt 3500 ]; then
    echo "FAIL: $name took $took ms"; exit 1
  fi
  echo "$name: $got in $took ms, abort $logged"
done
echo "OK: cancels and faulty devices end as they should"
