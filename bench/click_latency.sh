#!/usr/bin/env bash
# Click -> first sound, measured from outside (run by hand, not in CI): the
# real program, built in Release, on a virtual X server with a PulseAudio
# server of its own, against paplay of the same file started at the same
# instant (bench/click_latency.py says how). WAV and MIDI, medians.
#
# usage: bench/click_latency.sh [trials]     (default 20 of each)
# environment: CLICK_DISPLAY (default :99), CLICK_BUILD (default build-bench)
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
source "$ROOT/scripts/services.sh"

TRIALS="${1:-20}"
BUILD="${CLICK_BUILD:-$ROOT/build-bench}"
export DISPLAY="${CLICK_DISPLAY:-:99}"

install_packages "${BUILD_PACKAGES[@]}" xvfb xdotool pulseaudio pulseaudio-utils python3 \
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad \
    gstreamer1.0-pulseaudio timgm6mb-soundfont
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BENCH=ON \
    -DTOLVANE_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target tolvane tolvane-demo-media
PROGRAM_DIR="$BUILD/Tolvane"
"$BUILD/tools/tolvane-demo-media" "$PROGRAM_DIR" >/dev/null

# A sound server of this run's own: the program plays on "out", paplay on "ref".
XDG_RUNTIME_DIR="$(mktemp -d)"
export XDG_RUNTIME_DIR
export TMPDIR="$XDG_RUNTIME_DIR"
start_sound_server
pactl load-module module-null-sink sink_name=ref >/dev/null
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
PROGRAM_PID=""
cleanup() {
    [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null
    kill "$XVFB_PID" 2>/dev/null
    [ -f "$XDG_RUNTIME_DIR/pulse/pid" ] && kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" 2>/dev/null
    return 0
}
trap cleanup EXIT
wait_for "the X server" xdotool getmouselocation

"$PROGRAM_DIR/tolvane" >/dev/null 2>&1 &
PROGRAM_PID=$!
# The start-up window: its acceptance button lies in its middle.
START=$(xdotool search --sync --onlyvisible --pid "$PROGRAM_PID" | head -n 1)
sleep 1
xdotool mousemove --window "$START" 280 215 click 1
MAIN=$(xdotool search --sync --onlyvisible --name '^Tolvane Music' | head -n 1)
# The main screen is up; a person needs a moment before the first click too.
sleep 2
python3 "$ROOT/bench/click_latency.py" "$MAIN" "$PROGRAM_DIR" "$TRIALS"
