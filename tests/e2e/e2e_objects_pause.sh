#!/bin/bash
# The real Ov_Game shows the pause menu over a stage with moving objects:
# from a fresh save through the title, the loader and stage select into
# stage 1-1, whose objects move in view of the start; Escape opens the pause
# menu, which stops them, and the standing menu is the reviewed picture
# kept in reference/pause_objects.png (a screenshot of this test's own).
#
# The game folder holds a stage of the script's own as mains/1-1.dat: a
# circling bumper up right, a bumper swinging up and down at the left, one
# swinging at the right and an idle one at the left, all clear of the
# menu's title and its two lower entries.
. "$(dirname "$0")/lib.sh"

REFERENCE="$(cd "$(dirname "$0")" && pwd)/reference/pause_objects.png"
[ -s "$REFERENCE" ] || fail "no reference picture $REFERENCE"

start_xvfb 1024x768x24

# Regions (WxH+X+Y) of a frame: the menu's title, its two lower entries
# (the selected entry above them wobbles and is left out), the left and
# right strips where the objects move (the player, who blinks, lies between
# them), and a stretch of floor with nothing on it.
TITLE_AREA=210x50+214+108
ENTRIES_AREA=370x96+142+262
LEFT_OBJECTS=82x400+0+0
RIGHT_OBJECTS=200x440+440+0
FLOOR_AREA=400x40+200+400

# Pixels of a region that differ between two shots taken half a second apart.
changes_over_time() {
    screenshot "$WIN" "$WORK/before.png" || return 1
    sleep 0.5
    screenshot "$WIN" "$WORK/after.png" || return 1
    echo $(($(png_diff "$WORK/before.png" "$WORK/after.png" "$LEFT_OBJECTS") +
        $(png_diff "$WORK/before.png" "$WORK/after.png" "$RIGHT_OBJECTS")))
}

GAME=$(game_copy 1)
cd "$GAME"
rm -f save.dat config.ini
write_stage mains/1-1.dat 13:2:75000 1:4:74000 14:8:86000 1:8:88000

# The stage's first frame as the replay runner draws it, to know the stage
# is up: its floor holds nothing that moves.
./ov_replay --stage 1-1 --frames 1 --png "$WORK/ref" >/dev/null && [ -s "$WORK/ref/frame-000001.png" ] ||
    fail "ov_replay could not draw the stage"

start_and_enter_stage pause "$WORK/ref/frame-000001.png" "$FLOOR_AREA"

moved=$(changes_over_time) || fail "no screenshot of the stage"
[ "$moved" -gt 500 ] || fail "the objects did not move before the pause ($moved pixels changed)"
echo "the objects move ($moved pixels changed in half a second)"

# The menu slides in over 20 frames; then its title and lower entries stand.
press_until Escape 2 6 shot_matches "$REFERENCE" "$TITLE_AREA" "$ENTRIES_AREA" ||
    fail "the pause menu does not match $REFERENCE"
# OV_E2E_SHOT_DIR keeps the shot, for review when the reference is redrawn.
[ -z "${OV_E2E_SHOT_DIR:-}" ] || cp "$WORK/shot.png" "$OV_E2E_SHOT_DIR/pause_objects.png"
echo "the pause menu stands as in the reference"
still=$(changes_over_time) || fail "no screenshot of the pause"
[ "$still" = "0" ] || fail "the objects moved during the pause ($still pixels changed)"
echo "the objects stand still while paused"

close_window "$WIN"
wait_exit "$PID" 5
status=$?
[ $status -eq 0 ] || fail "the game ended with $status"
echo "1 passed, 0 failed"
