# The libFuzzer targets and the sample files each one starts from; sourced by
# fuzz-replay.sh (the merge gate) and fuzz-random.sh (run by hand or on a
# schedule). Adding a target is adding a line to seeds_for.
#
# Every input that ever crashed a target is kept under tests/data/<format>/,
# so replaying the seeds also replays every kept crash.

CORPUS="${TOLVANE_CORPUS:-$ROOT/../shared/corpus}"
FUZZ_BUILD="$ROOT/build-fuzz"

# The folders of sample files of a target, one per line.
seeds_for() {
    case "$1" in
        fuzz_bmp) printf '%s\n' "$CORPUS/bmp" "$ROOT/tests/data/bmp" ;;
        fuzz_ico) printf '%s\n' "$CORPUS/ico" "$ROOT/tests/data/ico" ;;
        fuzz_wmf) printf '%s\n' "$CORPUS/wmf" "$ROOT/tests/data/wmf" ;;
        fuzz_emf) printf '%s\n' "$CORPUS/emf" "$ROOT/tests/data/emf" ;;
        fuzz_rtf) printf '%s\n' "$CORPUS/rtf" "$ROOT/tests/data/rtf" ;;
        fuzz_rtf_roundtrip) printf '%s\n' "$CORPUS/rtf" "$ROOT/tests/data/rtf" ;;
        fuzz_help) printf '%s\n' "$ROOT/tests/data/help" ;;
        fuzz_wave) printf '%s\n' "$CORPUS/wav" "$ROOT/tests/data/wave" ;;
        fuzz_midi) printf '%s\n' "$CORPUS/midi" "$ROOT/tests/data/midi" ;;
        fuzz_avi) printf '%s\n' "$ROOT/tests/data/avi" ;;
        *) echo "error: no sample files are named for $1 in scripts/fuzz-targets.sh" >&2; return 1 ;;
    esac
}

# Every fuzz target, from the fuzz folder's file names.
fuzz_targets() {
    find "$ROOT/fuzz" -name 'fuzz_*.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort
}

# The sample files of a target, NUL-separated (text files describing a folder are skipped).
seed_files() {
    local folder
    while IFS= read -r folder; do
        [ -d "$folder" ] || continue
        find "$folder" -type f ! -name '*.md' ! -name '*.txt' -print0
    done < <(seeds_for "$1")
}

# Builds every target with clang, ASan, UBSan and libFuzzer, at -O1 with debug
# information, so that a crash names its line.
build_fuzz_targets() {
    install_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev
    CC=clang CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DTOLVANE_FUZZ=ON -DTOLVANE_TESTS=OFF
    # shellcheck disable=SC2046
    cmake --build "$FUZZ_BUILD" --target $(fuzz_targets)
}

# The leak check is left to the test suite: the GUI application the metafile
# targets keep for their fonts lives until exit by design.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
