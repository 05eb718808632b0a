#!/bin/bash
# The real Ov_Game in a real window: title and frame rate, client size,
# the second-instance box, Alt+Enter both ways, and closing the window.
. "$(dirname "$0")/lib.sh"

start_xvfb 1024x768x24
GAME=$(game_copy 1)
cd "$GAME"

./Ov_Game >"$WORK/out1.txt" 2>&1 &
PID=$!
WIN=$(wait_window 'ぽてぽてかぶら FPS\[ [0-9]+ \]' 10) || fail "no game window"
sleep 2.5  # the title shows the frames of the last full second
NAME=$(window_name "$WIN")
FPS=$(echo "$NAME" | sed -n 's/^ぽてぽてかぶら FPS\[ \([0-9]*\) \]$/\1/p')
[ -n "$FPS" ] || fail "title is '$NAME'"
[ "$FPS" -ge 58 ] && [ "$FPS" -le 62 ] || fail "frame rate $FPS"
GEOM=$(xdotool getwindowgeometry "$WIN" | sed -n 's/ *Geometry: //p')
[ "$GEOM" = "640x480" ] || fail "client area $GEOM"
echo "title '$NAME', client $GEOM"

# A second start: the error box, no second game window, and the end.
./Ov_Game >"$WORK/out2.txt" 2>&1 &
PID2=$!
BOX=$(wait_window 'ERROR' 10) || fail "no error box for the second start"
focus_window "$BOX"
timeout 5 xdotool key Return
wait_exit "$PID2" 5
STATUS=$?
[ $STATUS -eq 0 ] || { xdotool windowkill "$BOX" 2>/dev/null; fail "second start ended with $STATUS"; }
[ "$(xwininfo -root -tree | grep -c 'ぽてぽてかぶら')" -eq 1 ] || fail "a second game window appeared"
grep -q "Exception : IsMultiBoot" "$WORK/out2.txt" || fail "second start did not report the multiple start"
echo "second start refused"

# Alt+Enter: full screen, then back to the window.
focus_window "$WIN"
alt_enter
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$WIN")"
[ "$WIDTH" -ge 1000 ] && [ "$HEIGHT" -ge 700 ] || fail "not full screen after Alt+Enter: ${WIDTH}x${HEIGHT}"
echo "full screen ${WIDTH}x${HEIGHT}"
alt_enter
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$WIN")"
[ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] || fail "not back in a window: ${WIDTH}x${HEIGHT}"
echo "window again ${WIDTH}x${HEIGHT}"

# Closing the window ends the program with status 0 within a second.
"$BUILD_DIR/tests/e2e/xclose" "$WIN"
wait_exit "$PID" 1
STATUS=$?
[ $STATUS -eq 0 ] || fail "closing ended the game with $STATUS"
echo "closed with status 0"
