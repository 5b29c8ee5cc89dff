#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tessivar from the build tree.
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap
build=${TESSIVAR_RUN_BUILD:-build/run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVAR_TESTS=OFF -DTESSIVAR_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
exec "$build/stage/bin/tessivar" "$@"
