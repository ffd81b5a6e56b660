#!/usr/bin/env bash
# `lvtool doc` tools with scripted dialogs: the input box opens with the tool's caption,
# prompt, default and section, a refused text shows the validator's box and the next text
# is taken; the time stamp correction's "-1 00:10:00" moves every chosen time back by
# 87000 s (date computes the expected times); a route of four points routed on the
# scripted map, one leg failing, shows string 306 and inserts nothing, then, with straight
# legs, becomes one track without doubled joints; Cancel in a slow leg says nothing.
source "$(dirname "$0")/common.bash"
need date

cat > "$work/in.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="47.0" lon="11.0"><name>W0</name><time>2024-03-01T00:05:00Z</time></wpt>
<wpt lat="47.1" lon="11.1"><name>W1</name><time>2024-05-01T10:00:00Z</time></wpt>
<rte><name>R</name><rtept lat="47.0" lon="11.0"/><rtept lat="47.01" lon="11.0"/><rtept lat="47.02" lon="11.0"/><rtept lat="47.03" lon="11.0"/></rte>
<trk><name>T</name><trkseg><trkpt lat="47.0" lon="11.0"><time>2024-01-01T00:00:00Z</time></trkpt></trkseg></trk>
</gpx>
GPX
cat > "$work/script" <<SCRIPT
load $work/in.gpx
dialog input 00:10:00
dialog input -1 00:10:00
tool timestamps wpts:1;trk 0:0
route-leg fail 2
route rte 0
route rte 0
route-leg slow
progress-cancel 5
route rte 0
dump
SCRIPT
"$LVTOOL" doc "$work/script" > "$work/out"

fail() { echo "FAIL: $1"; cat "$work/out"; exit 1; }
grep -qxF $'input\tCommand 33015\tPlease insert the time offset (+-dd hh:mm:ss)\t+0 00:00:00\tAppearance\\\\DlgTimeStampCorrection' "$work/out" ||
  fail "input box of the time stamp correction"
grep -qF $'box\twarning\tLomvarendo\tThe input does not match the expected format [+-ddd hh:mm:ss].' "$work/out" ||
  fail "validator box"
grep -qxF $'tool\ttimestamps\t1' "$work/out" || fail "tool result"
shifted() { date -u -d "@$(($(date -u -d "$1" +%s) - 87000))" +%Y-%m-%dT%H:%M:%SZ; }
grep -qP "^wpt\t\t\t0\t.*\t2024-03-01T00:05:00Z\tW0" "$work/out" || fail "an unchosen waypoint kept its time"
grep -qP "^wpt\t\t\t1\t.*\t$(shifted 2024-05-01T10:00:00Z)\tW1" "$work/out" || fail "waypoint W1 shifted"
grep -qP "^trkpt\t0\t0\t0\t.*\t$(shifted 2024-01-01T00:00:00Z)" "$work/out" || fail "track point shifted"
[ "$(grep -c $'^box\twarning\tCommand 33008\tRouting failed.\\\\nNo valid path found' "$work/out")" = 1 ] ||
  fail "one box 306 for the failing leg"
[ "$(grep -c $'^route\t' "$work/out")" = 3 ] || fail "three routings"
grep -qxF $'route\t0' "$work/out" || fail "failed routing"
[ "$(grep -c $'^update\t31\tinserted\ttrks' "$work/out")" = 1 ] || fail "only the straight routing inserts a track"
[ "$(grep -c $'^trkpt\t1\t0\t' "$work/out")" = 4 ] || fail "four points, the joints once each"
echo "ok"
