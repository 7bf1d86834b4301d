#!/usr/bin/env bash
# Installs every package the build, the tests, the benchmarks and the asset tools need.
# Idempotent: packages already present are skipped, so a second run costs nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-multimedia-dev libqt6multimedia6
  qt6-qpa-plugins qt6-image-formats-plugins qt6-translations-l10n
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly gstreamer1.0-libav
  libsqlcipher-dev sqlcipher
  libzip-dev libssl-dev libpugixml-dev libturbojpeg0-dev libboost-dev libopencv-dev opencv-data
  fonts-noto-cjk fonts-arphic-ukai fonts-dejavu-core fonts-liberation2 fontconfig
  python3 python3-openpyxl python3-pil poppler-utils lame sox
  xvfb xauth imagemagick libvips-tools
  locales
)

# One query for all packages: what it does not list as installed is missing.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$NF == "installed" && $(NF-1) == "ok" { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  if ! grep -qx "$p" <<<"$installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run under a UTF-8 locale; make sure one exists.
if ! locale -a 2>/dev/null | grep -qi '^c\.utf-\?8$'; then
  if ! locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$'; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo sed -i 's/^# *en_US.UTF-8/en_US.UTF-8/' /etc/locale.gen
    $sudo locale-gen >/dev/null
  fi
fi
