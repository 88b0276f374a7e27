#!/usr/bin/env bash
# Runs velmora-service (build/release) for MINUTES (default 10) under a mixed load: anonymous and
# member recommendations, logins with wrong passwords, withdrawals approved by the operator,
# draws imported every minute. Every 10 seconds a storage fault is injected for 3 seconds, in
# turn: the disk full (a small tmpfs filled to the last byte), then fsync/fdatasync failing
# (libfiu in front of the process). Reports resident memory, open descriptors and database size
# at the start and at the end, the replies by status, the storage errors the service counted,
# and checks the money of every member at the end. Needs root for the tmpfs; without it the
# disk-full fault is left out and the script says so. Not part of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-10}"
service="$PWD/build/release/service/velmora-service"
draws="$PWD/service/data/qxc-draws.csv"
[ -x "$service" ] || { echo "build first: scripts/build.sh release -DCMAKE_BUILD_TYPE=Release" >&2; exit 2; }
command -v fiu-run >/dev/null || { echo "fiu-run missing: scripts/install-deps.sh" >&2; exit 2; }

work="$(mktemp -d /tmp/velmora-soak-XXXXXX)"
disk="$work/disk"
mkdir -p "$disk"
mounted=0
if mount -t tmpfs -o size=96m,mode=0700 tmpfs "$disk" 2>/dev/null; then
  mounted=1
else
  echo "note: cannot mount a tmpfs (not root): the disk-full fault is left out"
fi
db="$disk/soak.db"
pids=()
service_pid=""
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; fi
  if [ "$mounted" = 1 ]; then umount -l "$disk" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM

form() { printf '%s' "$1" | base64 -w0 | tr + @; }

"$service" import-draws --db "$db" "$draws" >/dev/null 2>&1 || true
members=20
for i in $(seq 1 "$members"); do
  printf 'abc\n' | "$service" add-member --db "$db" "m$i" >/dev/null
  "$service" add-rebate --db "$db" "m$i" lucky8 5000 >/dev/null
done

fiu-run -x -f "$work/fiu" "$service" serve --db "$db" --listen 127.0.0.1:0 \
  >"$work/serve.out" 2>"$work/serve.err" &
service_pid=$!
for _ in $(seq 1 600); do
  grep -q '^admin on ' "$work/serve.out" 2>/dev/null && break
  sleep 0.1
done
base="http://$(sed -n 's/^listening on //p' "$work/serve.out")"
admin="http://$(sed -n 's/^admin on //p' "$work/serve.out")"

figures() {
  local rss fds size wal
  # Each pooled connection holds the database, its WAL and its shared memory open (3 fds) and a
  # page cache of its own: the pool grows with the load up to 16 connections.
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$service_pid/status")
  fds=$(ls "/proc/$service_pid/fd" | wc -l)
  size=$( (du -cb "$db" "$db-wal" "$db-shm" 2>/dev/null || true) | tail -1 | cut -f1)
  wal=$(stat -c %s "$db-wal" 2>/dev/null || echo 0)
  echo "$1: rss ${rss} kB, open fds ${fds}, database ${size} bytes, of which WAL ${wal}" \
    "($(sqlite3 "file:$db?mode=ro" 'SELECT count(*) FROM withdrawals' 2>/dev/null || echo '?') withdrawals)"
}

# The wrong passwords come from an address of their own (127.0.0.3), so the login throttle
# closes that address and not the members'.
request() {
  curl -s -o /dev/null -w '%{http_code}\n' --max-time 30 ${3:+--interface "$3"} "$base$1" \
    >>"$work/status.$2" || echo 000 >>"$work/status.$2"
}
pw=$(form abc)
wrong=$(form wrong)
payout=$(form '支付宝:soak@example.com')
load() {
  local kind=$1 n=0
  while true; do
    n=$((n + 1))
    local member="m$((RANDOM % members + 1))"
    case $kind in
      anonymous) request "/soft/qelvarin/php/index.php?zh=&mm=1&sc=$((n % 36 + 1))&kz=2" "$kind" ;;
      member) request "/soft/qelvarin/php/index.php?zh=$(form "$member")&mm=$pw&sc=12&kz=2" "$kind" ;;
      wrong) request "/payjs/dl.php?zh=$(form "x$((RANDOM % 500))")&mm=$wrong&lx=qelvarin" "$kind" 127.0.0.3 ;;
      withdraw) request "/payjs/zc.php?zh=$(form "$member")&mm=$pw&tx=$((RANDOM % 3 + 1))&txzh=$payout&lx=qelvarin&cz=tx" "$kind" ;;
      operator)
        "$service" withdrawals --db "$db" 2>/dev/null | awk -F'\t' '$5 == "pending" {print $1}' | head -5 |
          while read -r id; do "$service" withdrawals --db "$db" --approve "$id" >/dev/null 2>&1 || true; done
        sleep 1 ;;
      import) sleep 60; "$service" import-draws --db "$db" "$draws" >/dev/null 2>&1 || echo "import refused" >>"$work/status.import" ;;
    esac
  done
}

sleep 2
figures "start"
for kind in anonymous member wrong withdraw operator import; do
  load "$kind" & pids+=($!)
done

fault() {
  case $1 in
    diskfull)
      dd if=/dev/zero of="$disk/filler" bs=64k 2>/dev/null || true
      dd if=/dev/zero of="$disk/filler" bs=4k oflag=append conv=notrunc 2>/dev/null || true
      sleep 3
      rm -f "$disk/filler" ;;
    sync)
      fiu-ctrl -f "$work/fiu" -c 'enable name=posix/io/sync/fdatasync' "$service_pid"
      fiu-ctrl -f "$work/fiu" -c 'enable name=posix/io/sync/fsync' "$service_pid"
      sleep 3
      fiu-ctrl -f "$work/fiu" -c 'disable name=posix/io/sync/fdatasync' "$service_pid"
      fiu-ctrl -f "$work/fiu" -c 'disable name=posix/io/sync/fsync' "$service_pid" ;;
  esac
}

end=$((SECONDS + minutes * 60))
turn=0
while [ "$SECONDS" -lt "$end" ]; do
  sleep 7
  if [ "$mounted" = 1 ] && [ $((turn % 2)) = 0 ]; then fault diskfull; else fault sync; fi
  turn=$((turn + 1))
  kill -0 "$service_pid" || { echo "the service died" >&2; tail "$work/serve.err" >&2; exit 1; }
done
for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
pids=()
sleep 2
figures "end"
echo "faults injected: $turn"
for kind in anonymous member wrong withdraw; do
  echo "$kind: $(sort "$work/status.$kind" | uniq -c | tr -s ' ' | tr '\n' ',')"
done
echo "imports refused: $(cat "$work/status.import" 2>/dev/null | wc -l)"
curl -s "$admin/metrics" | grep -E '^velmora_storage_errors_total|^velmora_withdrawals_total'
# The money of every member: rebates = balance + pending + withdrawn, to the fen.
bad=$(sqlite3 "file:$db?mode=ro" "SELECT m.account FROM members m
  WHERE (SELECT coalesce(sum(amount_fen),0) FROM rebates r WHERE r.member_id = m.id)
      < (SELECT coalesce(sum(amount_fen),0) FROM withdrawals w WHERE w.member_id = m.id AND w.status IN ('pending','approved'))
     OR (SELECT count(*) FROM withdrawals w WHERE w.member_id = m.id AND w.status = 'pending') > 1")
for i in $(seq 1 "$members"); do
  summary=$(curl -s --interface 127.0.0.2 "$base/payjs/dl.php?zh=$(form "m$i")&mm=$pw&lx=qelvarin&cz=tx")
  IFS='*' read -r balance pending _ withdrawn <<<"${summary#*|}"
  total=$(awk -v b="$balance" -v p="$pending" -v w="$withdrawn" 'BEGIN {printf "%.2f", b + p + w}')
  [ "$total" = "5000.00" ] || bad="$bad m$i($balance+$pending+$withdrawn)"
done
if [ -n "$bad" ]; then echo "money does not hold for: $bad" >&2; exit 1; fi
echo "money holds for all $members members"
