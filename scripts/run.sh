#!/usr/bin/env bash
# Installs what is missing, builds Frota and starts it on its embedded database with demo data.
# The application folder is build/home (or FROTA_HOME when set).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DFROTA_BUILD_TESTS=OFF -DFROTA_BUILD_BENCH=OFF
export FROTA_HOME=${FROTA_HOME:-$PWD/build/home}
mkdir -p "$FROTA_HOME"
# The embedded databases are created by the program itself (their schema needs the program's
# collation, which the sqlite3 tool does not know).
exec ./build/frota "$@"
