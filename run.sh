#!/usr/bin/env bash
# Set-up, release build, then the game in a desktop window.
#   ./run.sh                                   desktop window
#   ./run.sh --headless --frames N --screenshot out.png
#   ./run.sh --jvm                             with an embedded JVM and the Java stand-in
# Every other flag goes to the program (see ./run.sh --help).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./scripts/setup.sh
build=build/release
jobs="$(nproc 2>/dev/null || echo 4)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF >/dev/null
# The whole tree: the program and the resource folder it reads (generated pictures and sounds).
cmake --build "$build" -j "$jobs"
exec "$build/app/chatstory" "$@"
