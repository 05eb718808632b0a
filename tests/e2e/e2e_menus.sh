#!/bin/bash
# The real Ov_Game's menus as the keyboard reaches them, compared pixel for
# pixel with the frames the replay runner draws from the same game folder:
# the key configuration screen from the title's second entry, and from a
# fresh save stage select, a clear of stage 1-1 and stage select again with
# the record the game wrote to save.dat.
#
# Stage select pulses its selected cell and key configuration blinks its
# caption: those parts must match one of the replay's frames of a whole
# pulse or blink, the rest of the screen its first frame.
. "$(dirname "$0")/lib.sh"

start_xvfb 1024x768x24

# Stage select with the cursor on 1-1: everything outside the 1-1 cell
# (which the pulse scales to at most x 128-272, y 140-280) stands still.
SELECT_STILL="640x140+0+0 360x340+280+140 280x190+0+290"
SELECT_CELL=280x150+0+140
# Key configuration before a pad is chosen: all but the blinking caption.
KEYCONFIG_STILL="640x35+0+0 410x35+0+35 5x35+635+35 640x410+0+70"
KEYCONFIG_CAPTION=225x35+410+35
# As in the stage-play test: the stage right of the start, the player at the
# start, the result panel's left half.
STAGE_AREA=400x280+240+120
PLAYER_AREA=80x80+80+330
RESULT_AREA=250x300+60+40




# Draws frames 1 to N of the replay runner's run into a folder: ref NAME N ARGS.
ref() {
    local dir="$WORK/ref_$1" frames=$2
    shift 2
    ./ov_replay "$@" --frames "$frames" --png "$dir" >/dev/null || fail "ov_replay $* could not draw"
    compgen -G "$dir/frame-*.png" >/dev/null || fail "ov_replay $* drew no frames"
}

# The number of pixels in which the shot differs from a picture in the
# given regions, summed.
diff_regions() {
    local shot=$1 picture=$2 sum=0 region n
    shift 2
    for region in "$@"; do
        n=$(png_diff "$shot" "$picture" "$region") || return 1
        sum=$((sum + n))
    done
    echo "$sum"
}

# True when a fresh shot equals the reference's first frame in the still
# regions; the shot is kept as shot.png.
still_matches() {
    local dir=$1
    shift
    screenshot "$WIN" "$WORK/shot.png" && [ "$(diff_regions "$WORK/shot.png" "$dir/frame-000001.png" "$@")" = "0" ]
}

# Prints the first of a reference's frames that equals the shot in a
# region; fails when none does.
matching_frame() {
    local shot=$1 dir=$2 region=$3 f
    for f in "$dir"/frame-*.png; do
        [ "$(png_diff "$shot" "$f" "$region")" = "0" ] && { basename "$f"; return 0; }
    done
    return 1
}

player_moved() {
    screenshot "$WIN" "$WORK/shot.png" && [ "$(png_diff "$WORK/shot.png" "$WORK/ref_stage/frame-000001.png" "$PLAYER_AREA")" -gt 400 ]
}


# Keeps a screenshot beside the test's output when E2E_SHOTS names a folder.
keep_shot() {
    [ -n "${E2E_SHOTS:-}" ] && cp "$WORK/shot.png" "$E2E_SHOTS/$1.png"
    return 0
}

GAME=$(game_copy 1)
cd "$GAME"
rm -f save.dat config.ini
[ -x ./ov_replay ] || fail "no ov_replay in the output folder"
# A coin and an item on the way and the goal flag in column 7, which one
# move reaches.
write_stage mains/1-1.dat 5:7000 6:11000 7:5000

# Stage select's pulse repeats every 31 frames, the caption's blink every 61.
ref select 31 --from select
ref keyconfig 61 --from keyconfig
ref stage 1 --stage 1-1
printf '30 DIK_RIGHT\n' >"$WORK/move.txt"
ref result 750 --stage 1-1 --keys "$WORK/move.txt" --png-every 750
RESULT_REF="$WORK/ref_result/frame-000750.png"

# ---------------------------------------------------------------- key configuration
start_at_title keyconfig
hold_key Right
press_until Return 3 5 still_matches "$WORK/ref_keyconfig" $KEYCONFIG_STILL ||
    fail "keyconfig: the key configuration screen is not shown after the title's second entry"
keep_shot keyconfig
matching_frame "$WORK/shot.png" "$WORK/ref_keyconfig" "$KEYCONFIG_CAPTION" >/dev/null ||
    fail "keyconfig: the caption matches none of the replay's frames"
echo "keyconfig: the screen matches the replay's"
close_game keyconfig
[ ! -e config.ini ] || fail "keyconfig: config.ini written without a pad"

# ---------------------------------------------------------------- stage select and a clear
start_at_title select
press_until Return 3 10 still_matches "$WORK/ref_select" $SELECT_STILL ||
    fail "select: stage select is not shown after the title"
keep_shot select
matching_frame "$WORK/shot.png" "$WORK/ref_select" "$SELECT_CELL" >/dev/null ||
    fail "select: the 1-1 cell matches none of the replay's frames"
echo "select: stage select matches the replay's"

press_until Return 3 5 shot_matches "$WORK/ref_stage/frame-000001.png" "$STAGE_AREA" ||
    fail "select: stage 1-1 is not shown after stage select"
press_until Right 3 4 player_moved || fail "stage: the player did not move on the key"
wait_for 20 shot_matches "$RESULT_REF" "$RESULT_AREA" || fail "stage: no result screen after the goal"
keep_shot result
echo "stage: cleared, result shown"
# A press while the overlay builds skips to its end; the next one leaves.
press_until Return 4 3 test -s save.dat || fail "stage: confirming the result wrote no save.dat"

# Stage select again, drawn by the replay runner from the save the game wrote.
cp save.dat "$WORK/save.dat"
ref record 31 --from select --save "$WORK/save.dat"
wait_for 10 still_matches "$WORK/ref_record" $SELECT_STILL ||
    fail "record: stage select after the result does not match the replay's with the written save"
keep_shot record
matching_frame "$WORK/shot.png" "$WORK/ref_record" "$SELECT_CELL" >/dev/null ||
    fail "record: the 1-1 cell matches none of the replay's frames with the written save"
# The record shows: the cell is none of those of the fresh save.
! matching_frame "$WORK/shot.png" "$WORK/ref_select" "$SELECT_CELL" >/dev/null ||
    fail "record: the 1-1 cell looks as it did before the clear"
echo "record: stage select shows 1-1's record as the replay draws it"
close_game record

echo "1 passed, 0 failed"
