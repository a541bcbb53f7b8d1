#!/bin/sh
# Screenshots of the game's window on a virtual X display match the canvas at
# every scale from 1 to 4, with and without aspect correction, drawn by the
# processor and through the graphics layer. Skipped (status 77) without
# xvfb-run. Argument: the check program.
check=$1
command -v xvfb-run > /dev/null || {
	echo "present test: needs xvfb-run" >&2
	exit 77
}
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
# In a sanitizer build: the OpenGL and X libraries that SDL loads and unloads
# keep a few allocations that no stack can be told for; this test is about
# pixels.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
for way in software accelerated; do
	xvfb-run -a -s "-screen 0 1920x1080x24" "$check" $way || { echo "present test: $way drawing differs" >&2; exit 1; }
done
echo "present test: passed"
