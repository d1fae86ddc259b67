#!/usr/bin/env bash
# Soak benchmark (run by hand, not in CI): the real program, built in Release,
# on a virtual X server with a PulseAudio null sink, driven with real clicks
# through xdotool. Each step plays a sample or a video (a click on a sample
# button, a double click on a video button, in turn) and activates the main
# screen once (a right click on its surface opens the Options menu, About is
# chosen, and a click on About's OK closes it, which activates the main
# screen). Prints the program's resident memory, threads and descriptors every
# 1,000 steps, and the growth from start to end (goal: under 5 MB, threads and
# descriptors flat).
#
# usage: bench/soak.sh [steps]       (default 10000: 10,000 plays and 10,000 activations)
# environment: SOAK_DISPLAY (default :99), SOAK_BUILD (default build-bench),
#   SOAK_EVERY (steps between readings, default 1000), SOAK_PLAYS=0 or
#   SOAK_ACTIVATIONS=0 (leave one of the two out, to tell where growth comes from),
#   SOAK_HEAPTRACK=FILE (heaptrack attaches to the program after the warm-up and
#   writes FILE.zst: what is allocated during the run and still held at its end)
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
source "$ROOT/scripts/services.sh"

STEPS="${1:-10000}"
EVERY="${SOAK_EVERY:-1000}"
PLAYS="${SOAK_PLAYS:-1}"
ACTIVATIONS="${SOAK_ACTIVATIONS:-1}"
BUILD="${SOAK_BUILD:-$ROOT/build-bench}"
export DISPLAY="${SOAK_DISPLAY:-:99}"

install_packages "${BUILD_PACKAGES[@]}" xvfb xdotool pulseaudio pulseaudio-utils \
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad \
    gstreamer1.0-libav gstreamer1.0-pulseaudio timgm6mb-soundfont
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BENCH=ON \
    -DTOLVANE_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target tolvane tolvane-demo-media
PROGRAM_DIR="$BUILD/Tolvane"
"$BUILD/tools/tolvane-demo-media" "$PROGRAM_DIR" >/dev/null

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
start_sound_server
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
PROGRAM_PID=""
trap '[ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null; kill "$XVFB_PID" 2>/dev/null' EXIT
wait_for "the X server" xdotool getmouselocation

"$PROGRAM_DIR/tolvane" >/dev/null 2>&1 &
PROGRAM_PID=$!
# The start-up window: its acceptance button lies in its middle.
START=$(xdotool search --sync --onlyvisible --pid "$PROGRAM_PID" | head -n 1)
sleep 1
xdotool mousemove --window "$START" 280 215 click 1
sleep 3
MAIN=$(xdotool search --sync --onlyvisible --name '^Tolvane Music' | head -n 1)

# Where the buttons are, in the main screen's pixels (15 twips a pixel): the
# round indicator at the left end of each button.
SAMPLES=("93 150" "214 151" "364 150" "93 171" "214 172" "364 171" "500 151")
VIDEOS=("99 206" "99 224")
SURFACE="900 700"  # the main screen's own surface, below its controls

memory() {  # resident kB, threads, descriptors
    echo "$(awk '/^VmRSS/ {print $2}' "/proc/$PROGRAM_PID/status")" \
        "$(ls "/proc/$PROGRAM_PID/task" | wc -l)" "$(ls "/proc/$PROGRAM_PID/fd" | wc -l)"
}

play() {
    local n=$1
    if (( n % 4 == 3 )); then
        # shellcheck disable=SC2086
        xdotool mousemove --window "$MAIN" ${VIDEOS[$(( (n / 4) % 2 ))]} click --repeat 2 --delay 40 1
    else
        # shellcheck disable=SC2086
        xdotool mousemove --window "$MAIN" ${SAMPLES[$(( n % ${#SAMPLES[@]} ))]} click 1
    fi
}

activate() {
    # shellcheck disable=SC2086
    xdotool mousemove --window "$MAIN" $SURFACE click 3
    sleep 0.05
    xdotool key a
    local about
    about=$(xdotool search --sync --onlyvisible --name '^About ' | head -n 1)
    xdotool mousemove --window "$about" 389 253 click 1
    while xdotool search --onlyvisible --name '^About ' >/dev/null 2>&1; do sleep 0.02; done
}

# A few rounds first, so that what lives as long as the program (the sound
# server's connection, GStreamer's registry and plug-ins) is in the baseline.
for n in $(seq 0 19); do play "$n"; sleep 0.1; activate; done
sleep 5
if [ -n "${SOAK_HEAPTRACK:-}" ]; then
    heaptrack -o "$SOAK_HEAPTRACK" -p "$PROGRAM_PID" >/dev/null 2>&1 &
    sleep 5
fi
read -r RSS0 THREADS0 FDS0 < <(memory)
printf '%8s %10s %8s %12s\n' steps "RSS (kB)" threads descriptors
printf '%8d %10d %8d %12d\n' 0 "$RSS0" "$THREADS0" "$FDS0"
STARTED=$(date +%s)
for n in $(seq 1 "$STEPS"); do
    if [ "$PLAYS" = 1 ]; then play "$n"; fi
    sleep 0.05
    if [ "$ACTIVATIONS" = 1 ]; then activate; fi
    if (( n % EVERY == 0 )); then
        read -r RSS THREADS FDS < <(memory)
        printf '%8d %10d %8d %12d\n' "$n" "$RSS" "$THREADS" "$FDS"
    fi
done
ELAPSED=$(( $(date +%s) - STARTED ))
# Idle workers and devices still playing settle before the last reading.
sleep 40
read -r RSS THREADS FDS < <(memory)
printf 'after %d plays and %d activations in %d s, settled 40 s:\n' $(( STEPS * PLAYS )) \
    $(( STEPS * ACTIVATIONS )) "$ELAPSED"
printf '  RSS %d kB -> %d kB (growth %+d kB); threads %d -> %d; descriptors %d -> %d\n' \
    "$RSS0" "$RSS" $(( RSS - RSS0 )) "$THREADS0" "$THREADS" "$FDS0" "$FDS"
