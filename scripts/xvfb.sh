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

# Starts a window manager (default openbox) on $DISPLAY and waits until it owns the WM_S0
# selection, as ICCCM window managers announce themselves. Usage: start_wm [COMMAND...]
start_wm() {
  local command=("${@:-openbox}")
  "${command[@]}" >/dev/null 2>&1 &
  WM_PID=$!
  local i
  for i in $(seq 200); do
    if wm_selection_owned; then return 0; fi
    if ! kill -0 "$WM_PID" 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "xvfb: the window manager ${command[0]} did not start" >&2
  stop_wm
  return 1
}

stop_wm() {
  if [ -n "${WM_PID:-}" ]; then
    kill "$WM_PID" 2>/dev/null || true
    wait "$WM_PID" 2>/dev/null || true
    WM_PID=""
  fi
}

# Whether a client owns the WM_S0 selection of $DISPLAY (Xlib through ctypes: no package needed).
wm_selection_owned() {
  python3 - <<'PY'
import ctypes, ctypes.util, sys
x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
if not d:
    sys.exit(1)
owner = x.XGetSelectionOwner(d, x.XInternAtom(d, b"WM_S0", 0))
x.XCloseDisplay(d)
sys.exit(0 if owner else 1)
PY
}
