#!/usr/bin/env bash
# The device page's probe (`lvtool device-probe`) against real links: socat pseudo-terminals
# named as COM ports, garmin-sim on them or behind the USB fake, and a python3 NMEA feeder.
# The live search walks USB, each port as Garmin, then each port at each NMEA rate; with no
# port it tries USB alone; a receiver fed at 4800 baud on COM3 is found at the first NMEA
# rate; a device without position data is found "incompatible" by a Test; Cancel pressed in
# a wait for data ends the run within 600 ms.
source "$(dirname "$0")/common.bash"
need socat python3
source "$(dirname "$0")/garmin_device.bash"

# The machine's own serial ports would join every search: each is named here by a path
# that does not exist, so that only the ports a case names are there.
masked=$(for n in $(seq 1 96); do printf '%d=%s/absent%d;' "$n" "$work" "$n"; done)
probe() { # PORTS ARGS...: the probe with COM ports "N=PATH;..." on top of the masked ones
  local ports=$1
  shift
  LOMVARENDO_COM_PORTS="$masked$ports" "$LVTOOL" device-probe "$@"
}
fail() { # FILE MESSAGE
  cat "$1"
  echo "FAIL: $2"
  exit 1
}
echo "open fail" > "$work/no-usb.script"

# pty DIR: a socat pair DIR/dev (the device's side) and DIR/host, ended with the devices.
pty() {
  mkdir -p "$1"
  socat pty,raw,echo=0,link="$1/dev" pty,raw,echo=0,link="$1/host" &
  pids+=($!)
  for _ in $(seq 50); do [ -e "$1/dev" ] && [ -e "$1/host" ] && break; sleep 0.1; done
}

# No port: both searches try USB alone.
for mode in 0 1; do
  probe "" "$mode" --usb-fake "$work/no-usb.script" > "$work/none$mode"
  [ "$(grep '^probe' "$work/none$mode")" = "probe 1 1 100 Searching Garmin USB devices ..." ] ||
    fail "$work/none$mode" "search $mode without ports"
  grep -qx 'text No suitable device found' "$work/none$mode" || fail "$work/none$mode" "search $mode found something"
done

# Ports 3 and 7: 13 live-search probes in order, at 100·k/13 percent. COM3 is a silent
# pseudo-terminal (each probe there waits its 3 s and the search goes on), COM7 a file that
# exists but is no terminal (each open fails and the search goes on).
pty "$work/p3"
touch "$work/not-a-tty"
probe "3=$work/p3/host;7=$work/not-a-tty" 1 --usb-fake "$work/no-usb.script" > "$work/two"
python3 - "$work/two" <<'PY' || fail "$work/two" "the live search over COM3 and COM7"
import sys
got = [l.rstrip("\n") for l in open(sys.argv[1]) if l.startswith("probe ")]
labels = ["Searching Garmin USB devices ..."] + ["Searching Garmin COM devices ..."] * 2 + \
         ["Searching NMEA COM devices ..."] * 10
want = [f"probe {k} 13 {100 * k // 13} {label}" for k, label in enumerate(labels, 1)]
if got != want:
    sys.exit("\n".join(f"{g!r} vs {w!r}" for g, w in zip(got + [""] * 13, want)))
PY
grep -qx 'end done' "$work/two" || fail "$work/two" "the silent search did not run to its end"
stop_devices

# An NMEA receiver at 4800 baud on COM3: found at the first NMEA rate.
cat > "$work/feed.py" <<'PY'
import sys, time
def sentence(body):
    sum = 0
    for c in body:
        sum ^= ord(c)
    return f"${body}*{sum:02X}\r\n"
with open(sys.argv[1], "w", newline="") as out:
    for i in range(600):
        hms = time.strftime("%H%M%S", time.gmtime())
        out.write(sentence(f"GPRMC,{hms}.00,A,4830.0000,N,00915.0000,E,0.5,90.0,150624,,,A"))
        out.write(sentence(f"GPGGA,{hms}.00,4830.0000,N,00915.0000,E,1,07,1.0,512.0,M,48.0,M,,"))
        out.flush()
        time.sleep(0.2)
PY
pty "$work/nmea"
python3 "$work/feed.py" "$work/nmea/dev" &
pids+=($!)
probe "3=$work/nmea/host" 1 --usb-fake "$work/no-usb.script" > "$work/feeder"
stop_devices
grep -qx 'found 0 3 4800' "$work/feeder" || fail "$work/feeder" "the fed receiver was not found as NMEA on COM3 at 4800"
grep -qx 'text Found NMEA device on COM3 (4800 baud).' "$work/feeder" || fail "$work/feeder" "the NMEA text"
[ "$(grep -c '^probe' "$work/feeder")" -eq 3 ] || fail "$work/feeder" "not found at the first NMEA probe"

# A receiver without the position protocol: the live Test reports it, found but
# incompatible (a warning: no "found" line), over COM and over USB.
nopvt="P0 L1 A10 A100 D108 A201 D202 D108 D210 A301 D310 D301"
incompatible='\nThe device is incompatible due to an unsupported data format!'
start_device "$work/sim" --caps "$nopvt"
probe "7=$work/sim/host" 3 --interface 2 --port 7 > "$work/nopvt-com"
stop_devices
"$GARMIN_SIM" --usb-script "$work/nopvt.script" --caps "$nopvt"
probe "" 3 --interface 1 --usb-fake "$work/nopvt.script" > "$work/nopvt-usb"
for link in com usb; do
  f="$work/nopvt-$link"
  where=$([ $link = com ] && echo 'COM7' || echo 'USB')
  grep -qxF "text Found device on $where:\nLomvarendo Sim Software Version 3.00$incompatible" "$f" ||
    fail "$f" "no incompatible device on $link"
  ! grep -q '^found' "$f" || fail "$f" "an incompatible device counts as found on $link"
done

# Cancel in the 3 s wait for position data: a device that answers and then streams
# nothing, over COM and USB, and a silent NMEA port. The times come from inside lvtool:
# from the open of the link to the press, and from the press to the end of the run.
start_device "$work/quiet"
"$GARMIN_SIM" --usb-script "$work/quiet.script"
pty "$work/silent"
cases=(
  "Garmin COM|7=$work/quiet/host|--interface 2 --port 7"
  "Garmin USB||--interface 1 --usb-fake $work/quiet.script"
  "NMEA COM|3=$work/silent/host|--interface 0 --port 3 --baud 4800"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name ports args <<< "$row"
  f="$work/cancel-${name// /-}"
  # shellcheck disable=SC2086
  probe "$ports" 3 $args --cancel-after 1000 > "$f"
  read -r pressed ended < <(sed -n 's/^cancel //p' "$f")
  [ -n "${ended:-}" ] || fail "$f" "$name: Cancel was never pressed"
  grep -qx 'end cancelled' "$f" || fail "$f" "$name: the run did not end cancelled"
  grep -qx 'text No suitable device found' "$f" || fail "$f" "$name: the text after a cancel"
  ((pressed < 3000)) || fail "$f" "$name: pressed $pressed ms after the open, not in the wait"
  ((ended <= 600)) || fail "$f" "$name: ended $ended ms after Cancel"
  echo "$name: cancelled $pressed ms after the open, ended $ended ms later"
done
echo "OK: the probe walks its links in order, finds the NMEA feeder, warns of a device without positions and cancels at once"
