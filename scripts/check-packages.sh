#!/usr/bin/env bash
# Checks the packages scripts/package.sh wrote, without installing them: lintian, and the
# desktop entry, AppStream metainfo and systemd unit they carry, each with its own validator.
set -euo pipefail
cd "$(dirname "$0")/.."

client=$(ls build/package/velmora_*.deb)
service=$(ls build/package/velmora-service_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$client" "$root"
dpkg-deb -x "$service" "$root"

echo "== lintian"
# Warnings are shown and fixed or explained; an error fails the check.
lintian --fail-on error --display-info "$client" "$service"

echo "== desktop-file-validate"
desktop-file-validate "$root"/usr/share/applications/*.desktop

echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

echo "== systemd-analyze verify"
unit=lib/systemd/system/velmora-service.service
# The unit is checked inside the unpacked tree (its ExecStart and manual page are there), beside
# the machine's own units it orders itself after.
cp -rn /lib/systemd/system/. "$root/lib/systemd/system/"
MANPATH="$root/usr/share/man" systemd-analyze verify --root="$root" "$root/$unit"

echo "== systemd-analyze security (exposure, at most 3.0)"
systemd-analyze security --offline=true --root="$root" --threshold=30 "$root/$unit" | tail -1
