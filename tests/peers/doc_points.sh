#!/usr/bin/env bash
# `lvtool doc` verbs of time stamps, elevation smoothing and point renaming against real
# tools: geod's distances for the times and the smoothing kernel, date for point times,
# printf for elevations, and `lvtool coord-format` for coordinates.
source "$(dirname "$0")/common.bash"
need geod date python3

# Three tracks of three segments each, random walks with gaps between the segments; some
# points lack an elevation or a time.
python3 - "$work" <<'PY'
import datetime, math, random, sys
work = sys.argv[1]
random.seed(30)
lines = ['<?xml version="1.0" encoding="UTF-8"?>',
         '<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">']
with open(f"{work}/tracks.txt", "w") as listing:
    for t in range(3):
        lat, lon, heading, ele = 46.0 + t, 7.0 + t, 0.0, 500.0
        lines.append(f"<trk><name>T{t}</name>")
        for s in range(3):
            lines.append("<trkseg>")
            for i in range(random.randint(20, 60)):
                tag = f'<trkpt lat="{lat:.9f}" lon="{lon:.9f}">'
                has_ele = random.random() > 0.1
                if has_ele:
                    tag += f"<ele>{ele:.2f}</ele>"
                when = random.randint(-400000000, 1900000000)
                if random.random() > 0.1 and when != 0:
                    stamp = datetime.datetime.fromtimestamp(when, datetime.timezone.utc)
                    tag += stamp.strftime("<time>%Y-%m-%dT%H:%M:%SZ</time>")
                else:
                    when = 0
                lines.append(tag + "</trkpt>")
                listing.write(f"{t} {lat:.9f} {lon:.9f} {f'{ele:.2f}' if has_ele else '-'} {when}\n")
                heading += random.uniform(-0.7, 0.7)
                step = random.uniform(3, 60) / 111200
                lat += step * math.cos(heading)
                lon += step * math.sin(heading) / math.cos(math.radians(lat))
                ele += random.uniform(-4, 4)
            lines.append("</trkseg>")
            lat += random.uniform(0.005, 0.03)  # a gap of some 0.5 to 3 km
        lines.append("</trk>")
lines.append("</gpx>")
open(f"{work}/walk.gpx", "w").write("\n".join(lines) + "\n")
PY

# The distances of every step of each track (the gaps between segments included), by geod.
for t in 0 1 2; do
  awk -v t="$t" '$1 == t { if (n++) print plat, plon, $2, $3; plat = $2; plon = $3 }' "$work/tracks.txt" |
    geod +ellps=WGS84 -I +units=m -f %.9f -F %.9f | awk '{ print $3 }' > "$work/steps$t"
done

# sections: the dump after each "dump" of a script, as "SECTION KIND ITEM ELE TIME NAME COMMENT
# SYMBOL" lines (an empty value as "-").
sections() {
  awk -F'\t' '$1 == "kind" { n++ } $1 ~ /^(wpt|rtept|trkpt)$/ {
    for (i = 7; i <= 11; i++) if ($i == "") $i = "-"
    print n, $1, $2, $7, $8, $9, $10, $11 }' OFS='\t'
}
check() {
  [ "$2" = "$3" ] || { echo "FAIL: $1: '$2', expected '$3'"; exit 1; }
}

# --- Time stamps on the first track's copy and smoothing on the second's, all three
# tracks each: times are start + floor(D / v + 0.5) with D summed from geod's distances,
# elevations the seven-sample kernel over the same distances, within 1 mm.
cat > "$work/script" <<SCRIPT
load $work/walk.gpx
timestamps trk 0 1990-03-04T05:06:07Z 1.3
timestamps trk 1 2024-05-01T10:00:00Z 4.2
timestamps trk 2 2001-09-09T01:46:40Z 11.1
smooth trk 0 100
smooth trk 1 35
smooth trk 2 250
dump
SCRIPT
"$LVTOOL" doc "$work/script" | sections > "$work/walked"
python3 - "$work" <<'PY' || exit 1
import datetime, math, sys
work = sys.argv[1]
iso = lambda s: int(datetime.datetime.strptime(s, "%Y-%m-%dT%H:%M:%SZ").replace(
    tzinfo=datetime.timezone.utc).timestamp())
weights = [0.071303, 0.131514, 0.189879, 0.214607, 0.189879, 0.131514, 0.071303]
rows = [l.rstrip("\n").split("\t") for l in open(f"{work}/walked")]
raw = [l.split() for l in open(f"{work}/tracks.txt")]
bad = 0
for t, start, speed, width in ((0, "1990-03-04T05:06:07Z", 1.3, 100), (1, "2024-05-01T10:00:00Z", 4.2, 35),
                               (2, "2001-09-09T01:46:40Z", 11.1, 250)):
    ours = [r for r in rows if r[1] == "trkpt" and r[2] == str(t)]
    elevations = [None if r[3] == "-" else float(r[3]) for r in raw if r[0] == str(t)]
    d = [0.0]
    for line in open(f"{work}/steps{t}"):
        d.append(d[-1] + float(line))
    assert len(ours) == len(d) == len(elevations), (len(ours), len(d), len(elevations))
    valued = [(d[i], e) for i, e in enumerate(elevations) if e is not None]
    def sample(x):
        below = [p for p in valued if p[0] <= x]
        above = [p for p in valued if p[0] >= x]
        if not below:
            return above[0][1]
        if not above:
            return below[-1][1]
        (xa, ya), (xb, yb) = below[-1], above[0]
        if xa == xb:
            return (ya + yb) / 2
        return ya + (x - xa) / (xb - xa) * (yb - ya)
    for i, row in enumerate(ours):
        q = d[i] / speed + 0.5
        # geod and Vincenty agree far below a micrometre: only a time right at a rounding
        # boundary may fall either way.
        if iso(row[4]) != iso(start) + math.floor(q) and abs(q - round(q)) > 1e-6:
            print(f"track {t} point {i}: time {row[4]}, D = {d[i]:.6f}")
            bad += 1
        e = elevations[i]
        got = None if row[3] == "-" else float(row[3])
        if e is None:
            if got is not None:
                print(f"track {t} point {i}: elevation {got}, expected none")
                bad += 1
            continue
        expected = sum(wk * sample(d[i] - width + k * (2 * width / 6)) for k, wk in enumerate(weights))
        if got is None or abs(got - expected) > 1e-3:
            print(f"track {t} point {i}: elevation {got}, expected {expected:.6f}")
            bad += 1
    print(f"track {t}: {len(ours)} points, times at {speed} m/s, smoothing over {width} m")
sys.exit(bad > 0)
PY

# The cases in whole numbers: two points 1000 m apart (placed by geod) at 3 and 2.4 m/s; a
# track whose second segment starts 5 km on, at 5 m/s and at speed 0; a shift back by a day.
read -r lat2 lon2 _ <<<"$(echo "47 8 30 1000" | geod +ellps=WGS84 +units=m -f %.12f)"
read -r lat3 lon3 _ <<<"$(echo "$lat2 $lon2 90 5000" | geod +ellps=WGS84 +units=m -f %.12f)"
cat > "$work/cases.gpx" <<GPX
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="1" lon="1"><time>2024-05-01T10:00:00Z</time></wpt>
<wpt lat="1" lon="2"/>
<wpt lat="1" lon="3"><time>2024-05-02T00:00:00Z</time></wpt>
<rte><rtept lat="47" lon="8"/><rtept lat="$lat2" lon="$lon2"/></rte>
<trk><trkseg><trkpt lat="47" lon="8"/><trkpt lat="$lat2" lon="$lon2"/></trkseg>
<trkseg><trkpt lat="$lat3" lon="$lon3"/></trkseg></trk>
</gpx>
GPX
cat > "$work/script" <<SCRIPT
load $work/cases.gpx
timestamps rte 0 2024-05-01T10:00:00Z 3
dump
timestamps rte 0 2024-05-01T10:00:00Z 2.4
dump
timestamps trk 0 2024-05-01T10:00:00Z 5
dump
timestamps trk 0 2024-05-01T10:00:00Z 0
dump
time-offset wpts all -86400
dump
SCRIPT
"$LVTOOL" doc "$work/script" | sections > "$work/cases"
times() { awk -F'\t' -v n="$1" -v k="$2" '$1 == n && $2 == k { printf "%s ", $5 }' "$work/cases"; }
check "1000 m at 3 m/s" "$(times 1 rtept)" "2024-05-01T10:00:00Z 2024-05-01T10:05:33Z "
check "1000 m at 2.4 m/s" "$(times 2 rtept)" "2024-05-01T10:00:00Z 2024-05-01T10:06:57Z "
check "5 km to the next segment at 5 m/s" "$(times 3 trkpt)" \
  "2024-05-01T10:00:00Z 2024-05-01T10:03:20Z 2024-05-01T10:20:00Z "
check "speed 0" "$(times 4 trkpt)" "2024-05-01T10:00:00Z 2024-05-01T10:00:00Z 2024-05-01T10:00:00Z "
check "a day back" "$(times 5 wpt)" "2024-04-30T10:00:00Z - 2024-05-01T00:00:00Z "

# --- Renaming: point times as date prints them, elevations as printf does.
printf 'load %s\nrename "trk 0;trk 1;trk 2" "%s" "" -1 0 1\ndump\n' "$work/walk.gpx" \
  '%D(%Y-%m-%dT%H:%M:%S)|%8e|%5E' | "$LVTOOL" doc - | sections | cut -f6 > "$work/ours"
awk '{ print ($5 == 0 ? "none" : "@" $5) }' "$work/tracks.txt" > "$work/stamps"
# date reads them all in one run; a point without a time gives an empty date.
date -u -f <(sed 's/^none$/@0/' "$work/stamps") +%Y-%m-%dT%H:%M:%S | paste - "$work/stamps" |
  awk -F'\t' '{ print ($2 == "none" ? "" : $1) }' > "$work/dates"
# printf of each elevation and of it in feet (the product in double precision, by awk).
while read -r ele feet; do
  if [ "$ele" = "-" ]; then echo "-|-"; else printf '%08g|%05g\n' "$ele" "$feet"; fi
done < <(awk '{ printf "%s %.17g\n", $4, $4 * 3.2808399 }' "$work/tracks.txt") > "$work/eles"
paste -d'|' "$work/dates" "$work/eles" > "$work/theirs"
diff "$work/ours" "$work/theirs" > "$work/diff" ||
  { echo "FAIL: renamed dates and elevations"; head "$work/diff"; exit 1; }
echo "dates and elevations: $(wc -l < "$work/ours") points"

# --- Renaming with coordinates: %x and %y as `lvtool coord-format` writes longitude and
# latitude in the same format.
formats=('%.8c' '%+03C %07.4m' '%02D %02M %05.2s %H' "%03D° %07.4m' %H" "%02D° %02M' %02S\" %H" '%G' '%U')
{
  echo "load $work/walk.gpx"
  for format in "${formats[@]}"; do
    escaped=${format//\\/\\\\}
    escaped=${escaped//\"/\\\"}
    echo "rename \"trk 0;trk 1;trk 2\" \"%y($escaped), %x($escaped)\" \"\" -1 0 1"
    echo "dump"
  done
} > "$work/script"
"$LVTOOL" doc "$work/script" | sections > "$work/coords"
awk '{ print $2, $3 }' "$work/tracks.txt" > "$work/positions"
for i in "${!formats[@]}"; do
  awk -F'\t' -v n=$((i + 1)) '$1 == n { print $6 }' "$work/coords" > "$work/ours"
  "$LVTOOL" coord-format "${formats[$i]}" - < "$work/positions" > "$work/theirs"
  diff -q "$work/ours" "$work/theirs" >/dev/null ||
    { echo "FAIL: %x and %y with '${formats[$i]}'"; diff "$work/ours" "$work/theirs" | head; exit 1; }
done
echo "coordinates: ${#formats[@]} formats"

# --- The pattern cases, through rename-preview on a small project: name/comment/symbol of
# each previewed point.
cat > "$work/small.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="1" lon="1"><name>w0</name></wpt>
<wpt lat="1" lon="2"><name>w1</name></wpt>
<rte><name>R1</name><rtept lat="2" lon="1"><name>a</name></rtept><rtept lat="2" lon="2"><name>b</name></rtept></rte>
<rte><name>R2</name><rtept lat="3" lon="1"><name>c</name></rtept></rte>
<trk><name>T</name><trkseg><trkpt lat="4" lon="1"><name>t0</name></trkpt></trkseg>
<trkseg><trkpt lat="4" lon="2"><name>t1</name></trkpt></trkseg></trk>
</gpx>
GPX
cat > "$work/cases" <<'CASES'
rte 1	%5%	1	%/-/- 
rte 1	%Z abc %n	1	%Z abc c/-/- 
rte 1	%D and %x(%d	1	%D and %x(%d/-/- 
rte 1	%-3i	1	%-3i/-/- 
rtes:0,1	%p%03t	1	R000/-/- R000/-/- R000/-/- 
rtes:0,1	%p%03i	1	R000/-/- R001/-/- R002/-/- 
rte 0	%p%03t	1	R000/-/- R001/-/- 
project	%p%03t	1	W000/-/- W001/-/- R000/-/- R001/-/- R002/-/- T000/-/- T001/-/- 
trk 0	x%g	7	x0/-/- x1/-/- 
rte 0	x%g	7	x0/c:a/7 x1/c:b/7 
CASES
{
  echo "load $work/small.gpx"
  while IFS=$'\t' read -r target pattern flags _; do
    echo "rename-preview \"$target\" \"$pattern\" \"c:%n\" 7 0 $flags W R T"
  done < "$work/cases"
  echo 'rename-preview project "%d(%s)=%d(%s)" "" -1 0 1'
} > "$work/script"
before=$(date +%s)
"$LVTOOL" doc "$work/script" | sections > "$work/previews"
after=$(date +%s)
n=0
while IFS=$'\t' read -r target pattern flags expected; do
  n=$((n + 1))
  check "rename-preview $target '$pattern' $flags" \
    "$(awk -F'\t' -v n=$n '$1 == n { printf "%s/%s/%s ", $6, $7, $8 }' "$work/previews")" "$expected"
done < "$work/cases"
# Two dates of the renaming time in one pattern: the same instant, now, for every point.
mapfile -t stamps < <(awk -F'\t' -v n=$((n + 1)) '$1 == n { print $6 }' "$work/previews")
[[ "${stamps[0]}" =~ ^([0-9]+)=([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ] &&
  [ "${BASH_REMATCH[1]}" -ge "$before" ] && [ "${BASH_REMATCH[1]}" -le "$after" ] ||
  { echo "FAIL: renaming time '${stamps[0]}' outside $before..$after"; exit 1; }
for stamp in "${stamps[@]}"; do check "renaming time of every point" "$stamp" "${stamps[0]}"; done
echo "ok"
