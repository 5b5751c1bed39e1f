#!/bin/sh
# Runs a command on an X server of its own. Xvfb picks a free display number itself
# (-displayfd), so test runs side by side never race for one as xvfb-run -a can.
# Usage: scripts/xvfb-test.sh command [arguments...]
set -eu
dir=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$dir"' EXIT
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server takes every cookie of its file; the client looks one up by display number.
xauth -q -f "$dir/auth" add :0 . "$cookie" 2>/dev/null
Xvfb -displayfd 3 -auth "$dir/auth" -nolisten tcp -screen 0 1024x768x24 \
  3>"$dir/display" 2>"$dir/server.log" &
server=$!
for _ in $(seq 1 100); do
  [ -s "$dir/display" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$dir/display" ] || { echo "Xvfb gave no display number" >&2; exit 1; }
display=":$(cat "$dir/display")"
xauth -q -f "$dir/auth" add "$display" . "$cookie"
XAUTHORITY="$dir/auth" DISPLAY="$display" "$@"
