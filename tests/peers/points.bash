# Sourced by the geometry peer checks, after common.bash.

# Metres per radian of the program's sphere.
radius=$(awk 'BEGIN { printf "%.17g", 2.00016e7 / atan2(0, -1) }')

# track_steps CSV: the track's positions as "lat lon" lines in $work/positions, and its
# steps, the one across the segment break included, as "lat1 lon1 lat2 lon2" in $work/steps.
track_steps() {
  awk -F, '/^#/ || NF < 2 { next } { print $2, $1 }' "$1" > "$work/positions"
  awk 'NR > 1 { print plat, plon, $1, $2 } { plat = $1; plon = $2 }' "$work/positions" > "$work/steps"
}

# compare_points NAME EXPECTED ACTUAL compares two files of "lat lon" lines, line by line,
# within 1e-8 degrees (about a millimetre).
compare_points() {
  local name=$1 expected=$2 actual=$3 status=0
  if [ "$(wc -l < "$expected")" -ne "$(wc -l < "$actual")" ]; then
    echo "$name: $(wc -l < "$expected") points from the peer, $(wc -l < "$actual") from lvtool"
    status=1
  fi
  paste "$expected" "$actual" | awk -v m="$name" '
    function abs(x) { return x < 0 ? -x : x }
    NF != 4 { bad++; next }
    abs($1 - $3) > 1e-8 || abs($2 - $4) > 1e-8 { printf "%s line %d: peer %s %s, lvtool %s %s\n", m, NR, $1, $2, $3, $4; bad++ }
    END { printf "%s: %d points, %d off\n", m, NR, bad; exit bad > 0 }' || status=1
  return $status
}
