#!/usr/bin/env bash
# The service killed (-9) under a withdrawal and import load and started again RESTARTS times
# (default 50) on SQLite and on PostgreSQL, the money of every member checked after each
# restart (service/tests/kill_restart_test.cpp; scripts/test.sh runs a handful). Release build.
set -euo pipefail
cd "$(dirname "$0")/.."
restarts="${1:-50}"
cmake --build build/release --target service_kill_tests velmora-service
VELMORA_KILL_RESTARTS="$restarts" build/release/service/tests/service_kill_tests
