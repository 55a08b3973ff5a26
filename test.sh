#!/usr/bin/env bash
# Set-up, debug build with AddressSanitizer and UBSan, then every test through CTest.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./scripts/setup.sh
build=build/debug
jobs="$(nproc 2>/dev/null || echo 4)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DENABLE_SANITIZERS=ON -DBUILD_BENCH=ON
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 300 "$@"
