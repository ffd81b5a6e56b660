#!/usr/bin/env bash
# Overlays both ways with gpsbabel. Binary overlays of versions 3 and 4 written here read in
# gpsbabel (ggv_bin) with the same line points; so does version 2 once its line records
# (type 23, which gpsbabel does not know) are renamed to borders (type 3) in a copy: the
# bytes are otherwise the same. A line of more points than a 16-bit count holds arrives as
# two lines that share the point where they join. ASCII overlays (ggv_ovl) written here read
# in gpsbabel, and those gpsbabel writes read here. Every file is the same under de_DE.UTF-8.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/points.bash"
need gpsbabel python3

# Both hemispheres, at most six decimals (gpsbabel's CSV prints six), a track of two segments.
cat > "$work/in.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="peer" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="47.5" lon="8.25"><name>Café</name></wpt>
<wpt lat="-33.875123" lon="151.212501"></wpt>
<rte><name>r</name><rtept lat="47.1" lon="-8.1"/><rtept lat="-47.2" lon="8.2"/><rtept lat="0" lon="179.999999"/></rte>
<trk><name>t</name><trkseg><trkpt lat="46.1" lon="7.1"/><trkpt lat="46.2" lon="7.2"/></trkseg>
<trkseg><trkpt lat="-89.5" lon="-179.5"/></trkseg></trk>
</gpx>
GPX

# "lat lon" lines: of our dump by kind (a regular expression), of gpsbabel's reading.
ours() { "$LVTOOL" dump "$1" | awk -F'\t' -v k="$2" '$1 ~ k { print $5, $6 }'; }
theirs() { gpsbabel "-$1" -i "$2" -f "$3" -o unicsv -F - | awk -F, 'NR > 1 { print $2, $3 }'; }

ours "$work/in.gpx" '^(rtept|trkpt)$' > "$work/lines"
ours "$work/in.gpx" '^wpt$' > "$work/wpts"

# Line records renamed: every record walked by its lengths, type 23 written as 3.
cat > "$work/rename.py" <<'PY'
import struct, sys
b = bytearray(open(sys.argv[1], "rb").read())
pos = 25 + struct.unpack_from("<H", b, 23)[0]
while pos + 2 <= len(b):
    kind, flag = struct.unpack_from("<h", b, pos)[0], struct.unpack_from("<H", b, pos + 6)[0]
    p = pos + 8
    if flag != 1:
        p += 4 + struct.unpack_from("<I", b, p)[0]
    if kind in (3, 4, 23):
        if kind == 23:
            struct.pack_into("<h", b, pos, 3)
        p += 8 + 16 * struct.unpack_from("<H", b, p + 6)[0]
    elif kind in (5, 6, 7):
        p += 28
    else:
        sys.exit(f"record type {kind} at {pos}")
    pos = p
open(sys.argv[2], "wb").write(b)
PY

status=0
for version in 2.0 3.0 4.0; do
  "$LVTOOL" convert "$work/in.gpx" "$work/v$version.ovl" --format "top50 binary $version"
  LC_ALL=de_DE.UTF-8 "$LVTOOL" convert "$work/in.gpx" "$work/v${version}_de.ovl" --format "top50 binary $version"
  cmp "$work/v$version.ovl" "$work/v${version}_de.ovl" || { echo "FAIL: OVL $version differs under de_DE.UTF-8"; status=1; }
  file="$work/v$version.ovl"
  if [ "$version" = 2.0 ]; then
    python3 "$work/rename.py" "$file" "$work/v2_renamed.ovl"
    file="$work/v2_renamed.ovl"
  fi
  theirs t ggv_bin "$file" > "$work/babel"
  compare_points "OVL $version lines in gpsbabel" "$work/lines" "$work/babel" || status=1
  # And read here again: lines come back as tracks, waypoints as waypoints.
  ours "$work/v$version.ovl" '^trkpt$' > "$work/back"
  compare_points "OVL $version lines read back" "$work/lines" "$work/back" || status=1
  ours "$work/v$version.ovl" '^wpt$' > "$work/back"
  compare_points "OVL $version waypoints read back" "$work/wpts" "$work/back" || status=1
done

# 70000 points: two lines, the second starting at the point where the first ends.
python3 - "$work/long.csv" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("lat,lon\n")
    for i in range(70000):
        f.write(f"{45 + i * 1e-5:.6f},{7 + (i % 977) * 1e-6:.6f}\n")
PY
gpsbabel -i unicsv -f "$work/long.csv" -x transform,trk=wpt -o gpx -F "$work/long.gpx"
"$LVTOOL" convert "$work/long.gpx" "$work/long.ovl" --format "top50 binary 4.0"
ours "$work/long.gpx" '^trkpt$' | awk 'NR == 65535 { print } { print }' > "$work/lines"
theirs t ggv_bin "$work/long.ovl" > "$work/babel"
compare_points "70000 points in gpsbabel" "$work/lines" "$work/babel" || status=1

# ASCII: ours read by gpsbabel, markers as waypoints and polylines as tracks.
"$LVTOOL" convert "$work/in.gpx" "$work/ascii.ovl" --format "top50 ascii"
LC_ALL=de_DE.UTF-8 "$LVTOOL" convert "$work/in.gpx" "$work/ascii_de.ovl" --format "top50 ascii"
cmp "$work/ascii.ovl" "$work/ascii_de.ovl" || { echo "FAIL: ASCII overlay differs under de_DE.UTF-8"; status=1; }
ours "$work/in.gpx" '^(rtept|trkpt)$' > "$work/lines"
theirs t ggv_ovl "$work/ascii.ovl" > "$work/babel"
compare_points "ASCII lines in gpsbabel" "$work/lines" "$work/babel" || status=1
theirs w ggv_ovl "$work/ascii.ovl" > "$work/babel"
compare_points "ASCII waypoints in gpsbabel" "$work/wpts" "$work/babel" || status=1

# ASCII from gpsbabel (no routes: it adds their points as triangles, which are not read here).
gpsbabel -i gpx -f "$work/in.gpx" -x nuketypes,routes -o ggv_ovl -F "$work/babel.ovl"
theirs w ggv_ovl "$work/babel.ovl" > "$work/expected"
ours "$work/babel.ovl" '^wpt$' > "$work/back"
compare_points "gpsbabel's ASCII waypoints here" "$work/expected" "$work/back" || status=1
theirs t ggv_ovl "$work/babel.ovl" > "$work/expected"
ours "$work/babel.ovl" '^trkpt$' > "$work/back"
compare_points "gpsbabel's ASCII lines here" "$work/expected" "$work/back" || status=1

[ $status -eq 0 ] && echo "OK: overlays agree with gpsbabel both ways"
exit $status
