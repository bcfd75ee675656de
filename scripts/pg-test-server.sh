#!/usr/bin/env bash
# A private PostgreSQL cluster for one test run, in a temporary folder.
#
#   scripts/pg-test-server.sh start    starts a cluster and prints the settings
#                                       tests read, as "export NAME=value" lines
#   scripts/pg-test-server.sh stop DIR stops the cluster of DIR and removes DIR
#
# The cluster listens on 127.0.0.1 at a free port and on a Unix socket in its
# folder. Its administrator role is named after the user who owns the cluster
# and logs in over the socket by peer authentication, so it works for root and
# for an ordinary user alike. It has a test role (QZ_PG_USER, with a random
# password and the right to create databases). initdb refuses to run as root:
# as root, the cluster runs as the postgres user.
#
# A start that fails at any step stops whatever it started and removes its
# folder before it exits.
set -euo pipefail

pg_bindir() {
  local d
  if command -v pg_config >/dev/null 2>&1; then
    d="$(pg_config --bindir 2>/dev/null || true)"
    if [ -n "$d" ] && [ -x "$d/initdb" ]; then echo "$d"; return 0; fi
  fi
  for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$d/initdb" ]; then echo "$d"; return 0; fi
  done
  return 1
}

# Runs a command as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# The cluster owner's name, which is also the administrator role's name.
owner_name() {
  if [ "$(id -u)" -eq 0 ]; then echo postgres; else id -un; fi
}

# Stops the server of DIR, if one runs, and removes DIR.
stop_dir() {
  local dir="$1" bindir pid
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  if [ -f "$dir/data/postmaster.pid" ]; then
    bindir="$(pg_bindir)" || bindir=""
    if [ -n "$bindir" ]; then
      as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w -t 30 stop >/dev/null 2>&1 \
        || as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
    fi
    # A server that did not answer pg_ctl is ended by its process id.
    if [ -f "$dir/data/postmaster.pid" ]; then
      pid="$(head -n 1 "$dir/data/postmaster.pid" 2>/dev/null || true)"
      case "$pid" in
        ''|*[!0-9]*) ;;
        *) kill -9 "$pid" 2>/dev/null || true ;;
      esac
    fi
  fi
  rm -rf "$dir"
}

dir=""
start_done=0
# Whatever way a start ends early (a failed step under set -e, a signal), the
# exit trap removes what it made.
on_exit() {
  if [ "$start_done" -ne 1 ] && [ -n "$dir" ]; then
    stop_dir "$dir"
  fi
}

cmd_start() {
  local bindir port password owner
  bindir="$(pg_bindir)" || { echo "pg-test-server: PostgreSQL server programs (initdb) not found" >&2; return 1; }
  owner="$(owner_name)"
  if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || { echo "pg-test-server: running as root but there is no postgres user" >&2; return 1; }
  fi
  trap on_exit EXIT
  trap 'exit 130' INT TERM HUP
  dir="$(mktemp -d "${TMPDIR:-/tmp}/qz-pg.XXXXXX")"
  chmod 0755 "$dir"
  [ "$(id -u)" -ne 0 ] || chown postgres: "$dir"
  password="$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
  if ! as_owner "$bindir/initdb" -D "$dir/data" -U "$owner" -E UTF8 --locale=C \
      --auth-local=peer --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1; then
    echo "pg-test-server: initdb failed:" >&2
    cat "$dir/initdb.log" >&2
    return 1
  fi
  cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$dir'
max_connections = 300
fsync = off
synchronous_commit = off
full_page_writes = off
lc_messages = 'C'
CONF
  local started=0
  for _ in $(seq 1 20); do
    port=$(( 20000 + RANDOM % 30000 ))
    if as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -o "-p $port" -w -t 60 start >/dev/null 2>&1; then
      started=1
      break
    fi
    # a server still starting after the wait is stopped before the next port
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  done
  if [ "$started" -ne 1 ]; then
    echo "pg-test-server: the server did not start:" >&2
    cat "$dir/server.log" >&2 || true
    return 1
  fi
  local sql="CREATE ROLE qz_test LOGIN CREATEDB CREATEROLE PASSWORD '$password';"
  if ! as_owner "$bindir/psql" -X -q -h "$dir" -p "$port" -U "$owner" -d postgres -v ON_ERROR_STOP=1 \
      -c "$sql" >"$dir/psql.log" 2>&1; then
    echo "pg-test-server: the test role could not be made:" >&2
    cat "$dir/psql.log" >&2
    return 1
  fi
  echo "export QZ_PG_CLUSTER_DIR='$dir'"
  echo "export QZ_PG_SERVER='127.0.0.1:$port'"
  echo "export QZ_PG_USER='qz_test'"
  echo "export QZ_PG_PASSWORD='$password'"
  start_done=1
}

cmd_stop() {
  local d="${1:-}"
  [ -n "$d" ] && [ -d "$d/data" ] || { echo "pg-test-server: no cluster in '$d'" >&2; return 1; }
  stop_dir "$d"
}

case "${1:-}" in
  start) cmd_start ;;
  stop) shift; cmd_stop "$@" ;;
  *) echo "usage: $0 start | stop DIR" >&2; exit 2 ;;
esac
