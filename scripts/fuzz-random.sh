#!/usr/bin/env bash
# Time-boxed random fuzzing, run by hand or on a schedule (not by the merge
# gate, which only replays the samples: scripts/fuzz-replay.sh). Each target
# starts from its sample files and runs for FUZZ_SECONDS (default 300); what
# it finds stays under out/fuzz/<target>/: crashes, timeouts and out-of-memory
# inputs (-artifact_prefix) and the corpus it grew. Nothing there is deleted.
# A crash input worth keeping goes to tests/data/<format>/, where the replay
# and the tests read it from then on.
# usage: scripts/fuzz-random.sh [target ...]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/scripts/fuzz-targets.sh"

SECONDS_EACH="${FUZZ_SECONDS:-300}"
build_fuzz_targets
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || mapfile -t targets < <(fuzz_targets)

status=0
for target in "${targets[@]}"; do
    out="$ROOT/out/fuzz/$target"
    mkdir -p "$out/corpus" "$out/artifacts"
    while IFS= read -r -d '' file; do
        cp -n "$file" "$out/corpus/$(sha1sum "$file" | cut -c1-16)-$(basename "$file")"
    done < <(seed_files "$target")
    echo "== $target: fuzzing for ${SECONDS_EACH}s; findings in $out/artifacts/"
    "$FUZZ_BUILD/fuzz/$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2560 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$out/artifacts/" "$out/corpus" ||
        status=1
done
exit "$status"
