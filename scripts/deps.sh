#!/usr/bin/env bash
# The one list of Debian packages Quillet needs to build, run and test.
# Installs only what is missing; on a machine that has everything it does nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-svg-dev
  qt6-pdf-dev qt6-l10n-tools libboost-dev
  qcoro-qt6-dev libqrcodegencpp-dev nlohmann-json3-dev libsqlite3-dev
  poppler-utils zbar-tools tesseract-ocr tesseract-ocr-ben tesseract-ocr-hin
  xdg-utils xvfb xauth
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  python3 python3-pil
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}" >&2
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
