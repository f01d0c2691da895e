#!/usr/bin/env bash
# Sets up, builds (Release) and installs nimgl under PREFIX (default /usr/local): bin/nimgl,
# lib/nimgl/ with its libraries, share/nimgl/NIMGL.HLP. Uses sudo when PREFIX is not writable.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
prefix="${1:-/usr/local}"
build="${BUILD_DIR:-$root/build-release}"
"$root/scripts/setup.sh"
BUILD_DIR="$build" BUILD_TYPE=Release "$root/scripts/build.sh" -DNIMGL_TESTS=OFF -DNIMGL_BENCH=OFF
sudo=""
mkdir -p "$prefix" 2>/dev/null || true
if [ ! -w "$prefix" ] && [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo cmake --install "$build" --prefix "$prefix" --strip
echo "installed: $prefix/bin/nimgl"
