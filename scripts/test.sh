#!/usr/bin/env bash
# Builds the program, its tests and its benchmarks with AddressSanitizer and
# UBSan and warnings as errors, builds the whole program once more with clang,
# replays the fuzz targets' samples and runs the whole suite through ctest;
# exits non-zero on any failure. The benchmarks are built, not run: their
# figures come from a Release build (bench/README.md).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/services.sh"

install_packages "${BUILD_PACKAGES[@]}" clang-format libbenchmark-dev libxdamage-dev libxtst-dev \
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad \
    gstreamer1.0-libav gstreamer1.0-pulseaudio timgm6mb-soundfont pulseaudio pulseaudio-utils ffmpeg sox \
    cups printer-driver-cups-pdf poppler-utils clang libclang-rt-14-dev libreoffice-writer-nogui \
    xvfb xdotool x11-utils openbox

BUILD="$ROOT/build-test"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVANE_SANITIZE=ON \
    -DTOLVANE_WERROR=ON -DTOLVANE_BENCH=ON
cmake --build "$BUILD"

# The program must build with both compilers; the clang build is not tested again.
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build-clang" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DTOLVANE_WERROR=ON -DTOLVANE_TESTS=OFF
cmake --build "$ROOT/build-clang" --target tolvane tolvane-demo-media

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp:print_suppressions=0}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
start_sound_server
start_print_server
mount_test_volumes /mnt/tolvane-test
# The fuzz targets replay their samples first, so that ctest's summary closes the run.
"$ROOT/scripts/fuzz-replay.sh"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)"
