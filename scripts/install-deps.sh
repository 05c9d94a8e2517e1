#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, run and test the tymclock suite.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  clang libclang-rt-14-dev lld
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-l10n-tools qt6-translations-l10n
  libgl1-mesa-dev libxkbcommon-dev
  libgtest-dev libgmock-dev googletest
  libx11-dev libxcb1-dev libxext-dev libxss-dev libxtst-dev
  xvfb xauth xdotool xclip x11-utils x11-xserver-utils openbox xcompmgr imagemagick
  dbus dbus-x11 fonts-dejavu-core fonts-firacode
  fonts-droid-fallback
  espeak-ng xdg-utils desktop-file-utils
  locales
  cryptsetup-bin
  libsodium-dev
  libxlsxwriter-dev
  libcurl4-openssl-dev
  python3 python3-icalendar python3-openpyxl python3-pyftpdlib python3-openssl
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The whole-program tests run the clock under these system regions; each must be generated.
REGIONS=(de_DE.UTF-8 en_US.UTF-8 en_GB.UTF-8)
missing=()
for r in "${REGIONS[@]}"; do
  # "locale -a" names them without the dash and in lower case: de_DE.utf8.
  locale -a 2>/dev/null | grep -qix "${r%%.*}.utf8" || missing+=("$r")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing locales: ${missing[*]} (run as root to generate them)" >&2
    exit 1
  fi
  for r in "${missing[@]}"; do
    if grep -q "^# *$r UTF-8" /etc/locale.gen; then
      sed -i "s/^# *$r UTF-8/$r UTF-8/" /etc/locale.gen
    elif ! grep -q "^$r UTF-8" /etc/locale.gen; then
      echo "$r UTF-8" >>/etc/locale.gen
    fi
  done
  locale-gen
fi
