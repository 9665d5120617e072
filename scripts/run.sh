#!/usr/bin/env bash
# Installs what is missing, builds, makes the starting database when there is none and starts the
# program. The database is $KESTA_DB, or KESTA.db beside the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
db="${KESTA_DB:-$PWD/build/KESTA.db}"
[ -f "$db" ] || build/kesta_mkdb "$db"
KESTA_DB="$db" exec build/kesta
