#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent: when everything is present it only runs dpkg-query and exits.
set -euo pipefail

PACKAGES=(
  # toolchain and test frameworks
  build-essential cmake pkg-config python3
  libgtest-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  # engine libraries
  zlib1g-dev libminizip-dev
  libsdl2-dev libsdl2-mixer-dev
  libgl-dev libgl1-mesa-dri libglx-mesa0
  libfreeimage-dev
  libx11-dev
  # display, input and window tests
  xvfb xauth xdotool x11-xserver-utils x11-utils imagemagick openbox trayer
  # sound checks
  sox
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
