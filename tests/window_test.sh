#!/bin/sh
# The game's window on a virtual X display: its size is the largest whole
# multiple of the picture (320 x 200, or 320 x 240 with aspect correction)
# that fits the desktop, or what --scale asks for; full screen covers the
# desktop; the choices are remembered.
# Skipped (status 77) without Xvfb and xwininfo (scripts/test.sh installs
# them). Arguments: the game binary and the demo data folder.
game=$1
data=$2
command -v xvfb-run > /dev/null && command -v xwininfo > /dev/null || {
	echo "window test: needs xvfb-run and xwininfo" >&2
	exit 77
}
work=$(mktemp -d /tmp/quillbox-window-XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
cd "$work"
# A recording long enough to look at the window while it plays.
printf 'quillbox-replay 1\nlevel LEVEL0.000\ndifficulty 1\ncanvas 320 200\n' > run.txt
i=0
while [ $i -lt 3000 ]; do printf '16 0000\n' >> run.txt; i=$((i + 1)); done

cat > look.sh <<'LOOK'
#!/bin/sh
# Starts the game, waits for its window (thirty seconds at most, for a
# loaded machine) and prints the window's size.
"$@" > game.log 2>&1 &
pid=$!
tries=0
size=""
while [ $tries -lt 300 ] && [ -z "$size" ]; do
	size=$(xwininfo -root -tree 2>/dev/null | grep '"Quillbox"' | grep -o '[0-9]*x[0-9]*+' | head -n 1 | tr -d +)
	[ -z "$size" ] && sleep 0.1
	tries=$((tries + 1))
done
kill "$pid" 2> /dev/null
wait "$pid" 2> /dev/null
echo "$size"
LOOK

size=$(xvfb-run -a -s "-screen 0 1920x1080x24" sh look.sh "$game" --window --replay=run.txt "$data")
[ "$size" = "1280x960" ] || { cat game.log; echo "window test: largest window that fits 1920 x 1080 is $size, not 1280x960" >&2; exit 1; }
size=$(xvfb-run -a -s "-screen 0 1920x1080x24" sh look.sh "$game" --fullscreen --replay=run.txt "$data")
[ "$size" = "1920x1080" ] || { cat game.log; echo "window test: full screen gave $size, not 1920x1080" >&2; exit 1; }
# A scale asks for a window, even after full screen was remembered.
size=$(xvfb-run -a -s "-screen 0 1920x1080x24" sh look.sh "$game" --scale=2 --replay=run.txt "$data")
[ "$size" = "640x480" ] || { cat game.log; echo "window test: --scale=2 gave $size, not 640x480" >&2; exit 1; }
# Remembered: the next run without options has the same window.
size=$(xvfb-run -a -s "-screen 0 1920x1080x24" sh look.sh "$game" --replay=run.txt "$data")
[ "$size" = "640x480" ] || { cat game.log; echo "window test: the scale was not remembered ($size)" >&2; exit 1; }
grep -q "^scale 2$" "$XDG_CONFIG_HOME/quillbox/quillbox-settings.txt" || { echo "window test: no scale in the settings" >&2; exit 1; }
# Square pixels: the 320 x 200 picture times the scale, remembered too.
size=$(xvfb-run -a -s "-screen 0 1920x1080x24" sh look.sh "$game" --aspect=off --replay=run.txt "$data")
[ "$size" = "640x400" ] || { cat game.log; echo "window test: --aspect=off at scale 2 gave $size, not 640x400" >&2; exit 1; }
grep -q "^aspect off$" "$XDG_CONFIG_HOME/quillbox/quillbox-settings.txt" || { echo "window test: no aspect in the settings" >&2; exit 1; }
size=$(xvfb-run -a -s "-screen 0 1920x1080x24" sh look.sh "$game" --window --replay=run.txt "$data")
[ "$size" = "640x400" ] || { cat game.log; echo "window test: aspect off was not remembered ($size)" >&2; exit 1; }
echo "window test: passed"
