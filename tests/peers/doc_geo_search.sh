#!/usr/bin/env bash
# The online search pane through `lvtool doc` against loopback geocoders: the services in
# their order, one unreachable, a 500 and garbage skipped, none enabled, an empty text;
# the names sorted as python3 sorts their UTF-16 code units; Show answered yes and no;
# waypoints from one row and from three, and one undo for the three.
source "$(dirname "$0")/common.bash"
need python3

python3 "$LV_SOURCE_DIR/tests/online/loopback_server.py" "$work/log" > "$work/port" &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
base="http://127.0.0.1:$(head -n 1 "$work/port")"
say() { printf '%s/say/%s' "$base" "$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$1")"; }

nominatim='<searchresults><place display_name="Berlin, Deutschland" lat="52.5170365" lon="13.3888599" class="boundary" type="administrative"/><place display_name="Berlin, Wisconsin" lat="43.968" lon="-88.9434" class="place" type="town"/></searchresults>'
geonames='<geonames><geoname><name>Berlin</name><lat>52.52437</lat><lng>13.41053</lng><countryCode>DE</countryCode><countryName>Germany</countryName><fcl>P</fcl><fcode>PPLC</fcode><fcodeName>capital of a political entity</fcodeName></geoname></geonames>'
google='<GeocodeResponse><status>OK</status><result><formatted_address>Berlin, Germany</formatted_address><address_component><long_name>Germany</long_name><short_name>DE</short_name><type>country</type></address_component><geometry><location><lat>52.5200066</lat><lng>13.404954</lng></location></geometry></result></GeocodeResponse>'

bad=0
check() { # WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then printf 'FAIL: %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3"; bad=1; fi
}
# Runs a doc script; keeps the lines of the pane, its boxes and its map requests.
run() {
  "$LVTOOL" doc - | grep -E $'^(row|search|sorted|box|map|show|opened|waypoints|update\t38)' || true
}
services() { # NOMINATIM GEONAMES GOOGLE: "-" leaves one off
  local on
  for kind in nominatim geonames google; do
    on=1
    [ "$1" = - ] && on=0
    case $kind in
      nominatim) printf 'set SearchNominatim %s\n' $on ;;
      geonames) printf 'set SearchGeonames %s\n' $on ;;
      google) printf 'set SearchGoogleMaps %s\n' $on ;;
    esac
    [ "$1" != - ] && printf 'search-base %s %s\n' $kind "$1"
    shift
  done
  printf 'set SearchTimeoutSecs 5\n'
}

check "three services in order" "$(printf '%s\n' \
  'search	done	4' \
  'row	1	Berlin, Deutschland	-	-	boundary	52.5170365	13.3888599' \
  'row	2	Berlin, Wisconsin	-	-	place	43.9680000	-88.9434000' \
  'row	3	Berlin	DE	Germany	capital of a political entity	52.5243700	13.4105300' \
  'row	4	Berlin, Germany	DE	Germany	-	52.5200066	13.4049540')" \
  "$( { services "$(say "$nominatim")" "$(say "$geonames")" "$(say "$google")"; echo 'search Berlin'; } | run)"

check "one unreachable" "$(printf '%s\n' 'search	done	1' \
  'row	1	Berlin	DE	Germany	capital of a political entity	52.5243700	13.4105300')" \
  "$( { services http://127.0.0.1:1 "$(say "$geonames")" -; echo 'search Berlin'; } | run)"

check "500 and garbage skipped" "$(printf '%s\n' 'search	done	1' \
  'row	1	Berlin, Germany	DE	Germany	-	52.5200066	13.4049540')" \
  "$( { services "$base/status/500" "$base/garbage" "$(say "$google")"; echo 'search Berlin'; } | run)"

check "none enabled, empty text" "$(printf '%s\n' 'box	warning	Online Search	No search site selected in preferences.' \
  'search	no-service' 'search	empty')" \
  "$( { services - - -; echo 'search Berlin'; services "$(say "$nominatim")" - -; echo 'search'; } | run)"

# Names by UTF-16 code unit: U+10400 comes before the full-width z, unlike by code point.
# Written as UTF-8 bytes: bash expands \U only under a UTF-8 locale, which a test run may lack.
names=("Zürich" "Zurich" "ZÜRICH" "Žilina" $'\xf0\x90\x90\x80rich' $'\xef\xbd\x9aurich')
lats=(10 -9 47 1 49 -45)
places=""
for i in "${!names[@]}"; do
  places+="<place display_name=\"${names[$i]}\" lat=\"${lats[$i]}\" lon=\"$i\"/>"
done
expected=$(python3 -c 'import sys; print("\n".join(sorted(sys.argv[1:], key=lambda s: s.encode("utf-16-be"))))' "${names[@]}")
sorting=$( { services "$(say "<searchresults>$places</searchresults>")" - -; echo 'search z'
             echo 'search-sort 1'; echo 'search-sort 0'; echo 'search-sort 5'; } | run)
check "names as python3 sorts UTF-16" "$expected" \
  "$(awk -F'\t' '/^sorted/ { n++; next } /^row/ && n == 1 { print $3 }' <<<"$sorting")"
# Column 0 sorts descending first; latitudes by number, -9 before 10.
check "column 0, then latitudes" "$(printf '%s\n' 'sorted 0 descending: 6 5 4 3 2 1' 'sorted 5 ascending: -45 -9 1 10 47 49')" \
  "$(awk -F'\t' '/^sorted/ { if (line) print line; n++; line = $1 " " $2 " " $3 ":"; next }
      /^row/ && n >= 2 { line = line " " (n == 2 ? $2 : $7 + 0) } END { print line }' <<<"$sorting" | tail -n 2)"

check "show yes, then no" "$(printf '%s\n' \
  'update	38	show position		' 'map	52.5170365	13.3888599' 'show	0	1' \
  'update	38	show position		' 'map	43.9680000	-88.9434000' \
  'box	warning	Online Search	Available maps don'"'"'t cover the wanted position.' 'show	1	0')" \
  "$( { services "$(say "$nominatim")" - -; echo 'set MapAutoSwitch 1'; echo 'search Berlin'; echo 'search-map 1'
        echo 'search-show 0'; echo 'search-map 0'; echo 'search-show 1'; } | run | grep -v '^row\|^search')"

out=$( { services "$(say "$nominatim")" "$(say "$geonames")" -; echo 'search Berlin'
         echo 'dialog point ok'; echo 'search-waypoint 2'
         echo 'dialog point-symbol 18 2'; echo 'search-waypoint 0,1,2'; echo 'dump'; echo 'undo'; echo 'dump'; } |
       "$LVTOOL" doc -)
check "editors" "$(printf '%s\n' 'opened	point	132	2175' 'waypoints	1' 'opened	point	132	48' 'waypoints	3')" \
  "$(grep -E '^(opened|waypoints)' <<<"$out")"
# The dump's waypoints (name, symbol, display): after the three, and after one undo.
dumped=$(awk -F'\t' '/^kind/ { for (i = 1; i <= NF; i++) col[$i] = i; n++; next }
  function v(x) { return x == "" ? "-" : x }
  $1 == "wpt" { print n "\t" $col["name"] "\t" v($col["symbol"]) "\t" v($col["display"]) }' <<<"$out")
check "three with the template's symbol, one undo" "$(printf '%s\n' \
  '1	Berlin	-	-' '1	Berlin, Deutschland	18	2' '1	Berlin, Wisconsin	18	2' '1	Berlin	18	2' '2	Berlin	-	-')" \
  "$dumped"

exit $bad
