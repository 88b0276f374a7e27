#!/usr/bin/env bash
# Installs what is missing, builds the Release and the sanitizer configurations and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# The Release tests run on the hardened build the packages are made from.
scripts/build-hardened.sh release
scripts/build.sh asan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
echo "== Release tests"
ctest --test-dir build/release --output-on-failure -j2 || status=1
echo "== AddressSanitizer + UndefinedBehaviorSanitizer tests"
ctest --test-dir build/asan --output-on-failure -j2 || status=1
echo "== ThreadSanitizer: account tests (the account worker thread)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_TSAN=ON -DVELMORA_BENCH=OFF \
  $(command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
cmake --build build/tsan --target account_logic_tests account_window_tests account_service_tests
TSAN_OPTIONS="suppressions=$PWD/tests/account/tsan.supp" \
  ctest --test-dir build/tsan -R '^account_' --output-on-failure -j2 || status=1
echo "== Fuzzing: every harness for 3 seconds from its corpus"; scripts/fuzz.sh 3 || status=1
echo "== Packages: built and checked (lintian, desktop entry, metainfo, systemd unit)"
{ scripts/package.sh release && scripts/check-packages.sh; } || status=1
exit $status
