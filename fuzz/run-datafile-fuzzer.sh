#!/bin/sh
# Runs the data-file fuzzer for a bounded time, seeded with the demo data:
#   run-datafile-fuzzer.sh FUZZER DEMO_DIR CORPUS_DIR [SECONDS [CHECKED_IN_CORPUS]]
# The first byte of an input chooses the format (the order of the fuzzer's
# file list); the rest are the file's bytes.
set -e
fuzzer=$1
demo=$2
corpus=$3
seconds=${4:-30}
# The checked-in seeds and past crashes are read, never written.
seeds=${5:-}
mkdir -p "$corpus"
kind=0
for name in font2.0fn fonts.000 bonus.000 sounds.000 menu.000 quillbox.000 startup.0sc planet.000 menusng.psm; do
	if [ -f "$demo/$name" ]; then
		out="$corpus/seed-$kind-$name"
		printf "\\$(printf '%03o' "$kind")" > "$out"
		cat "$demo/$name" >> "$out"
	fi
	kind=$((kind + 1))
done
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
exec "$fuzzer" -max_total_time="$seconds" -max_len=400000 -rss_limit_mb=2048 -timeout=10 "$corpus" ${seeds:+"$seeds"}
