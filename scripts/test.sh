#!/usr/bin/env bash
# Installs what is missing, sets up a print queue for the printing tests (scripts/print-queue.sh),
# builds and runs every test (without a display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/print-queue.sh
bash scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest -j "$(nproc)" --output-on-failure --timeout 600
