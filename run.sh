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
exec "$build/stage/bin/tessivar" "$@"
