#!/usr/bin/env bash
# Installs what is missing, builds, starts the reference service with demo data and then the client.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release -DCMAKE_BUILD_TYPE=Release

home_host=$(sed -n 's/^VELMORA_HOME_HOST:STRING=//p' build/release/CMakeCache.txt)
service=build/release/service/velmora-service
service_pid=""
stop_service() {
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
}
trap stop_service EXIT

if curl -s -o /dev/null --max-time 2 "http://$home_host/"; then
  echo "A service already answers on $home_host; the client uses it."
else
  "$service" serve --demo --listen "$home_host" &
  service_pid=$!
  for _ in $(seq 1 100); do
    curl -s -o /dev/null --max-time 1 "http://$home_host/" && break
    kill -0 "$service_pid" 2>/dev/null || { echo "velmora-service did not start" >&2; exit 1; }
    sleep 0.1
  done
fi
build/release/app/velmora
