#!/usr/bin/env bash
# `lvtool doc` ctrl and the undo and redo lists: operations called by name with items,
# index sets, sources of another file and selections over several items; the lists show
# the captions newest (next) first, and undo-until and redo-until run as many commands as
# their count text says.
source "$(dirname "$0")/common.bash"

cat > "$work/in.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="peer" xmlns="http://www.topografix.com/GPX/1/1">
  <wpt lat="47.1" lon="11.1"><name>W0</name></wpt>
  <wpt lat="47.2" lon="11.2"><name>W1</name></wpt>
  <rte><name>R0</name>
    <rtept lat="47.3" lon="11.3"><name>A</name></rtept>
    <rtept lat="47.4" lon="11.4"><name>B</name></rtept>
    <rtept lat="47.5" lon="11.5"><name>C</name></rtept>
  </rte>
  <trk><name>T</name><trkseg>
    <trkpt lat="48" lon="12"></trkpt><trkpt lat="48.1" lon="12.1"></trkpt>
  </trkseg></trk>
</gpx>
GPX

"$LVTOOL" doc - > "$work/out" <<SCRIPT
load $work/in.gpx
ctrl DeleteItems rte 0 1
ctrl InsertItems rtes 1 from $work/in.gpx rtes
ctrl DeleteSelections delete wpts:0;trk 0 seg 0:0-1
ctrl BranchItems rte 0 0,1 rte 1 0
ctrl MakeRouteName
ctrl GetProject
undo-list
undo-until 1
redo-list
redo-until 0
undo-list
SCRIPT

grep -v $'^update\t' "$work/out" > "$work/got"
cat > "$work/expected" <<'OUT'
ctrl	DeleteItems	true
ctrl	InsertItems	true
ctrl	DeleteSelections	true
ctrl	BranchItems	false
ctrl	MakeRouteName	R02
ctrl	GetProject	in	1	2	1
undo-list	0	Delete Multiple Items
undo-list	1	Insert Route
undo-list	2	Delete Routepoint
undo-until	Undo 2 command(s).
redo-list	0	Insert Route
redo-list	1	Delete Multiple Items
redo-until	Redo 1 command(s).
undo-list	0	Insert Route
undo-list	1	Delete Routepoint
OUT
diff "$work/expected" "$work/got" || { echo "FAIL: lvtool doc ctrl and lists"; exit 1; }
