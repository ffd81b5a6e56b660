#!/usr/bin/env bash
# `lvtool doc` map-view verbs: the mouse modes as a user drives them (pan, wheel, the context
# menu and its copy, the two box tools, a key acting as the middle button), the command
# states and panes, a grab that ImageMagick reads at the view's size, and the map context
# that python's configparser reads as five numbers, also when written under de_DE.UTF-8,
# and that a second run restores.
source "$(dirname "$0")/common.bash"
need python3 identify

export XDG_CONFIG_HOME="$work/config"
cat > "$work/script" <<SCRIPT
view 800 600
view-state
wheel 120 400 300
view-state
mouse down M 400 300
mouse move 350 300
mouse up M 350 300
mouse down R 400 300
mouse up R 400 300
menu-answer 32903
mouse down R 420 310
mouse up R 420 310
cmd 32907
mouse down L 500 200
mouse move 300 400
mouse up L 300 400
cmd 32907
mouse down L 300 400
mouse move 500 200
mouse up L 500 200
set MapMouseMButtonKeyEnabled 1
set MapMouseMButtonKeyCode 32
key 32
timer 1
ui 32905
ui 35002
panes
grab $work/map.png
view-state
SCRIPT
"$LVTOOL" doc --ini "$work/first.ini" "$work/script" | grep -v '^update	' |
  grep -v '^popup	\(-1\|0\|33[0-9]*\)	' > "$work/out"
world=cbc6bb23-034d-4bf8-9d0c-d25a586c3cb1
cat > "$work/expected" <<EXPECTED
view	0	0	0	0	$world	0.000000	0.000000	3.000000	50000000
view	0	0	0	0	$world	0.000000	0.000000	2.511886	50000000
mode	0	1
mode	1	0
mode	0	17
popup	32903	Copy Coordinates
mode	17	0
mode	0	17
popup	32903	Copy Coordinates
mode	17	0
clip	-3.386644, +29.271753
cmd	32907	done
mode	0	4
mode	4	0
clip	BOX: 34.679663,-23.579411, -34.679663,70.738233
cmd	32907	done
mode	0	4
mode	4	0
mode	0	1
mode	1	0
timer	1	idle
ui	32905	1	-	-	-
ui	35002	1	-	-	1:50 000 000 (40%)
pane	35000	1	World (Mollweide)
pane	35001	1	+34.679663, +70.738233, 0 m
pane	35002	1	1:50 000 000 (40%)
pane	35003	1	
pane	35004	0	
pane	35005	1	1
grab	800	600
view	0	0	0	0	$world	0.000000	20.885863	2.511886	50000000
EXPECTED
diff "$work/expected" "$work/out" || { echo "FAIL: map view verbs"; exit 1; }
[ "$(identify -format '%w %h' "$work/map.png")" = "800 600" ] || { echo "FAIL: grab size"; exit 1; }

# The map context: five numbers for configparser, the same under a German locale.
printf 'view 640 480\nwheel 240 100 100\n' > "$work/zoom"
"$LVTOOL" doc --ini "$work/second.ini" "$work/zoom" > /dev/null
LC_ALL=de_DE.UTF-8 "$LVTOOL" doc --ini "$work/german.ini" "$work/zoom" > /dev/null
cat > "$work/read.py" <<'PY'
import configparser, sys
p = configparser.ConfigParser(interpolation=None)
p.read(sys.argv[1], encoding="utf-16")
for s in p.sections():
    if "mapcontext" in p[s]:
        f = [float(x) for x in p[s]["mapcontext"].split(",")]
        assert len(f) == 5, f
        print(s, " ".join("%g" % x for x in f))
print("active", p["Appearance\\MapView"]["activemapserver"])
PY
python3 "$work/read.py" "$work/second.ini" > "$work/context"
python3 "$work/read.py" "$work/german.ini" > "$work/context_de"
diff "$work/context" "$work/context_de" || { echo "FAIL: map context differs under de_DE.UTF-8"; exit 1; }
grep -q "^Appearance\\\\MapView\\\\$world " "$work/context" || { cat "$work/context"; echo "FAIL: no map context"; exit 1; }

# A second run starts where the first ended.
printf 'view 640 480\nview-state\n' > "$work/again"
"$LVTOOL" doc --ini "$work/second.ini" "$work/again" | grep '^view' > "$work/restored"
zoomed=$(printf 'view 640 480\nwheel 240 100 100\nview-state\n' | "$LVTOOL" doc - | grep '^view')
[ "$(cut -f6- "$work/restored")" = "$(echo "$zoomed" | cut -f6-)" ] ||
  { echo "restored: $(cat "$work/restored")"; echo "zoomed:   $zoomed"; echo "FAIL: view not restored"; exit 1; }
echo "map view verbs: ok"
