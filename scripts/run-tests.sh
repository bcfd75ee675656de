#!/usr/bin/env bash
# Runs the test suite of a build folder on both backends: first on the
# embedded store, then on PostgreSQL.
#
# The PostgreSQL server is the one named by QZ_PG_SERVER, QZ_PG_USER and
# QZ_PG_PASSWORD when they are set; otherwise a private cluster is started in
# a temporary folder for this run (scripts/pg-test-server.sh, needs the
# postgresql package) and stopped at the end. When there is neither, only the
# embedded half runs, except under CI=true, where that is a failure.
set -euo pipefail
builddir="${1:-build}"
scripts="$(cd "$(dirname "$0")" && pwd)"
cd "$builddir"
export QT_QPA_PLATFORM=offscreen
jobs="${QZ_TEST_JOBS:-$(nproc)}"

ci=0
case "${CI:-}" in true|TRUE|True|1) ci=1 ;; esac

cluster=""
pgpass=""
stop_cluster() {
  if [ -n "$pgpass" ]; then
    rm -f "$pgpass"
  fi
  if [ -n "$cluster" ]; then
    "$scripts/pg-test-server.sh" stop "$cluster" || true
    cluster=""
  fi
}
trap stop_cluster EXIT
trap 'exit 130' INT TERM

if [ -z "${QZ_PG_SERVER:-}" ]; then
  if settings="$("$scripts/pg-test-server.sh" start)"; then
    eval "$settings"
    cluster="$QZ_PG_CLUSTER_DIR"
  elif [ "$ci" -eq 1 ]; then
    echo "run-tests: CI=true but no PostgreSQL server could be started" >&2
    exit 1
  else
    echo "run-tests: no PostgreSQL server; running the tests on the embedded store only" >&2
  fi
fi

status=0
echo "== Tests on the embedded store =="
QZ_TEST_BACKEND=sqlite ctest --output-on-failure -j "$jobs" || status=1
if [ -n "${QZ_PG_SERVER:-}" ]; then
  echo "== Tests on PostgreSQL ($QZ_PG_SERVER) =="
  # The integrated form of login (no user, no password in the connection
  # string) uses what libpq finds by itself: here a password file naming the
  # test role.
  pgpass="$(mktemp "${TMPDIR:-/tmp}/qz-pgpass.XXXXXX")"
  chmod 0600 "$pgpass"
  esc() { printf '%s' "$1" | sed -e 's/[\\:]/\\&/g'; }
  printf '*:*:*:%s:%s\n' "$(esc "${QZ_PG_USER:-}")" "$(esc "${QZ_PG_PASSWORD:-}")" >"$pgpass"
  QZ_TEST_BACKEND=postgresql PGUSER="${QZ_PG_USER:-}" PGPASSFILE="$pgpass" \
    ctest --output-on-failure -j "$jobs" || status=1
fi
exit "$status"
