#!/bin/sh
# Builds everything (which also generates the free demo data) and starts the
# game. Without arguments it plays the demo data; otherwise the arguments are
# the data directories to search, as for the program itself.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"

if [ $# -eq 0 ]; then
	set -- "$(pwd)/build/demo-data"
fi
cd build
exec ./quillbox "$@"
