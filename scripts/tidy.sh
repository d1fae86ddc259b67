#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy at the root) over every source of ours in a
# build's compile database; exits non-zero on any finding.
# usage: scripts/tidy.sh [build folder, default build-tidy]
# TIDY_JOBS sets how many clang-tidy processes run at once (default: one per core).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${BUILD_PACKAGES[@]}" clang-tidy libbenchmark-dev
BUILD="${1:-$ROOT/build-tidy}"
if [ ! -f "$BUILD/compile_commands.json" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVANE_BENCH=ON
fi
# The generated moc files are compiled too.
cmake --build "$BUILD"
files=$(cd "$ROOT" && find src tests tools bench -name '*.cpp' | sort)
cd "$ROOT"
echo "$files" | xargs -P "${TIDY_JOBS:-$(nproc)}" -n 4 clang-tidy -p "$BUILD" --quiet 2>/dev/null
