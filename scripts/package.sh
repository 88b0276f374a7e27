#!/usr/bin/env bash
# Builds the Debian packages velmora and velmora-service into build/package/:
# a Release build for /usr with Debian's hardening flags, stripped at link time (so the skin
# engine the client carries and the one the package installs are the same bytes).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1" | sed -e 's/\(^\| \)-g\( \|$\)/ /g'; }
cxxflags="$(flags CPPFLAGS) $(flags CXXFLAGS)"
ldflags="$(flags LDFLAGS) -s"

rm -rf build/package
scripts/build.sh package-build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" \
  "-DCMAKE_SHARED_LINKER_FLAGS=$ldflags" "-DCMAKE_MODULE_LINKER_FLAGS=$ldflags"
(cd build/package-build && cpack -G DEB >/dev/null)
rm -rf build/package/_CPack_Packages
ls build/package/*.deb
