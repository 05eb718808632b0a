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
# Under the sanitizer build, what the system's D-Bus library keeps for the
# life of the process is not a leak of ours.
printf 'leak:libdbus-1.so\n' >"$WORK/lsan.supp"
export LSAN_OPTIONS="suppressions=$WORK/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
OV_PROBE_READY="$WORK/ready" OV_PROBE_STOP="$WORK/stop" "$PROBE" >"$WORK/probe.log" 2>&1 &
PID=$!
ID=$(wait_window "present_probe( FPS\[ [0-9]+ \])?" 20) || { cat "$WORK/probe.log" >&2; fail "no window"; }
for _ in $(seq 100); do [ -e "$WORK/ready" ] && break; sleep 0.1; done
[ -e "$WORK/ready" ] || { cat "$WORK/probe.log" >&2; fail "no frames"; }
sleep 0.3

same() {  # prints the number of pixels that differ
    compare -metric AE "$1" "$2" null: 2>&1 >/dev/null | cut -d' ' -f1
}

screenshot "$ID" "$WORK/window.png" || fail "no screenshot"
[ "$(identify -format '%wx%h' "$WORK/window.png")" = "640x480" ] || fail "client area is not 640x480"
DIFF=$(same "$WORK/window.png" "$WORK/capture.png")
[ "$DIFF" = "0" ] || fail "window differs from the capture in $DIFF pixels"

# Alt+Enter (Enter released while Alt is held) to full screen and back:
# the device is reset twice and the window shows the same frame again.
# (Bare Xvfb has no window manager to make the window cover the screen, so
# only the way back is compared; the scaling is tested on its own.)
toggle() {
    focus_window "$ID"
    sleep 0.2
    alt_enter
    sleep 1
}
toggle
kill -0 "$PID" 2>/dev/null || fail "probe ended in full screen"
toggle
ID=$(wait_window "present_probe( FPS\[ [0-9]+ \])?" 5) || fail "no window after full screen"
screenshot "$ID" "$WORK/back.png" || fail "no screenshot after full screen"
[ "$(identify -format '%wx%h' "$WORK/back.png")" = "640x480" ] || fail "client area is not 640x480 after full screen"
DIFF=$(same "$WORK/back.png" "$WORK/capture.png")
[ "$DIFF" = "0" ] || fail "window differs from the capture in $DIFF pixels after full screen"

touch "$WORK/stop"
wait_exit "$PID" 10
STATUS=$?
[ "$STATUS" = "0" ] || { cat "$WORK/probe.log" >&2; fail "probe ended with $STATUS"; }
echo "present: window equals capture"
