#!/bin/bash
# The real Ov_Game plays a stage: from a fresh save through the title, the
# loader and stage select into stage 1-1, the player moves on a key press,
# reaching the goal shows the result, and confirming it writes save.dat with
# the stage's records, lives and coins. A second run gives the stage up
# through the pause menu, which writes the lives and coins only.
#
# The game folder holds a small stage of the script's own as mains/1-1.dat,
# whose goal one move reaches. The pictures the game must show are made by
# the replay runner from the same folder and compared region by region.
. "$(dirname "$0")/lib.sh"

start_xvfb 1024x768x24

# Regions (WxH+X+Y) of a frame: the stage right of the start (nothing
# there animates; the coins and the player, who blinks, lie left of it),
# the player at the start, the result panel's left half with its heading
# and labels once the overlay is complete (the stamps and figures lie right
# of it), and the time counter.
STAGE_AREA=400x280+240+120
PLAYER_AREA=80x80+80+330
RESULT_AREA=250x300+60+40
TIME_AREA=100x40+110+0



# True when the player has left the start: far more pixels differ there
# than a blink changes.
player_moved() {
    screenshot "$WIN" "$WORK/shot.png" && [ "$(png_diff "$WORK/shot.png" "$REF/frame-000001.png" "$PLAYER_AREA")" -gt 400 ]
}
# True when the time counter stands still for more than a second: the pause.
time_stopped() {
    screenshot "$WIN" "$WORK/time1.png" || return 1
    sleep 1.2
    screenshot "$WIN" "$WORK/time2.png" && [ "$(png_diff "$WORK/time1.png" "$WORK/time2.png" "$TIME_AREA")" = "0" ]
}
# True when the stage stands still over a third of a second: the move has
# ended, and with it the camera's scrolling.
stage_still() {
    screenshot "$WIN" "$WORK/still1.png" || return 1
    sleep 0.3
    screenshot "$WIN" "$WORK/still2.png" && [ "$(png_diff "$WORK/still1.png" "$WORK/still2.png" "$STAGE_AREA")" = "0" ]
}


# One move command: the entry opens a moment after the stage starts and the
# move plays a beat sequence later, so the key goes again if nothing moved.
move_right() {
    press_until Right 3 4 player_moved ||
        fail "$1: the player did not move on the key"
    echo "$1: the player moved"
}

# The i-th number of save.dat (0 = lives, 1 = coins, 2 = highest world, then
# best items, best rank, no-collect clear of each stage from 1-1 on).
save_value() {
    tr -s ' \n' '\n\n' <save.dat | grep -v '^$' | sed -n "$(($1 + 1))p"
}
check_save() {
    local what=$1 lives=$2 coins=$3 items=$4 rank=$5 clear=$6
    [ "$(tr -s ' \n' '\n\n' <save.dat | grep -c .)" = "165" ] || fail "$what: save.dat does not hold 165 values"
    local got
    got="$(save_value 0) $(save_value 1) $(save_value 2) $(save_value 3) $(save_value 4) $(save_value 5)"
    [ "$got" = "$lives $coins 0 $items $rank $clear" ] ||
        fail "$what: save.dat starts '$got', not '$lives $coins 0 $items $rank $clear'"
    echo "$what: save.dat holds lives $lives, coins $coins, 1-1's record $items $rank $clear"
}

# The pictures to expect of the folder's stage 1-1, as the replay runner
# draws them: the stage at its start (frame 1) and, after one move, the
# complete result when the stage has a goal (frame 750).
make_references() {
    REF="$WORK/ref_$1"
    printf '30 DIK_RIGHT\n' >"$WORK/move.txt"
    ./ov_replay --stage 1-1 --frames 1 --png "$REF" >/dev/null || fail "ov_replay could not draw the stage"
    ./ov_replay --stage 1-1 --keys "$WORK/move.txt" --frames 750 --png "$REF" --png-every 750 >/dev/null ||
        fail "ov_replay could not play the stage"
    [ -s "$REF/frame-000001.png" ] && [ -s "$REF/frame-000750.png" ] || fail "ov_replay drew no reference frames"
    mv "$REF/frame-000750.png" "$REF/result.png"
}


GAME=$(game_copy 1)
cd "$GAME"
rm -f save.dat config.ini
[ -x ./ov_replay ] || fail "no ov_replay in the output folder"

# ---------------------------------------------------------------- the goal
# A coin and an item on the way, the goal flag in column 7.
write_stage mains/1-1.dat 5:7000 6:11000 7:5000
make_references goal
start_and_enter_stage goal "$REF/frame-000001.png" "$STAGE_AREA"
[ ! -e save.dat ] || fail "goal: save.dat written before the stage was left"
move_right goal
wait_for 20 shot_matches "$REF/result.png" "$RESULT_AREA" || fail "goal: no result screen after the goal"
echo "goal: result screen shown"
[ ! -e save.dat ] || fail "goal: save.dat written before the result was confirmed"
# A press while the overlay builds skips to its end; the next one leaves.
press_until Return 4 3 test -s save.dat || fail "goal: confirming the result wrote no save.dat"
# Lives 100 and one coin; 1-1: one item, rank 1 (everything collected).
check_save goal 100 1 1 1 0
close_game goal

# ---------------------------------------------------------------- giving up
# The same folder and save, with 42 lives: a coin in column 5 and no goal.
sed -i '1s/^100 1 0$/42 1 0/' save.dat
[ "$(save_value 0)" = "42" ] || fail "could not set the lives for the second run"
BEFORE=$(cksum <save.dat)
save_changed() { [ "$(cksum <save.dat)" != "$BEFORE" ]; }
write_stage mains/1-1.dat 5:7000
make_references giveup
start_and_enter_stage giveup "$REF/frame-000001.png" "$STAGE_AREA"
move_right giveup
wait_for 10 stage_still || fail "giveup: the player did not come to rest"
# Escape opens the pause (its picture is still to come; the time counter
# stopping shows it), up moves from resume to give up, confirm leaves.
press_until Escape 2 6 time_stopped || fail "giveup: the pause did not stop the time"
echo "giveup: paused"
hold_key Up
sleep 0.2
press_until Return 1 5 save_changed ||
    fail "giveup: giving up left save.dat as it was: $(head -1 save.dat)"
# The coin collected on the way counts; the record of the clear stays.
check_save giveup 42 2 1 1 0
close_game giveup

echo "1 passed, 0 failed"
