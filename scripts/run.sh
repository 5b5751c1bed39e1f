#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program Orvanta.
# With no panel attached (no HALVORANLINK_SERIAL_PORTS and no USB serial adaptor) it also
# starts the panel simulator on a pseudo-terminal and offers it as serial port 1, so that
# Connect works at once. --no-sim skips the simulator. Other arguments go to the program
# (for example "s:relay.example.net" for the relay host, "q" for small camera pictures).
set -euo pipefail
cd "$(dirname "$0")/.."

sim=1
args=()
for a in "$@"; do
  case "$a" in
    --no-sim) sim=0 ;;
    -h|--help) echo "usage: scripts/run.sh [--no-sim] [program parameters...]"; exit 0 ;;
    *) args+=("$a") ;;
  esac
done

bash scripts/deps.sh
cmake -S . -B build/plain -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_WERROR=ON >/dev/null
cmake --build build/plain -j "$(nproc)" --target orvanta panelsim

program=build/plain/orvanta/orvanta
simulator=build/plain/testing/panelsim/panelsim

panel_attached() {
  [ -n "${HALVORANLINK_SERIAL_PORTS:-}" ] && return 0
  compgen -G "/dev/ttyUSB*" >/dev/null || compgen -G "/dev/ttyACM*" >/dev/null
}

if [ $sim -eq 1 ] && ! panel_attached && [ -x "$simulator" ]; then
  out=$(mktemp)
  # A lived-in panel: names, a memory log, a camera and a door that opens and closes.
  "$simulator" --lived-in >"$out" &
  sim_pid=$!
  trap 'kill $sim_pid 2>/dev/null || true; rm -f "$out"' EXIT
  # The simulator prints the path of its pseudo-terminal on its first line.
  for _ in $(seq 1 100); do
    pty=$(head -n 1 "$out" 2>/dev/null || true)
    [ -n "$pty" ] && break
    kill -0 $sim_pid 2>/dev/null || { echo "The panel simulator did not start." >&2; exit 1; }
    sleep 0.1
  done
  [ -n "$pty" ] || { echo "The panel simulator did not say its port." >&2; exit 1; }
  export HALVORANLINK_SERIAL_PORTS=$pty
  echo "Panel simulator on $pty (serial port 1)"
fi

"$program" "${args[@]}"
