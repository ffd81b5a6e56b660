# Sourced by the elevation checks after common.bash: the loopback server of the online
# tests (its port in $port, the requests it heard in $work/requests), a track to look up,
# and the ranks of the program's elevation sources.
need python3

python3 "$LV_SOURCE_DIR/tests/online/loopback_server.py" "$work/requests" > "$work/port" &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(head -n 1 "$work/port")

# track_gpx FILE LAT,LON...: a GPX file of one track segment through the points, without
# heights.
track_gpx() {
  local file=$1 point
  shift
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">'
    echo '<trk><name>t</name><trkseg>'
    for point in "$@"; do
      echo "<trkpt lat=\"${point%,*}\" lon=\"${point#*,}\"></trkpt>"
    done
    echo '</trkseg></trk>'
    echo '</gpx>'
  } > "$file"
}

# elev_ranks NAME=RANK...: `lvtool doc` lines that give the named sources their ranks and
# switch every other source off.
elev_ranks() {
  local source rank pair
  for source in ElevTop50 ElevGeonamesSrtm3 ElevGeonamesAstergdem ElevGeonamesGtopo30 ElevUsgs \
    ElevSrtm3Local ElevSrtm1Local ElevOpenElevation; do
    rank=0
    for pair in "$@"; do
      [ "${pair%=*}" = "$source" ] && rank=${pair#*=}
    done
    echo "set $source $rank"
  done
}
