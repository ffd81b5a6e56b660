#!/usr/bin/env bash
# `lvtool find` lists the same files as find(1): on a tree with a loop of folder links
# (which the walk must not follow), names with blanks and non-ASCII letters, empty and
# hidden files, a special file and a dangling link.
source "$(dirname "$0")/common.bash"
need find sort mkfifo

t="$work/tree"
mkdir -p "$t/srtm/N47" "$t/srtm/N48/deep/deeper" "$t/empty" "$t/Größe ü"
printf 'x' > "$t/srtm/N47/N47E008.hgt"
printf 'xy' > "$t/srtm/N48/N48E009.HGT"
: > "$t/srtm/N48/deep/deeper/N48E010.hgt"
printf 'a b' > "$t/Größe ü/Straße 1.gpx"
: > "$t/.hidden.hgt"
ln -s .. "$t/srtm/N48/deep/deeper/loop"       # back up: a loop
ln -s "$t" "$t/srtm/N47/root"                  # to the top: another loop
ln -s missing "$t/dangling.hgt"
mkfifo "$t/srtm/pipe.hgt"

compare() {   # pattern, then the find(1) test for a file
  local pattern=$1; shift
  find "$t" "$@" -name "$pattern" | sort > "$work/expected"
  "$LVTOOL" find "$t" "$pattern" | sort > "$work/actual"
  [ -s "$work/expected" ] || { echo "FAIL: find listed nothing for $pattern"; exit 1; }
  if ! diff -u "$work/expected" "$work/actual"; then
    echo "FAIL: lvtool find differs from find $* -name '$pattern'"
    exit 1
  fi
}

compare '*' -type f
compare '*.hgt' -type f
compare 'Straße*' -type f
# A link to a file is a file to the walk, as it is to find -xtype f.
ln -s "../N47/N47E008.hgt" "$t/srtm/N48/linked.hgt"
compare '*' -xtype f
echo "OK: lvtool find matches find(1) on a tree with folder-link loops"
