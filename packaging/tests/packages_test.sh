#!/usr/bin/env bash
# The Debian packages of a Release build, checked as a user and an integrator meet them:
#  1. scripts/package.sh makes the four packages from the build (it builds nothing new); made a
#     second time, with cpack's work folder on another file system, they are the same bytes;
#     Installed-Size is what dpkg-gencontrol would give; outside a git checkout the script
#     shows git's message;
#  2. each holds what it should, its binaries stripped, hardened and without a search path, its
#     control fields and files name what it needs (the build's version, Multi-Arch, the
#     library's symbols, the program's own library version exactly), its manual page renders
#     without a warning (the library's lists every error code of the header), the desktop
#     entry is valid, and lintian finds no error and none of the tags named below;
#  3. the program of the runtime packages alone, unpacked, starts (offscreen) with the library
#     found by its SONAME and no development link present, and so does the build's own program;
#     it refuses a library of another version, naming both; --help and --version of the program
#     and of the simulator answer without a window;
#  4. a C program built against the unpacked development package through its pkg-config file,
#     one through find_package (also found through a lib/ that links to usr/lib, as on a
#     merged-/usr system) and the example of the library's manual page each connect to the
#     unpacked simulator; pkg-config and CMake tell the build's version, and a program built
#     against the header depends on the library version of the exports' meanings it uses.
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
ere() {   # text: an extended regular expression that matches it alone
  sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"$1"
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

# The build is of the tree as it stands: one configured before the last commit bears an earlier
# version, and scripts/package.sh would configure it again under the running tests.
now=$(cmake -DSOURCE="$source_dir" -P "$source_dir/cmake/ReleaseVersion.cmake")
if [ "$now" != "$version" ]; then
  echo "FAILED: $build was configured for version $version, the tree is at $now now:" \
       "configure it again (cmake $build) and rerun the tests"
  exit 1
fi

# 1. The packages.
timed "packages made" bash "$source_dir/scripts/package.sh" "$build" "$tmp/debs" >"$tmp/package.log" \
  || { cat "$tmp/package.log"; echo "FAILED: scripts/package.sh"; exit 1; }
deb() { echo "$tmp/debs/$1_${version}_$arch.deb"; }
for p in libhalvoranlink1 libhalvoranlink-dev orvanta halvoranlink-panelsim; do
  [ -f "$(deb $p)" ] || { ls "$tmp/debs"; echo "FAILED: no package $p"; exit 1; }
  [ "$(dpkg-deb -f "$(deb $p)" Version)" = "$version" ] \
    || fail "$p is version $(dpkg-deb -f "$(deb $p)" Version), not $version"
done
# Made again from the same build, with cpack's work folder on another file system, they are the
# same bytes: a tmpfs, else the first folder that lies on another kind of file system.
# in_tmpfs runs a command with a tmpfs on a folder, in a mount namespace of its own: the
# superuser's, or where the user may not mount, one of a user namespace of their own, in which
# they are root to mount (mount(8) refuses a user) and, in a user namespace within it, themself
# again for the command.
in_tmpfs() {   # folder, command...
  local folder=$1 mount='mount -t tmpfs tmpfs "$0" && exec "$@"'
  shift
  if [ "$tmpfs_way" = mount ]; then
    unshare --mount sh -c "$mount" "$folder" "$@"
  else
    unshare --user --map-root-user --mount sh -c "$mount" "$folder" \
      unshare --user --map-user="$(id -u)" --map-group="$(id -g)" "$@"
  fi
}
first_fs=$(stat -f -c %T "$tmp")
other=$tmp/other
mkdir -p "$other"
tmpfs_way=
if [ "$first_fs" != tmpfs ]; then
  for way in mount user; do
    tmpfs_way=$way
    in_tmpfs "$other" true 2>/dev/null && break
    tmpfs_way=
  done
fi
if [ -n "$tmpfs_way" ]; then
  echo "-- made again in a tmpfs (a mount namespace by $tmpfs_way), first on $first_fs"
  again_on=(in_tmpfs "$other" env TMPDIR="$other")
else
  other=
  for candidate in /dev/shm "${XDG_RUNTIME_DIR:-}" /var/tmp "$build"; do
    [ -n "$candidate" ] && [ -d "$candidate" ] && [ -w "$candidate" ] || continue
    if [ "$(stat -f -c %T "$candidate")" != "$first_fs" ]; then other=$candidate; break; fi
  done
  [ -n "$other" ] || { echo "FAILED: no file system but $first_fs to make the packages again on"; exit 1; }
  other=$(mktemp -d -p "$other")
  trap 'rm -rf "$other"; cleanup' EXIT
  echo "-- made again in $other ($(stat -f -c %T "$other")), first on $first_fs"
  again_on=(env TMPDIR="$other")
fi
timed "packages made again" "${again_on[@]}" bash "$source_dir/scripts/package.sh" "$build" \
  "$tmp/again" >"$tmp/package-again.log" \
  || { cat "$tmp/package-again.log"; fail "scripts/package.sh again"; }
for p in libhalvoranlink1 libhalvoranlink-dev orvanta halvoranlink-panelsim; do
  again=$tmp/again/$(basename "$(deb $p)")
  if ! cmp "$(deb $p)" "$again" >"$tmp/cmp" 2>&1; then
    fail "$p made twice differs: $(cat "$tmp/cmp") (Installed-Size $(dpkg-deb -f "$(deb $p)" \
      Installed-Size) and $(dpkg-deb -f "$again" Installed-Size))"
  fi
done
# Installed-Size as dpkg-gencontrol computes it: each file and link its size rounded up to whole
# KiB, every other entry 1 KiB, over the package's tree (not the control file nor md5sums).
for p in libhalvoranlink1 libhalvoranlink-dev orvanta halvoranlink-panelsim; do
  dpkg-deb -R "$(deb $p)" "$tmp/raw-$p"
  expected=$(cd "$tmp/raw-$p" && find . ! -path ./DEBIAN/control ! -path ./DEBIAN/md5sums \
    -printf '%y %s\n' | awk '{ n += ($1 == "f" || $1 == "l") ? int(($2 + 1023) / 1024) : 1 }
                              END { print n }')
  size=$(dpkg-deb -f "$(deb $p)" Installed-Size)
  [ "$size" = "$expected" ] || fail "$p: Installed-Size $size, not $expected"
done
# Without SOURCE_DATE_EPOCH, outside a git checkout, scripts/package.sh stops with git's own
# message (so that one who cloned another user's folder reads git's safe.directory hint).
mkdir -p "$tmp/nogit"
cp -R "$source_dir/scripts" "$tmp/nogit/"
if env -u SOURCE_DATE_EPOCH LC_ALL=C GIT_CEILING_DIRECTORIES="$tmp" \
     bash "$tmp/nogit/scripts/package.sh" "$build" "$tmp/nogit/debs" >"$tmp/nogit.log" 2>&1; then
  fail "scripts/package.sh made packages outside a git checkout without SOURCE_DATE_EPOCH"
elif ! grep -q '^fatal: not a git repository' "$tmp/nogit.log"; then
  fail "scripts/package.sh outside a git checkout does not show git's message:"$'\n'"$(cat "$tmp/nogit.log")"
fi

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
  "./$lib/cmake/HalvoranLink/HalvoranLinkTargets-release.cmake" \
  "./usr/share/man/man3/halvoranlink.3.gz"
icons=()
for size in 16 22 24 32 48 64 128 256; do
  icons+=("./usr/share/icons/hicolor/${size}x$size/apps/orvanta.png")
done
expect_contents orvanta \
  "./usr/bin/orvanta" \
  "./usr/share/applications/orvanta.desktop" \
  "./usr/share/man/man1/orvanta.1.gz" \
  "${icons[@]}"
expect_contents halvoranlink-panelsim "./usr/bin/panelsim" "./usr/share/man/man1/panelsim.1.gz"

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
# Hardened as Debian's own packages: every line of hardening-check says yes, with two that it
# cannot say of these binaries on Debian 12, whatever their flags:
#  - stack clash protection: it looks only for the probing of a frame of variable size, which
#    this code has none of, and says "unknown" (which it does not count as a failure);
#  - control-flow protection is marked in a binary only when every object linked into it is
#    marked, the C library's start files too; Debian 12's are not, so there it is asked for only
#    where they are.
crti=$(cc -print-file-name=crti.o)
unknowable='^ Stack clash protection: unknown, '
if ! readelf -n "$crti" | grep -q 'x86 feature: IBT, SHSTK'; then
  unknowable="$unknowable|^ Control flow integrity: no, "
fi
for f in "$each/orvanta/usr/bin/orvanta" "$each/halvoranlink-panelsim/usr/bin/panelsim" \
         "$each/libhalvoranlink1/$lib/libHalvoranLink.so.$version"; do
  [ -f "$f" ] || continue
  hardening-check "$f" >"$tmp/hardening" 2>&1 || true
  if tail -n +2 "$tmp/hardening" | grep -v ': yes' | grep -Ev "$unknowable" >"$tmp/unhardened"; then
    fail "$(basename "$f") is not hardened:"$'\n'"$(cat "$tmp/unhardened")"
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

# The manual pages render without a warning and tell what the program and the simulator take,
# and the library's what an integrator needs first.
render() {   # page: its text in $tmp/<page>.txt
  local page=$1 text=$tmp/$(basename "$1" .gz).txt
  if ! LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" \
       >"$text" 2>"$tmp/page-warnings" || [ -s "$tmp/page-warnings" ]; then
    fail "$(basename "$page") does not render cleanly:"$'\n'"$(cat "$tmp/page-warnings")"
  fi
}
for page in orvanta/usr/share/man/man1/orvanta.1.gz halvoranlink-panelsim/usr/share/man/man1/panelsim.1.gz; do
  [ -f "$each/$page" ] || continue
  render "$each/$page"
  for word in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT --help --version \
              HALVORANLINK_SERIAL_PORTS HALVORANLINK_SERIAL_BY_ID HALVORANLINK_TRACE "$version"; do
    grep -qF -- "$word" "$tmp/$(basename "$page" .gz).txt" \
      || fail "$(basename "$page") does not name $word"
  done
done
page3=$each/libhalvoranlink-dev/usr/share/man/man3/halvoranlink.3.gz
if [ -f "$page3" ]; then
  render "$page3"
  for word in NAME SYNOPSIS DESCRIPTION ERRORS VERSIONS EXAMPLES SetCallbackFunction \
              SetMessagePumpFunction GetErrorString 'pkg-config --cflags --libs halvoranlink' \
              'find_package(HalvoranLink' HalvoranLink::HalvoranLink HALVORANLINK_SERIAL_PORTS \
              "HalvoranLink $version"; do
    grep -qF -- "$word" "$tmp/halvoranlink.3.txt" || fail "halvoranlink.3 does not name $word"
  done
  # Every code of the header's LinkError has its entry among the page's errors ("211", or
  # one of a list "89, 90, 91").
  errors=$(sed -n '/^ERRORS$/,/^[A-Z]/p' "$tmp/halvoranlink.3.txt" \
    | grep -E '^       -?[0-9]' | grep -Eo -- '-?[0-9]+' | sort -u)
  for code in $(sed -n 's/^ *LINK_ERROR_[A-Z_]* = \(-\{0,1\}[0-9]*\).*/\1/p' \
                  "$each/libhalvoranlink-dev/usr/include/HalvoranLink.h"); do
    grep -qx -- "$code" <<<"$errors" || fail "halvoranlink.3 lists no error $code"
  done
else
  fail "libhalvoranlink-dev has no manual page halvoranlink.3"
fi
for word in s:host Orvanta.conf secret.key Orvanta.lock dialout; do
  grep -q -- "$word" "$tmp/orvanta.1.txt" 2>/dev/null || fail "orvanta.1 does not name $word"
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
# The trigger runs ldconfig; no maintainer script runs it as well.
for script in postinst postrm; do
  if [ -f "$tmp/control/$script" ] && grep -qw ldconfig "$tmp/control/$script"; then
    fail "libhalvoranlink1's $script calls ldconfig, which its trigger runs"
  fi
done
depends_on() {   # package, pattern of one dependency
  tr ',' '\n' <<<"$(field "$1" Depends)" | sed 's/^ *//' | grep -Eqx "$2" \
    || fail "$1 does not depend on $2: $(field "$1" Depends)"
}
# Multi-Arch: the library and its development files side by side with other architectures',
# the program and the simulator taken for any architecture.
for p in libhalvoranlink1:same libhalvoranlink-dev:same orvanta:foreign halvoranlink-panelsim:foreign; do
  [ "$(field "${p%%:*}" Multi-Arch)" = "${p#*:}" ] \
    || fail "${p%%:*} is not Multi-Arch: ${p#*:} ($(field "${p%%:*}" Multi-Arch))"
done
# The symbols file lists every export of the packaged library, each with the version of its
# meaning (no later than this build's), and nothing else.
if [ -f "$tmp/control/symbols" ]; then
  [ "$(head -n 1 "$tmp/control/symbols")" = "libHalvoranLink.so.1 libhalvoranlink1 #MINVER#" ] \
    || fail "the symbols file names: $(head -n 1 "$tmp/control/symbols")"
  grep -Ev '^(libHalvoranLink|\*)' "$tmp/control/symbols" \
    | grep -Evx ' [A-Za-z]+@Base [0-9]+\.[0-9]+\.[0-9]+' && fail "the symbols file holds the lines above"
  while read -r symbol since; do
    dpkg --compare-versions "$since" le "$version" \
      || fail "the symbols file gives $symbol the version $since, later than $version"
  done < <(sed -n 's/^ \([A-Za-z]*\)@Base \(.*\)/\1 \2/p' "$tmp/control/symbols")
  if ! diff <(sed -n 's/^ \([A-Za-z]*\)@Base .*/\1/p' "$tmp/control/symbols" | sort) \
            <(nm -D --defined-only "$each/libhalvoranlink1/$lib/libHalvoranLink.so.$version" \
                | awk '$2 == "T" { print $3 }' | sort) >"$tmp/diff"; then
    fail "the symbols file and the library's exports differ (< file, > library):"
    cat "$tmp/diff" >&2
  fi
else
  fail "libhalvoranlink1 has no symbols file"
fi
depends_on libhalvoranlink-dev "$(ere "libhalvoranlink1 (= $version)")"
# The program takes only the library of its own build: it relies on what that one means.
depends_on orvanta "$(ere "libhalvoranlink1 (= $version)")"
for runtime in libqt6core6 libqt6gui6 libqt6widgets6 'libsodium[0-9]+'; do
  depends_on orvanta "$runtime( \(.*\))?"
done

# lintian: no error on any package, and none of the tags of what a Debian reviewer sends back
# (no hardening, no symbols file, no manual page, a manual page's faults, ldconfig called by a
# maintainer script); every other tag is shown.
lintian_start=$SECONDS
lintian -I -E --pedantic --tag-display-limit 0 "$tmp"/debs/*.deb >"$tmp/lintian.log" 2>&1 || true
echo "-- lintian: $((SECONDS - lintian_start)) s"
cat "$tmp/lintian.log"
if grep -q '^E: ' "$tmp/lintian.log"; then fail "lintian reports errors"; fi
if grep -E '^[A-Z]: [^ ]+: (hardening-[^ ]+|no-symbols-control-file|no-manual-page|[^ ]*manpage[^ ]*|groff-message|maintscript-calls-ldconfig)( |$)' \
     "$tmp/lintian.log" >"$tmp/tags"; then
  fail "lintian reports:"$'\n'"$(cat "$tmp/tags")"
fi

# 3. The program from the runtime packages alone.
runtime=$tmp/runtime
for p in libhalvoranlink1 orvanta halvoranlink-panelsim; do dpkg-deb -x "$(deb $p)" "$runtime"; done
[ ! -e "$runtime/$lib/libHalvoranLink.so" ] || fail "the runtime packages hold the development link"

# Runs a program with the window closer until it ends by itself; prints its report.
start_program() {   # label, expected status, program, library search path, its arguments...
  local label=$1 expected=$2 program=$3 path=$4 home=$tmp/home-$1 status=0
  shift 4
  mkdir -p "$home/config" "$home/run"
  chmod 700 "$home/run"
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run \
    LD_LIBRARY_PATH=$path LD_PRELOAD=$closer ORVANTA_WINDOW_REPORT=$home/report \
    ORVANTA_PICTURE_PREFIX=package_$label QT_QPA_PLATFORM=offscreen \
    timeout 60 "$program" "$@" >"$home/output" 2>&1 || status=$?
  echo "-- $label: the program ended with $status; its windows:"
  cat "$home/report" 2>/dev/null || true
  [ "$status" -eq "$expected" ] \
    || { fail "$label: the program ended with $status, not $expected"; cat "$home/output" >&2; }
}
expect_report() {   # label, line pattern, what it means
  grep -Eqx "$2" "$tmp/home-$1/report" 2>/dev/null || fail "$1: $3"
}
# The closer cancels the log-in, which refuses the start: status 1, said on standard error.
check_start() {   # label, program, library search path, the library it should load, arguments...
  start_program "$1" 1 "$2" "$3" "${@:5}"
  expect_report "$1" "library $(ere "$4")" "the program did not load $4"
  expect_report "$1" "desktop orvanta" "the program does not name its desktop file orvanta"
  expect_report "$1" "window CLogInDlg .*" "the program did not show its log-in"
  expect_report "$1" "box Requires the correct password for using the program!.*" \
    "the log-in cancelled did not end the program"
  grep -qx "orvanta: Requires the correct password for using the program!" "$tmp/home-$1/output" \
    || fail "$1: the refused start did not say why on standard error"
}
# With the program's own parameters (small pictures, a relay host), as a user gives them.
check_start installed "$runtime/usr/bin/orvanta" "$runtime/$lib" \
  "$runtime/$lib/libHalvoranLink.so.$version" q -s:relay.example
# The build's own program loads the copy beside it.
check_start build "$build/orvanta/orvanta" "" "$build/orvanta/libHalvoranLink.so.1"
# A library of another version (here the packaged one installed as version 1.0.0) is refused
# at the start, with both versions named, before any window of the program.
older=$tmp/other-library
mkdir -p "$older"
cp "$runtime/$lib/libHalvoranLink.so.$version" "$older/libHalvoranLink.so.1.0.0"
ln -s libHalvoranLink.so.1.0.0 "$older/libHalvoranLink.so.1"
older_lib=$(realpath "$older/libHalvoranLink.so.1.0.0")
start_program other-version 1 "$runtime/usr/bin/orvanta" "$older"
expect_report other-version "library $(ere "$older_lib")" \
  "the program did not load the library of another version"
expect_report other-version "box $(ere "The link library libHalvoranLink.so.1 is version 1.0.0 \
($older_lib), but Orvanta $version works only with the library of its own version, $version.")" \
  "the program did not refuse the library of version 1.0.0, naming both versions"
if grep '^window' "$tmp/home-other-version/report" 2>/dev/null | grep -v '^window QMessageBox '; then
  fail "other-version: the program opened a window with a library of another version"
fi

# The command line: --help and --version answer on standard output, an unknown option on
# standard error, each without a window. No display is given, so a program that tried to open
# one would end with Qt's failure instead. The window closer reports any window shown.
answers() {   # label, expected status, pattern of its output, program, arguments...
  local label=$1 expected=$2 pattern=$3 home=$tmp/home-answer status=0
  shift 3
  mkdir -p "$home"
  rm -f "$home/report"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" XDG_CONFIG_HOME="$home" \
    XDG_RUNTIME_DIR="$home" LD_LIBRARY_PATH="${library_path:-$runtime/$lib}" LD_PRELOAD="$closer" \
    ORVANTA_WINDOW_REPORT="$home/report" timeout 20 "$@" >"$home/out" 2>"$home/err" || status=$?
  echo "-- $label: status $status; $(head -q -n 2 "$home/out" "$home/err" | tr '\n' ' ')"
  [ "$status" -eq "$expected" ] || fail "$label: status $status, not $expected"
  grep -Eq -- "$pattern" "$home/out" "$home/err" || fail "$label: no line like $pattern"
  if grep -q '^window' "$home/report" 2>/dev/null; then fail "$label: a window opened"; fi
  if [ "$expected" -eq 0 ]; then
    [ ! -s "$home/err" ] || fail "$label: wrote to standard error: $(cat "$home/err")"
  else
    [ ! -s "$home/out" ] || fail "$label: wrote to standard output: $(cat "$home/out")"
  fi
}
program=$runtime/usr/bin/orvanta
simulator=$runtime/usr/bin/panelsim
real_lib=$(realpath "$runtime/$lib/libHalvoranLink.so.$version")
while IFS='|' read -r label expected pattern command; do
  # shellcheck disable=SC2086
  answers "$label" "$expected" "$pattern" $command
done <<TABLE
orvanta --help|0|^Usage: orvanta \[s:HOST\] \[q\]|$program --help
orvanta --help, its parameters|0|^  q  .*small camera pictures|$program q --help
orvanta --help, its options|0|^  --version  |$program --help
orvanta --version|0|^Orvanta $(ere "$version")\$|$program --version
orvanta --version, the library|0|^HalvoranLink $(ere "$version ($real_lib)")\$|$program --version
orvanta --bogus|2|^orvanta: unknown option --bogus\$|$program s:host --bogus
panelsim --help|0|^Usage: panelsim |$simulator --help
panelsim --version|0|^panelsim $(ere "$version")\$|$simulator --version
panelsim --bogus|2|^panelsim: unknown option --bogus\$|$simulator --lived-in --bogus
TABLE
# With a library of another version --version answers all the same, naming both.
library_path=$older answers "orvanta --version, another library" 0 \
  "^HalvoranLink $(ere "1.0.0 ($older_lib)")\$" "$program" --version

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

connect() {   # label, program, the line that says it connected (ConnectToCP: 1)
  local output
  output=$(HALVORANLINK_SERIAL_PORTS=$pty LD_LIBRARY_PATH=$dev/$lib timeout 60 "$2" 2>&1) || true
  echo "-- $1: $output"
  grep -Eqx "${3:-ConnectToCP: 1}" <<<"$output" || fail "$1: the program did not connect"
}

# Through the pkg-config file, with the unpacked folder as the system root.
flags=$(PKG_CONFIG_SYSROOT_DIR=$dev PKG_CONFIG_LIBDIR=$dev/$lib/pkgconfig \
  PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 PKG_CONFIG_ALLOW_SYSTEM_LIBS=1 \
  pkg-config --cflags --libs halvoranlink) || fail "pkg-config does not find halvoranlink"
echo "-- pkg-config --cflags --libs halvoranlink: $flags"
modversion=$(PKG_CONFIG_SYSROOT_DIR=$dev PKG_CONFIG_LIBDIR=$dev/$lib/pkgconfig \
  pkg-config --modversion halvoranlink) || true
[ "$modversion" = "$version" ] || fail "pkg-config names the version '$modversion', not $version"
# shellcheck disable=SC2086
if cc -std=c99 -Wall -Wextra -Werror -pedantic "$source_dir/packaging/tests/connect.c" $flags \
     -o "$tmp/connect_pkgconfig"; then
  connect "pkg-config" "$tmp/connect_pkgconfig"
else
  fail "the C program does not build through pkg-config"
fi

# Through find_package: from usr/, and through a lib/ beside it that links to usr/lib, as on a
# merged-/usr system where a search from /bin finds /lib/<tuple>/cmake/HalvoranLink.
ln -s usr/lib "$dev/lib"
for found in "usr $dev/usr $dev/$lib" "lib $dev $dev/lib/$multiarch"; do
  read -r label search folder <<<"$found"
  if cmake -S "$source_dir/packaging/tests/findpackage" -B "$tmp/findpackage-$label" -G Ninja \
       -DCMAKE_PREFIX_PATH="$search" -DCMAKE_C_FLAGS="-Wall -Wextra -Werror" >"$tmp/cmake.log" 2>&1 \
     && cmake --build "$tmp/findpackage-$label" >>"$tmp/cmake.log" 2>&1; then
    grep 'HalvoranLink .* from' "$tmp/cmake.log"
    grep -q "HalvoranLink .* from $folder/cmake/HalvoranLink\$" "$tmp/cmake.log" \
      || fail "find_package through $label/ did not find $folder/cmake/HalvoranLink"
    grep -Eq "HalvoranLink $(ere "$version") from " "$tmp/cmake.log" \
      || fail "find_package through $label/ does not name the version $version"
    connect "find_package through $label/" "$tmp/findpackage-$label/connect"
  else
    cat "$tmp/cmake.log" >&2
    fail "the C program does not build through find_package through $label/"
  fi
done

# The example of the library's manual page, as a reader copies it.
if [ -f "$page3" ]; then
  gzip -dc "$page3" | awk '/^\.SH EXAMPLES/ { e = 1 } e && /^\.EX/ { c = 1; next }
                           c && /^\.EE/ { exit } c { gsub(/\\e/, "\\"); print }' >"$tmp/example.c"
  # shellcheck disable=SC2086
  if cc -std=c99 -Wall -Wextra -Werror -pedantic "$tmp/example.c" $flags -o "$tmp/example"; then
    connect "halvoranlink(3)'s example" "$tmp/example" 'zone 1: state 0x[0-9a-f]+'
  else
    fail "the example of halvoranlink(3) does not build"
  fi
fi

# A program built against this header depends, through the symbols file, on the version of the
# meaning of each export it uses: ConnectToCP's changed in 1.1.0 (a second connect refused with
# 215), GetZoneState's has stood since 1.0.0.
shlibdeps() {   # program: the dependency dpkg-shlibdeps gives it on the library
  local work=$tmp/shlibdeps
  rm -rf "$work"
  mkdir -p "$work/debian/user/usr/bin" "$work/library"
  printf 'Source: user\n\nPackage: user\nArchitecture: any\n' >"$work/debian/control"
  dpkg-deb -R "$(deb libhalvoranlink1)" "$work/library"
  cp "$1" "$work/debian/user/usr/bin/"
  # Its warning that the library is not in a package folder of debian/ is what -S is for.
  (cd "$work" && dpkg-shlibdeps -O -S"$work/library" "debian/user/usr/bin/$(basename "$1")" \
     2>"$work/warnings") | sed 's/^shlibs:Depends=//' | tr ',' '\n' | sed -n 's/^ *\(libhalvoranlink1 .*\)/\1/p'
}
for case in 'ConnectToCP(LINK_SERIAL, 1, "", "1234", "") 1.1.0' 'GetZoneState(0) 1.0.0'; do
  call=${case% *}
  since=${case##* }
  printf '#include <HalvoranLink.h>\nint main(void) { return %s; }\n' "$call" >"$tmp/one.c"
  # shellcheck disable=SC2086
  cc "$tmp/one.c" $flags -o "$tmp/one" || { fail "a program of $call does not build"; continue; }
  got=$(shlibdeps "$tmp/one")
  [ "$got" = "libhalvoranlink1 (>= $since)" ] || fail "a program of $call depends on '$got'," \
    "not libhalvoranlink1 (>= $since)"$'\n'"$(cat "$tmp/shlibdeps/warnings")"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all package checks passed"
