#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap
build=${TESSIVAR_TEST_BUILD:-build/test}
jobs=${TESSIVAR_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSIVAR_SANITIZE=ON -DTESSIVAR_TESTS=ON >/dev/null
# automoc misses Q_OBJECT sources added to an existing tree unless asked to rescan.
find "$build" -maxdepth 3 -path "*_autogen/timestamp" -delete 2>/dev/null || true
cmake --build "$build" -j "$jobs"
# X11 tests need a display, D-Bus tests a session bus; both are private to this run. A test that fails
# is run once more (the display and the bus are shared by every test, and a loaded machine is slow); one
# that fails twice fails the run.
cd "$build"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  dbus-run-session -- ctest --output-on-failure --repeat until-pass:2 -j "$jobs" "$@" || status=$?
cd - >/dev/null
# Readers of outside files under libFuzzer for a bounded time, where clang is present; not when only
# some tests were asked for.
if [ $# -eq 0 ]; then
  scripts/fuzz || status=1
fi
# Root can replace device files by mistake (a temporary file renamed over /dev/full); catch it here.
if [ ! -c /dev/full ]; then
  echo "test.sh: /dev/full was replaced by a test" >&2
  rm -f /dev/full && mknod -m 666 /dev/full c 1 7
  exit 1
fi
exit $status
