#!/usr/bin/env bash
# Device transfers of the document with a scripted receiver that holds a GPX file's items:
# what is received becomes one undo step per transfer, exactly the chosen routes are sent,
# tracks go out with the display flag and colour of the settings, and a failing or
# stalling device shows its text and inserts nothing.
source "$(dirname "$0")/common.bash"

cat > "$work/dev.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="peer" xmlns="http://www.topografix.com/GPX/1/1">
  <rte><name>R0</name><rtept lat="47.3" lon="11.3"/></rte>
  <rte><name>R1</name><rtept lat="47.4" lon="11.3"/></rte>
  <rte><name>R2</name><rtept lat="47.5" lon="11.3"/></rte>
  <trk><name>T0</name><trkseg><trkpt lat="48" lon="12"/></trkseg></trk>
  <trk><name>T1</name><trkseg><trkpt lat="48" lon="12"/></trkseg></trk>
</gpx>
GPX

"$LVTOOL" doc - > "$work/out.tsv" <<EOF2
set DeviceInterface 0
device $work/dev.gpx
receive rtes
send rtes 0,2
set DeviceTrackShow 0
set DeviceTrackColor 65280
receive trks convert
send trks all
device $work/dev.gpx fail=2 code=1
receive rtes
device $work/dev.gpx stall
receive trks
history
EOF2
grep -v '^update' "$work/out.tsv" > "$work/got.tsv"
cat > "$work/want.tsv" <<'EOF2'
receive	true
device	open com 1
device	download routes
device	close
send	true
device	open com 1
device	upload routes 2
device	close
sent	route	R0
sent	route	R2
receive	true
device	open com 1
device	download tracks
device	close
send	true
device	open com 1
device	upload tracks 2
device	close
sent	track	T0	visible=0	colour=0000FF00
sent	track	T1	visible=0	colour=0000FF00
box	warning	Lomvarendo	Communication failure.
receive	false
device	open com 1
device	download routes
device	close
box	warning	Lomvarendo	Process canceled.
receive	false
device	open com 1
device	download tracks
device	close
undo	Receive tracks as routes
undo	Receive routes
EOF2
diff "$work/want.tsv" "$work/got.tsv" || { echo "FAIL: transfers differ"; exit 1; }
echo "ok"
