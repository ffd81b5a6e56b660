#!/usr/bin/env bash
# The committed FIT fixtures are what make_fixtures.py writes: the script and the files
# under tests/data/fit/ stay in step. And fit-dump refuses what is not a regular file.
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

# fit-dump reads its file as the importers do: a folder or a FIFO fails at once with a
# message and status 1 (no uncaught exception, no wait for a writer).
mkfifo "$work/fifo"
for target in "$work" "$work/fifo"; do
  rc=0
  timeout 20 "$LVTOOL" fit-dump "$target" > /dev/null 2> "$work/err" || rc=$?
  if [ $rc -ne 1 ] || ! grep -q 'cannot open' "$work/err"; then
    echo "FAIL: fit-dump $target: status $rc, $(cat "$work/err")"
    status=1
  fi
done
[ $status -eq 0 ] && echo "OK: fit-dump refuses a folder and a FIFO at once"
exit $status
