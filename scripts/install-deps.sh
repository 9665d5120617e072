#!/usr/bin/env bash
# Installs the Debian 12 packages the program needs to build, run and test (as root), and the
# packages named as arguments.
set -euo pipefail
# Qt's CMake package for Gui needs the OpenGL headers (libgl-dev, also a dependency of
# qt6-base-dev); the SQLite driver of Qt SQL is a package of its own (libqt6sql6-sqlite); Qt's own
# dialogs and buttons speak Traditional Chinese through qt6-translations-l10n (qtbase_zh_TW). The
# report faces: TW-Kai (fonts-cns11643-kai) for 標楷體, Noto Serif CJK TC for 新細明體. The data
# exchange reads dBase tables (libshp-dev), .xls (libfreexl-dev) and .xlsx workbooks
# (libquazip1-qt6-dev); its tests write sample workbooks (libxlsxwriter-dev, python3-xlwt). Printing
# hands its jobs to the print queues through libcups (libcups2-dev). lld links the test programs
# (many, each with the whole library) far faster than the default linker.
packages=(build-essential cmake ninja-build pkg-config lld qt6-base-dev libgl-dev libqt6sql6-sqlite
          libsqlite3-dev libsodium-dev fonts-noto-cjk fonts-arphic-ukai fonts-cns11643-kai
          qt6-translations-l10n libshp-dev libfreexl-dev libquazip1-qt6-dev libxlsxwriter-dev
          python3-xlwt libcups2-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps.sh: these packages are missing and only root can install them: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; }; then
    echo "install-deps.sh: these packages could not be installed: ${missing[*]}" >&2
    exit 1
  fi
fi
