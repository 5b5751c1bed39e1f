# shellcheck shell=bash
# Sourced by the scripts that work in stages: `stage NAME` ends the stage before it and begins
# NAME; `stage_times` prints each stage's time and the total since this file was sourced.
started=$SECONDS
stage_names=()
stage_starts=()
stage() {   # name
  echo "== $1 (at $((SECONDS - started)) s)"
  stage_names+=("$1")
  stage_starts+=("$SECONDS")
}
stage_times() {
  local i end
  echo "== stage times"
  for i in "${!stage_names[@]}"; do
    end=${stage_starts[$((i + 1))]:-$SECONDS}
    printf '%6d s  %s\n' $((end - stage_starts[i])) "${stage_names[i]}"
  done
  printf '%6d s  total\n' $((SECONDS - started))
}
