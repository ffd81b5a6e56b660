# Sourced by the peer checks. `need tool...` skips the check (status 77) when a tool is missing.
set -euo pipefail
need() {
  for t in "$@"; do
    command -v "$t" >/dev/null 2>&1 || { echo "SKIP: peer tool '$t' is not installed (scripts/setup)"; exit 77; }
  done
}
: "${LVTOOL:?LVTOOL must name the lvtool binary}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# compile_map DIR ARGS...: mkgmap ARGS in DIR (made when missing) with the style of the
# fixtures, tests/data/garmin/style; its log and a failed check when it fails.
compile_map() {
  local dir=$1
  shift
  mkdir -p "$dir"
  (cd "$dir" && mkgmap --style-file="$LV_TEST_DATA/garmin/style" "$@" >mkgmap.log 2>&1) ||
    { cat "$dir/mkgmap.log"; exit 1; }
}

# The compare scripts the checks write to $work import peer_csv from beside them.
cp "$(dirname "${BASH_SOURCE[0]}")/peer_csv.py" "$work/"

# convert_alike SOURCE DEST [ARGS...]: lvtool convert, which must write the same bytes under
# de_DE.UTF-8 (the second copy goes to DEST with "_de" before its extension).
convert_alike() {
  local source=$1 dest=$2
  local german="${dest%.*}_de.${dest##*.}"
  shift 2
  "$LVTOOL" convert "$source" "$dest" "$@"
  LC_ALL=de_DE.UTF-8 "$LVTOOL" convert "$source" "$german" "$@"
  cmp "$dest" "$german" || { echo "FAIL: output differs under de_DE.UTF-8"; exit 1; }
}
