#!/usr/bin/env bash
# GPX written by gpsbabel, dumped by `lvtool xml-dump`, must equal the same dump made
# with Python's ElementTree: element paths and decoded texts, in document order.
source "$(dirname "$0")/common.bash"
need gpsbabel python3

# Names and descriptions with markup characters, quotes, an escaped-looking text, a tab
# and characters beyond ASCII (two and three bytes, and one beyond U+FFFF).
cat > "$work/in.csv" <<'CSV'
lat,lon,alt,name,desc,date,time
47.5,8.25,512.5,"Café & Bar <1>","Größe > 3 ""quoted"" it's",2024/05/01,10:00:00
-33.9,151.2,3,"東京 € 😀","x&amp;y  a	b",2024/05/01,10:05:00
0.5,-0.25,-12,"<![CDATA[not a section]]>","&#x20AC; stays literal",2024/05/01,10:07:30
CSV

cat > "$work/dump.py" <<'PY'
import sys
import xml.etree.ElementTree as ET

def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t")
            .replace("\n", "\\n").replace("\r", "\\r"))

prefixes, path, lines = {}, [], []
for event, item in ET.iterparse(sys.argv[1], events=("start-ns", "start", "end")):
    if event == "start-ns":
        prefixes.setdefault(item[1], item[0])
    elif event == "start":
        name = item.tag
        if name.startswith("{"):   # back to the prefix the file used
            uri, local = name[1:].split("}", 1)
            name = prefixes[uri] + ":" + local if prefixes[uri] else local
        path.append(name)
        lines.append(("/".join(path), item))
    else:
        path.pop()
for name, element in lines:
    text = (element.text or "").strip(" \t\n\r\v\f")
    sys.stdout.write(escape(name) + "\t" + escape(text) + "\n")
PY

for variant in "gpx" "gpx,gpxver=1.1"; do
  gpsbabel -i unicsv -f "$work/in.csv" -x transform,trk=wpt -o "$variant" -F "$work/out.gpx"
  python3 "$work/dump.py" "$work/out.gpx" > "$work/expected.tsv"
  "$LVTOOL" xml-dump "$work/out.gpx" > "$work/actual.tsv"
  [ -s "$work/expected.tsv" ] || { echo "FAIL: empty dump from ElementTree"; exit 1; }
  if ! diff -u "$work/expected.tsv" "$work/actual.tsv"; then
    echo "FAIL: xml-dump differs from ElementTree for gpsbabel -o $variant"
    exit 1
  fi
done
echo "OK: xml-dump matches ElementTree on gpsbabel's GPX 1.0 and 1.1"
