#!/usr/bin/env bash
# Soak run for a developer (not a test stage, not run by CI): each module runs in
# `nimgl lockup --module NAME` on a virtual X server of its own, with private HOME,
# XDG_CONFIG_HOME and XDG_RUNTIME_DIR, and once a minute the script checks that the picture still
# changes and that the thread count and the resident memory stay flat. It prints one line per
# module per minute, then a table, and exits 1 when a module failed.
#
# Usage: scripts/soak.sh [-m MINUTES] [-j JOBS] [--rss-slack KIB] [MODULE...]
#   -m, --minutes N    how long each module runs (default 10)
#   -j, --jobs N       modules run at the same time, each on its own server (default 1)
#   --rss-slack KIB    resident-memory growth from the first to the last minute that still
#                      passes (default 8192)
#   MODULE...          names of modules, letter case aside (default: every registered module)
# Build first (scripts/build.sh); BUILD_DIR selects another build folder.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
nimgl="${BUILD_DIR:-$root/build}/bin/nimgl"
. "$root/scripts/xvfb.sh"

slide_delay=5  # the shortest "Delay" the slide show takes
screen_width=1024 screen_height=768  # depth 24: 4 bytes a pixel in a dump

# Scenes whose picture stands still for a while by design, and for how many seconds at most: the
# check waits that long for a change. Every other scene must change within one second.
pause_seconds() {
  case "$1" in
    "Slide Show") echo $((slide_delay + 1)) ;;  # one picture every Delay seconds
    "Rocky Mountains") echo 11 ;;               # a finished landscape is held 10 s
    "Droplets") echo 4 ;;                       # 3 s between two launch patterns
    *) echo 1 ;;
  esac
}

usage() {
  sed -n '8,14p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit "${1:-2}"
}

minutes=10 jobs=1 rss_slack=8192
modules=()
while [ $# -gt 0 ]; do
  case "$1" in
    -m | --minutes) [ $# -ge 2 ] || usage; minutes="$2"; shift 2 ;;
    -j | --jobs) [ $# -ge 2 ] || usage; jobs="$2"; shift 2 ;;
    --rss-slack) [ $# -ge 2 ] || usage; rss_slack="$2"; shift 2 ;;
    -h | --help) usage 0 ;;
    -*) echo "soak: unknown option $1" >&2; usage ;;
    *) modules+=("$1"); shift ;;
  esac
done
for n in "$minutes" "$jobs" "$rss_slack"; do
  [[ "$n" =~ ^[0-9]+$ ]] || { echo "soak: $n is not a number" >&2; usage; }
done
if [ "$minutes" -lt 1 ] || [ "$jobs" -lt 1 ]; then usage; fi
[ -x "$nimgl" ] || { echo "soak: $nimgl is missing; run scripts/build.sh first" >&2; exit 2; }

# The registered modules as the program names them, sorted: given a name that no module has,
# `nimgl lockup --module` lists them on standard error and exits 2. In folders of its own, so that
# no settings folder of the user's is made.
all_modules=()
names_dir="$(mktemp -d "${TMPDIR:-/tmp}/nimgl-soak-names.XXXXXX")" || exit 2
names_line="$(env -u USER_INI -u XSCREENSAVER_WINDOW HOME="$names_dir" XDG_CONFIG_HOME="$names_dir" \
  XDG_RUNTIME_DIR="$names_dir" "$nimgl" lockup --module "" 2>&1 >/dev/null | grep '^nimgl: the scenes are ')"
rm -rf "$names_dir"
[ -n "$names_line" ] && mapfile -t all_modules < <(grep -o '"[^"]*"' <<<"${names_line#nimgl: the scenes are }" | tr -d '"')
[ ${#all_modules[@]} -gt 0 ] || { echo "soak: $nimgl lists no modules" >&2; exit 2; }

[ ${#modules[@]} -gt 0 ] || modules=("${all_modules[@]}")
# Names as the program spells them: the pauses and the slide show's pictures go by them.
for i in "${!modules[@]}"; do
  known=""
  for m in "${all_modules[@]}"; do [ "${m,,}" = "${modules[$i],,}" ] && known="$m"; done
  [ -n "$known" ] || { echo "soak: no module is named \"${modules[$i]}\"" >&2; usage; }
  modules[i]="$known"
done
for tool in Xvfb xwd md5sum /usr/bin/convert; do
  command -v "$tool" >/dev/null || { echo "soak: $tool is missing; run scripts/setup.sh" >&2; exit 2; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/nimgl-soak.XXXXXX")"
mkdir -p "$work/results"

# A profile string value: the bytes quoted, with backslash and quote escaped.
profile_string() {
  local s="${1//\\/\\\\}"
  printf '"%s"' "${s//\"/\\\"}"
}

# Three pictures of different colours and formats, and "Dir" and "Delay" pointing at them.
slide_show_settings() {
  local pictures="$1/pictures"
  mkdir -p "$pictures" "$XDG_CONFIG_HOME/nimgl"
  /usr/bin/convert -size 320x240 gradient:red-yellow "$pictures/one.jpg" &&
    /usr/bin/convert -size 400x300 gradient:blue-white "$pictures/two.bmp" &&
    /usr/bin/convert -size 240x320 pattern:checkerboard "$pictures/three.png" || return 1
  printf '[SlideShow]\nDir=%s\nDelay=%d\nScale=1\nSub=0\n' "$(profile_string "$pictures")" "$slide_delay" \
    >"$XDG_CONFIG_HOME/nimgl/nimgl.ini"
}

# The checksum of the screen's pixels: the last width x height x 4 bytes of the dump (xwd's header
# holds bytes that differ from one dump to the next).
grab() { xwd -root -silent 2>/dev/null | tail -c $((screen_width * screen_height * 4)) | md5sum | cut -d' ' -f1; }

# Whether the picture changes within `pause` seconds, looking once a second.
picture_changes() {
  local pause="$1" first now
  first="$(grab)"
  for ((s = 0; s < pause; s++)); do
    sleep 1
    now="$(grab)"
    [ "$now" != "$first" ] && return 0
  done
  return 1
}

status_field() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status" 2>/dev/null; }

alive() {
  local state
  state="$(status_field "$1" State)"
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# Runs one module and writes its result row to results/INDEX.
soak_one() {
  local index="$1" name="$2"
  local dir="$work/$index" rc still="" changing=yes why=()
  pid="" sleeper=""  # not local: the exit trap of this subshell reads them
  local threads first_threads="" last_threads="" rss first_rss="" last_rss="" minute=0 start picture
  local pause
  pause="$(pause_seconds "$name")"
  export HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime"
  unset USER_INI XSCREENSAVER_WINDOW
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  row() { printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$minute" "$changing" "${first_threads:--}" \
    "${last_threads:--}" "${first_rss:--}" "${last_rss:--}" "$1" >"$work/results/$index"; }
  if [ "$name" = "Slide Show" ] && ! slide_show_settings "$dir"; then
    row "FAIL (pictures could not be made)"
    return
  fi
  if ! start_xvfb "${screen_width}x${screen_height}x24"; then
    row "FAIL (no X server)"
    return
  fi
  finish() {
    [ -n "${sleeper:-}" ] && kill "$sleeper" 2>/dev/null
    if [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
    stop_xvfb
  }
  trap finish EXIT
  trap 'exit 130' TERM

  "$nimgl" lockup --module "$name" >"$dir/nimgl.log" 2>&1 &
  pid=$!
  start=$SECONDS
  while [ "$minute" -lt "$minutes" ]; do
    local rest=$((start + 60 * (minute + 1) - SECONDS))
    if [ "$rest" -gt 0 ]; then
      sleep "$rest" &
      sleeper=$!
      wait "$sleeper"
      sleeper=""
    fi
    if ! alive "$pid"; then
      wait "$pid" 2>/dev/null
      rc=$?
      pid=""
      changing=no
      why+=("ended in minute $((minute + 1)) with status $rc; see $dir/nimgl.log")
      echo "[$name] minute $((minute + 1))/$minutes: the program has ended (status $rc)"
      break
    fi
    minute=$((minute + 1))
    threads="$(status_field "$pid" Threads)"
    rss="$(status_field "$pid" VmRSS)"
    first_threads="${first_threads:-$threads}" first_rss="${first_rss:-$rss}"
    [ "$threads" != "$first_threads" ] && [ "$threads" != "$last_threads" ] &&
      why+=("threads $first_threads -> $threads in minute $minute")
    last_threads="$threads" last_rss="$rss"
    picture="picture changing"
    if ! picture_changes "$pause"; then
      picture="picture STILL"
      changing=no
      still="$still $minute"
    fi
    echo "[$name] minute $minute/$minutes: $picture, threads $threads, RSS $rss KiB"
  done
  [ -n "$still" ] && why+=("picture still in minute${still}")
  [ -n "$first_rss" ] && [ $((last_rss - first_rss)) -gt "$rss_slack" ] &&
    why+=("RSS grew by $((last_rss - first_rss)) KiB")

  if [ -n "$pid" ]; then
    kill -TERM "$pid" 2>/dev/null
    for ((t = 0; t < 100; t++)); do alive "$pid" || break; sleep 0.1; done
    if alive "$pid"; then
      kill -KILL "$pid" 2>/dev/null
      why+=("did not end within 10 s of SIGTERM")
    fi
    wait "$pid" 2>/dev/null
    rc=$?
    pid=""
    # A clean end is status 0 or death by the signal itself (128 + 15).
    [ "$rc" -ne 0 ] && [ "$rc" -ne 143 ] && [ "$rc" -ne 137 ] && why+=("status $rc after SIGTERM")
  fi
  if [ ${#why[@]} -gt 0 ]; then
    local joined
    joined="$(printf '%s; ' "${why[@]}")"
    row "FAIL (${joined%; })"
  elif [ "$last_rss" -gt "$first_rss" ]; then
    row "pass (RSS +$((last_rss - first_rss)) KiB)"
  else
    row "pass"
  fi
}

children=()
stop_all() {
  for child in "${children[@]}"; do kill -TERM "$child" 2>/dev/null; done
  wait
  echo "soak: interrupted; logs in $work" >&2
  exit 130
}
trap stop_all INT TERM

echo "soak: ${#modules[@]} module(s), $minutes minute(s) each, $jobs at a time; work folder $work"
for i in "${!modules[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  (soak_one "$i" "${modules[$i]}") &
  children+=($!)
done
wait

failed=0
echo
printf '%-18s %7s %9s  %-14s %-22s %s\n' module minutes changing threads "RSS KiB" verdict
for i in "${!modules[@]}"; do
  if [ -s "$work/results/$i" ]; then
    IFS=$'\t' read -r name mins changing t1 t2 r1 r2 verdict <"$work/results/$i"
  else
    name="${modules[$i]}" mins=0 changing=no t1=- t2=- r1=- r2=- verdict="FAIL (no result)"
  fi
  printf '%-18s %7s %9s  %-14s %-22s %s\n' "$name" "$mins" "$changing" "$t1 -> $t2" "$r1 -> $r2" "$verdict"
  [[ "$verdict" == pass* ]] || failed=1
done
if [ "$failed" -ne 0 ]; then
  echo "soak: a module failed; logs in $work" >&2
  exit 1
fi
rm -rf "$work"
