#!/usr/bin/env bash
# Geotagged photos against gpsbabel: JPEGs made by ImageMagick and tagged by exiv2 (GPS
# rationals and references, altitude below and above sea level, GPS date and time, the
# capture time with its offset) give the same position, elevation and time here as in
# gpsbabel's exif reader, also under a file name beyond ASCII and under de_DE.UTF-8.
source "$(dirname "$0")/common.bash"
need convert exiv2 gpsbabel python3

cat > "$work/compare.py" <<'PY'
import sys
from peer_csv import dump_rows, position_error, unicsv_rows
dump, babel, photo, want_time = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == "1"
a, b = dump_rows(dump, "wpt"), unicsv_rows(babel)
if len(a) != 1 or len(b) != 1:
    sys.exit(f"{len(a)} waypoints here, {len(b)} in gpsbabel")
x, y = a[0], b[0]
# gpsbabel prints six decimals of degrees and one of metres.
if error := position_error(x, y):
    sys.exit(error)
if abs(float(x["ele"]) - float(y["Altitude"])) > 0.051:
    sys.exit(f"elevation {x['ele']} vs {y['Altitude']}")
if want_time:
    t = y["Date"].replace("/", "-") + "T" + y["Time"] + "Z"
    if x["time"] != t or x["name"] != t[:10]:
        sys.exit(f"time {x['time']} named {x['name']} vs {t}")
elif x["time"]:
    sys.exit(f"a time without a GPS time stamp: {x['time']}")
if not x["comment"].startswith("<" + photo + ">"):
    sys.exit(f"comment {x['comment']!r} does not name {photo!r}")
print(f"{photo}: agrees")
PY

check() {   # check PHOTO WANT_TIME: our waypoint of a photo against gpsbabel's
  "$LVTOOL" dump "$1" > "$work/dump.tsv"
  LC_ALL=de_DE.UTF-8 "$LVTOOL" dump "$1" > "$work/dump_de.tsv"
  cmp "$work/dump.tsv" "$work/dump_de.tsv" || { echo "FAIL: $1 reads differently under de_DE.UTF-8"; exit 1; }
  gpsbabel -i exif -f "$1" -o unicsv,utc=0 -F "$work/babel.csv"
  python3 "$work/compare.py" "$work/dump.tsv" "$work/babel.csv" "$1" "$2" || { echo "FAIL: $1"; exit 1; }
}

north="$work/north.jpg"
convert -size 8x8 xc:red "$north"
exiv2 -M"set Exif.GPSInfo.GPSLatitude 48/1 8/1 3000/100" -M"set Exif.GPSInfo.GPSLatitudeRef N" \
      -M"set Exif.GPSInfo.GPSLongitude 11/1 34/1 4500/100" -M"set Exif.GPSInfo.GPSLongitudeRef E" \
      -M"set Exif.GPSInfo.GPSAltitude 5200/10" -M"set Exif.GPSInfo.GPSAltitudeRef 1" \
      -M"set Exif.GPSInfo.GPSTimeStamp 10/1 20/1 305/10" -M"set Exif.GPSInfo.GPSDateStamp 2019:08:14" \
      -M"set Exif.Photo.DateTimeOriginal 2019:08:14 12:20:30" -M"set Exif.Photo.OffsetTimeOriginal +02:00" \
      "$north"
check "$north" 1
grep -q 'DateTimeOriginal: 2019:08:14 12:20:30+02:00' "$work/dump.tsv" || { echo "FAIL: capture time not in the comment"; exit 1; }

# Without a GPS time stamp gpsbabel takes the capture time; here the point has none.
south="$work/south.jpg"
convert -size 8x8 xc:blue "$south"
exiv2 -M"set Exif.GPSInfo.GPSLatitude 33/1 52/1 1234/1000" -M"set Exif.GPSInfo.GPSLatitudeRef S" \
      -M"set Exif.GPSInfo.GPSLongitude 151/1 12/1 4500/100" -M"set Exif.GPSInfo.GPSLongitudeRef W" \
      -M"set Exif.GPSInfo.GPSAltitude 12345/10" -M"set Exif.GPSInfo.GPSAltitudeRef 0" \
      -M"set Exif.Photo.DateTimeOriginal 2021:03:04 05:06:07" "$south"
check "$south" 0

named="$work/Gipfel über München ⛰.jpg"
cp "$north" "$named"
check "$named" 1
echo "OK: photos tagged by exiv2 read here as in gpsbabel"
