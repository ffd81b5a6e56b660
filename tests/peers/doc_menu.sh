#!/usr/bin/env bash
# `lvtool doc` menu verbs: commands flip their settings and marks (state), the broadcast
# codes come out once per change, open-link names what would reach the desktop, and
# Discount's markdown renders the menu page as one table.
source "$(dirname "$0")/common.bash"
need markdown python3

export XDG_CONFIG_HOME="$work/config"
printf '\xff\xd8\xff\xe0\0\x10JFIF' > "$work/photo.jpg"
printf '#!/bin/sh\n' > "$work/tool.sh"
cat > "$work/points.gpx" <<GPX
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="1" lon="1"><cmt>see &lt;www.example.org&gt;</cmt></wpt>
<wpt lat="1" lon="2"><cmt>&lt;$work/photo.jpg&gt;</cmt></wpt>
<wpt lat="1" lon="3"><cmt>&lt;file://$work/tool.sh&gt;</cmt></wpt>
<wpt lat="1" lon="4"><cmt>no link</cmt></wpt>
</gpx>
GPX

cat > "$work/script" <<SCRIPT
load $work/points.gpx
state 33209
command 33209
command 33209
state 33209
state 33208
command 33212
command 33210
state 33212
state 33213
state 33402
state 33400
open-link wpts pt 0
open-link wpts pt 1
open-link wpts pt 2
open-link wpts pt 3
SCRIPT
"$LVTOOL" doc "$work/script" | grep -v '^update	\(0\|27\|45\)	' | cut -f1-5 > "$work/out"
cat > "$work/expected" <<EXPECTED
state	33209	1	-	0
update	23	settings 23		
command	33209	done
command	33209	done
state	33209	1	-	1
state	33208	1	-	0
update	15	settings 15		
command	33212	done
update	15	settings 15		
command	33210	done
state	33212	1	1	-
state	33213	1	0	-
state	33402	0	-	-
state	33400	1	-	-
open-link	web	http://www.example.org
open-link	image	$work/photo.jpg
open-link	refused	file://$work/tool.sh
open-link	none	
EXPECTED
diff "$work/expected" "$work/out" || { echo "FAIL: menu verbs"; exit 1; }

# The menu page: one table row per menu item, under the table's own header row.
printf 'menu-page\n' > "$work/page"
"$LVTOOL" doc "$work/page" > "$work/page.md"
markdown "$work/page.md" > "$work/page.html"
rows=$(grep -c '<tr>' "$work/page.html")
items=$(grep -c '^|' "$work/page.md")
# The markdown lines: the header and alignment lines, then one per item.
[ "$rows" -eq $((items - 1)) ] || { echo "FAIL: $rows table rows for $((items - 2)) items"; exit 1; }
grep -q '<td style="text-align:left;">Undo</td>' "$work/page.html" || { echo "FAIL: no Undo row"; exit 1; }
echo "menu page: $((items - 2)) items"
