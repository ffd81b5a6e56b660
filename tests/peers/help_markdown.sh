#!/usr/bin/env bash
# A help page written on another system (byte-order mark, CR LF lines, "[toc]" twice) builds
# the same body as Discount's own `markdown` with the help's flags, and a page with the
# contents once, no stray mark and CR LF line ends only.
source "$(dirname "$0")/common.bash"
need markdown

printf '\xEF\xBB\xBF# Title\r\n\r\n[toc]\r\n\r\n## First part\r\n\r\nSome *text*[^1] and `code`.\r\n\r\n[toc]\r\n\r\n## Second part\r\n\r\nterm\r\n:   its meaning\r\n\r\n~~~\r\nfenced\r\n~~~\r\n\r\n[^1]: A note.\r\n' >"$work/page.md"
tail -c +4 "$work/page.md" >"$work/plain.md"

markdown -f toc,footnotes,dlextra,fencedcode,idanchor "$work/plain.md" >"$work/expected.html"
"$LVTOOL" help-page --body "$work/page.md" >"$work/body.html"
printf '\n' >>"$work/body.html"
cmp "$work/expected.html" "$work/body.html" || { diff "$work/expected.html" "$work/body.html"; echo "FAIL: body differs from markdown's"; exit 1; }

"$LVTOOL" help-page "$work/page.md" >"$work/page.html"
if grep -q $'\xEF\xBB\xBF' "$work/page.html"; then echo "FAIL: the byte-order mark reached the page"; exit 1; fi
tocs=$(grep -c 'class="toc_frame"' "$work/page.html" || true)
[[ $tocs == 1 ]] || { echo "FAIL: $tocs tables of contents"; exit 1; }
grep -q '\[toc\]' "$work/page.html" || { echo "FAIL: the second [toc] should stay as text"; exit 1; }
lines=$(wc -l <"$work/page.html")
crlf=$(grep -c $'\r$' "$work/page.html" || true)
[[ $lines == "$crlf" ]] || { echo "FAIL: $((lines - crlf)) lines without CR LF"; exit 1; }
if grep -q $'\r\r' "$work/page.html"; then echo "FAIL: doubled CR"; exit 1; fi
# A link of 200,000 characters is listed, not a stack overflow.
{ printf '[far](https://example.org/'; head -c 200000 /dev/zero | tr '\0' a; printf ')\n\n[near](#top)\n'; } >"$work/long.md"
"$LVTOOL" help-page --links "$work/long.md" >"$work/links.txt"
[[ $(awk '$3 ~ /^https:\/\/example\.org\// { print length($3) }' "$work/links.txt") == 200020 ]] &&
  grep -q ' about:#top ' "$work/links.txt" ||
  { cut -c1-80 "$work/links.txt"; echo "FAIL: links of the long page"; exit 1; }
echo "help markdown: ok"
