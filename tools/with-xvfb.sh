#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, as xvfb-run -a does, but
# the server chooses its display itself (-displayfd): it claims the first
# free number under the X server's lock file, so runs started side by side,
# in one test suite or in several, never share or race for a display.
#   with-xvfb.sh [-s "SERVER ARGUMENTS"] COMMAND [ARGUMENTS...]
# The default server arguments are xvfb-run's: -screen 0 1280x1024x24.
# The command's exit status is returned; the server and its files go with it.
set -uo pipefail

server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = -s ]; then
  server_args=${2:?with-xvfb.sh: -s needs the server arguments}
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: with-xvfb.sh [-s SERVER_ARGUMENTS] COMMAND [ARGUMENTS...]" >&2
  exit 2
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/cvn-xvfb-XXXXXX") || exit 1
server=
child=
finish() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap finish EXIT
# A stop asked of the wrapper is the command's: it ends, then the server.
# Before the command runs, the wrapper just ends.
forward() {
  if [ -n "$child" ]; then
    kill -"$1" "$child" 2>/dev/null
  else
    exit 143
  fi
}
trap 'forward TERM' TERM
trap 'forward INT' INT
trap 'forward HUP' HUP

# The server accepts any cookie of its authority file, whatever display the
# entry names; the client's entry for the real display is added once known.
auth=$dir/Xauthority
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$auth" && xauth -q -f "$auth" add :0 . "$cookie" || exit 1
mkfifo "$dir/display" || exit 1
# The server ends with the wrapper even when the wrapper is killed outright.
# shellcheck disable=SC2086 # the server arguments are words, as for xvfb-run -s
(exec setpriv --pdeathsig TERM -- Xvfb -displayfd 3 -auth "$auth" -nolisten tcp $server_args \
  3>"$dir/display" 2>"$dir/server.log") &
server=$!
# The number comes once the server accepts connections; nothing (end of
# file) when it could not start.
display=
read -r display <"$dir/display"
if ! [[ "$display" =~ ^[0-9]+$ ]]; then
  echo "with-xvfb.sh: Xvfb did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
xauth -q -f "$auth" add ":$display" . "$cookie" || exit 1

DISPLAY=:$display XAUTHORITY=$auth "$@" &
child=$!
# wait returns early when a trapped signal arrives: wait again for the end.
status=0
while :; do
  wait "$child"
  status=$?
  kill -0 "$child" 2>/dev/null || break
done
exit "$status"
