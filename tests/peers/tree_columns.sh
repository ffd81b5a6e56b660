#!/usr/bin/env bash
# The project tree's 26 columns, metric and imperial, on a fixture with times, heart rate,
# cadence and power, against an oracle over gpsbabel's points and geod's legs.
source "$(dirname "$0")/common.bash"
need gpsbabel geod python3

fixture="$LV_TEST_DATA/gpx/tree_stats.gpx"
for system in 0 1; do
  "$LVTOOL" doc - > "$work/tree$system" <<SCRIPT
set ConcatTrkSeg 0
set SystemOfMeasurement $system
view tree
load $fixture
tree-columns 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25
tree
SCRIPT
done
python3 "$(dirname "$0")/tree_columns.py" "$fixture" "$work/tree0" "$work/tree1"
