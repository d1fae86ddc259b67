#!/usr/bin/env bash
# Builds the program, writes the demo media folder beside the executable and
# starts it. Without a display it runs on a virtual X server and writes
# screenshots of what it shows.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${BUILD_PACKAGES[@]}" xvfb xauth x11-apps imagemagick xdotool \
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad \
    gstreamer1.0-libav gstreamer1.0-pulseaudio timgm6mb-soundfont

BUILD="$ROOT/build"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_TESTS=OFF
cmake --build "$BUILD" --target tolvane tolvane-demo-media
PROGRAM_DIR="$BUILD/Tolvane"
"$BUILD/tools/tolvane-demo-media" "$PROGRAM_DIR"
echo "Demo media folder written to $PROGRAM_DIR"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$PROGRAM_DIR/tolvane"
fi

echo "No display: running Tolvane on a virtual X server (Xvfb) and taking screenshots."
SHOTS="$ROOT/out"
mkdir -p "$SHOTS"
# Xvfb picks a free display itself and writes its number to the descriptor.
DISPLAY_FILE="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$DISPLAY_FILE" >/dev/null 2>&1 &
XVFB_PID=$!
PROGRAM_PID=""
trap 'kill $PROGRAM_PID "$XVFB_PID" 2>/dev/null || true; rm -f "$DISPLAY_FILE"' EXIT
for _ in $(seq 100); do
    [ -s "$DISPLAY_FILE" ] && break
    sleep 0.05
done
export DISPLAY=":$(head -n 1 "$DISPLAY_FILE")"
"$PROGRAM_DIR/tolvane" &
PROGRAM_PID=$!
sleep 3
import -window root "$SHOTS/start-up.png"
# The acceptance button lies in the middle of the start-up window.
WINDOW=$(xdotool search --sync --onlyvisible --pid "$PROGRAM_PID" | head -n 1)
xdotool mousemove --window "$WINDOW" 280 215 click 1
sleep 4
import -window root "$SHOTS/main-screen.png"
echo "Screenshots: $SHOTS/start-up.png (start-up window) and $SHOTS/main-screen.png (main screen)"
