#!/bin/bash
# The real window shows exactly what the device presented: a screenshot of
# the present probe's client area under Xvfb equals, pixel for pixel, the
# frame the headless host captured from the same drawing code, also after a
# trip to full screen and back; and the window closes cleanly.
. "$(dirname "$0")/lib.sh"

PROBE="$BUILD_DIR/tests/e2e/probes/present_probe"
HEADLESS="$BUILD_DIR/tests/e2e/probes/present_probe_headless"
[ -x "$PROBE" ] && [ -x "$HEADLESS" ] || fail "the present probes are not built"

OV_PROBE_CAPTURE="$WORK/capture.png" "$HEADLESS" >/dev/null || fail "headless probe failed"
[ -s "$WORK/capture.png" ] || fail "no capture written"

start_xvfb 1280x800x24
OV_PROBE_READY="$WORK/ready" OV_PROBE_STOP="$WORK/stop" "$PROBE" >"$WORK/probe.log" 2>&1 &
PID=$!
ID=$(wait_window "present_probe( FPS\[ [0-9]+ \])?" 20 "$PID") || { cat "$WORK/probe.log" >&2; fail "no window"; }
for _ in $(seq 100); do [ -e "$WORK/ready" ] && break; sleep 0.1; done
[ -e "$WORK/ready" ] || { cat "$WORK/probe.log" >&2; fail "no frames"; }

# Shoots the window into $1 until a shot equals the capture, for at most
# five seconds (the probe draws the same frame every time; right after a
# mode change the window may still show the one before). Sets DIFF to the
# last shot's count of differing pixels.
shoot_until_same() {
    local end=$((SECONDS + 5))
    DIFF=""
    while :; do
        if screenshot "$ID" "$1" && [ "$(png_size "$1")" = "640x480" ]; then
            DIFF=$(png_diff "$1" "$WORK/capture.png")
            [ "$DIFF" = "0" ] && return 0
        fi
        [ $SECONDS -lt $end ] || return 1
        sleep 0.2
    done
}

shoot_until_same "$WORK/window.png"
[ -s "$WORK/window.png" ] || fail "no screenshot"
[ "$(png_size "$WORK/window.png")" = "640x480" ] || fail "client area is not 640x480"
[ "$DIFF" = "0" ] || fail "window differs from the capture in $DIFF pixels"

# Alt+Enter (Enter released while Alt is held) to full screen and back:
# the device is reset twice and the window shows the same frame again.
# (Bare Xvfb has no window manager to make the window cover the screen, so
# only the way back is compared; the scaling is tested on its own.)
# Each switch waits (a few seconds at most) for the window's new size.
toggle() {
    focus_window "$ID"
    sleep 0.2
    alt_enter
    wait_for 5 "$@"
}
toggle size_at_least "$ID" 1000 700 || fail "not full screen after Alt+Enter: $(window_size "$ID")"
kill -0 "$PID" 2>/dev/null || fail "probe ended in full screen"
toggle size_is "$ID" 640x480 || fail "not back in a window: $(window_size "$ID")"
ID=$(wait_window "present_probe( FPS\[ [0-9]+ \])?" 5 "$PID") || fail "no window after full screen"
shoot_until_same "$WORK/back.png"
[ -s "$WORK/back.png" ] || fail "no screenshot after full screen"
[ "$(png_size "$WORK/back.png")" = "640x480" ] || fail "client area is not 640x480 after full screen"
[ "$DIFF" = "0" ] || fail "window differs from the capture in $DIFF pixels after full screen"

touch "$WORK/stop"
wait_exit "$PID" 10
STATUS=$?
[ "$STATUS" = "0" ] || { cat "$WORK/probe.log" >&2; fail "probe ended with $STATUS"; }
echo "present: window equals capture"
