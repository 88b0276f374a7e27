#!/usr/bin/env bash
# run-local.sh: several velmora-service instances behind nginx on one PostgreSQL database, all on
# this machine. Starts PostgreSQL (unless --db names one), imports the official results, starts
# the instances and the balancer, checks that the balancer answers from every instance, and then
# runs until Ctrl-C (or stops at once with --check). Everything it started is stopped by its
# process id on exit.
#
# Nothing it makes is open to other local users: the run folder, logs and sockets are the
# owner's alone, and PostgreSQL asks for a password (scram-sha-256) that is generated for the run
# and kept in an owner-only PGPASSFILE. --check also shows that another local user cannot
# connect to the database.
set -euo pipefail
umask 077
repository="$(cd "$(dirname "$0")/.." && pwd)"

usage() {
  cat <<'USAGE'
usage: deploy/run-local.sh [--db URI] [--instances N] [--port PORT] [--service BINARY]
                           [--draws FILE] [--check]
  --db URI         an existing PostgreSQL database, postgresql://USER@HOST:PORT/DB (a password
                   only through PGPASSFILE or PGPASSWORD); without it a PostgreSQL server of its
                   own is started in the run folder and removed at the end
  --instances N    service instances behind the balancer (2)
  --port PORT      the balancer's port on 127.0.0.1 (18080; 0: a free one)
  --service FILE   the velmora-service binary (build/release/service/velmora-service)
  --draws FILE     results to import (service/data/qxc-draws.csv); "" imports none
  --check          stop everything again once the balancer has answered and the run's files
                   and database were found closed to other local users
USAGE
}

database=""
instances=2
port=18080
service="$repository/build/release/service/velmora-service"
draws="$repository/service/data/qxc-draws.csv"
check_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --db) database="$2"; shift 2 ;;
    --instances) instances="$2"; shift 2 ;;
    --port) port="$2"; shift 2 ;;
    --service) service="$2"; shift 2 ;;
    --draws) draws="$2"; shift 2 ;;
    --check) check_only=1; shift ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
if ! [[ "$instances" =~ ^[1-9][0-9]*$ && "$port" =~ ^[0-9]+$ ]]; then
  usage >&2
  exit 2
fi
if [ ! -x "$service" ]; then
  echo "no service binary at $service (build it: cmake --build build/release --target velmora-service)" >&2
  exit 1
fi
# 77: what an automated check takes for "cannot run here" rather than a failure.
if [ ! -x /usr/sbin/nginx ]; then
  echo "no nginx (Debian package nginx-light)" >&2
  exit 77
fi

run="$(mktemp -d "${TMPDIR:-/tmp}/velmora-deploy-XXXXXX")"
# Started as root, PostgreSQL runs as the user postgres and nginx's workers as www-data: each gets
# a folder of its own (mode 700) outside the run folder, which stays root's alone.
postgres_folder="$run/postgres"
nginx_temp="$run"
nginx_user=""
if [ "$(id -u)" -eq 0 ]; then
  postgres_folder="$(mktemp -d "${TMPDIR:-/tmp}/velmora-postgres-XXXXXX")"
  nginx_temp="$(mktemp -d "${TMPDIR:-/tmp}/velmora-nginx-XXXXXX")"
  nginx_user="www-data"
  chown "$nginx_user": "$nginx_temp"
fi
pg_bin=""
postgres_port=""
service_pids=()
nginx_pid=""
postgres_pid=""

stop_all() {
  local status=$?
  trap - EXIT INT TERM
  if [ -n "$nginx_pid" ]; then kill -TERM "$nginx_pid" 2>/dev/null || true; fi
  for pid in "${service_pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  if [ -n "$nginx_pid" ]; then wait "$nginx_pid" 2>/dev/null || true; fi
  for pid in "${service_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$postgres_pid" ]; then
    # Fast shutdown; the server is not our child (pg_ctl detached it), so wait by polling.
    kill -INT "$postgres_pid" 2>/dev/null || true
    for _ in $(seq 600); do kill -0 "$postgres_pid" 2>/dev/null || break; sleep 0.1; done
  fi
  if [ "$status" -ne 0 ] && [ "$status" -ne 130 ]; then
    echo "failed; the logs stay in $run (PostgreSQL's in $postgres_folder)" >&2
  else
    rm -rf "$run" "$postgres_folder" "$nginx_temp"
  fi
  exit "$status"
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# Waits until FILE holds a line starting with PREFIX and prints the rest of that line.
wait_for_line() {
  local file="$1" prefix="$2" pid="$3"
  for _ in $(seq 600); do
    local line
    line="$(grep -m1 "^$prefix" "$file" 2>/dev/null || true)"
    if [ -n "$line" ]; then
      echo "${line#"$prefix"}"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  return 1
}

# A port on 127.0.0.1 that nothing listens on now.
free_port() {
  local candidate
  for _ in $(seq 100); do
    candidate=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
      echo "$candidate"
      return 0
    fi
  done
  return 1
}

# PostgreSQL refuses to run as root: then it runs as the system user postgres.
as_postgres() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

start_postgres() {
  pg_bin="$(find /usr/lib/postgresql -mindepth 2 -maxdepth 2 -name bin -type d 2>/dev/null | sort -V | tail -n1)"
  if [ -z "$pg_bin" ]; then
    echo "no PostgreSQL server under /usr/lib/postgresql (Debian package postgresql)" >&2
    exit 77
  fi
  local folder="$postgres_folder"
  mkdir -p "$folder"
  chmod 700 "$folder"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$folder"; fi
  # The password of the user velmora, made for this run; the services and psql read it from an
  # owner-only PGPASSFILE, never from a command line or the database URI.
  local password
  password="$(head -c 24 /dev/urandom | base64 | tr -d '/+=')"
  printf '%s\n' "$password" | as_postgres tee "$folder/initdb-password" >/dev/null
  as_postgres "$pg_bin/initdb" -D "$folder/data" -U velmora --auth=scram-sha-256 \
    --pwfile="$folder/initdb-password" --encoding=UTF8 --locale=C --no-instructions \
    >"$run/initdb.log"
  rm -f "$folder/initdb-password"
  # Only the user velmora, only from this machine, only with the password.
  printf 'local all velmora scram-sha-256\nhost all velmora 127.0.0.1/32 scram-sha-256\n' |
    as_postgres tee "$folder/data/pg_hba.conf" >/dev/null
  export PGPASSFILE="$run/pgpass"
  # A port free when chosen can be taken before the server binds it (tests run side by side):
  # another port is tried then.
  for attempt in 1 2 3 4 5; do
    postgres_port="$(free_port)"
    printf '127.0.0.1:%s:*:velmora:%s\n' "$postgres_port" "$password" >"$PGPASSFILE"
    chmod 600 "$PGPASSFILE"
    # The socket folder is the server's own (mode 700): no other local user reaches the socket.
    if as_postgres "$pg_bin/pg_ctl" -D "$folder/data" -l "$folder/postgres.log" -w -s \
      -o "-p $postgres_port -c listen_addresses=127.0.0.1 -c unix_socket_directories=$folder -c unix_socket_permissions=0700" start; then
      break
    fi
    [ "$attempt" -lt 5 ] || exit 1
  done
  postgres_pid="$(head -n1 "$folder/data/postmaster.pid")"
  "$pg_bin/psql" -X -q -w -h 127.0.0.1 -p "$postgres_port" -U velmora -d postgres \
    -c "CREATE DATABASE velmora"
  database="postgresql://velmora@127.0.0.1:$postgres_port/velmora"
  echo "PostgreSQL (pid $postgres_pid): $database"
}

# Fails unless the run's files are the owner's alone and a local user without the password
# (another user when started as root, else this one without the PGPASSFILE) cannot connect to
# the database this script started, over TCP or its socket.
check_closed_to_others() {
  local open_files
  open_files="$(find "$run" "$nginx_temp" -perm /077 -print 2>/dev/null)"
  if [ -n "$open_files" ]; then
    echo "open to other local users:" >&2
    echo "$open_files" >&2
    exit 1
  fi
  if [ -z "$postgres_port" ]; then
    return 0
  fi
  if [ "$(stat -c %a "$postgres_folder")" != 700 ]; then
    echo "the socket folder $postgres_folder is open to other local users" >&2
    exit 1
  fi
  local outsider=(env PGPASSFILE=/dev/null PGPASSWORD=)
  local who="this user without the password"
  if [ "$(id -u)" -eq 0 ]; then
    outsider=(runuser -u nobody -- env PGPASSFILE=/dev/null)
    who="the user nobody"
    if "${outsider[@]}" cat "$PGPASSFILE" >/dev/null 2>&1; then
      echo "$who can read $PGPASSFILE" >&2
      exit 1
    fi
  fi
  for host in 127.0.0.1 "$postgres_folder"; do
    if "${outsider[@]}" "$pg_bin/psql" -X -q -w -h "$host" -p "$postgres_port" -U velmora \
      -d velmora -c "SELECT 1" >/dev/null 2>&1; then
      echo "$who connected to the database through $host" >&2
      exit 1
    fi
  done
  echo "closed to other local users: $who cannot connect to the database"
}

if [ -z "$database" ]; then
  start_postgres
fi
if [ "$port" -eq 0 ]; then
  port="$(free_port)"
fi

if [ -n "$draws" ]; then
  "$service" import-draws --db "$database" "$draws" | tail -n1
fi

# The instances listen on free ports of 127.0.0.1; clients only ever see the balancer, which
# host discovery names.
service_ports=()
admin_addresses=()
for i in $(seq "$instances"); do
  "$service" serve --db "$database" --listen 127.0.0.1:0 --admin-listen 127.0.0.1:0 \
    --public-host "127.0.0.1:$port" --trusted-proxy 127.0.0.1 --max-per-address 10000 \
    >"$run/instance-$i.out" 2>"$run/instance-$i.err" &
  service_pids+=($!)
  listening="$(wait_for_line "$run/instance-$i.out" "listening on " "$!")" || {
    echo "instance $i did not start:" >&2
    cat "$run/instance-$i.err" >&2
    exit 1
  }
  admin="$(wait_for_line "$run/instance-$i.out" "admin on " "$!")"
  service_ports+=("${listening##*:}")
  admin_addresses+=("$admin")
  echo "instance $i (pid $!): $listening, admin $admin"
done

servers=""
for service_port in "${service_ports[@]}"; do
  servers+="        server 127.0.0.1:$service_port max_fails=2 fail_timeout=10s;"$'\n'
done
servers="${servers%$'\n'}"
config="$(<"$repository/deploy/nginx.conf.in")"
config="${config//@RUN@/$run}"
config="${config//@TEMP@/$nginx_temp}"
if [ -n "$nginx_user" ]; then
  config="${config//@USER@/user $nginx_user;}"
else
  config="${config//@USER@/}"
fi
config="${config//@LISTEN@/127.0.0.1:$port}"
config="${config//@SERVERS@/$servers}"
printf '%s\n' "$config" >"$run/nginx.conf"
/usr/sbin/nginx -p "$run" -e "$run/nginx-error.log" -c "$run/nginx.conf" &
nginx_pid=$!

# The balancer answers the past draws, and every instance has served some of them.
past_draws="http://127.0.0.1:$port/soft/qelvarin/php/index.php?zh=&mm=1&sc="
answered=0
for _ in $(seq 100); do
  if curl -fsS --max-time 5 "$past_draws" 2>/dev/null | grep -q '\*'; then
    answered=1
    break
  fi
  kill -0 "$nginx_pid" 2>/dev/null || break
  sleep 0.1
done
if [ "$answered" -ne 1 ]; then
  echo "the balancer on 127.0.0.1:$port does not answer; see $run/nginx-error.log" >&2
  exit 1
fi
for _ in $(seq $((2 * instances))); do
  curl -fsS --max-time 5 "$past_draws" >/dev/null
done
for i in $(seq "$instances"); do
  served="$(curl -fsS --max-time 5 "http://${admin_addresses[$((i - 1))]}/metrics" |
    awk '/^velmora_requests_total/ { sum += $NF } END { print sum + 0 }')"
  if [ "$served" -eq 0 ]; then
    echo "instance $i served nothing through the balancer" >&2
    exit 1
  fi
  echo "instance $i served $served requests"
done
# The public record through the balancer: its entity tag is the same on every instance, so a
# browser's revalidation is answered 304 whichever instance takes it.
record="http://127.0.0.1:$port/record"
tag="$(curl -fsS --max-time 5 -o /dev/null -D - "$record" | tr -d '\r' | sed -n 's/^[Ee][Tt][Aa][Gg]: //p')"
for _ in $(seq $((2 * instances))); do
  status="$(curl -sS --max-time 5 -o /dev/null -w '%{http_code}' -H "If-None-Match: $tag" "$record")"
  if [ -z "$tag" ] || [ "$status" != 304 ]; then
    echo "the record page through the balancer: entity tag '$tag', revalidation answered $status" >&2
    exit 1
  fi
done
echo "balancer (pid $nginx_pid): http://127.0.0.1:$port"

# A request announcing a body (1 GiB) is refused by the balancer at once, nothing buffered.
body_status="$(
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'POST /payjs/zc.php HTTP/1.1\r\nHost: test\r\nContent-Length: 1073741824\r\nConnection: close\r\n\r\n' >&3
  timeout 5 head -n1 <&3 | cut -d' ' -f2
)"
if [ "$body_status" != 413 ]; then
  echo "the balancer answered a 1 GiB body with '$body_status', not 413" >&2
  exit 1
fi

if [ "$check_only" -eq 1 ]; then
  check_closed_to_others
  exit 0
fi
echo "running; Ctrl-C stops everything"
wait "$nginx_pid"
