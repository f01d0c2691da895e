#!/usr/bin/env bash
# Formats every tracked C and C++ source in place by .clang-format. With --check it changes
# nothing and fails when a source differs from its formatted form (clang-format names each place).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
case "${1:-}" in
  "") mode=(-i) ;;
  --check) mode=(--dry-run --Werror) ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
command -v clang-format >/dev/null || { echo "format: clang-format is missing; scripts/setup.sh installs it" >&2; exit 1; }
git rev-parse --git-dir >/dev/null || { echo "format: $root is not a git checkout" >&2; exit 1; }
# The fuzzers' seed files are data, whatever their names say.
mapfile -d '' files < <(git ls-files -z -- '*.c' '*.h' '*.cpp' '*.hpp' ':(exclude)fuzz/corpus/**')
[ ${#files[@]} -gt 0 ] || exit 0
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 32 -P "$(nproc)" clang-format --style=file "${mode[@]}"; then
  [ "${mode[0]}" = -i ] || echo "format: sources differ from .clang-format; scripts/format.sh formats them" >&2
  exit 1
fi
