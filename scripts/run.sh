#!/usr/bin/env bash
# Installs what is missing, builds, starts the reference service with demo data and then the client.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=OFF

service=build/release/service/velmora-service
service_pid=""
if [ -x "$service" ]; then
  "$service" serve --demo &
  service_pid=$!
  trap 'kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true' EXIT
  sleep 1
fi
build/release/app/velmora
