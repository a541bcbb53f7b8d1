#!/bin/sh
# Fails when a banned C string call (sprintf, strcpy, strcat) is used in the
# sources; snprintf and copyString are what to use instead.
cd "$(dirname "$0")/.."
found=$(grep -rnE '(^|[^A-Za-z0-9_])(sprintf|strcpy|strcat)[[:space:]]*\(' \
	--include='*.cpp' --include='*.h' --include='*.c' --include='*.cc' src tools tests bench fuzz)
if [ -n "$found" ]; then
	echo "Banned calls (use snprintf and copyString):"
	echo "$found"
	exit 1
fi
