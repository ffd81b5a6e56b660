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
