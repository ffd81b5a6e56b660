#!/usr/bin/env bash
# The course wizard through `lvtool doc`'s course verb: its messages as a table of scripts
# (questions answered by queued "answer" lines); a point limit, a leg limit measured by
# geod, and a pace of 00:05:00 s/km giving 300 s per km; FIT, GPX and TCX read back by
# gpsbabel as one track; the project and the undo history unchanged; profile names with
# ";" and a trailing backslash found again by a later session.
source "$(dirname "$0")/common.bash"
need gpsbabel geod python3

python3 - "$work/in.gpx" <<'PY'
import sys
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<gpx version="1.1" creator="peer" '
            'xmlns="http://www.topografix.com/GPX/1/1">\n<wpt lat="-33.4" lon="-70.6"><name>w</name></wpt>\n')
    # Track 0: three segments south and west of zero, no times, no elevations.
    f.write("<trk><name>Cerro Alto</name>")
    for s in range(3):
        f.write("<trkseg>")
        for i in range(60):
            n = s * 60 + i
            f.write(f'<trkpt lat="{-33.4 - n * 0.0021:.7f}" lon="{-70.6 - (n % 5) * 0.0013:.7f}"/>')
        f.write("</trkseg>")
    f.write("</trk>\n<trk><name>Timed</name><trkseg>")
    for i in range(5):
        f.write(f'<trkpt lat="{10 + i * 0.01}" lon="10"><time>2024-05-01T10:0{i}:00Z</time></trkpt>')
    f.write('</trkseg></trk>\n<rte><name>r</name><rtept lat="1" lon="1"/><rtept lat="1.1" lon="1"/></rte>\n</gpx>\n')
PY

# run NAME SCRIPT-LINES...: lvtool doc on the lines (after loading in.gpx) into $work/NAME.out,
# with settings of its own (the wizard keeps its values there), or those of $INI.
run() {
  local name=$1
  shift
  { echo "load $work/in.gpx"; echo "elev-source none"; printf '%s\n' "$@"; } > "$work/$name.txt"
  "$LVTOOL" doc --ini "${INI:-$work/$name.ini}" "$work/$name.txt" > "$work/$name.out" ||
    { cat "$work/$name.out"; echo "FAIL: $name"; exit 1; }
}
expect() {  # expect NAME TEXT: the output holds the line
  grep -qxF -- "$2" "$work/$1.out" || { cat "$work/$1.out"; echo "FAIL: $1: no line '$2'"; exit 1; }
}

# The messages. Each row: name | script lines (';' between them) | the box line | outcome.
while IFS='|' read -r name lines box outcome; do
  IFS=';' read -r -a script <<< "$lines"
  run "$name" "${script[@]}"
  expect "$name" "$box"
  expect "$name" "course	$outcome"
done <<'TABLE'
wrong-item|course wpts fit x.fit|box	warning	Error	Unable to convert '' - wrong item type.|stopped
project-item|course project fit x.fit|box	warning	Error	Unable to convert 'in' - wrong item type.|stopped
max-1|course trk 0 fit x.fit maxTrackpointsEnabled=1 maxTrackpoints=1|box	warning	Error	'Max Trackpoints' must be greater 1.|stopped
max-letter|course trk 0 fit x.fit maxTrackpointsEnabled=1 maxTrackpoints=12x|box	warning	Error	Invalid value in 'Max Trackpoints'.|stopped
length-0|course trk 0 fit x.fit maxSegmentLength=0|box	warning	Error	'Max Segment Length' must be greater 0.|stopped
length-bad|course trk 0 fit x.fit maxSegmentLength=1,5|box	warning	Error	Invalid value in 'Max Segment Length'.|stopped
timing-off|course trk 0 fit x.fit averageSpeedMode=0|box	warning	Error	The course timing is incomplete, please enable 'Average Speed' to fix it.|stopped
timing-on|answer 2;course trk 1 fit x.fit averageSpeedMode=1|box	warning	Warning	The course timing is already complete, want to override anyway?|stopped
kmh-duration|course trk 0 fit x.fit averageSpeedUnit=1 averageSpeed=0:05:00|box	warning	Error	Invalid value in 'Average Speed'.|stopped
speed-0|course trk 0 fit x.fit averageSpeed=0|box	warning	Error	'Average Speed' must be greater 0.|stopped
no-local-source|course trk 0 fit x.fit updateElevationMode=1|box	warning	Error	There is no local elevation database found.\nUpdating the elevation data is not possible.|stopped
special-name|course trk 0 fit x.fit name=Höhe|box	warning	Warning	'Course Name' contains special characters that may cause problems.\nChange name to 'Hohe' ?|stopped
limit-cancel|answer 2;course trk 0 preview maxTrackpointsEnabled=1 maxTrackpoints=200 maxSegmentLength=100|box	warning	Warning	The maximum segment length will be exceeded.\nDue to the trackpoint limit of 200 no more points could be inserted in order to shorten the remaining segments.\n\nPress 'OK' to accept and continue or 'Cancel' to stop processing.|stopped
TABLE

# Limits and times, checked on the files with gpsbabel and geod.
cat > "$work/check.py" <<'PY'
import subprocess, sys
from peer_csv import unicsv_rows
kind, path, limit, most = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4])
rows = unicsv_rows(path)
if not 2 <= len(rows) <= most:
    sys.exit(f"{len(rows)} points, at most {most} wanted")
legs = "\n".join(f"{a['Latitude']} {a['Longitude']} {b['Latitude']} {b['Longitude']}" for a, b in zip(rows, rows[1:]))
out = subprocess.run(["geod", "+ellps=WGS84", "-I", "+units=m", "-f", "%.4f"], input=legs + "\n",
                     capture_output=True, text=True, check=True).stdout
dists = [float(line.split()[2]) for line in out.splitlines()]
# gpsbabel prints six decimals: up to 0.2 m on a leg.
if kind == "limit" and max(dists) > limit + 0.2:
    sys.exit(f"a leg of {max(dists):.2f} m over the limit {limit}")
if kind == "over" and max(dists) <= limit:
    sys.exit("no leg over the limit, though the warning was due")
if kind == "pace":
    import datetime
    def t(r):
        return datetime.datetime.strptime(r["Date"] + " " + r["Time"], "%Y/%m/%d %H:%M:%S").timestamp()
    run = 0.0
    for r, d in zip(rows[1:], dists):
        run += d
        if abs(t(r) - t(rows[0]) - run * 0.3) > 1.6:
            sys.exit(f"{t(r) - t(rows[0])} s after {run:.1f} m at 300 s/km")
print(f"{kind}: {len(rows)} points, longest leg {max(dists):.1f} m")
PY
babel() {  # babel FORMAT FILE: gpsbabel's track points as unicsv
  gpsbabel -t -i "$1" -f "$2" -o unicsv,utc=0 -F "$2.csv"
}

run points "course trk 0 fit $work/points.fit maxTrackpointsEnabled=1 maxTrackpoints=25 maxSegmentLengthEnabled=0"
expect points "course	saved"
babel garmin_fit "$work/points.fit"
(cd "$work" && python3 check.py points points.fit.csv 0 25) || { echo "FAIL: max trackpoints"; exit 1; }

run legs "course trk 0 gpx $work/legs.gpx maxSegmentLength=0.1 maxSegmentLengthUnit=3 averageSpeed=00:05:00"
expect legs "course	saved"
babel gpx "$work/legs.gpx"
(cd "$work" && python3 check.py limit legs.gpx.csv 100 100000) || { echo "FAIL: max segment length"; exit 1; }
(cd "$work" && python3 check.py pace legs.gpx.csv 0 100000) || { echo "FAIL: pace"; exit 1; }
[ "$(grep -c '<trk>' "$work/legs.gpx")" -eq 1 ] && [ "$(grep -c '<trkseg>' "$work/legs.gpx")" -eq 1 ] ||
  { echo "FAIL: not one track of one segment"; exit 1; }

run over "answer 1" "course trk 0 tcx $work/over.tcx maxTrackpointsEnabled=1 maxTrackpoints=200 maxSegmentLength=100"
expect over "course	saved"
babel gtrnctr "$work/over.tcx"
(cd "$work" && python3 check.py over over.tcx.csv 100 200) || { echo "FAIL: accepted warning"; exit 1; }

# The project and the undo history stay as they were.
run unchanged dump "course trk 0 fit $work/u.fit" dump history
python3 - "$work/unchanged.out" <<'PY' || { echo "FAIL: the project changed"; exit 1; }
import sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
cut = next(i for i, l in enumerate(lines) if l.startswith("course\t"))
before = [l for l in lines[:cut] if not l.startswith(("update", "profile", "box", "save-as"))]
after = [l for l in lines[cut + 1:]]
if before != after or any(l.startswith(("undo", "redo")) for l in after):
    sys.exit("project or history differ")
PY

# Profiles: names with ';' and a trailing backslash come back in a later session, the last
# one created selected.
INI=$work/profiles.ini
run make-profiles "course trk 0 preview maxTrackpoints=77 profile=a;b" 'course trk 0 preview profile=c\'
run find-profiles "course trk 0 preview"
expect find-profiles "profile	0	a;b"
expect find-profiles 'profile	1	c\\	*'
echo "course wizard checks pass"
