# Shared by the end-to-end scripts. Each script gets the output folder as $1
# and the build folder as $2, works in a scratch copy of the output folder
# and runs its own Xvfb display, so scripts can run side by side.
set -u

OUT_DIR=$(cd "$1" && pwd)
BUILD_DIR=$(cd "$2" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/ov-e2e.XXXXXX")
XVFB_PID=""
# Our own X11 and PNG tools (tests/e2e/tools), built with the tests.
TOOLS="$BUILD_DIR/tests/e2e"
for tool in xclose xshot pngprobe; do
    [ -x "$TOOLS/$tool" ] || { echo "FAIL: $TOOLS/$tool is not built" >&2; exit 1; }
done
# Every run starts as on a fresh machine: an empty home with no caches or
# settings (shader caches, font caches, configuration) left by earlier runs
# or by the user, so what passes here passes on a new machine too.
export HOME="$WORK/home"
export XDG_CACHE_HOME="$HOME/.cache" XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$HOME"
# Each script has its own lock folder, so a game running elsewhere on the
# machine does not count as a first instance.
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Under the sanitizer build, what the system's D-Bus library (which SDL
# loads) keeps for the life of the process is not a leak of ours.
printf 'leak:libdbus-1.so\n' >"$WORK/lsan.supp"
export LSAN_OPTIONS="suppressions=$WORK/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cleanup() {
    local pids
    pids=$(jobs -p)
    [ -n "$pids" ] && kill $pids 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# Starts Xvfb on a free display number (its own choice) and exports DISPLAY.
start_xvfb() {
    local size=${1:-1024x768x24}
    local fifo="$WORK/displayfd"
    mkfifo "$fifo"
    Xvfb -displayfd 6 -screen 0 "$size" -nolisten tcp 6>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    local num
    read -r -t 20 num <"$fifo" || fail "Xvfb did not start"
    export DISPLAY=":$num"
}

# Copies the output folder (executables and data) into a scratch folder and
# prints its path.
game_copy() {
    local dir="$WORK/game$1"
    mkdir -p "$dir"
    cp -r "$OUT_DIR"/. "$dir"/
    echo "$dir"
}

# Prints the id of the first top-level window whose whole name matches the
# extended regular expression (xwininfo reads UTF-8 names as they are) and,
# when a process id is given, that belongs to that process: a window of a
# program that has just ended can linger in the tree for a moment.
find_window() {
    local pattern=$1 pid=${2:-}
    xwininfo -root -tree 2>/dev/null |
        sed -n 's/^ *\(0x[0-9a-f]*\) "\(.*\)": .*/\1 \2/p' |
        while read -r id name; do
            printf '%s\n' "$name" | grep -Eq "^($pattern)\$" || continue
            [ -z "$pid" ] || [ "$(window_pid "$id")" = "$pid" ] || continue
            echo "$id"
            break
        done
}

# The process id a window's owner wrote on it (_NET_WM_PID), if any.
window_pid() {
    xprop -id "$1" _NET_WM_PID 2>/dev/null | sed -n 's/^_NET_WM_PID(CARDINAL) = \([0-9]*\)$/\1/p'
}

# The window's name.
window_name() {
    xwininfo -id "$1" 2>/dev/null | sed -n 's/^xwininfo: Window id: 0x[0-9a-f]* "\(.*\)"$/\1/p'
}

# The window's size as WxH, or nothing when it is gone.
window_size() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(timeout 5 xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
    [ -n "${WIDTH:-}" ] && echo "${WIDTH}x${HEIGHT}"
}

# True when the window is at least W pixels wide and H high.
size_at_least() {
    local size
    size=$(window_size "$1")
    [ -n "$size" ] && [ "${size%x*}" -ge "$2" ] && [ "${size#*x}" -ge "$3" ]
}

# True when the window's size is WxH.
size_is() {
    [ "$(window_size "$1")" = "$2" ]
}

# True when the window is mapped and shown: a program names its window before
# it maps it, and an unmapped window can take neither focus nor keys.
window_viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Waits until a window whose whole name matches the pattern is on the screen
# (and, with a process id, belongs to that process); prints its id.
wait_window() {
    local pattern=$1 timeout=${2:-10} pid=${3:-}
    local end=$((SECONDS + timeout))
    while [ $SECONDS -lt $end ]; do
        local id
        id=$(find_window "$pattern" "$pid")
        if [ -n "$id" ] && window_viewable "$id"; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Runs a command every tenth of a second until it succeeds or the timeout (in
# seconds) has passed; returns the command's last status. For states that a
# busy machine reaches a little later than an idle one.
wait_for() {
    local timeout=$1
    shift
    local end=$((SECONDS + timeout))
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}

# Waits for a process to end within the timeout; returns its status, or 124.
wait_exit() {
    local pid=$1 timeout=${2:-5}
    local end=$(($(date +%s%N) + timeout * 1000000000))
    while kill -0 "$pid" 2>/dev/null; do
        [ "$(date +%s%N)" -gt "$end" ] && return 124
        sleep 0.02
    done
    wait "$pid"
}

# Takes a screenshot of a window's client area as PNG (xshot reads it from
# the X server). A window that is being mapped or resized at that moment
# cannot be read, so it gets a few tries.
screenshot() {
    local try
    for try in 1 2 3 4 5; do
        rm -f "$2"
        timeout 5 "$TOOLS/xshot" "$1" "$2" && [ -s "$2" ] && return 0
        sleep 0.2
    done
    return 1
}

# What the scripts ask of a screenshot (see tools/pngprobe.c): its size as
# WxH, one pixel as "r,g,b", the number of distinct colours of the picture
# or of a region WxH+X+Y, the number of pixels in which two pictures (or one
# region of them) differ.
png_size() { "$TOOLS/pngprobe" size "$1"; }
png_pixel() { "$TOOLS/pngprobe" pixel "$1" "$2"; }
png_colours() { "$TOOLS/pngprobe" colours "$@"; }
png_diff() { "$TOOLS/pngprobe" diff "$@"; }

# Asks a window to close as its close box does.
close_window() {
    "$TOOLS/xclose" "$1"
}

# Gives a window the keyboard focus (bare Xvfb has no window manager to do it).
focus_window() {
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || timeout 5 xdotool windowfocus "$1" 2>/dev/null
}

# Alt+Enter as a player presses it: Enter is let go while Alt is still held.
alt_enter() {
    timeout 5 xdotool keydown Alt_L keydown Return
    sleep 0.05
    timeout 5 xdotool keyup Return keyup Alt_L
}

# Presses and lets go of one key.
press_key() {
    timeout 5 xdotool keydown "$1"
    sleep 0.1
    timeout 5 xdotool keyup "$1"
}

# Presses a key long enough for a busy frame loop to read it down.
hold_key() {
    timeout 5 xdotool keydown "$1"
    sleep 0.25
    timeout 5 xdotool keyup "$1"
}

# Presses a key until the condition holds, a few times at most:
# press_until KEY TRIES WAIT CONDITION...
press_until() {
    local key=$1 tries=$2 wait=$3
    shift 3
    local i
    for ((i = 0; i < tries; ++i)); do
        hold_key "$key"
        wait_for "$wait" "$@" && return 0
    done
    return 1
}

# Closes the game's window (WIN) and waits for its process (PID) to end
# with status 0; the argument names the run in the failure.
close_game() {
    close_window "$WIN"
    wait_exit "$PID" 5
    local status=$?
    [ $status -eq 0 ] || fail "$1: the game ended with $status"
}

# True once the title picture is on the screen (many colours); the shot is
# left in shot.png.
title_shown() {
    screenshot "$WIN" "$WORK/shot.png" && [ "$(png_colours "$WORK/shot.png")" -ge 16 ]
}

# True when a new shot of the window (shot.png) equals a picture in every
# region given: shot_matches PICTURE REGION...
shot_matches() {
    local picture=$1 region
    shift
    screenshot "$WIN" "$WORK/shot.png" || return 1
    for region in "$@"; do
        [ "$(png_diff "$WORK/shot.png" "$picture" "$region")" = "0" ] || return 1
    done
}

# A stage file of a test's own: a floor, the start in column 3 of row 9
# and the given cells, as column:value (on row 9, above the floor) or
# column:row:value.
write_stage() {
    local file=$1
    shift
    awk -v cells="$*" 'BEGIN {
        at[3, 9] = 12000
        n = split(cells, list, " ")
        for (i = 1; i <= n; ++i) {
            if (split(list[i], v, ":") == 2) at[v[1], 9] = v[2]
            else at[v[1], v[2]] = v[3]
        }
        print "120"
        for (r = 0; r < 12; ++r) {
            line = ""
            for (c = 0; c < 1400; ++c) line = line (r >= 10 ? 1 : ((c, r) in at) ? at[c, r] : 0) " "
            print line
        }
    }' >"$file"
}

# True when stage select is up after the title (kept in title.png): the
# screen differs from the title and no longer shows the loader's fill.
select_shown() {
    screenshot "$WIN" "$WORK/shot.png" && [ "$(png_diff "$WORK/shot.png" "$WORK/title.png")" -gt 10000 ] &&
        [ "$(png_colours "$WORK/shot.png" 380x430+0+0)" != "1" ]
}

# Starts Ov_Game in the current folder (PID, WIN; its output in
# out_NAME.txt) and waits for the title: start_at_title NAME
start_at_title() {
    ./Ov_Game >"$WORK/out_$1.txt" 2>&1 &
    PID=$!
    WIN=$(wait_window 'ぽてぽてかぶら FPS\[ [0-9]+ \]' 20 "$PID") || fail "$1: no game window"
    focus_window "$WIN"
    wait_for 10 title_shown || fail "$1: no title"
}

# Starts Ov_Game and goes from the title to stage 1-1: confirm, the loader,
# stage select, confirm, until a region of the window equals that of the
# stage's first frame: start_and_enter_stage NAME FIRST-FRAME REGION
start_and_enter_stage() {
    start_at_title "$1"
    cp "$WORK/shot.png" "$WORK/title.png"
    press_until Return 3 10 select_shown || fail "$1: no stage select after the title"
    press_until Return 3 5 shot_matches "$2" "$3" || fail "$1: stage 1-1 is not shown after stage select"
    echo "$1: title, loader, stage select, stage 1-1"
}
