#!/usr/bin/env bash
# lvtool geo-inverse and geo-direct against GeographicLib: GeodSolve on WGS84 for Vincenty,
# GeodSolve on the sphere for the great circle, RhumbSolve on the sphere for the rhumb line.
# A grid of positions all over the globe and a sweep of near-antipodal pairs (where
# Vincenty's iteration gives up and the exact geodesic answers), leaving out rhumb lines
# that run past a pole; tests/data/geo_reference.tsv holds those cases.
source "$(dirname "$0")/common.bash"
need GeodSolve RhumbSolve awk

radius=$(awk 'BEGIN { printf "%.17g", 2.00016e7 / atan2(0, -1) }')

# Inverse cases: lon1 lat1 lon2 lat2.
awk 'BEGIN {
  split("-75 -33.3 -0.5 0 12.25 47.9 71", la1); split("-60 -8 0 19.5 52.5 88", la2)
  split("0.001 0.7 -13 45 -99.5 135 -170 179.2", dl)
  for (i in la1) for (j in la2) for (k in dl) {
    lon1 = (i * 37 + j * 11) % 360 - 180; lon2 = lon1 + dl[k]
    if (lon2 > 180) lon2 -= 360; if (lon2 < -180) lon2 += 360
    print lon1, la1[i], lon2, la2[j]
  }
  # Near-antipodal: the end close to the antipode of the start (half a turn apart, where
  # both ways round tie for the rhumb line, left out).
  split("-60 -30 -5 0 0.4 10 45 80", la); split("0 0.05 -0.3 1", dla)
  split("179 179.4 179.7 179.9 179.99 179.999", dlo)
  for (i in la) for (j in dla) for (k in dlo) {
    lon1 = (i * 41) % 360 - 180; lon2 = lon1 + dlo[k]; if (lon2 > 180) lon2 -= 360
    print lon1, la[i], lon2, -la[i] + dla[j]
  } }' > "$work/inverse"
# Direct cases: lon lat distance azimuth.
awk 'BEGIN {
  split("-70 -20.5 0 33 64 89", la); split("0 1.5 1000 123456.7 2500000 9999999 19000000", ds)
  split("0 17 90 135.5 200 271 359", az)
  for (i in la) for (j in ds) for (k in az) print (i * 53 + j * 7) % 360 - 180, la[i], ds[j], az[k]
}' > "$work/direct"

status=0
check() {   # name, lvtool command, peer command, kind
  local name=$1 ours=$2 peer=$3 kind=$4
  $LVTOOL $ours - < "$work/$kind.in" > "$work/ours"
  $peer < "$work/$kind.peer" > "$work/theirs"
  paste "$work/$kind.in" "$work/ours" "$work/theirs" | awk -v name="$name" -v kind="$kind" '
    function angle(a, b) { d = (a - b) % 360; if (d < 0) d += 360; return d > 180 ? 360 - d : d }
    function abs(x) { return x < 0 ? -x : x }
    BEGIN { if (name == "vincenty") { tm = 1e-3; ta = 1e-7; tp = 1e-8 } else { tm = 1e-5; ta = 1e-8; tp = 2e-9 } }
    kind == "inverse" {
      dist = $5; az = $6
      if (name == "rhumb") { paz = $7; pdist = $8 } else { paz = $7; pdist = $9 }
      lateral = dist > 0 ? 1e-7 / dist * 57.29577951308232 : 360
      if (abs(dist - pdist) > tm || angle(az, paz) > ta + lateral) {
        printf "%s inverse %s %s %s %s: ours %s %s, peer %s %s\n", name, $1, $2, $3, $4, dist, az, pdist, paz; bad++
      }
      next
    }
    {
      lon = $5; lat = $6; plat = $7; plon = $8
      # Longitude errors count by the ground they cover: near a pole they grow.
      if (abs(lat - plat) > tp || angle(lon, plon) * cos(plat * 0.017453292519943295) > tp) {
        printf "%s direct %s %s %s %s: ours %s %s, peer %s %s\n", name, $1, $2, $3, $4, lon, lat, plon, plat; bad++
      }
    }
    END { printf "%s %s: %d cases, %d off\n", name, kind, NR, bad; exit bad > 0 }' || status=1
}

# The tools take latitude first ("lat1 lon1 lat2 lon2", "lat lon azimuth distance").
prepare() {   # kind, case file
  cp "$2" "$work/$1.in"
  awk '{ print $2, $1, $4, $3 }' "$2" > "$work/$1.peer"
}

prepare inverse "$work/inverse"
check vincenty "geo-inverse vincenty" "GeodSolve -i -p 9" inverse
check greatcircle "geo-inverse greatcircle" "GeodSolve -i -e $radius 0 -p 9" inverse
check rhumb "geo-inverse rhumb" "RhumbSolve -i -e $radius 0 -p 9" inverse

prepare direct "$work/direct"
check vincenty "geo-direct vincenty" "GeodSolve -p 9" direct
check greatcircle "geo-direct greatcircle" "GeodSolve -e $radius 0 -p 9" direct
# A rhumb line that would run past a pole is left as computed: not compared.
awk -v r="$radius" '{ lat = $2 + $3 / r * cos($4 * atan2(0, -1) / 180) * 180 / atan2(0, -1)
  if (lat > -89.9 && lat < 89.9) print }' "$work/direct" > "$work/direct.rhumb"
prepare direct "$work/direct.rhumb"
check rhumb "geo-direct rhumb" "RhumbSolve -e $radius 0 -p 9" direct
exit $status
