#!/usr/bin/env bash
# `lvtool doc` verbs of the reshaping commands: the count form of `simplify` keeps the
# points gpsbabel's simplify filter keeps (down to the first tie, which
# tests/peers/simplify_ties.py finds), and a script of the other verbs gives the
# broadcasts, the order and the values expected, and undo brings the file's state back.
source "$(dirname "$0")/common.bash"
need gpsbabel python3

# A route and a track of three segments, each a walk of 300 points named by their place.
python3 - "$work" <<'PY'
import math, random, sys
work = sys.argv[1]
random.seed(5)
def walk(n):
    lat, lon, heading, pts = 47.0, 8.0, 0.0, []
    for _ in range(n):
        pts.append((round(lat, 9), round(lon, 9)))
        heading += random.uniform(-1.2, 1.2)
        step = random.uniform(0.005, 0.05)
        lat += step * math.cos(heading)
        lon += step * math.sin(heading) / math.cos(math.radians(lat))
    return pts
route, track = walk(300), walk(300)
with open(f"{work}/walk.gpx", "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<gpx version="1.1" creator="t" '
            'xmlns="http://www.topografix.com/GPX/1/1">\n<rte><name>R</name>\n')
    for i, (a, b) in enumerate(route):
        f.write(f'<rtept lat="{a:.9f}" lon="{b:.9f}"><name>{i}</name></rtept>\n')
    f.write('</rte>\n<trk><name>T</name>\n')
    for i, (a, b) in enumerate(track):
        if i in (0, 100, 220):
            f.write(('</trkseg>\n' if i else '') + '<trkseg>\n')
        f.write(f'<trkpt lat="{a:.9f}" lon="{b:.9f}"><name>{i}</name></trkpt>\n')
    f.write('</trkseg>\n</trk>\n</gpx>\n')
for name, pts in (("route", route), ("track", track)):
    with open(f"{work}/{name}.txt", "w") as f:
        f.writelines(f"{a:.9f} {b:.9f}\n" for a, b in pts)
PY
read -r route_tie track_tie < <(python3 "$(dirname "$0")/simplify_ties.py" "$work/route.txt" "$work/track.txt" | tr '\n' ' '; echo)

# compare KIND ITEM FLAG COUNT: the names kept by `simplify` against gpsbabel's.
compare() {
  local kind=$1 item=$2 flag=$3 count=$4
  printf 'load %s\nsimplify %s %s\ndump\n' "$work/walk.gpx" "$item" "$count" | "$LVTOOL" doc - |
    awk -F'\t' -v k="$kind" '$1 == k { print $9 }' > "$work/ours"
  gpsbabel "$flag" -i gpx -f "$work/walk.gpx" -x simplify,count="$count" -o unicsv,utc=0 -F - |
    tail -n +2 | awk -F, '{ gsub(/["\r]/, "", $NF); print $NF }' > "$work/theirs"
  [ "$(wc -l < "$work/ours")" -eq "$count" ] || { echo "FAIL: $item to $count kept $(wc -l < "$work/ours")"; exit 1; }
  diff -q "$work/ours" "$work/theirs" >/dev/null ||
    { echo "FAIL: $item to $count differs from gpsbabel"; diff "$work/ours" "$work/theirs" | head; exit 1; }
}
for count in 299 $(( (300 + route_tie) / 2 )) "$route_tie"; do compare rtept "rte 0" -r "$count"; done
for count in 299 $(( (300 + track_tie) / 2 )) "$track_tie"; do compare trkpt "trk 0" -t "$count"; done

# The other verbs on a small project.
cat > "$work/small.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="1" lon="1"><name>W0</name></wpt>
<wpt lat="2" lon="2"><name>W1</name></wpt>
<wpt lat="3" lon="3"><name>W2</name></wpt>
<wpt lat="4" lon="4"><name>W3</name></wpt>
<wpt lat="5" lon="5"><name>W4</name></wpt>
<rte><name>R</name>
<rtept lat="0" lon="0"><name>A</name></rtept>
<rtept lat="1" lon="1"><name>B</name></rtept>
<rtept lat="2" lon="2"><name>C</name></rtept>
<rtept lat="1" lon="1"><name>B2</name></rtept>
<rtept lat="0" lon="0"><name>A2</name></rtept>
<rtept lat="3" lon="3"><name>D</name><time>2024-05-01T10:00:00Z</time></rtept>
</rte>
</gpx>
GPX
cat > "$work/script" <<SCRIPT
load $work/small.gpx
shift wpts 1,3 0
straighten rte 0
set-fields wpts 0,4 0x40 $work/small.gpx rte 0 5
visible wpts pt 2 0
reorder wpts 4,3,2,1,0
reorder wpts 0,1,2,3,4
set-proj P the project
dump
history
undo
undo
undo
undo
undo
undo
dump
SCRIPT
"$LVTOOL" doc "$work/script" > "$work/out"
grep '^update' "$work/out" | cut -f2,4,5 | tr '\t' ' ' > "$work/updates"
cat > "$work/expected" <<'OUT'
0  
45  
0  
33 wpts 
30 rte 0 0-5
29 rte 0 0-5
31 rte 0 0,1
32 wpts 0,4
35 wpts 0-4
33 wpts 
28 project 
28 project 
33 wpts 
35 wpts 0-4
32 wpts 0,4
30 rte 0 0,1
29 rte 0 0,1
31 rte 0 0-5
33 wpts 
OUT
diff -u "$work/expected" "$work/updates" || { echo "FAIL: broadcasts"; cat "$work/out"; exit 1; }
# After the edits: W1 W3 W0 W2 W4, D's time on the first and the last, then reordered to
# W4 W2 W0 W3 W1; the route A, D.
awk -F'\t' '$1 == "wpt" { print $9 "/" $8 }' "$work/out" | head -5 | tr '\n' ' ' > "$work/wpts"
expected="W4/2024-05-01T10:00:00Z W2/ W0/ W3/ W1/2024-05-01T10:00:00Z "
[ "$(cat "$work/wpts")" = "$expected" ] || { echo "FAIL: waypoints '$(cat "$work/wpts")'"; exit 1; }
awk -F'\t' '$1 == "rtept" { print $9 }' "$work/out" | head -2 | tr '\n' ' ' > "$work/route"
[ "$(cat "$work/route")" = "A D " ] || { echo "FAIL: route '$(cat "$work/route")'"; exit 1; }
grep -qx $'undo\tEdit Project' "$work/out" || { echo "FAIL: history"; cat "$work/out"; exit 1; }
# Undoing all gives the file's points back.
printf 'load %s\ndump\n' "$work/small.gpx" | "$LVTOOL" doc - | grep -v '^update' > "$work/loaded"
grep -v '^update' "$work/out" | tac | sed '/^kind\t/q' | tac > "$work/undone"
diff -u "$work/loaded" "$work/undone" || { echo "FAIL: undo all"; exit 1; }
echo "ok"
