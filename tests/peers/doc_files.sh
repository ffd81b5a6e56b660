#!/usr/bin/env bash
# Importing a folder tree against gpsbabel: one track written by gpsbabel as GPX, TCX
# (gtrnctr), FIT (garmin_fit) and NMEA, and a photo made by ImageMagick and tagged by exiv2,
# spread over sub-folders and imported with `lvtool doc import-files`: every position equals
# one that gpsbabel reads from those files, none is missing, and one undo removes them all.
# Then the Open command on the photo with "all files" reads it with the JPEG filter, and a
# dropped Garmin map made by mkgmap becomes the current map.
source "$(dirname "$0")/common.bash"
need gpsbabel convert exiv2 python3

cat > "$work/in.csv" <<'CSV'
lat,lon,alt,date,time,fix
47.5,8.25,512.5,2024/05/01,10:00:00,3d
47.501,8.251,515,2024/05/01,10:00:10,3d
47.5023,8.2534,517.25,2024/05/01,10:00:25,3d
-33.875,151.2125,-12,2024/05/01,10:07:30,3d
0.5,-0.25,3.2,2024/05/01,11:30:00,3d
CSV
tree="$work/tree"
mkdir -p "$tree/a" "$tree/b/sub"
gpsbabel -i unicsv -f "$work/in.csv" -x transform,trk=wpt -o gpx -F "$work/source.gpx"
gpsbabel -i gpx -f "$work/source.gpx" -o gpx -F "$tree/a/track.gpx"
gpsbabel -t -i gpx -f "$work/source.gpx" -o gtrnctr -F "$tree/a/track.tcx"
gpsbabel -t -i gpx -f "$work/source.gpx" -o garmin_fit -F "$tree/b/track.fit"
gpsbabel -w -t -i gpx -f "$work/source.gpx" -o nmea -F "$tree/b/sub/track.log"
convert -size 8x8 xc:red "$tree/photo.jpg"
exiv2 -M"set Exif.GPSInfo.GPSLatitude 48/1 8/1 3000/100" -M"set Exif.GPSInfo.GPSLatitudeRef N" \
      -M"set Exif.GPSInfo.GPSLongitude 11/1 34/1 4500/100" -M"set Exif.GPSInfo.GPSLongitudeRef E" \
      "$tree/photo.jpg"

# What gpsbabel reads from each file, all together: the kinds each format holds here.
# gpsbabel adds lap waypoints of its own to TCX and FIT, and reads its NMEA fixes one
# sentence late, so the NMEA file counts by its waypoint sentences, which carry the same
# positions.
: > "$work/babel.csv"
babel() {   # babel KIND FORMAT FILE
  gpsbabel "$1" -i "$2" -f "$tree/$3" -o unicsv,utc=0 -F "$work/one.csv"
  if [ -s "$work/babel.csv" ]; then tail -n +2 "$work/one.csv" >> "$work/babel.csv"; else cat "$work/one.csv" > "$work/babel.csv"; fi
}
babel -w gpx a/track.gpx
babel -t gpx a/track.gpx
babel -t gtrnctr a/track.tcx
babel -t garmin_fit b/track.fit
babel -w nmea b/sub/track.log
babel -w exif photo.jpg

cat > "$work/script.txt" <<EOF
import-files $tree
dump
history
undo
dump
EOF
"$LVTOOL" doc "$work/script.txt" > "$work/out.tsv"

cat > "$work/compare.py" <<'PY'
import csv, io, sys
from peer_csv import unicsv_rows

out, babel = sys.argv[1], sys.argv[2]
lines = open(out, encoding="utf-8").read().split("\n")
if any(l.startswith("box\t") for l in lines):
    sys.exit("a box: " + next(l for l in lines if l.startswith("box\t")))
headers = [i for i, l in enumerate(lines) if l.startswith("kind\t")]
if len(headers) != 2:
    sys.exit(f"{len(headers)} dumps")
def rows(begin, end):
    text = "\n".join(l for l in lines[begin:end] if l.count("\t") == lines[begin].count("\t"))
    return list(csv.DictReader(io.StringIO(text), delimiter="\t", quoting=csv.QUOTE_NONE))
ours = rows(headers[0], headers[1])
after = rows(headers[1], len(lines))
if after:
    sys.exit(f"one undo left {len(after)} points")
if "undo\tImport" not in lines or sum(1 for l in lines if l.startswith("undo\t")) != 1:
    sys.exit("not one history entry named Import")
theirs = unicsv_rows(babel)
key = lambda p: (round(p[0], 5), round(p[1], 5))
a = sorted(((float(r["lat"]), float(r["lon"])) for r in ours if r["lat"]), key=key)
b = sorted(((float(r["Latitude"]), float(r["Longitude"])) for r in theirs), key=key)
if len(a) != len(b):
    sys.exit(f"{len(a)} positions here, {len(b)} in gpsbabel")
for x, y in zip(a, b):
    if abs(x[0] - y[0]) > 6e-7 or abs(x[1] - y[1]) > 6e-7:
        sys.exit(f"position {x} vs {y}")
print(f"{len(a)} positions agree")
PY
python3 "$work/compare.py" "$work/out.tsv" "$work/babel.csv" || { echo "FAIL: import-files"; cat "$work/out.tsv"; exit 1; }

# Open with "all files" (type 1) on the photo: only the JPEG filter takes it.
printf 'open %s 1\nfilter\npath\nmodified\ndump\n' "$tree/photo.jpg" > "$work/open.txt"
"$LVTOOL" doc "$work/open.txt" > "$work/open.tsv"
grep -qxF $'filter\tJPG Location Info(*.jpg)|*.jpg|\tfound' "$work/open.tsv" || { echo "FAIL: photo filter"; cat "$work/open.tsv"; exit 1; }
grep -qx $'modified\t0' "$work/open.tsv" || { echo "FAIL: photo opened modified"; exit 1; }
grep -q $'^wpt\t.*\t48.141' "$work/open.tsv" || { echo "FAIL: photo position"; cat "$work/open.tsv"; exit 1; }

# A dropped Garmin map becomes the current one; dropped again it changes nothing.
if command -v mkgmap >/dev/null 2>&1; then
  compile_map "$work/map" --mapname=63240001 "$LV_TEST_DATA/garmin/town.osm"
  img="$work/map/63240001.img"
  printf 'drop %s\nsettings\ndrop %s\n' "$img" "$img" > "$work/drop.txt"
  "$LVTOOL" doc "$work/drop.txt" > "$work/drop.tsv"
  grep -qx "GarminMapPath	$img" "$work/drop.tsv" || { echo "FAIL: map not current"; cat "$work/drop.tsv"; exit 1; }
  [ "$(grep -c $'^update\t6\t' "$work/drop.tsv")" -eq 1 ] || { echo "FAIL: the map changed twice"; cat "$work/drop.tsv"; exit 1; }
  grep -q $'^path\t' "$work/drop.tsv" && { echo "FAIL: the map was opened as a project"; exit 1; }
else
  echo "mkgmap missing: the dropped map is not checked"
fi
echo "OK: imported tree agrees with gpsbabel; photo and map drops"
