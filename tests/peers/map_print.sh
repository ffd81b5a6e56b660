#!/usr/bin/env bash
# The map printed through the main window's job into PDFs: page counts and sizes, the
# footer and page numbers as text, the nothing-to-print page; a 2 x 2 print put together
# matches the larger extent drawn on screen (away from the page frames), and a printer
# that cannot blend prints the same through the halftone copy.
source "$(dirname "$0")/common.bash"
need pdfinfo pdftoppm pdftotext convert compare

cat >"$work/script" <<SCRIPT
set HomeShowIcon 0
set ScaleBarEnable 0
set PrintFooter 0
set PrintMarginMillimeterLeft 0
set PrintMarginMillimeterTop 0
set PrintMarginMillimeterRight 0
set PrintMarginMillimeterBottom 0
set PrintMapTilesX 2
set PrintMapTilesY 2
view 800 600
print $work/blend.pdf --dpi 96
print $work/halftone.pdf --dpi 96 --no-blend
view 800 1132
grab $work/screen.png
set PrintFooter 1
set PrintMapTilesX 5
set PrintMapTilesY 1
set PrintMapPreserveAspectRatio 1
view 800 600
print $work/footer.pdf
set PrintMapEnable 0
print $work/none.pdf
SCRIPT
out=$("$LVTOOL" doc "$work/script")
grep -q $'^pages\t4$' <<<"$out" || { echo "FAIL: expected 4 pages"; echo "$out"; exit 1; }

for pdf in blend halftone; do
  info=$(pdfinfo "$work/$pdf.pdf")
  grep -q '^Pages: *4$' <<<"$info" || { echo "FAIL: $pdf: expected 4 pages"; echo "$info"; exit 1; }
  grep -q '^Page size: *595 x 842 pts (A4)' <<<"$info" || { echo "FAIL: $pdf: expected A4"; echo "$info"; exit 1; }
  # Each page shows 400 x 566 screen pixels of an 800 x 1132 extent.
  pdftoppm -r 96 -png "$work/$pdf.pdf" "$work/$pdf"
  for i in 1 2 3 4; do convert "$work/$pdf-$i.png" -resize '400x566!' "$work/$pdf-s$i.png"; done
  convert \( "$work/$pdf-s1.png" "$work/$pdf-s2.png" +append \) \
    \( "$work/$pdf-s3.png" "$work/$pdf-s4.png" +append \) -append "$work/$pdf-all.png"
done

# Thin lines shift by a pixel in the scaling: compared softened, the frames shaved off.
soft() { convert "$1" -colorspace Gray -shave 4x4 -blur 0x2 -level 0%,92% "$2"; }
soft "$work/screen.png" "$work/screen-soft.png"
soft "$work/blend-all.png" "$work/blend-soft.png"
soft "$work/halftone-all.png" "$work/halftone-soft.png"
limit=$((792 * 1124 / 100))
for pair in "blend screen" "halftone blend"; do
  set -- $pair
  diff=$(compare -metric AE -fuzz 10% "$work/$1-soft.png" "$work/$2-soft.png" "$work/diff.png" 2>&1 || true)
  ((${diff%.*} < limit)) || { echo "FAIL: $1 differs from $2 in $diff pixels (limit $limit)"; exit 1; }
done

# With fit: 5 x 1 asked, the view's extent takes 2 pages across on A4.
grep -q '^Pages: *2$' <<<"$(pdfinfo "$work/footer.pdf")" || { echo "FAIL: footer.pdf: expected 2 pages"; exit 1; }
text=$(pdftotext -layout "$work/footer.pdf" -)
for page in 1 2; do
  grep -Eq "Lomvarendo GPS Tour Planner +$page\$" <<<"$text" || { echo "FAIL: no footer $page"; echo "$text"; exit 1; }
done
text=$(pdftotext "$work/none.pdf" -)
grep -q 'No view enabled for printing.' <<<"$text" || { echo "FAIL: nothing-to-print text"; echo "$text"; exit 1; }
grep -q 'Check Menu-Options-Preferences-Printing.' <<<"$text" || { echo "FAIL: nothing-to-print text"; exit 1; }
echo "map print: ok"
