#!/usr/bin/env bash
# Installs every Debian package that building, testing and the tools need. Quick when all is there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache git
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libfreetype-dev libfontconfig-dev libasound2-dev libcurl4-openssl-dev libgl-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    lv2-dev
    xvfb x11-utils
    libgtest-dev libgmock-dev libbenchmark-dev valgrind
    clang libclang-rt-dev llvm
    fonts-dejavu-core
    xvfb xdotool python3 python3-xlib gdb
    calf-plugins x42-plugins
    jalv jackd2 jack-tools desktop-file-utils
    ardour
    lintian help2man appstream
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

echo "kelvane: installing ${missing[*]}"

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null 2>&1; then
        sudo_cmd=(sudo)
    else
        echo "kelvane: cannot install ${missing[*]}: run this script as root or install them by hand" >&2
        exit 1
    fi
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get update -qq || \
   ! "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
    echo "kelvane: apt-get could not install ${missing[*]}; check the network and the package sources" >&2
    exit 1
fi
