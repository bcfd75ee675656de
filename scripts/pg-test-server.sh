#!/usr/bin/env bash
# A private PostgreSQL cluster for one test run, in a temporary folder.
#
#   scripts/pg-test-server.sh start    starts a cluster and prints the settings
#                                       tests read, as "export NAME=value" lines
#   scripts/pg-test-server.sh stop DIR stops the cluster of DIR and removes DIR
#
# The cluster listens on 127.0.0.1 at a free port and on a Unix socket in its
# folder. It has a test role (QZ_PG_USER, with a random password and the right
# to create databases). initdb refuses to run as root: as root, the cluster
# runs as the postgres user.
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

cmd_start() {
  local bindir port password
  bindir="$(pg_bindir)" || { echo "pg-test-server: PostgreSQL server programs (initdb) not found" >&2; return 1; }
  dir="$(mktemp -d "${TMPDIR:-/tmp}/qz-pg.XXXXXX")"
  # Nothing is left behind when starting fails half way.
  trap 'cmd_stop "$dir" >/dev/null 2>&1 || rm -rf "$dir"' ERR
  chmod 0755 "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || { echo "pg-test-server: running as root but there is no postgres user" >&2; return 1; }
    chown postgres: "$dir"
  fi
  password="$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
  local pwfile="$dir/pw"
  as_owner sh -c "umask 077; printf '%s\n' '$password' > '$pwfile'"
  as_owner "$bindir/initdb" -D "$dir/data" -U postgres --pwfile="$pwfile" -E UTF8 --locale=C \
    --auth-local=peer --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; rm -rf "$dir"; return 1; }
  rm -f "$pwfile"
  cat >>"$dir/data/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$dir'
max_connections = 300
fsync = off
synchronous_commit = off
full_page_writes = off
lc_messages = 'C'
EOF
  local started=0
  for _ in $(seq 1 20); do
    port=$(( 20000 + RANDOM % 30000 ))
    if as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -o "-p $port" -w -t 60 start >/dev/null 2>&1; then
      started=1
      break
    fi
  done
  if [ "$started" -ne 1 ]; then
    echo "pg-test-server: the server did not start:" >&2
    cat "$dir/server.log" >&2 || true
    rm -rf "$dir"
    return 1
  fi
  local sql="CREATE ROLE qz_test LOGIN CREATEDB PASSWORD '$password';"
  as_owner "$bindir/psql" -X -q -h "$dir" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 -c "$sql" >/dev/null
  echo "export QZ_PG_CLUSTER_DIR='$dir'"
  echo "export QZ_PG_SERVER='127.0.0.1:$port'"
  echo "export QZ_PG_USER='qz_test'"
  echo "export QZ_PG_PASSWORD='$password'"
  trap - ERR
}

cmd_stop() {
  local dir="${1:-}" bindir
  [ -n "$dir" ] && [ -d "$dir/data" ] || { echo "pg-test-server: no cluster in '$dir'" >&2; return 1; }
  bindir="$(pg_bindir)" || return 1
  as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}

case "${1:-}" in
  start) cmd_start ;;
  stop) shift; cmd_stop "$@" ;;
  *) echo "usage: $0 start | stop DIR" >&2; exit 2 ;;
esac
