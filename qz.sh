#!/usr/bin/env bash
# Installs what is missing, builds, and starts the suite or runs the tests.
#   ./qz.sh start        build and start the finance program on the embedded store;
#                        when the store holds no account set yet, a demo set is made first
#   ./qz.sh accountsets  build and start the account-set manager
#   ./qz.sh test         build and run the whole test suite on the embedded store and on a
#                        PostgreSQL server (a private one started and stopped for the run)
# Without a display (no DISPLAY or WAYLAND_DISPLAY) the programs run on a virtual display
# (Xvfb); closing the program, or Ctrl+C here, stops both.
set -euo pipefail
cd "$(dirname "$0")"

# Everything a minimal Debian 12 lacks to build, test and run the suite.
PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libpq-dev qt6-translations-l10n
  libgtest-dev libbenchmark-dev libsodium-dev libsqlite3-dev libxlsxwriter-dev zlib1g-dev liborcus-dev
  fonts-noto-cjk postgresql xvfb xauth
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=()
    # sudo drops DEBIAN_FRONTEND from the environment: pass it on the command line
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$(nproc)"
}

# Runs a window program; without a display, on a virtual one that ends with it.
run_window_program() {
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "qz.sh: no display: $1 runs on a virtual display (Xvfb); close it or press Ctrl+C to stop" >&2
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$@"
  fi
  exec "$@"
}

case "${1:-}" in
  start)
    install_missing
    build
    # A first start on an empty embedded store: make the demo account set to log into.
    build/bin/qz-demo-data account-set \
      || echo "qz.sh: the demo account set was not made; the account-set manager (./qz.sh accountsets) makes sets" >&2
    run_window_program build/bin/qz-finance
    ;;
  accountsets)
    install_missing
    build
    run_window_program build/bin/qz-accountsets
    ;;
  test)
    install_missing
    build
    exec scripts/run-tests.sh build
    ;;
  *)
    echo "usage: $0 start|accountsets|test" >&2
    exit 2
    ;;
esac
