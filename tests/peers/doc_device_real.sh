#!/usr/bin/env bash
# The document's send and receive with the program's own device connections, against the
# simulated receiver: what it holds arrives as one undo step per transfer, the routes sent
# reach its log, and a device that stalls fails the transfer with its text.
source "$(dirname "$0")/common.bash"
need socat
source "$(dirname "$0")/garmin_device.bash"
gpx="$LV_TEST_DATA/device/sim.gpx"
start_device "$work/d" --gpx "$gpx"

"$LVTOOL" doc - > "$work/out.tsv" <<EOF2
device real --tty $work/d/host
receive wpts
receive rtes
receive trks
send rtes 0
history
dump
EOF2
grep -v '^update' "$work/out.tsv" > "$work/got.tsv"
for want in "device	real" "receive	true" "send	true" "undo	Receive tracks" "undo	Receive routes" \
            "undo	Receive waypoints"; do
  grep -q "^$want" "$work/got.tsv" || { cat "$work/got.tsv"; echo "FAIL: no '$want'"; exit 1; }
done
[ "$(grep -c '^receive	true' "$work/got.tsv")" = 3 ] || { cat "$work/got.tsv"; echo "FAIL: receives"; exit 1; }
for name in Summit HARBOUR Cache1 R1 R2 R3; do
  grep -q "	$name	" "$work/got.tsv" || { cat "$work/got.tsv"; echo "FAIL: $name was not received"; exit 1; }
done
[ "$(grep -c '^rtept	' "$work/got.tsv")" = 3 ] && [ "$(grep -c '^trkpt	' "$work/got.tsv")" = 5 ] ||
  { cat "$work/got.tsv"; echo "FAIL: route or track points"; exit 1; }
sleep 0.3
[ "$(grep -c '^rte_wpt' "$work/d/sim.log")" = 3 ] && grep -q "^xfer_cmplt	4" "$work/d/sim.log" ||
  { cat "$work/d/sim.log"; echo "FAIL: the route did not arrive"; exit 1; }
stop_devices

# A device that stalls during the download: the transfer fails with its text, in time.
start_device "$work/s" --gpx "$gpx" --stall-after 5
"$LVTOOL" doc - > "$work/stall.tsv" <<EOF2
device real --tty $work/s/host
receive wpts
history
EOF2
grep -q "^receive	false" "$work/stall.tsv" && grep -q "Communication failure." "$work/stall.tsv" ||
  { cat "$work/stall.tsv"; echo "FAIL: a stalled device"; exit 1; }
echo "OK: the document transfers with the real device code"
