# Sourced by the device checks after common.bash: a simulated Garmin receiver on one side
# of a socat pseudo-terminal pair.
: "${GARMIN_SIM:?GARMIN_SIM must name the garmin-sim binary}"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$work"' EXIT

# start_device DIR ARGS...: garmin-sim ARGS on DIR/dev, its log in DIR/sim.log; the host
# side is DIR/host.
start_device() {
  local dir=$1
  shift
  mkdir -p "$dir"
  socat pty,raw,echo=0,link="$dir/dev" pty,raw,echo=0,link="$dir/host" &
  pids+=($!)
  for _ in $(seq 50); do [ -e "$dir/dev" ] && [ -e "$dir/host" ] && break; sleep 0.1; done
  "$GARMIN_SIM" --tty "$dir/dev" --log "$dir/sim.log" "$@" &
  pids+=($!)
  sleep 0.2
}

# stop_devices: ends every simulator and socat started so far.
stop_devices() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pids=()
}
