#!/usr/bin/env bash
# Local dates and times read and written by the helpers against GNU date, in zones with
# daylight saving time: the hour skipped in spring must be refused, the hour repeated in
# autumn must read as its later (standard-time) occurrence, and a day the month lacks must
# not roll over into the next month.
source "$(dirname "$0")/common.bash"
need date

common=(
  "2024-07-01 12:00:00" "2024-01-01 00:00:00" "2024-02-29 23:59:59" "1970-01-01 00:00:00"
  "1900-01-01 00:00:00" "2038-01-19 03:14:08" "2099-12-31 23:59:59"
  "2024-02-31 10:00:00" "2023-02-29 10:00:00" "2024-04-31 00:00:00"
)
declare -A transitions=(
  [Europe/Berlin]="2024-03-31 01:59:59|2024-03-31 02:00:00|2024-03-31 02:30:00|2024-03-31 03:00:00|2024-10-27 01:59:59|2024-10-27 02:00:00|2024-10-27 02:30:00|2024-10-27 02:59:59|2024-10-27 03:00:00"
  [Europe/London]="2024-03-31 01:30:00|2024-10-27 01:30:00"
  [Australia/Lord_Howe]="2024-04-07 01:45:00|2024-10-06 02:15:00"
  # Not the repeated hour: date(1) leaves it to glibc's mktime, whose choice there depends
  # on the times the process converted before (in this zone it takes daylight time in a
  # fresh process, standard time after a winter date).
  [America/New_York]="2024-03-10 02:30:00"
)
failed=0
cases=0
for zone in "${!transitions[@]}"; do
  IFS='|' read -r -a own <<< "${transitions[$zone]}"
  texts=("${common[@]}" "${own[@]}")
  cases=$((cases + ${#texts[@]}))
  # One lvtool run per zone: a line per text, "invalid" for a refused one.
  TZ=$zone "$LVTOOL" datetime "${texts[@]}" 2>/dev/null | cut -f1 > "$work/actual" || true
  : > "$work/expected"
  values=()
  for text in "${texts[@]}"; do
    if value=$(TZ=$zone date -d "$text" +%s 2>/dev/null); then
      values+=("$value")
      echo "$value" >> "$work/expected"
    else
      echo invalid >> "$work/expected"
    fi
  done
  if ! diff <(printf '%s\n' "${texts[@]}" | paste - "$work/expected") \
            <(printf '%s\n' "${texts[@]}" | paste - "$work/actual"); then
    echo "FAIL: $zone: reading local times differs from date (<) and lvtool (>)"
    failed=1
  fi
  # And back: each time value as local text.
  TZ=$zone "$LVTOOL" datetime "${values[@]/#/@}" > "$work/actual"
  for value in "${values[@]}"; do
    TZ=$zone date -d "@$value" '+%Y-%m-%d %H:%M:%S'
  done > "$work/expected"
  if ! diff "$work/expected" "$work/actual"; then
    echo "FAIL: $zone: local texts of time values differ from date (<) and lvtool (>)"
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1
echo "OK: local times agree with date(1) in $cases cases in ${#transitions[@]} zones"
