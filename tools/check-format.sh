#!/usr/bin/env bash
# Fails when a tracked C or C++ source differs from the project's .clang-format.
#   tools/check-format.sh        list the files that differ
#   tools/check-format.sh --fix  format them in place
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 1; }
mapfile -t files < <(git ls-files '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' 2>/dev/null)
[ ${#files[@]} -gt 0 ] || exit 0
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
# one clang-format per file, as many at a time as there are cores; a file that differs is printed
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
    xargs -0 -P "$(nproc 2>/dev/null || echo 4)" -I{} sh -c \
        '[ ! -f "$1" ] || clang-format --dry-run -Werror "$1" >/dev/null 2>&1 || echo "$1"' _ {} | sort)
if [ ${#bad[@]} -gt 0 ]; then
    echo "These files differ from .clang-format (tools/check-format.sh --fix formats them):"
    printf '  %s\n' "${bad[@]}"
    exit 1
fi
