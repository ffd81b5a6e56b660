#!/usr/bin/env bash
# lvtool power and speed invert each other from the command line: for two bikes, tyres and
# riders on a climb and a descent, the speed that the power of a speed gives is that speed
# again (the C++ tests go through the whole table).
source "$(dirname "$0")/common.bash"
need awk

status=0
for args in "0 3 0" "12 4 1"; do
  for gradient in -3 6; do
    for speed in 4 12; do
      power=$($LVTOOL power $args "$speed" -g "$gradient")
      back=$($LVTOOL speed $args "$power" -v "$speed" -g "$gradient")
      awk -v what="bike/tyre/rider $args, $gradient %, $speed m/s" -v v="$speed" -v p="$power" -v b="$back" 'BEGIN {
        if (p <= 0) exit 0   # freewheeling: no pedalling power to invert
        d = b - v; if (d < 0) d = -d
        if (d > 1e-6 * v) { printf "%s: %s W gives %s m/s\n", what, p, b; exit 1 } }' || status=1
    done
  done
done
exit $status
