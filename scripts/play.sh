#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMRT_TESTS=OFF -DMRT_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target movira-ring-toss
exec ./build/movira-ring-toss "$@"
