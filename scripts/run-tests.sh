#!/usr/bin/env bash
# Runs the test suite of a build folder.
set -euo pipefail
builddir="${1:-build}"
cd "$builddir"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j "$(nproc)"
