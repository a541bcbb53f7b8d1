#!/bin/sh
# Builds the game and the data tool (which also generates the free demo data)
# and starts the game. Without arguments it plays the demo data; otherwise the
# arguments are passed to the program: data directories to search and options
# (see build/quillbox --help). Relative data directories are taken from where
# the script was started.
set -e
start=$(pwd)
for argument in "$@"; do
	shift
	case "$argument" in
		-* | /*) ;;
		*) argument="$start/$argument" ;;
	esac
	set -- "$@" "$argument"
done

cd "$(dirname "$0")/.."
./scripts/install-deps.sh

JOBS=$(nproc 2>/dev/null || echo 2)
# Only what playing needs: the tests and benchmarks are built by test.sh.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBOX_TESTS=OFF -DQUILLBOX_BENCH=OFF
cmake --build build -j "$JOBS"

if [ $# -eq 0 ]; then
	set -- "$(pwd)/build/demo-data"
fi
exec ./build/quillbox "$@"
