#!/usr/bin/env bash
# The merge gate's fuzzing: builds the fuzz targets and runs each once over
# every sample file and every kept crash input. No random inputs, so a run
# gives the same answer every time. Exits non-zero on any crash.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/scripts/fuzz-targets.sh"

build_fuzz_targets
for target in $(fuzz_targets); do
    mapfile -d '' files < <(seed_files "$target")
    echo "== $target: ${#files[@]} sample files"
    if [ "${#files[@]}" -gt 0 ]; then
        log="$FUZZ_BUILD/$target-replay.log"
        if ! "$FUZZ_BUILD/fuzz/$target" -rss_limit_mb=2560 -timeout=30 "${files[@]}" >"$log" 2>&1; then
            grep -v '^Running: \|^Executed ' "$log" | tail -n 60 >&2
            echo "error: $target failed on a sample file (full output: $log)" >&2
            exit 1
        fi
    fi
done
echo "Every fuzz target read every sample file without a crash."
