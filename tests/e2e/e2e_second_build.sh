#!/bin/bash
# The two real executables side by side: Ov_Game_b refuses to start while
# Ov_Game runs and the other way round (one application name, one lock),
# and both play the same title -> stage -> result flow from one folder,
# writing the same save.dat.
. "$(dirname "$0")/lib.sh"

start_xvfb 1024x768x24
[ -n "$(xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-iso10646-1' 2>/dev/null | head -1)" ] ||
    fail "the X server has no core fonts for message boxes (package xfonts-base)"

GAME_WINDOW='ぽてぽてかぶら FPS\[ [0-9]+ \]'

# Starts an executable of the current folder; sets PID and WIN.
start_game() {
    "./$1" >"$WORK/out_$2.txt" 2>&1 &
    PID=$!
    WIN=$(wait_window "$GAME_WINDOW" 20 "$PID") || fail "$2: no window of $1"
    focus_window "$WIN"
}

# While FIRST runs, SECOND shows the error box, opens no window and ends.
refused_while_running() {
    local first=$1 second=$2
    start_game "$first" "first_$first"
    "./$second" >"$WORK/out_second_$second.txt" 2>&1 &
    local pid2=$!
    local box
    box=$(wait_window 'ERROR' 10) || fail "no error box for $second while $first runs"
    focus_window "$box"
    timeout 5 xdotool key Return
    wait_exit "$pid2" 5
    local status=$?
    [ $status -eq 0 ] || { xdotool windowkill "$box" 2>/dev/null; fail "$second ended with $status"; }
    grep -q "Exception : IsMultiBoot" "$WORK/out_second_$second.txt" ||
        fail "$second did not report the multiple start"
    [ "$(xwininfo -root -tree | grep -c 'ぽてぽてかぶら')" -eq 1 ] || fail "$second opened a window of its own"
    close_game "$first"
    echo "$second refused while $first runs"
}

GAME=$(game_copy 1)
cd "$GAME"
[ -x Ov_Game ] && [ -x Ov_Game_b ] || fail "the output folder holds not both executables"
refused_while_running Ov_Game Ov_Game_b
refused_while_running Ov_Game_b Ov_Game

# ---------------------------------------------------------------- title -> stage -> result
# Stage 1-1 is replaced by one in which the player drops from the start
# straight onto the goal, so the result follows without a key.
goal_stage() {
    # Column 3: the goal just above the floor (row 9), where the start would
    # stand, and the start on row 5 above it.
    write_stage mains/1-1.dat 3:9:5000 3:5:12000
}
# Stage select covers the screen after the loading frames, whose fill is one
# colour over the upper left.
select_after_loader() {
    screenshot "$WIN" "$WORK/shot.png" && ! [ "$(png_colours "$WORK/shot.png" 380x430+0+0)" = "1" ]
}
saved() { [ -s save.dat ]; }

play_to_result() {
    local exe=$1
    GAME=$(game_copy "flow_$exe")
    cd "$GAME"
    rm -f save.dat config.ini
    goal_stage
    start_game "$exe" "flow_$exe"
    wait_for 10 title_shown || fail "$exe: no title"
    press_key Return
    sleep 1
    wait_for 15 select_after_loader || fail "$exe: no stage select"
    sleep 1
    press_key Return  # stage 1-1, under the cursor
    # The drop, the goal and the result's count take a few seconds; the
    # result is confirmed and the way back to stage select writes the save.
    sleep 5
    local end=$((SECONDS + 20))
    until saved; do
        [ $SECONDS -lt $end ] || fail "$exe: no save.dat after the result"
        kill -0 "$PID" 2>/dev/null || fail "$exe: the game ended in the stage"
        press_key Return
        sleep 0.5
    done
    sleep 0.5
    close_game "flow_$exe"
    cp save.dat "$WORK/save_$exe.dat"
    # The second line holds world 1's records: items, rank and the
    # no-collect flag of each stage; the clear gave 1-1 a rank.
    local rank
    rank=$(awk 'NR == 2 { print $2 }' save.dat)
    [ "${rank:-0}" -ge 1 ] 2>/dev/null || fail "$exe: save.dat holds no rank for 1-1: $(head -2 save.dat)"
    echo "$exe: title, stage 1-1, result, save.dat written"
}
play_to_result Ov_Game
play_to_result Ov_Game_b
cmp -s "$WORK/save_Ov_Game.dat" "$WORK/save_Ov_Game_b.dat" ||
    fail "the two builds wrote different save files: $(head -c 200 "$WORK/save_Ov_Game.dat") / $(head -c 200 "$WORK/save_Ov_Game_b.dat")"
echo "both builds wrote the same save.dat"

echo "1 passed, 0 failed"
