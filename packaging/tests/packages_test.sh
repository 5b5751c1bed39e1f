#!/usr/bin/env bash
# The Debian packages of a Release build, checked as a user and an integrator meet them:
#  1. scripts/package.sh makes the four packages from the build (it builds nothing new);
#  2. each holds what it should, its binaries stripped and without a search path, its control
#     fields name what it needs, the desktop entry is valid, and lintian finds no error;
#  3. the program of the runtime packages alone, unpacked, starts (offscreen) with the library
#     found by its SONAME and no development link present, and so does the build's own program;
#  4. a C program built against the unpacked development package through its pkg-config file,
#     and one through find_package, each connect to the unpacked simulator.
# Usage: packages_test.sh SOURCE_FOLDER BUILD_FOLDER VERSION WINDOW_CLOSER_LIBRARY
set -euo pipefail

source_dir=$1
build=$2
version=$3
closer=$4

tmp=$(mktemp -d)
sim_pid=
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
export TMPDIR=$tmp

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
timed() {   # label, command...: runs the command and prints its time
  local label=$1 start=$SECONDS
  shift
  "$@"
  echo "-- $label: $((SECONDS - start)) s"
}

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
arch=$(dpkg --print-architecture)
lib=usr/lib/$multiarch

# 1. The packages.
timed "packages made" bash "$source_dir/scripts/package.sh" "$build" "$tmp/debs" >"$tmp/package.log" \
  || { cat "$tmp/package.log"; echo "FAILED: scripts/package.sh"; exit 1; }
deb() { echo "$tmp/debs/$1_${version}_$arch.deb"; }
for p in libhalvoranlink1 libhalvoranlink-dev orvanta halvoranlink-panelsim; do
  [ -f "$(deb $p)" ] || { ls "$tmp/debs"; echo "FAILED: no package $p"; exit 1; }
done

# 2. Contents: every file and link of each package, against the list it should hold.
contents() {   # package
  dpkg-deb -c "$(deb "$1")" | awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' | sort
}
expect_contents() {   # package, expected lines...
  local package=$1
  shift
  local docs=("./usr/share/doc/$package/changelog.gz" "./usr/share/doc/$package/copyright")
  if ! diff <(printf '%s\n' "$@" "${docs[@]}" | sort) <(contents "$package") >"$tmp/diff"; then
    fail "the contents of $package differ (< expected, > packaged):"
    cat "$tmp/diff" >&2
  fi
}
expect_contents libhalvoranlink1 \
  "./$lib/libHalvoranLink.so.$version" \
  "./$lib/libHalvoranLink.so.1 -> libHalvoranLink.so.$version"
expect_contents libhalvoranlink-dev \
  "./usr/include/HalvoranLink.h" \
  "./$lib/libHalvoranLink.so -> libHalvoranLink.so.1" \
  "./$lib/pkgconfig/halvoranlink.pc" \
  "./$lib/cmake/HalvoranLink/HalvoranLinkConfig.cmake" \
  "./$lib/cmake/HalvoranLink/HalvoranLinkConfigVersion.cmake" \
  "./$lib/cmake/HalvoranLink/HalvoranLinkTargets.cmake" \
  "./$lib/cmake/HalvoranLink/HalvoranLinkTargets-release.cmake"
icons=()
for size in 16 22 24 32 48 64 128 256; do
  icons+=("./usr/share/icons/hicolor/${size}x$size/apps/orvanta.png")
done
expect_contents orvanta \
  "./usr/bin/orvanta" \
  "./usr/share/applications/orvanta.desktop" \
  "${icons[@]}"
expect_contents halvoranlink-panelsim "./usr/bin/panelsim"

# Each package unpacked on its own, for the checks of its files.
for p in libhalvoranlink1 libhalvoranlink-dev orvanta halvoranlink-panelsim; do
  mkdir -p "$tmp/each"
  dpkg-deb -x "$(deb $p)" "$tmp/each/$p"
done
each=$tmp/each

# The binaries are stripped and carry no search path (a build tree's, or any other).
for f in "$each/orvanta/usr/bin/orvanta" "$each/halvoranlink-panelsim/usr/bin/panelsim" \
         "$each/libhalvoranlink1/$lib/libHalvoranLink.so.$version"; do
  [ -f "$f" ] || continue
  file -b "$f" | grep -q ', stripped' || fail "$(basename "$f") is not stripped: $(file -b "$f")"
  if readelf -d "$f" | grep -Eq 'R(UN)?PATH'; then
    fail "$(basename "$f") has a library search path: $(readelf -d "$f" | grep -E 'R(UN)?PATH')"
  fi
done
soname=$(readelf -d "$each/libhalvoranlink1/$lib/libHalvoranLink.so.$version" \
  | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = libHalvoranLink.so.1 ] || fail "the library's SONAME is '$soname'"

# The icons are the sizes their folders say.
for size in 16 22 24 32 48 64 128 256; do
  icon=$each/orvanta/usr/share/icons/hicolor/${size}x$size/apps/orvanta.png
  [ -f "$icon" ] || continue
  file -b "$icon" | grep -q "PNG image data, $size x $size," \
    || fail "the ${size}-pixel icon is $(file -b "$icon")"
done

desktop=$each/orvanta/usr/share/applications/orvanta.desktop
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refuses orvanta.desktop"
  grep -qx 'Exec=orvanta' "$desktop" || fail "orvanta.desktop does not start orvanta"
  grep -qx 'Icon=orvanta' "$desktop" || fail "orvanta.desktop does not name the icon orvanta"
fi

format='Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'
for p in libhalvoranlink1 libhalvoranlink-dev orvanta halvoranlink-panelsim; do
  copyright=$each/$p/usr/share/doc/$p/copyright
  if [ -f "$copyright" ] && [ "$(head -n 1 "$copyright")" != "$format" ]; then
    fail "the copyright file of $p is not in the machine-readable format"
  fi
  description=$(dpkg-deb -f "$(deb $p)" Description)
  [ "$(wc -l <<<"$description")" -ge 2 ] || fail "$p has no long description"
done

# Control fields and files: the library's shlibs and ldconfig trigger, the dependencies.
field() { dpkg-deb -f "$(deb "$1")" "$2"; }
dpkg-deb -e "$(deb libhalvoranlink1)" "$tmp/control"
grep -qx "libHalvoranLink 1 libhalvoranlink1 (>= $version)" "$tmp/control/shlibs" 2>/dev/null \
  || fail "libhalvoranlink1's shlibs: $(cat "$tmp/control/shlibs" 2>/dev/null || echo none)"
grep -qx 'activate-noawait ldconfig' "$tmp/control/triggers" 2>/dev/null \
  || fail "libhalvoranlink1 does not trigger ldconfig"
depends_on() {   # package, pattern of one dependency
  tr ',' '\n' <<<"$(field "$1" Depends)" | sed 's/^ *//' | grep -Eqx "$2" \
    || fail "$1 does not depend on $2: $(field "$1" Depends)"
}
depends_on libhalvoranlink-dev "libhalvoranlink1 \(= $version\)"
depends_on orvanta "libhalvoranlink1 \(>= $version\)"
for runtime in libqt6core6 libqt6gui6 libqt6widgets6 'libsodium[0-9]+'; do
  depends_on orvanta "$runtime( \(.*\))?"
done

# lintian: no error on any package; the warnings are shown.
lintian_start=$SECONDS
lintian --tag-display-limit 0 "$tmp"/debs/*.deb >"$tmp/lintian.log" 2>&1 || true
echo "-- lintian: $((SECONDS - lintian_start)) s"
grep -E '^[EW]: ' "$tmp/lintian.log" || true
if grep -q '^E: ' "$tmp/lintian.log"; then fail "lintian reports errors"; fi

# 3. The program from the runtime packages alone.
runtime=$tmp/runtime
for p in libhalvoranlink1 orvanta halvoranlink-panelsim; do dpkg-deb -x "$(deb $p)" "$runtime"; done
[ ! -e "$runtime/$lib/libHalvoranLink.so" ] || fail "the runtime packages hold the development link"

# Runs a program with the window closer until it ends by itself; prints its report.
start_program() {   # label, program, library search path
  local label=$1 program=$2 path=$3 home=$tmp/home-$1 status=0
  mkdir -p "$home/config" "$home/run"
  chmod 700 "$home/run"
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run \
    LD_LIBRARY_PATH=$path LD_PRELOAD=$closer ORVANTA_WINDOW_REPORT=$home/report \
    ORVANTA_PICTURE_PREFIX=package_$label QT_QPA_PLATFORM=offscreen \
    timeout 60 "$program" >"$home/output" 2>&1 || status=$?
  echo "-- $label: the program ended with $status; its windows:"
  cat "$home/report" 2>/dev/null || true
  [ "$status" -eq 0 ] || { fail "$label: the program ended with $status"; cat "$home/output" >&2; }
}
expect_report() {   # label, line pattern, what it means
  grep -Eqx "$2" "$tmp/home-$1/report" 2>/dev/null || fail "$1: $3"
}
check_start() {   # label, program, library search path, the library it should load
  start_program "$1" "$2" "$3"
  expect_report "$1" "library $4" "the program did not load $4"
  expect_report "$1" "desktop orvanta" "the program does not name its desktop file orvanta"
  expect_report "$1" "window CLogInDlg .*" "the program did not show its log-in"
  expect_report "$1" "box Requires the correct password for using the program!.*" \
    "the log-in cancelled did not end the program"
}
check_start installed "$runtime/usr/bin/orvanta" "$runtime/$lib" \
  "$runtime/$lib/libHalvoranLink.so.$version"
# The build's own program loads the copy beside it.
check_start build "$build/orvanta/orvanta" "" "$build/orvanta/libHalvoranLink.so.1"

# 4. Programs of one's own, built against the development package, against the simulator.
dev=$tmp/dev
for p in libhalvoranlink1 libhalvoranlink-dev; do dpkg-deb -x "$(deb $p)" "$dev"; done
"$runtime/usr/bin/panelsim" >"$tmp/panelsim.out" 2>"$tmp/panelsim.err" &
sim_pid=$!
for _ in $(seq 1 100); do
  [ -s "$tmp/panelsim.out" ] && break
  sleep 0.1
done
pty=$(head -n 1 "$tmp/panelsim.out")
[ -c "$pty" ] || { cat "$tmp/panelsim.err"; echo "FAILED: the simulator gave no terminal"; exit 1; }

connect() {   # label, program
  local output
  output=$(HALVORANLINK_SERIAL_PORTS=$pty LD_LIBRARY_PATH=$dev/$lib timeout 60 "$2" 2>&1) || true
  echo "-- $1: $output"
  grep -qx 'ConnectToCP: 1' <<<"$output" || fail "$1: the program did not connect"
}

# Through the pkg-config file, with the unpacked folder as the system root.
flags=$(PKG_CONFIG_SYSROOT_DIR=$dev PKG_CONFIG_LIBDIR=$dev/$lib/pkgconfig \
  PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 PKG_CONFIG_ALLOW_SYSTEM_LIBS=1 \
  pkg-config --cflags --libs halvoranlink) || fail "pkg-config does not find halvoranlink"
echo "-- pkg-config --cflags --libs halvoranlink: $flags"
# shellcheck disable=SC2086
if cc -std=c99 -Wall -Wextra -Werror -pedantic "$source_dir/packaging/tests/connect.c" $flags \
     -o "$tmp/connect_pkgconfig"; then
  connect "pkg-config" "$tmp/connect_pkgconfig"
else
  fail "the C program does not build through pkg-config"
fi

# Through find_package.
if cmake -S "$source_dir/packaging/tests/findpackage" -B "$tmp/findpackage" -G Ninja \
     -DCMAKE_PREFIX_PATH="$dev/usr" -DCMAKE_C_FLAGS="-Wall -Wextra -Werror" >"$tmp/cmake.log" 2>&1 \
   && cmake --build "$tmp/findpackage" >>"$tmp/cmake.log" 2>&1; then
  grep 'HalvoranLink .* from' "$tmp/cmake.log"
  connect "find_package" "$tmp/findpackage/connect"
else
  cat "$tmp/cmake.log" >&2
  fail "the C program does not build through find_package"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all package checks passed"
