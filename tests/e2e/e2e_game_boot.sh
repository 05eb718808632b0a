#!/bin/bash
# The real Ov_Game with the real data: it boots through its hooks, shows the
# title over the fill, plays the cursor sound into the mixer, shows the two
# loading captions on the way to stage select, and survives a damaged
# save.dat and config.ini.
. "$(dirname "$0")/lib.sh"

# The mixer's output goes to a file, to see the cursor sound in it.
export SDL_AUDIODRIVER=disk

start_xvfb 1024x768x24

# True when a region (WxH+X+Y) of a screenshot is all one colour.
one_colour() {
    [ "$(png_colours "$1" "$2")" = "1" ]
}
nonzero_bytes() {
    [ -f "$1" ] || { echo 0; return; }
    tr -d '\000' <"$1" | wc -c
}
# Starts the game in the current folder; sets PID and WIN.
start_game() {
    ./Ov_Game >"$WORK/out_$1.txt" 2>&1 &
    PID=$!
    WIN=$(wait_window 'ぽてぽてかぶら FPS\[ [0-9]+ \]' 20 "$PID") || fail "$1: no game window"
    focus_window "$WIN"
}
# True once the title picture is on the screen (many colours); the shot is
# left in title.png.
title_shown() {
    screenshot "$WIN" "$WORK/title.png" && [ "$(png_colours "$WORK/title.png")" -ge 16 ]
}

# ---------------------------------------------------------------- boot
GAME=$(game_copy 1)
cd "$GAME"
[ -f bin/player.ov ] && [ -f bin/other.ov ] && [ -f bin/se/cursol.wav ] || fail "the output folder holds no game data"
export SDL_DISKAUDIOFILE="$WORK/audio1.raw"
start_game boot
wait_for 10 title_shown
[ -s "$WORK/title.png" ] || fail "no screenshot of the title"
[ "$(png_size "$WORK/title.png")" = "640x480" ] || fail "title shot is not 640x480"
# The title picture covers the frame loop's blue clear and the fill.
COLOURS=$(png_colours "$WORK/title.png")
[ "${COLOURS:-0}" -ge 16 ] || fail "the title shows only $COLOURS colours"
[ "$(png_pixel "$WORK/title.png" 5,5)" != "0,0,255" ] || fail "the title shows the clear colour"
echo "title drawn, $COLOURS colours"

# The cursor sound: the title plays nothing until the cursor moves.
sleep 0.5
BEFORE=$(nonzero_bytes "$SDL_DISKAUDIOFILE")
press_key Right
sound_grew() { [ "$(nonzero_bytes "$SDL_DISKAUDIOFILE")" -gt "$BEFORE" ]; }
wait_for 5 sound_grew || fail "no sound after the cursor moved ($BEFORE, $(nonzero_bytes "$SDL_DISKAUDIOFILE"))"
echo "cursor sound mixed: $(($(nonzero_bytes "$SDL_DISKAUDIOFILE") - BEFORE)) bytes"

# Back to the start entry (the cursor moved on to key configuration).
press_key Left
sleep 0.2

# Start: the loading frames show the fill with the two captions in the lower
# right corner, then stage select covers the screen. Shots are taken until
# the first one after the loading frames, or for at most 15 seconds.
press_key Return
LOADING=0
SELECT=""
END=$((SECONDS + 15))
while [ $SECONDS -lt $END ]; do
    screenshot "$WIN" "$WORK/shot.png" || continue
    if one_colour "$WORK/shot.png" 380x430+0+0; then
        if ! one_colour "$WORK/shot.png" 256x40+384+440; then
            LOADING=$((LOADING + 1))
            cp "$WORK/shot.png" "$WORK/loading.png"
        fi
    elif [ $LOADING -ge 1 ]; then
        SELECT="$WORK/shot.png"
        break
    fi
done
[ $LOADING -ge 1 ] || fail "no loading frame with its captions seen"
echo "loading captions seen in $LOADING shots"
[ -n "$SELECT" ] || fail "stage select did not follow the loading"
FILLCOLOUR=$(png_pixel "$WORK/loading.png" 5,5)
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
    wait_for 10 title_shown || fail "$name: no title"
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
