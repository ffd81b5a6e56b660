#!/usr/bin/env bash
# Heart rate, cadence, power, temperature, display modes, colours and our own gpxlv
# elements survive a trip through lvtool, checked with python3's ElementTree by namespace
# (not by prefix): the output must put each element into its published namespace. Converting our own output again changes nothing, under a German locale too.
source "$(dirname "$0")/common.bash"
need python3 xmllint

# The input binds Garmin's namespaces (TrackPointExtension in its version 1) and ours to
# prefixes of its own; the gpx_style line element is unprefixed in its own default
# namespace, as it is always written.
cat > "$work/in.gpx" <<'GPX'
<?xml version="1.0" encoding="UTF-8"?>
<gpx xmlns="http://www.topografix.com/GPX/1/1" version="1.1" creator="hand"
     xmlns:g3="http://www.garmin.com/xmlschemas/GpxExtensions/v3"
     xmlns:tp1="http://www.garmin.com/xmlschemas/TrackPointExtension/v1"
     xmlns:pw="http://www.garmin.com/xmlschemas/PowerExtension/v1"
     xmlns:own="http://lomvarendo.invalid/Lomvarendo/xmlschemas/gpx/v1">
  <wpt lat="47.25" lon="8.5"><name>Hütte &amp; Co</name><sym>Summit</sym>
    <extensions><g3:WaypointExtension><g3:DisplayMode>SymbolOnly</g3:DisplayMode></g3:WaypointExtension></extensions>
  </wpt>
  <rte><name>blue, hidden</name>
    <extensions>
      <line xmlns="http://www.topografix.com/GPX/gpx_style/0/2"><color>0000ff</color></line>
      <own:RouteExtension><own:Visible>0</own:Visible></own:RouteExtension>
    </extensions>
    <rtept lat="1" lon="2"/>
  </rte>
  <trk><name>Garmin colour, dotted</name>
    <extensions>
      <g3:TrackExtension><g3:DisplayColor>DarkCyan</g3:DisplayColor></g3:TrackExtension>
      <own:TrackExtension><own:LineType>Dot</own:LineType></own:TrackExtension>
    </extensions>
    <trkseg>
      <trkpt lat="46.0" lon="7.5"><time>2024-05-01T10:00:00Z</time><extensions>
        <tp1:TrackPointExtension><tp1:hr>150</tp1:hr><tp1:cad>90</tp1:cad></tp1:TrackPointExtension>
        <pw:PowerInWatts>250</pw:PowerInWatts>
        <g3:TrackPointExtension><g3:Temperature>-3.5</g3:Temperature></g3:TrackPointExtension>
      </extensions></trkpt>
      <trkpt lat="46.1" lon="7.5"><time>2024-05-01T10:00:01Z</time><extensions>
        <tp1:TrackPointExtension><tp1:hr>151</tp1:hr><tp1:cad>0</tp1:cad></tp1:TrackPointExtension>
        <pw:PowerInWatts>0</pw:PowerInWatts>
        <g3:TrackPointExtension><g3:Temperature>21.125</g3:Temperature></g3:TrackPointExtension>
      </extensions></trkpt>
      <trkpt lat="46.2" lon="7.5"><time>2024-05-01T10:00:02Z</time><extensions>
        <pw:PowerInWatts>65534</pw:PowerInWatts>
      </extensions></trkpt>
    </trkseg>
  </trk>
  <extensions><own:ProjectExtension><own:WaypointsVisible>0</own:WaypointsVisible></own:ProjectExtension></extensions>
</gpx>
GPX

cat > "$work/check.py" <<'PY'
import sys
import xml.etree.ElementTree as ET

ns = {"g": "http://www.topografix.com/GPX/1/1", "gpxx": "http://www.garmin.com/xmlschemas/GpxExtensions/v3",
      "tpx": "http://www.garmin.com/xmlschemas/TrackPointExtension/v2",
      "px": "http://www.garmin.com/xmlschemas/PowerExtension/v1",
      "st": "http://www.topografix.com/GPX/gpx_style/0/2",
      "lv": "http://lomvarendo.invalid/Lomvarendo/xmlschemas/gpx/v1"}
root = ET.parse(sys.argv[1]).getroot()
errors = []
def expect(path, value, at=root):
    found = [e.text for e in at.findall(path, ns)]
    if found != value:
        errors.append(f"{path}: {found} instead of {value}")

expect("g:wpt/g:name", ["Hütte & Co"])
expect("g:wpt/g:sym", ["Summit"])
expect("g:wpt/g:extensions/gpxx:WaypointExtension/gpxx:DisplayMode", ["SymbolOnly"])
expect("g:rte/g:extensions/st:line/st:color", ["0000ff"])
expect("g:rte/g:extensions/gpxx:RouteExtension/gpxx:DisplayColor", ["Blue"])
expect("g:rte/g:extensions/gpxx:RouteExtension/gpxx:IsAutoNamed", ["false"])
expect("g:rte/g:extensions/lv:RouteExtension/lv:Visible", ["0"])
expect("g:trk/g:extensions/st:line/st:color", ["008080"])
expect("g:trk/g:extensions/gpxx:TrackExtension/gpxx:DisplayColor", ["DarkCyan"])
expect("g:trk/g:extensions/lv:TrackExtension/lv:LineType", ["Dot"])
expect("g:trk/g:extensions/lv:TrackExtension/lv:Visible", [])
points = "g:trk/g:trkseg/g:trkpt/g:extensions/"
expect(points + "tpx:TrackPointExtension/tpx:hr", ["150", "151"])
expect(points + "tpx:TrackPointExtension/tpx:cad", ["90", "0"])
expect(points + "px:PowerInWatts", ["250", "0", "65534"])
expect(points + "gpxx:TrackPointExtension/gpxx:Temperature", ["-3.5", "21.125"])
expect("g:trk/g:trkseg/g:trkpt/g:time", ["2024-05-01T10:00:00Z", "2024-05-01T10:00:01Z", "2024-05-01T10:00:02Z"])
expect("g:extensions/lv:ProjectExtension/lv:WaypointsVisible", ["0"])
if errors:
    sys.exit("\n".join(errors))
PY

xmllint --noout "$work/in.gpx"
"$LVTOOL" convert "$work/in.gpx" "$work/ours.gpx"
xmllint --noout "$work/ours.gpx" || { echo "FAIL: xmllint refuses what we write"; exit 1; }
python3 "$work/check.py" "$work/ours.gpx" || { echo "FAIL: extensions lost or misplaced"; exit 1; }

# Our own file, converted again here and under a German locale: the same bytes.
"$LVTOOL" convert "$work/ours.gpx" "$work/again.gpx"
LC_ALL=de_DE.UTF-8 "$LVTOOL" convert "$work/ours.gpx" "$work/again_de.gpx"
cmp "$work/ours.gpx" "$work/again.gpx" || { echo "FAIL: a second conversion changed the file"; exit 1; }
cmp "$work/ours.gpx" "$work/again_de.gpx" || { echo "FAIL: output differs under de_DE.UTF-8"; exit 1; }
echo "OK: extensions round-trip by namespace, and a second conversion changes nothing"
