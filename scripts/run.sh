#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program Orvanta.
# With no panel attached (no HALVORANLINK_SERIAL_PORTS and no USB serial adaptor) it also
# starts the panel simulator, so that Connect works at once over each link type: the panel on
# a pseudo-terminal as serial port 1, its modem as serial port 2 (dial any number), and its
# relay on 127.0.0.1:4702, the program's LAN port (the program is given "s:127.0.0.1" as its
# relay host, before the user's own parameters, which can name another). --no-sim skips the
# simulator. Other arguments go to the program (for example "s:relay.example.net" for the
# relay host, "q" for small camera pictures).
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

relay_port=4702

if [ $sim -eq 1 ] && ! panel_attached && [ -x "$simulator" ]; then
  out=$(mktemp)
  # A lived-in panel (names, a memory log, a camera and a door that opens and closes), with the
  # modem and the relay.
  "$simulator" --lived-in --modem --relay $relay_port >"$out" &
  sim_pid=$!
  trap 'kill $sim_pid 2>/dev/null || true; rm -f "$out"' EXIT
  # The simulator prints its pseudo-terminal, then its modem's, then its relay's line.
  for _ in $(seq 1 100); do
    [ "$(wc -l <"$out")" -ge 3 ] && break
    kill -0 $sim_pid 2>/dev/null || { echo "The panel simulator did not start." >&2; exit 1; }
    sleep 0.1
  done
  pty=$(sed -n 1p "$out")
  modem=$(sed -n 2p "$out" | sed -n 's/^modem //p')
  relay=$(sed -n 3p "$out")
  [ -n "$pty" ] && [ -n "$modem" ] || { echo "The panel simulator did not say its ports." >&2; exit 1; }
  export HALVORANLINK_SERIAL_PORTS=$pty:$modem
  # The program keeps a chosen port by its device's stable name: links that stay the same from
  # run to run stand for the simulator's terminals, whose numbers change.
  by_id=$PWD/build/plain/panelsim-by-id
  mkdir -p "$by_id"
  ln -sfn "$pty" "$by_id/panelsim-panel"
  ln -sfn "$modem" "$by_id/panelsim-modem"
  export HALVORANLINK_SERIAL_BY_ID=$by_id
  # Its process number ends this simulator alone (kill N), as a lost link for the program.
  echo "Panel simulator (process $sim_pid) on $pty (serial port 1), its modem on $modem (serial port 2)"
  if [ "$relay" = "relay 127.0.0.1:$relay_port" ]; then
    echo "Its relay on 127.0.0.1:$relay_port (any MAC address)"
    args=("s:127.0.0.1" "${args[@]}")
  else
    echo "Port $relay_port is taken: the simulator has no relay; LAN links go to the relay host named." >&2
  fi
fi

"$program" "${args[@]}"
