#!/usr/bin/env bash
# Runs a test program on an X server of its own: a new Xvfb on a free display
# (tests of several runs never meet), bare or with the window manager openbox.
# usage: with-x11.sh bare|openbox WIDTHxHEIGHT program [arguments]
# Exits 77 (a skip) when Xvfb, xdotool or openbox is missing, except under CI,
# where the test script installs them and a missing one fails.
set -u
wm="$1"
size="$2"
shift 2

missing() {
    echo "not available here: $1" >&2
    if [ -n "${CI:-}" ]; then
        exit 1
    fi
    exit 77
}
command -v Xvfb >/dev/null || missing "Xvfb (package xvfb)"
command -v xdotool >/dev/null || missing "xdotool"
command -v xwininfo >/dev/null || missing "xwininfo (package x11-utils)"
if [ "$wm" = openbox ]; then
    command -v openbox >/dev/null || missing "openbox"
    command -v xprop >/dev/null || missing "xprop (package x11-utils)"
fi

work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the descriptor.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "error: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
export QT_QPA_PLATFORM=xcb
export TOLVANE_WINDOW_MANAGER="$wm"

if [ "$wm" = openbox ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    # The window manager is ready once it names itself on the root window.
    for _ in $(seq 100); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
            break
        fi
        sleep 0.05
    done
fi

"$@"
