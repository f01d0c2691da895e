# Sourced by the other scripts: starts a virtual X server on a free display number
# (Xvfb picks it with -displayfd), exports DISPLAY, and stops the server on exit.
# Usage: start_xvfb [WIDTHxHEIGHTxDEPTH]
start_xvfb() {
  local screen="${1:-1024x768x24}"
  local fifo
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset +extension GLX 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local number
  if ! read -r -t 20 number <"$fifo"; then
    rm -f "$fifo"
    echo "xvfb: the virtual X server did not start" >&2
    return 1
  fi
  rm -f "$fifo"
  export DISPLAY=":$number"
  trap stop_xvfb EXIT
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}
