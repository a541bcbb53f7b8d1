#!/bin/sh
# Installs what building and testing Quillbox needs on Debian.
# tiled (the map editor) is only used by the tests, which check that maps it
# saves build back exactly; they skip that check where it is missing.
# libsdl1.2-compat-dev provides the SDL 1.2 API on top of SDL2; the code also
# builds against classic libsdl1.2-dev (the two packages conflict).
set -e
PACKAGES="cmake g++ clang pkg-config libsdl1.2-compat-dev libmodplug-dev zlib1g-dev libpng-dev \
libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev libpugixml-dev tiled"

missing=""
for package in $PACKAGES; do
	dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# A classic SDL 1.2 development package would conflict with the compat one.
if dpkg-query -W -f='${Status}' libsdl1.2-dev 2>/dev/null | grep -q "install ok installed"; then
	missing=$(echo "$missing" | sed 's/libsdl1.2-compat-dev//')
fi
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq $missing
