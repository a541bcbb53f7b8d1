#!/bin/sh
# Installs what Quillbox needs on Debian: without arguments what building and
# playing need; with --test also the test and benchmark tools (GoogleTest,
# Google Benchmark, clang for the fuzz targets, appstreamcli and
# desktop-file-validate for the install test, Xvfb and xwininfo for the
# window test, the map editor tiled, whose saved maps the tests build back
# (they skip that check where it is missing), and vde2, nftables and iproute2
# for the network laboratory's namespaces, links, delay and loss).
# libsdl1.2-compat-dev provides the SDL 1.2 API on top of SDL2; the code also
# builds against classic libsdl1.2-dev (the two packages conflict).
# libpugixml-dev: the data tool reads Tiled's XML maps with it.
# libx11-dev (tests): reading back what a window on a virtual display shows.
set -e
PACKAGES="cmake g++ pkg-config libsdl1.2-compat-dev libmodplug-dev zlib1g-dev libpng-dev libpugixml-dev"
if [ "$1" = "--test" ]; then
	PACKAGES="$PACKAGES clang libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev appstream desktop-file-utils xvfb x11-utils libx11-dev tiled vde2 nftables iproute2"
fi

missing=""
for package in $PACKAGES; do
	dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
# A classic SDL 1.2 development package would conflict with the compat one.
if dpkg-query -W -f='${Status}' libsdl1.2-dev 2>/dev/null | grep -q "install ok installed"; then
	missing=$(echo "$missing" | sed 's/libsdl1.2-compat-dev//')
fi
[ -z "$(echo "$missing" | tr -d ' ')" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq $missing
