#!/usr/bin/env bash
# Installs what is missing, builds Frota and starts it on its embedded database with demo data.
# The application folder is build/, the executables' folder, as for every tool started as
# build/<tool> (or FROTA_HOME when set, for all of them alike).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DFROTA_BUILD_TESTS=OFF -DFROTA_BUILD_BENCH=OFF
home=${FROTA_HOME:-$PWD/build}
mkdir -p "$home"
# A new application folder gets the embedded databases with demo data (login ADMIN, password
# 123); an existing frota.db is left as it is.
if [ ! -e "$home/frota.db" ]; then
  ./build/frota-demodb
fi
exec ./build/frota "$@"
