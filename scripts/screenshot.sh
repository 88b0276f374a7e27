#!/usr/bin/env bash
# screenshot.sh [OUTPUT.png] [--until STAGE]: a picture of the main window as a member sees it
# after pressing 推荐号码. Builds what is missing, starts the reference service with demo data on a
# temporary database, then the velmora-screenshot tool (the real main window, driven) under Xvfb:
# it saves the window as it opens (OUTPUT-intro.png), clicks through the intro (answering its
# question with No), waits for the past draws, presses 推荐号码, waits for the last-result page
# and saves the main window (OUTPUT.png). Then it logs in as the demo member, opens the wallet
# through the wallet guide and saves both wallet pages beside it (OUTPUT-wallet-earnings.png,
# OUTPUT-wallet-withdrawal.png), then opens 数据分析 → 预测战绩 and saves the record window
# (OUTPUT-record.png), and last chooses the 36-month library and saves 数据分析 → 号码走势
# (OUTPUT-trend.png), then opens 数据分析 → 我的彩票, imports a 复式 ticket of the newest draw and
# saves that window with its prizes and account (OUTPUT-tickets.png), then chooses 七星彩（现行） in
# 玩法选择, presses 推荐号码 and saves the main window in the current game
# (OUTPUT-current-game.png). Last, headless Chromium
# saves the public record page /record at 360 and 1280 pixels wide
# (OUTPUT-record-page-360.png, OUTPUT-record-page-1280.png). --until STAGE stops after that stage (velmora-screenshot without
# arguments lists them).
#
# Environment: VELMORA_BUILD_DIR (default build/screenshot, configured here when missing),
# VELMORA_SCREENSHOT_PORT (default 18080; a new build directory is configured for it),
# VELMORA_SCREENSHOT_SCALE (default 1; 2 draws every window at two device pixels per pixel, as on
# a high-density screen, on a virtual screen twice as large).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build/screenshot}
port=${VELMORA_SCREENSHOT_PORT:-18080}
scale=${VELMORA_SCREENSHOT_SCALE:-1}
output=$(realpath -m "${1:-$build/main-window.png}")
[ $# -gt 0 ] && shift
extra=("$@")

fail() { echo "screenshot.sh: $*" >&2; exit 1; }

case "$scale" in
  1 | 2 | 3) ;;
  *) fail "VELMORA_SCREENSHOT_SCALE must be 1, 2 or 3, not $scale" ;;
esac

for tool in cmake ninja xvfb-run curl chromium; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DVELMORA_BENCH=OFF -DVELMORA_HOME_HOST="127.0.0.1:$port" >/dev/null
fi
home_host=$(sed -n 's/^VELMORA_HOME_HOST:STRING=//p' "$build/CMakeCache.txt")
[ "$home_host" = "127.0.0.1:$port" ] ||
  fail "$build is built for $home_host, not 127.0.0.1:$port; set VELMORA_SCREENSHOT_PORT to its port"
cmake --build "$build" --target velmora-screenshot velmora-service -- -j2 >/dev/null ||
  fail "the build failed (cmake --build $build --target velmora-screenshot velmora-service)"

client="$build/tools/screenshot/velmora-screenshot"
service="$build/service/velmora-service"
[ -x "$client" ] || fail "no client at $client"
[ -x "$service" ] || fail "no service at $service"

if curl -s -o /dev/null --max-time 2 "http://127.0.0.1:$port/"; then
  fail "something already listens on 127.0.0.1:$port; stop it or choose VELMORA_SCREENSHOT_PORT"
fi

work=$(mktemp -d)
service_pid=""
cleanup() {
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

"$service" serve --demo --listen "127.0.0.1:$port" --admin-listen 127.0.0.1:0 --db "$work/service.db" >"$work/service.log" 2>&1 &
service_pid=$!
for _ in $(seq 1 300); do
  if ! kill -0 "$service_pid" 2>/dev/null; then
    cat "$work/service.log" >&2
    fail "the service stopped during start-up"
  fi
  curl -s -o /dev/null --max-time 1 "http://127.0.0.1:$port/" && break
  sleep 0.1
done
curl -s -o /dev/null --max-time 1 "http://127.0.0.1:$port/" || fail "the service does not answer on port $port"

mkdir -p "$(dirname "$output")" "$work/home/Documents"
# A home of its own, so no saved login of the user is read or written.
HOME="$work/home" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
  timeout 180 xvfb-run -a -s "-screen 0 $((1366 * scale))x$((768 * scale))x24" \
  "$client" "$output" "${extra[@]}" ||
  fail "the client did not finish its run (see the lines above)"
echo "$output"

# The public record as a visitor's browser shows it, on a phone and on a desktop.
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox) # root has no sandbox of its own
for width in 360 1280; do
  page="${output%.png}-record-page-$width.png"
  timeout 120 chromium --headless "${sandbox[@]}" --disable-gpu --hide-scrollbars \
    --user-data-dir="$work/chromium" --window-size="$width,2400" --screenshot="$page" \
    "http://127.0.0.1:$port/record" >"$work/chromium.log" 2>&1 ||
    fail "chromium did not take $page (scripts/install-deps.sh installs it)"
  echo "$page"
done
