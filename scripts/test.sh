#!/usr/bin/env bash
# Installs what is missing, builds the Release and the sanitizer configurations and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

scripts/build.sh release -DCMAKE_BUILD_TYPE=Release
scripts/build.sh asan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
echo "== Release tests"
ctest --test-dir build/release --output-on-failure -j2 || status=1
echo "== AddressSanitizer + UndefinedBehaviorSanitizer tests"
ctest --test-dir build/asan --output-on-failure -j2 || status=1
exit $status
