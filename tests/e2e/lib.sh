# Shared by the end-to-end scripts. Each script gets the output folder as $1
# and the build folder as $2, works in a scratch copy of the output folder
# and runs its own Xvfb display, so scripts can run side by side.
set -u

OUT_DIR=$(cd "$1" && pwd)
BUILD_DIR=$(cd "$2" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/ov-e2e.XXXXXX")
XVFB_PID=""
# Each script has its own lock folder, so a game running elsewhere on the
# machine does not count as a first instance.
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cleanup() {
    jobs -p | xargs -r kill 2>/dev/null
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
    read -r -t 10 num <"$fifo" || fail "Xvfb did not start"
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
# extended regular expression (xwininfo reads UTF-8 names as they are).
find_window() {
    xwininfo -root -tree 2>/dev/null |
        sed -n 's/^ *\(0x[0-9a-f]*\) "\(.*\)": .*/\1 \2/p' |
        while read -r id name; do
            if printf '%s\n' "$name" | grep -Eq "^($1)\$"; then
                echo "$id"
                break
            fi
        done
}

# The window's name.
window_name() {
    xwininfo -id "$1" 2>/dev/null | sed -n 's/^xwininfo: Window id: 0x[0-9a-f]* "\(.*\)"$/\1/p'
}

# Waits until a window whose whole name matches the pattern exists; prints its id.
wait_window() {
    local pattern=$1 timeout=${2:-10}
    local end=$((SECONDS + timeout))
    while [ $SECONDS -lt $end ]; do
        local id
        id=$(find_window "$pattern")
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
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

# Takes a screenshot of a window's client area as PNG. import can stall when
# the machine is busy, so it gets a few tries of ten seconds.
screenshot() {
    local try
    for try in 1 2 3; do
        rm -f "$2"
        timeout 10 import -window "$1" "$2" 2>/dev/null && [ -s "$2" ] && return 0
    done
    return 1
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
