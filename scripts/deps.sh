#!/usr/bin/env bash
# Installs the Debian packages the build, the program, the tests and the packaging need, when
# any is missing: as the superuser itself, as a user through sudo (which asks for the user's
# password).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  clang libclang-rt-14-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-qpa-plugins libsodium-dev libxcb1-dev
  fonts-dejavu-core fonts-liberation2
  xvfb xauth
  dpkg-dev file binutils lintian desktop-file-utils devscripts man-db
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # The superuser installs them itself, a user through sudo. sudo passes on no environment of
  # the caller's, so the frontend is given on its command line.
  as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi
