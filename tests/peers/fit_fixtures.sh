#!/usr/bin/env bash
# The committed FIT fixtures are what make_fixtures.py writes: the script and the files
# under tests/data/fit/ stay in step.
source "$(dirname "$0")/common.bash"
need python3

python3 "$LV_TEST_DATA/fit/make_fixtures.py" "$work"
status=0
for made in "$work"/*.fit; do
  name=$(basename "$made")
  cmp "$made" "$LV_TEST_DATA/fit/$name" || { echo "FAIL: $name differs from what make_fixtures.py writes"; status=1; }
done
committed=$(ls "$LV_TEST_DATA"/fit/*.fit | wc -l)
made=$(ls "$work"/*.fit | wc -l)
[ "$committed" -eq "$made" ] || { echo "FAIL: $committed fixtures committed, the script writes $made"; status=1; }
[ $status -eq 0 ] && echo "OK: $made FIT fixtures match their script"
exit $status
