#!/usr/bin/env bash
# Installs what is missing, builds Frota and starts it on its embedded database with demo data.
# The application folder is build/home (or FROTA_HOME when set).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DFROTA_BUILD_TESTS=OFF -DFROTA_BUILD_BENCH=OFF
export FROTA_HOME=${FROTA_HOME:-$PWD/build/home}
mkdir -p "$FROTA_HOME"
# A new application folder gets the embedded databases with demo data (login ADMIN, password
# 123); an existing frota.db is left as it is.
if [ ! -e "$FROTA_HOME/frota.db" ]; then
  ./build/frota-demodb
fi
exec ./build/frota "$@"
