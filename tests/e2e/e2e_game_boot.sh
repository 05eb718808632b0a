#!/bin/bash
# The real Ov_Game with the real data: it boots through its hooks, shows the
# title over the fill, plays the cursor sound into the mixer, shows the two
# loading captions on the way to stage select, and survives a damaged
# save.dat and config.ini.
. "$(dirname "$0")/lib.sh"

# The mixer's output goes to a file, to see the cursor sound in it.
export SDL_AUDIODRIVER=disk

start_xvfb 1024x768x24

# Standard deviation of a region of a screenshot: 0 when it is one colour.
spread() {
    convert "$1" -crop "$2" +repage -format '%[fx:standard_deviation]' info: 2>/dev/null
}
# Colour of one pixel as "r,g,b".
pixel() {
    convert "$1" -format "%[fx:int(255*p{$2}.r)],%[fx:int(255*p{$2}.g)],%[fx:int(255*p{$2}.b)]" info: 2>/dev/null
}
nonzero_bytes() {
    [ -f "$1" ] || { echo 0; return; }
    tr -d '\000' <"$1" | wc -c
}
# Starts the game in the current folder; sets PID and WIN.
start_game() {
    ./Ov_Game >"$WORK/out_$1.txt" 2>&1 &
    PID=$!
    WIN=$(wait_window 'ぽてぽてかぶら FPS\[ [0-9]+ \]' 10) || fail "$1: no game window"
    focus_window "$WIN"
}
close_game() {
    "$BUILD_DIR/tests/e2e/xclose" "$WIN"
    wait_exit "$PID" 3
    local status=$?
    [ $status -eq 0 ] || fail "$1: the game ended with $status"
}

# ---------------------------------------------------------------- boot
GAME=$(game_copy 1)
cd "$GAME"
[ -f bin/player.ov ] && [ -f bin/other.ov ] && [ -f bin/se/cursol.wav ] || fail "the output folder holds no game data"
export SDL_DISKAUDIOFILE="$WORK/audio1.raw"
start_game boot
sleep 1
screenshot "$WIN" "$WORK/title.png"
[ "$(identify -format '%wx%h' "$WORK/title.png")" = "640x480" ] || fail "title shot is not 640x480"
# The title picture covers the frame loop's blue clear and the fill.
COLOURS=$(identify -format '%k' "$WORK/title.png")
[ "$COLOURS" -ge 16 ] || fail "the title shows only $COLOURS colours"
[ "$(pixel "$WORK/title.png" 5,5)" != "0,0,255" ] || fail "the title shows the clear colour"
echo "title drawn, $COLOURS colours"

# The cursor sound: the title plays nothing until the cursor moves.
sleep 0.5
BEFORE=$(nonzero_bytes "$SDL_DISKAUDIOFILE")
press_key Right
sleep 0.8
AFTER=$(nonzero_bytes "$SDL_DISKAUDIOFILE")
[ "$AFTER" -gt "$BEFORE" ] || fail "no sound after the cursor moved ($BEFORE, $AFTER)"
echo "cursor sound mixed: $((AFTER - BEFORE)) bytes"

# Start: the loading frames show the fill with the two captions in the lower
# right corner, then stage select covers the screen.
timeout 5 xdotool keydown Return
sleep 0.05
timeout 5 xdotool keyup Return
LOADING=0
for i in $(seq 1 30); do
    screenshot "$WIN" "$WORK/load$i.png" || continue
    FILL=$(spread "$WORK/load$i.png" 380x430+0+0)
    CAPTIONS=$(spread "$WORK/load$i.png" 256x40+384+440)
    if [ "$FILL" = "0" ] && [ "$CAPTIONS" != "0" ]; then
        LOADING=$((LOADING + 1))
        cp "$WORK/load$i.png" "$WORK/loading.png"
    fi
done
[ $LOADING -ge 1 ] || fail "no loading frame with its captions seen"
echo "loading captions seen in $LOADING shots"
screenshot "$WIN" "$WORK/select.png"
[ "$(spread "$WORK/select.png" 380x430+0+0)" != "0" ] || fail "stage select did not follow the loading"
FILLCOLOUR=$(pixel "$WORK/loading.png" 5,5)
[ "$FILLCOLOUR" != "0,0,255" ] || fail "the loading frames show the clear colour, not the fill"
echo "stage select after loading (fill $FILLCOLOUR)"
close_game boot

# ---------------------------------------------------------------- damaged files
run_damaged() {
    local name=$1
    GAME=$(game_copy "$name")
    cd "$GAME"
    case $name in
        truncated) printf '100 5 3\n1 2' >save.dat; printf '0 0 1' >config.ini ;;
        garbage) printf '\377\376\000\001\033[2J\x7f%%d%%n\n-99999999999999999999 42' >save.dat
                 printf '\000\000\377\377 99999999999 -7 16 4000000000' >config.ini ;;
    esac
    export SDL_DISKAUDIOFILE="$WORK/audio_$name.raw"
    start_game "$name"
    sleep 0.5
    press_key Return
    sleep 1.5
    kill -0 "$PID" 2>/dev/null || fail "$name: the game died in stage select"
    press_key Escape
    sleep 0.5
    kill -0 "$PID" 2>/dev/null || fail "$name: the game died on the way back"
    close_game "$name"
    echo "$name save.dat and config.ini: no crash"
}
run_damaged truncated
run_damaged garbage

echo "1 passed, 0 failed"
