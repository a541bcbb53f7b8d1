#!/bin/sh
# Installs the build into a temporary prefix and checks what a desktop needs
# of it: the programs, the demo data the installed game finds on its own, the
# desktop entry, the icon, valid AppStream metadata, the man pages and the
# licence. Arguments: the build directory.
set -e
build=$1
work=$(mktemp -d /tmp/quillbox-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"

cmake --install "$build" --prefix "$prefix" > "$work/install.log"

fail() {
	echo "install test: $*" >&2
	exit 1
}
for file in bin/quillbox bin/quillbox-data share/quillbox/panel.000 share/quillbox/level0.000 \
	share/applications/org.quillbox.Quillbox.desktop share/icons/hicolor/128x128/apps/org.quillbox.Quillbox.png \
	share/metainfo/org.quillbox.Quillbox.metainfo.xml share/man/man6/quillbox.6 share/man/man1/quillbox-data.1 \
	share/doc/quillbox/LICENSE share/doc/quillbox/formats.md share/doc/quillbox/protocol.md; do
	[ -f "$prefix/$file" ] || fail "$file is not installed"
done
# The dedicated host's service: a template of LEVEL:MODE, as a user of its own.
unit=$prefix/lib/systemd/system/quillbox-host@.service
[ -f "$unit" ] || fail "the host's systemd unit is not installed"
grep -q '^DynamicUser=yes$' "$unit" || fail "the host's service does not run as a user of its own"
grep -q '^Environment=.*SDL_VIDEODRIVER=dummy' "$unit" || fail "the host's service is not headless"
# Its command, unescaped as systemd does, with echo for the game.
command=$(sed -n "s/^ExecStart=\/bin\/sh -c '\(.*\)' .* %I$/\1/p" "$unit" | sed 's/\$\$/$/g; s/%%/%/g')
[ -n "$command" ] || fail "the host's service has no command"
out=$(QUILLBOX_DATA="/srv/a /srv/b" QUILLBOX_OPTIONS="--port=10060" sh -c "$command" echo "castle1.nxl:battle")
[ "$out" = "/srv/a /srv/b --host=castle1.nxl --mode=battle --port=10060" ] || fail "the service starts: $out"
out=$(sh -c "$command" echo "LEVEL0.000")
[ "$out" = "--host=LEVEL0.000 --mode=coop" ] || fail "the service starts: $out"
if command -v systemd-analyze > /dev/null; then
	# Checked with the game where the unit looks for it.
	sed "s|^ExecStart=/bin/sh -c '\(.*\)' [^ ]* %I$|ExecStart=/bin/sh -c '\1' $prefix/bin/quillbox %I|" "$unit" \
		> "$work/quillbox-host@.service"
	systemd-analyze verify --man=no "$work/quillbox-host@.service" > "$work/verify.log" 2>&1 \
		|| { cat "$work/verify.log"; fail "the host's systemd unit does not verify"; }
fi
grep -q "^Icon=org.quillbox.Quillbox$" "$prefix/share/applications/org.quillbox.Quillbox.desktop" || fail "desktop entry names no icon"
grep -q "^Exec=quillbox$" "$prefix/share/applications/org.quillbox.Quillbox.desktop" || fail "desktop entry starts no quillbox"
grep -q "GNU GENERAL PUBLIC LICENSE" "$prefix/share/doc/quillbox/LICENSE" || fail "no licence text"
version=$("$prefix/bin/quillbox" --version)
grep -q "${version#quillbox }" "$prefix/share/man/man6/quillbox.6" || fail "the man page has another version than $version"

if command -v appstreamcli > /dev/null; then
	appstreamcli validate --no-net "$prefix/share/metainfo/org.quillbox.Quillbox.metainfo.xml" > "$work/appstream.log" 2>&1 \
		|| { cat "$work/appstream.log"; fail "AppStream metadata does not validate"; }
else
	echo "install test: appstreamcli is missing (scripts/test.sh installs it)" >&2
	exit 77
fi

if command -v desktop-file-validate > /dev/null; then
	desktop-file-validate "$prefix/share/applications/org.quillbox.Quillbox.desktop" || fail "the desktop entry does not validate"
fi
if command -v groff > /dev/null; then
	for page in man6/quillbox.6 man1/quillbox-data.1; do
		[ -z "$(groff -man -ww -z "$prefix/share/man/$page" 2>&1)" ] || fail "$page has mistakes"
	done
fi

# The installed game, started from an empty folder with no data directory,
# plays the first demo level from the installed data.
mkdir "$work/empty"
cd "$work/empty"
printf 'quillbox-replay 1\nlevel LEVEL0.000\ndifficulty 1\ncanvas 320 200\n' > run.txt
i=0
while [ $i -lt 30 ]; do printf '16 0008\n' >> run.txt; i=$((i + 1)); done
"$prefix/bin/quillbox" --timedemo=run.txt > out.txt 2> err.txt || { cat out.txt err.txt; fail "the installed game did not play"; }
grep -q "frames in" out.txt || { cat out.txt err.txt; fail "no timedemo result"; }
grep -q "Could not open file" out.txt && { cat out.txt; fail "the installed game missed a file"; }
# The settings went to the user's folder, not the empty folder.
[ -f "$XDG_CONFIG_HOME/quillbox/quillbox.cfg" ] || fail "no settings in the user's folder"
[ ! -f quillbox.cfg ] || fail "settings written into the current folder"
echo "install test: passed"
