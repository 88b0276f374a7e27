#!/usr/bin/env bash
# package.sh [BUILD]: builds the Debian packages velmora and velmora-service into build/package/.
# They come from a hardened Release build for /usr (scripts/build-hardened.sh), stripped at link
# time (so the skin engine the client carries and the one the package installs are the same
# bytes): build/BUILD when given (scripts/test.sh passes the one its Release tests ran on),
# otherwise a build/package-build of its own without tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build="${1:-}"
if [ -z "$build" ]; then
  build=package-build
  scripts/build-hardened.sh "$build" -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
fi
rm -rf build/package
(cd "build/$build" && cpack -G DEB >/dev/null)
rm -rf build/package/_CPack_Packages
ls build/package/*.deb
