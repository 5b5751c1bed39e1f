#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program Orvanta.
# With no panel named in HALVORANLINK_SERIAL_PORTS it also starts the panel simulator on a
# pseudo-terminal and offers it as serial port 1. --no-sim skips the simulator.
set -euo pipefail
cd "$(dirname "$0")/.."

sim=1
for a in "$@"; do
  case "$a" in
    --no-sim) sim=0 ;;
    *) echo "usage: scripts/run.sh [--no-sim]" >&2; exit 2 ;;
  esac
done

bash scripts/deps.sh
cmake -S . -B build/plain -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/plain -j "$(nproc)"

program=build/plain/orvanta/orvanta
simulator=build/plain/testing/panelsim/panelsim

if [ $sim -eq 1 ] && [ -z "${HALVORANLINK_SERIAL_PORTS:-}" ] && [ -x "$simulator" ]; then
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  "$simulator" >"$fifo" &
  sim_pid=$!
  trap 'kill $sim_pid 2>/dev/null || true; rm -f "$fifo"' EXIT
  read -r pty <"$fifo"
  export HALVORANLINK_SERIAL_PORTS=$pty
  echo "Panel simulator on $pty (serial port 1)"
fi

if [ ! -x "$program" ]; then
  echo "Built: the data model, the link library and the panel simulator; the program is not built yet."
  exit 0
fi
"$program"
