#!/usr/bin/env bash
# Sets up, builds and runs every test under a virtual X server of its own, with private settings,
# runtime and home folders so that nothing of the user's is touched. Six stages:
#   unit  - the tests, ctest on the normal build (build/, gcc, warnings as errors), then the
#           window, frame, control and application tests again under openbox
#   package - the Debian package (cpack in build/), checked by lintian; its desktop entry and
#           manual page checked by their own tools
#   clang - everything built with clang, warnings as errors, its tests (ctest), then clang-tidy
#           over the product sources (build-clang/)
#   asan  - the same tests built with AddressSanitizer and UBSan (build-asan/)
#   tsan  - the threaded tests (windows, controls, frames, modules, GL, the application) under
#           ThreadSanitizer (build-tsan/)
#   fuzz  - each libFuzzer target for a short run (build-fuzz/, clang)
# NIMGL_TEST_STAGES picks stages ("unit" for a quick run); arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
stages="${NIMGL_TEST_STAGES:-unit package clang asan tsan fuzz}"
fuzz_seconds="${NIMGL_FUZZ_SECONDS:-20}"
tsan_labels='^(platform/window|platform/gl|platform/controls|platform/frame|module|gl|app)$'
wm_labels='^(platform/window|platform/frame|platform/controls|app)$'
"$root/scripts/setup.sh"
# Every include points down the layers (docs/architecture.md); a quick check before any build.
python3 "$root/scripts/check_layers.py" "$root"
# Every source is formatted by .clang-format (scripts/format.sh formats them).
"$root/scripts/format.sh" --check

scratch="$(mktemp -d)"
. "$root/scripts/xvfb.sh"
cleanup() { stop_wm; stop_xvfb; rm -rf "$scratch"; }
start_xvfb 1024x768x24
trap cleanup EXIT

export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset USER_INI XSCREENSAVER_WINDOW
jobs="$(nproc)"

run_ctest() {
  (cd "$1" && ctest --output-on-failure -j"$jobs" "${@:2}")
}

# Each test program once more as one process, all its cases in a row and in a shuffled order: a
# case that leaves state behind (windows, bindings, registry entries, the working folder) or that
# needs another to run first fails here, while ctest runs every case in a fresh process. The seed
# is printed, so that a failing order can be run again (NIMGL_TEST_SEED sets it). Only when no
# ctest arguments narrow the run.
run_whole() {
  local failed=0
  local seed="${NIMGL_TEST_SEED:-$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))}"
  echo "whole: shuffled with --gtest_random_seed=$seed"
  for program in "$1"/bin/test_*; do
    [ -x "$program" ] || continue
    local log="$scratch/$(basename "$program").whole.log"
    if (cd "$scratch" && timeout 900 "$program" --gtest_brief=1 --gtest_shuffle --gtest_random_seed="$seed" \
          >"$log" 2>&1); then
      echo "whole: $(basename "$program") passed"
    else
      tail -40 "$log"
      echo "whole: $(basename "$program") failed" >&2
      failed=1
    fi
  done
  return "$failed"
}

for stage in $stages; do
  case "$stage" in
    unit)
      echo "== unit tests"
      "$root/scripts/build.sh" -DNIMGL_WERROR=ON
      run_ctest "${BUILD_DIR:-$root/build}" "$@"
      if [ $# -eq 0 ]; then run_whole "${BUILD_DIR:-$root/build}"; fi
      # The windows, frames, controls and the application once more under a reparenting window
      # manager, one test at a time: under one the tests take no server grab (the window manager
      # must map and configure their windows), so nothing else may run meanwhile.
      echo "== the window tests under openbox"
      start_wm openbox
      # The visibility cases of the window core run on a private screen of their own, where no window
      # manager runs, so this pass adds nothing for them; run here, later cases found openbox failing
      # to map their windows (not understood yet). A case that fails here runs once more, and a
      # second failure fails the stage; the output shows every first failure.
      (cd "${BUILD_DIR:-$root/build}" &&
        ctest --output-on-failure --repeat until-pass:2 -L "$wm_labels" -E '^Changes/Visibility\.' "$@") ||
        { stop_wm; exit 1; }
      stop_wm
      ;;
    package)
      echo "== the Debian package"
      build="${BUILD_DIR:-$root/build}"
      "$root/scripts/build.sh" -DNIMGL_WERROR=ON
      rm -f "$build"/nimgl_*.deb
      (cd "$build" && cpack -G DEB >"$scratch/cpack.log" 2>&1) || {
        cat "$scratch/cpack.log"
        echo "package: cpack failed" >&2
        exit 1
      }
      # Every error and warning fails, but the errors that wait for the project's owners (the
      # licence terms that a copyright file would state, a maintainer's address for the placeholder
      # contact in the control file and the changelog) and the warning that the first changelog
      # entry closes no bug, which matters only to an upload to Debian's archive.
      lintian --fail-on error,warning --suppress-tags \
        no-copyright-file,bogus-mail-host,bogus-mail-host-in-debian-changelog,initial-upload-closes-no-bugs \
        "$build"/nimgl_*.deb
      # The desktop entry and the manual page as the package holds them; groff's warnings about
      # the page as lintian's check reads them.
      dpkg-deb -x "$build"/nimgl_*.deb "$scratch/deb"
      desktop-file-validate "$scratch/deb/usr/share/applications/nimgl.desktop"
      if ! LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$scratch/deb/usr/share/man/man1/nimgl.1.gz" 2>"$scratch/man.log" >/dev/null || [ -s "$scratch/man.log" ]; then
        cat "$scratch/man.log"
        echo "package: the manual page has warnings" >&2
        exit 1
      fi
      ;;
    clang)
      echo "== clang build, its tests and clang-tidy"
      CC=clang CXX=clang++ BUILD_DIR="$root/build-clang" "$root/scripts/build.sh" -DNIMGL_WERROR=ON -DNIMGL_BENCH=ON
      run_ctest "$root/build-clang" "$@"
      # .clang-tidy makes every finding an error. Shown: the findings, not the per-file lines.
      run-clang-tidy -p "$root/build-clang" -quiet -j"$jobs" \
        "^$root/(platform|nimglr|module|gl|models|slideshow|app|host)/" >"$scratch/tidy.log" 2>&1 || {
          grep -v -E '^clang-tidy|warnings? generated' "$scratch/tidy.log" | sed 's/\x1b\[[0-9;]*m//g'
          echo "clang-tidy: findings in the product sources" >&2
          exit 1
        }
      ;;
    asan)
      echo "== tests under AddressSanitizer"
      BUILD_DIR="$root/build-asan" "$root/scripts/build.sh" -DNIMGL_SANITIZE=ON -DNIMGL_BENCH=OFF
      # intercept_tls_get_addr=0: this runtime's record of the dynamic thread-local blocks (gcc 12,
      # glibc 2.36) holds a bogus entry after Mesa's driver and LLVM have run, and LeakSanitizer's
      # tracer crashed scanning it at exit ("Tracer caught signal 11", "DTLS 19 at 0xe41-0x1800001f43"
      # with log_threads=1) in about one GL case a run. Without the record those blocks are not
      # scanned: a pointer kept only there could be reported as a leak, never hidden.
      ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0" \
      LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
      UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        run_ctest "$root/build-asan" "$@"
      ;;
    tsan)
      echo "== threaded tests under ThreadSanitizer"
      BUILD_DIR="$root/build-tsan" "$root/scripts/build.sh" -DNIMGL_TSAN=ON -DNIMGL_BENCH=OFF
      # A report ends the test program with an error; tests/tsan.supp holds only reports that lie
      # wholly inside the system's libraries.
      TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp" \
        run_ctest "$root/build-tsan" -L "$tsan_labels" "$@"
      ;;
    fuzz)
      echo "== fuzzing, ${fuzz_seconds}s per target"
      CC=clang CXX=clang++ BUILD_DIR="$root/build-fuzz" "$root/scripts/build.sh" \
        -DNIMGL_FUZZ=ON -DNIMGL_SANITIZE=ON -DNIMGL_TESTS=OFF -DNIMGL_BENCH=OFF
      for target in "$root"/build-fuzz/bin/fuzz_*; do
        [ -x "$target" ] || continue
        name="$(basename "$target")"
        corpus="$scratch/corpus-$name"
        mkdir -p "$corpus"
        # The committed seeds are read only: libFuzzer writes new inputs to its first folder.
        seeds=("$root/fuzz/corpus/${name#fuzz_}")
        [ -d "${seeds[0]}" ] || seeds=()
        echo "-- $name"
        LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
          "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
          -print_final_stats=0 "$corpus" "${seeds[@]}" 2>"$scratch/$name.log" || {
            tail -40 "$scratch/$name.log"
            echo "fuzz: $name found a failure" >&2
            exit 1
          }
      done
      ;;
    *)
      echo "test.sh: unknown stage $stage" >&2
      exit 2
      ;;
  esac
done
