#!/usr/bin/env bash
# Installs the two packages from build/package/, runs what they installed, and purges them.
# For a throw-away machine only (CI runs it after the README's test command, as root): it
# installs system packages, creates the service's system user and listens on 127.0.0.1:18080.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
as_root() { "${sudo_cmd[@]}" "$@"; }

client_deb=$(ls "$PWD"/build/package/velmora_*.deb)
service_deb=$(ls "$PWD"/build/package/velmora-service_*.deb)
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do as_root kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "test-packages: $*" >&2; exit 1; }

echo "== apt-get install ./velmora_*.deb ./velmora-service_*.deb"
as_root apt-get install -y -qq "$client_deb" "$service_deb" >/dev/null

echo "== the installed service, as its own user, with the installed settings"
getent passwd velmora-service >/dev/null || fail "no system user velmora-service"
[ "$(as_root stat -c '%U %a' /var/lib/velmora-service)" = "velmora-service 700" ] ||
  fail "/var/lib/velmora-service is not the service's own 0700 folder"
# shellcheck disable=SC1091
. /etc/velmora-service/velmora-service.conf
# The unit's user, umask and state folder, without systemd (CI has none running); --demo seeds
# data. setpriv execs the service in place, so the process id below is the service's own.
"${sudo_cmd[@]}" sh -c "umask 077; exec setpriv --reuid=velmora-service --regid=velmora-service \
  --init-groups /usr/bin/velmora-service serve $VELMORA_SERVICE_OPTIONS --demo" \
  >"$work/service.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  grep -q '^listening on' "$work/service.log" && break
  sleep 0.1
done
grep -q '^listening on 127.0.0.1:18080' "$work/service.log" || fail "service did not start: $(cat "$work/service.log")"
recommendation=$(curl -fsS 'http://127.0.0.1:18080/soft/qelvarin/php/index.php?zh=&mm=&sc=1&kz=2')
[ "$(grep -o '|' <<<"$recommendation" | wc -l)" -ge 7 ] || fail "no recommendation: $recommendation"
echo "recommendation: ${recommendation:0:60}..."
[ "$(as_root stat -c '%U %a' /var/lib/velmora-service/velmora-service.db)" = "velmora-service 600" ] ||
  fail "the database is not private to the service"
/usr/bin/velmora-service --version

echo "== the installed client, offscreen, until its first request reaches the service"
# The service counts every request it answers on its admin address (/metrics).
requests_answered() {
  curl -fsS http://127.0.0.1:18081/metrics |
    awk '/^velmora_requests_total[{ ]/ { sum += $NF } END { print sum + 0 }'
}
before=$(requests_answered)
client_request_seen() { [ "$(requests_answered)" -gt "$before" ]; }
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  QT_QPA_PLATFORM=offscreen /usr/bin/velmora >"$work/client.log" 2>&1 &
client=$!
pids+=("$client")
seen=""
for _ in $(seq 1 300); do
  if client_request_seen; then seen=yes; break; fi
  kill -0 "$client" 2>/dev/null || fail "the client ended: $(cat "$work/client.log")"
  sleep 0.1
done
[ -n "$seen" ] || fail "no request from the installed client within 30 s"
grep -q '/usr/lib/.*velmora/velmora-skin.so' "/proc/$client/maps" ||
  fail "the installed client did not load the packaged skin engine"
[ ! -e /usr/bin/velmora-skin.so ] || fail "the client wrote beside itself in /usr/bin"
echo "first request seen; the packaged skin engine is loaded"
for pid in "${pids[@]}"; do as_root kill "$pid" 2>/dev/null || true; done
wait 2>/dev/null || true
pids=()
! pgrep -x velmora-service >/dev/null || fail "the service did not end on SIGTERM"

echo "== apt-get purge velmora velmora-service"
as_root apt-get purge -y -qq velmora velmora-service >/dev/null
for package in velmora velmora-service; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed; then
    fail "$package is still installed"
  fi
done
left=()
for path in /usr/bin/velmora /usr/bin/velmora-service /usr/lib/*/velmora /etc/velmora-service \
  /var/lib/velmora-service /lib/systemd/system/velmora-service.service \
  /usr/lib/sysusers.d/velmora-service.conf /usr/share/doc/velmora /usr/share/doc/velmora-service \
  /usr/share/applications/net.velmora.Velmora.desktop /usr/share/velmora-service \
  /usr/share/icons/hicolor/scalable/apps/velmora.svg; do
  [ -e "$path" ] && left+=("$path")
done
[ ${#left[@]} -eq 0 ] || fail "left after purge: ${left[*]}"
echo "purged; the system user velmora-service stays, as Debian keeps system users"
