#!/usr/bin/env bash
# Makes the Debian packages libhalvoranlink1, libhalvoranlink-dev, orvanta and
# halvoranlink-panelsim (CPack's DEB generator) and leaves them in build/package/.
# Usage: scripts/package.sh [BUILD_FOLDER [OUTPUT_FOLDER]]
#   Without a build folder it configures and builds a Release build in build/release; with one
#   (a Release build without sanitizers, such as build/plain) it brings that build's packaged
#   targets up to date and packages it. The packages go to OUTPUT_FOLDER (build/package).
#   The build is configured for the prefix the packages install to, /usr (a build folder
#   configured for another is configured again).
#   The packages' dates are SOURCE_DATE_EPOCH, by default the time of the last commit: the same
#   commit gives the same bytes. Their version is the commit's (a build configured at another
#   commit is configured again).
# Then: sudo apt install ./build/package/*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=${1:-}
output=${2:-build/package}
if [ -z "$build" ]; then
  build=build/release
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
fi
cache=$build/CMakeCache.txt
[ -f "$cache" ] || { echo "package.sh: $build is not a configured build folder" >&2; exit 1; }
# Packages ship optimised binaries without the sanitizers' runtime.
if ! grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$cache" \
   || grep -Eq '^ORVANTA_(SANITIZE|TSAN|FUZZ):BOOL=ON$' "$cache"; then
  echo "package.sh: $build is not a Release build without sanitizers" >&2
  exit 1
fi

# The CMake package's files are written for the prefix the build is configured with.
if ! grep -qx 'CMAKE_INSTALL_PREFIX:PATH=/usr' "$cache"; then
  echo "package.sh: configuring $build for the prefix /usr" >&2
  cmake -DCMAKE_INSTALL_PREFIX=/usr "$build" >/dev/null
fi
# git's own message goes to the user: outside a checkout, or in a clone of another user's that
# git does not trust (its "dubious ownership", with the safe.directory setting that mends it).
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) && [ -n "$SOURCE_DATE_EPOCH" ] \
    || { echo "package.sh: git gives no time of the last commit (above): set SOURCE_DATE_EPOCH" \
              "or mend what git says" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
# The packages bear the version of the commit they are made from (cmake/ReleaseVersion.cmake):
# a build configured at an earlier commit is configured again.
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
configured=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
current=$(cmake -DSOURCE="$source_dir" -P "$source_dir/cmake/ReleaseVersion.cmake")
if [ "$configured" != "$current" ]; then
  echo "package.sh: configuring $build again for version $current (configured for" \
       "${configured:-none})" >&2
  cmake "$build" >/dev/null
fi

cmake --build "$build" -j "$(nproc)" --target package_contents
mkdir -p "$output"
rm -f "$output"/*.deb
# cpack's own work folder goes with it into a temporary folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; exit 1; }
mv "$work"/*.deb "$output"/
ls -1 "$output"/*.deb
