#!/usr/bin/env bash
# lvtool unit-text against GNU units: the number of each distance and elevation text is the
# length converted into the text's unit, rounded to the decimals written; the scale-bar
# ratio times the length in the scale's unit gives the round length written.
source "$(dirname "$0")/common.bash"
need units awk

status=0
for system in metric imperial; do
  for metres in 0.5 10 999 1000 1500 2000 3700 20000 123456.7; do
    IFS=$'\t' read -r distance elevation scale ratio < <($LVTOOL unit-text "$system" "$metres" 2)
    read -r dvalue dunit <<< "$distance"
    read -r evalue eunit <<< "$elevation"
    read -r svalue sunit <<< "$scale"
    dpeer=$(units -t "$metres m" "$dunit")
    epeer=$(units -t "$metres m" "$eunit")
    speer=$(units -t "$metres m" "$sunit")
    awk -v what="$system $metres m" -v d="$dvalue" -v dp="$dpeer" -v e="$evalue" -v ep="$epeer" \
        -v s="$svalue" -v sp="$speer" -v r="$ratio" -v texts="$distance | $elevation | $scale" '
      function abs(x) { return x < 0 ? -x : x }
      function half(text) { n = index(text, "."); return n ? 0.5 * 10 ^ -(length(text) - n) : 0.5 }
      BEGIN {
        bad = abs(d - dp) > half(d) + 1e-9 || abs(e - ep) > half(e) + 1e-9 || abs(r * sp - s) > 1e-6 * s
        printf "%s: %s (units: %s, %s, %s x %s)%s\n", what, texts, dp, ep, sp, r, bad ? "  MISMATCH" : ""
        exit bad }' || status=1
  done
done
exit $status
