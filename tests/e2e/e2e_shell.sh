#!/bin/bash
# The real Ov_Game in a real window: title with its frame count, client size,
# the second-instance box, Alt+Enter both ways, and closing the window.
. "$(dirname "$0")/lib.sh"

start_xvfb 1024x768x24
GAME=$(game_copy 1)
cd "$GAME"

./Ov_Game >"$WORK/out1.txt" 2>&1 &
PID=$!
WIN=$(wait_window 'ぽてぽてかぶら FPS\[ [0-9]+ \]' 20 "$PID") || fail "no game window"
sleep 2.5  # the title shows the frames of the last full second
# The title carries the count of the last full second; how steady the pacing
# is is measured by bench_real_pacing, not asserted here.
fps_shown() {
    NAME=$(window_name "$WIN")
    FPS=$(echo "$NAME" | sed -n 's/^ぽてぽてかぶら FPS\[ \([0-9]*\) \]$/\1/p')
    [ -n "$FPS" ] && [ "$FPS" -gt 0 ]
}
wait_for 5 fps_shown || fail "title is '$NAME'"
GEOM=$(xdotool getwindowgeometry "$WIN" | sed -n 's/ *Geometry: //p')
[ "$GEOM" = "640x480" ] || fail "client area $GEOM"
echo "title '$NAME', client $GEOM"

# A second start: the error box, no second game window, and the end. The box
# is drawn with the X server's core fonts; without them there is no box.
[ -n "$(xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-iso10646-1' 2>/dev/null | head -1)" ] ||
    fail "the X server has no core fonts for message boxes (package xfonts-base)"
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
wait_for 5 size_at_least "$WIN" 1000 700 || fail "not full screen after Alt+Enter: $(window_size "$WIN")"
echo "full screen $(window_size "$WIN")"
alt_enter
wait_for 5 size_is "$WIN" 640x480 || fail "not back in a window: $(window_size "$WIN")"
echo "window again $(window_size "$WIN")"

# Closing the window ends the program with status 0.
close_window "$WIN"
wait_exit "$PID" 5
STATUS=$?
[ $STATUS -eq 0 ] || fail "closing ended the game with $STATUS"
echo "closed with status 0"
