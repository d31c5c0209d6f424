#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Frota.
# Skips apt entirely when everything is already present.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-odbc libqt6printsupport6 qt6-qpa-plugins
  libgl-dev libglx-dev
  unixodbc-dev tdsodbc sqlite3 libsqlite3-dev
  libcups2-dev cups cups-client cups-bsd
  libzint-dev libqrencode-dev
  libxml2-dev libxmlsec1-dev libxmlsec1-openssl libssl-dev libcurl4-openssl-dev zlib1g-dev
  xmlsec1 libxml2-utils zbar-tools tinyproxy openssl openjdk-17-jdk-headless
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils python3-xlrd unrtf python3-aiosmtpd
  fonts-dejavu-core fonts-liberation2 adwaita-icon-theme xdg-utils qt6-translations-l10n
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The SQL Server connections name the ODBC driver "FreeTDS".
if ! odbcinst -q -d -n FreeTDS >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO odbcinst -i -d -f /usr/share/tdsodbc/odbcinst.ini >/dev/null
fi
