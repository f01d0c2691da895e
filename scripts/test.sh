#!/usr/bin/env bash
# Sets up, builds and runs every test: ctest under a virtual X server of its own,
# with private settings, runtime and home folders so that nothing of the user's is touched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"

scratch="$(mktemp -d)"
cleanup() { stop_xvfb; rm -rf "$scratch"; }
. "$root/scripts/xvfb.sh"
start_xvfb 1024x768x24
trap cleanup EXIT

export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset USER_INI XSCREENSAVER_WINDOW

cd "${BUILD_DIR:-$root/build}"
ctest --output-on-failure -j"$(nproc)" "$@"
