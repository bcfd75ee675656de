#!/usr/bin/env bash
# Installs what is missing, builds, and starts the suite or runs the tests.
#   ./qz.sh start   build and start the finance program on the embedded store
#   ./qz.sh test    build and run the whole test suite on the embedded store and on a
#                   PostgreSQL server (a private one started and stopped for the run)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libpq-dev qt6-translations-l10n
  libgtest-dev libbenchmark-dev libsodium-dev libsqlite3-dev libxlsxwriter-dev liborcus-dev libfreexl-dev
  fonts-noto-cjk postgresql xvfb xauth
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$(nproc)"
}

case "${1:-}" in
  start)
    install_missing
    build
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      exec xvfb-run -a build/bin/qz-finance
    fi
    exec build/bin/qz-finance
    ;;
  test)
    install_missing
    build
    exec scripts/run-tests.sh build
    ;;
  *)
    echo "usage: $0 start|test" >&2
    exit 2
    ;;
esac
