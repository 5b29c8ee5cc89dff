#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tessivar from the build tree.
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap
build=${TESSIVAR_RUN_BUILD:-build/run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVAR_TESTS=OFF -DTESSIVAR_BENCH=OFF >/dev/null
# automoc misses Q_OBJECT sources added to an existing tree unless asked to rescan.
find "$build" -maxdepth 3 -path "*_autogen/timestamp" -delete 2>/dev/null || true
cmake --build "$build" -j "$(nproc)"
program="$build/stage/bin/tessivar"

# The first run records into a journal on disk from the first minute: "Journal" in the program's data
# folder, made with the program's own option, unless a journal was used before.
support="${XDG_DATA_HOME:-$HOME/.local/share}/Tessivar"
settings="${XDG_CONFIG_HOME:-$HOME/.config}/Tessivar/com.pelvaro.Tessivar.plist"
if [ ! -e "$support/Journal" ] && ! grep -qs '<key>active_journal</key>' "$settings"; then
  journal=$("$program" --new-journal "$support/Journal")
  exec "$program" "$journal" "$@"
fi
exec "$program" "$@"
