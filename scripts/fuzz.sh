#!/usr/bin/env bash
# Builds the libFuzzer targets of the headless readers (pictures, rich text, help) with clang, ASan and UBSan,
# runs each once over the sample files of its format, then fuzzes each for a
# bounded time from a copy of those files. Exits non-zero on any crash.
# FUZZ_SECONDS sets the time per target (default 20).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev

BUILD="$ROOT/build-fuzz"
CORPUS="${TOLVANE_CORPUS:-$ROOT/../shared/corpus}"
SECONDS_EACH="${FUZZ_SECONDS:-20}"
TARGETS=(fuzz_bmp fuzz_ico fuzz_wmf fuzz_emf fuzz_rtf fuzz_help)

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DTOLVANE_FUZZ=ON -DTOLVANE_TESTS=OFF
cmake --build "$BUILD" --target "${TARGETS[@]}"

# Leaks are left to the test suite: the GUI application the metafile targets
# keep for their fonts lives until exit by design.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

# Sample files of each target's format: the public corpus and the crash cases
# kept under tests/data.
inputs_for() {
    case "$1" in
        fuzz_bmp) echo "$CORPUS/bmp $ROOT/tests/data/bmp" ;;
        fuzz_ico) echo "$CORPUS/ico $ROOT/tests/data/ico" ;;
        fuzz_wmf) echo "$CORPUS/wmf $ROOT/tests/data/wmf" ;;
        fuzz_emf) echo "$CORPUS/emf $ROOT/tests/data/emf" ;;
        fuzz_rtf) echo "$CORPUS/rtf $ROOT/tests/data/rtf" ;;
        fuzz_help) echo "$ROOT/tests/data/help" ;;
    esac
}

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

for target in "${TARGETS[@]}"; do
    seeds="$WORK/$target"
    mkdir -p "$seeds"
    files=()
    n=0
    for folder in $(inputs_for "$target"); do
        [ -d "$folder" ] || continue
        while IFS= read -r -d '' file; do
            files+=("$file")
            n=$((n + 1))
            cp "$file" "$seeds/$n-$(basename "$file")"
        done < <(find "$folder" -type f ! -name '*.md' ! -name '*.txt' -print0)
    done
    echo "== $target: ${#files[@]} sample files"
    if [ "${#files[@]}" -gt 0 ]; then
        "$BUILD/fuzz/$target" -rss_limit_mb=2560 "${files[@]}"
    fi
    echo "== $target: fuzzing for ${SECONDS_EACH}s"
    (cd "$WORK" && "$BUILD/fuzz/$target" -max_total_time="$SECONDS_EACH" -timeout=10 \
        -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1 "$seeds")
done
echo "All fuzz targets ran without a crash."
