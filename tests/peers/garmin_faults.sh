#!/usr/bin/env bash
# Our link against a faulty simulated receiver: late ACKs are taken, a damaged or silent
# device fails the open in bounded time, a device that stalls mid-frame or lies about its
# record count ends each call within the ACK waits; and the same device written out as a
# USB fake script reads alike through the USB link.
source "$(dirname "$0")/common.bash"
need socat
source "$(dirname "$0")/garmin_device.bash"
gpx="$LV_TEST_DATA/device/sim.gpx"
caps="P0 L1 A10 A100 D108 A201 D202 D108 D210 A301 D310 D301 A800 D800"

# garmin_info NAME EXPECT SIM-ARGS...: garmin-info on a device with those faults; EXPECT
# is ok or fail; the call must end in bounded time: 12 s of the link's own waits (a product
# request: a send with its two ACK waits, then the receives, each ending on a second of
# silence), with slack for a sanitizer build on a loaded machine. A hang never ends.
n=0
garmin_info() {
  local name=$1 expect=$2
  shift 2
  n=$((n + 1))
  local dir="$work/f$n"
  start_device "$dir" --gpx "$gpx" --caps "$caps" "$@"
  local start=$SECONDS status=0
  "$LVTOOL" garmin-info --tty "$dir/host" > "$dir/info.tsv" 2>&1 || status=$?
  local took=$((SECONDS - start))
  stop_devices
  [ "$took" -le 20 ] || { echo "FAIL: $name took ${took}s"; exit 1; }
  if [ "$expect" = ok ]; then
    [ $status = 0 ] && grep -q "^A100	D108" "$dir/info.tsv" || { cat "$dir/info.tsv"; echo "FAIL: $name"; exit 1; }
  else
    [ $status != 0 ] || { cat "$dir/info.tsv"; echo "FAIL: $name opened"; exit 1; }
  fi
  echo "$name: $expect in ${took}s"
}

garmin_info "paced at 9600 baud" ok --pace
garmin_info "ACKs 1.3 s late" ok --late-ack 1300
garmin_info "bad checksums" fail --bad-checksum
garmin_info "no ACKs" fail --drop-ack
garmin_info "stalls in the product data" fail --stall-after 1
garmin_info "stalls after the product data" ok --stall-after 3

# A short PVT passes nothing: garmin-pvt sees satellites only and runs out of packets
# when the device stalls.
dir="$work/pvt"
start_device "$dir" --gpx "$gpx" --caps "$caps" --short --stall-after 12
start=$SECONDS
if "$LVTOOL" garmin-pvt --tty "$dir/host" --count 2 > "$dir/pvt.tsv" 2>&1; then
  cat "$dir/pvt.tsv"; echo "FAIL: short positions were read"; exit 1
fi
[ $((SECONDS - start)) -le 25 ] || { echo "FAIL: the stalled stream took $((SECONDS - start))s"; exit 1; }
grep -q "^satellites	" "$dir/pvt.tsv" && ! grep -q "^20" "$dir/pvt.tsv" || { cat "$dir/pvt.tsv"; echo "FAIL: short PVT"; exit 1; }
stop_devices

# The same device behind the USB fake.
"$GARMIN_SIM" --usb-script "$work/usb.script" --caps "$caps" --product 311
dir="$work/tty"
start_device "$dir" --caps "$caps" --product 311
"$LVTOOL" garmin-info --tty "$dir/host" > "$dir/tty.tsv"
"$LVTOOL" garmin-info --usb-fake "$work/usb.script" > "$dir/usb.tsv"
diff "$dir/tty.tsv" "$dir/usb.tsv" || { echo "FAIL: USB and serial differ"; exit 1; }
echo "OK: faulty devices end in time; USB and serial agree"
