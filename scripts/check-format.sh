#!/usr/bin/env bash
# Fails when a C++ source of ours is not laid out as clang-format lays it out.
set -euo pipefail
CLANG_FORMAT="${1:-clang-format}"
cd "$(dirname "$0")/.."
find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | sort |
    xargs "$CLANG_FORMAT" --dry-run --Werror
