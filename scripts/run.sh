#!/usr/bin/env bash
# Sets up, builds and runs nimgl (arguments go to nimgl). With no display it starts a virtual
# X server, takes a screenshot after a few seconds and prints the PNG's path.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
nimgl="${BUILD_DIR:-$root/build}/bin/nimgl"

if [ -n "${DISPLAY:-}" ]; then
  exec "$nimgl" "$@"
fi

. "$root/scripts/xvfb.sh"
start_xvfb 1024x768x24
shot="${SCREENSHOT:-$root/build/screenshot.png}"
"$nimgl" "$@" &
app=$!
sleep "${SCREENSHOT_DELAY:-4}"
xwd -root -silent | /usr/bin/convert xwd:- "$shot"
echo "screenshot: $shot"
if kill -0 "$app" 2>/dev/null; then
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  exit 0
fi
wait "$app"
