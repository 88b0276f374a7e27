#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need; only the missing ones.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev libgl-dev
  qt6-base-private-dev  # the default face's fallback list in Qt's font database; the tests' window events
  libxcb1-dev  # the tests: an X client for Xvfb
  libicu-dev libcurl4-openssl-dev libssl-dev libsqlite3-dev libcpp-httplib-dev libmicrohttpd-dev
  libpq-dev postgresql  # the service on PostgreSQL; its tests start a throw-away cluster
  nlohmann-json3-dev  # the JSON of protocol version 2
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libfuzzer-14-dev libclang-rt-14-dev
  tinyproxy xvfb xauth curl fonts-noto-cjk
  python3-fonttools  # the build cuts the program's own faces out of the Noto CJK ones
  nginx-light  # the static-file server the service benchmark compares against
  chromium nodejs  # the browser-page tests: headless Chromium driven from Node (npm below)
  libfiu-dev fiu-utils  # failing system calls in a real process, for the storage fault tests
  dpkg-dev file lintian desktop-file-utils appstream systemd
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

# npm is its own package beside Debian's nodejs (NodeSource's nodejs carries it).
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
