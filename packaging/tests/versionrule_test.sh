#!/usr/bin/env bash
# The versions that cmake/ReleaseVersion.cmake gives, in throwaway repositories in the test's
# own temporary folder:
#  - the commit that changed packaging/changelog is its newest entry's release, plainly;
#  - each later commit is <release>+<commits since>.g<short hash>, which dpkg sorts after the
#    release and after every earlier commit's version (9 commits after it and 10 among them);
#  - the next entry's release sorts after them all, and its own later commits after it;
#  - a tree without its history (copied out, or lying inside another project's checkout) and a
#    machine without git give the plain release.
# Usage: versionrule_test.sh SOURCE_FOLDER
set -euo pipefail

source_dir=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# git finds no repository above the test's folder, and reads no one's settings.
export GIT_CEILING_DIRECTORIES=$tmp GIT_CONFIG_NOSYSTEM=1 HOME=$tmp
export GIT_AUTHOR_NAME=Tester GIT_AUTHOR_EMAIL=tester@example.invalid
export GIT_COMMITTER_NAME=Tester GIT_COMMITTER_EMAIL=tester@example.invalid

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

version_of() {   # tree [cmake arguments...]
  local tree=$1
  shift
  cmake "$@" -DSOURCE="$tree" -P "$source_dir/cmake/ReleaseVersion.cmake"
}
expect() {   # tree, version, what the tree is [cmake arguments...]
  local got
  got=$(version_of "$1" "${@:4}") || { fail "$3: no version"; return; }
  echo "-- $3: $got"
  [ "$got" = "$2" ] || fail "$3: version $got, not $2"
}

repo=$tmp/repo
mkdir -p "$repo/packaging"
git -C "$repo" init -q
entry() {   # version: a changelog entry of it
  printf 'orvanta (%s) unstable; urgency=medium\n\n  * Release %s.\n\n' "$1" "$1"
  printf ' -- Tester <tester@example.invalid>  Thu, 17 Dec 2026 00:00:00 +0000\n\n'
}
commit() {   # message
  git -C "$repo" add -A
  git -C "$repo" commit -q -m "$1"
}
release() {   # version: its entry on top of the changelog, committed
  { entry "$1"; cat "$repo/packaging/changelog" 2>/dev/null || true; } >"$tmp/changelog"
  mv "$tmp/changelog" "$repo/packaging/changelog"
  commit "Release $1"
}

# Commits after the release point, each a version later than every one before it.
seen=()
snapshots() {   # release, count
  local n v
  for n in $(seq 1 "$2"); do
    echo "$1 $n" >"$repo/work.txt"
    commit "Work $n after $1"
    v=$(version_of "$repo")
    [ "$v" = "$1+$n.g$(git -C "$repo" rev-parse --short HEAD)" ] \
      || fail "commit $n after $1: version $v"
    later_than_seen "$v" "commit $n after $1"
  done
}
later_than_seen() {   # version, what it is
  local earlier
  for earlier in "${seen[@]}"; do
    dpkg --compare-versions "$1" gt "$earlier" || fail "$2: $1 does not sort after $earlier"
  done
  seen+=("$1")
}

release 1.0.0
expect "$repo" 1.0.0 "the release point of 1.0.0"
later_than_seen 1.0.0 "1.0.0"
snapshots 1.0.0 11
release 1.1.0
expect "$repo" 1.1.0 "the release point of 1.1.0"
later_than_seen 1.1.0 "1.1.0"
snapshots 1.1.0 2

# Without the history: a copy of the tree, the same copy inside another project's checkout
# (whose history does not hold this tree's), and the repository itself on a machine without
# git.
mkdir -p "$tmp/tarball"
cp -R "$repo/packaging" "$tmp/tarball/"
expect "$tmp/tarball" 1.1.0 "a copy without history"
outer=$tmp/outer
mkdir -p "$outer/vendor"
cp -R "$tmp/tarball" "$outer/vendor/orvanta"
git -C "$outer" init -q
git -C "$outer" add -A
git -C "$outer" commit -q -m "Vendor orvanta"
echo more >"$outer/more.txt"
git -C "$outer" add -A
git -C "$outer" commit -q -m "More"
expect "$outer/vendor/orvanta" 1.1.0 "a copy inside another checkout"
expect "$repo" 1.1.0 "the checkout without git" -DGIT_EXECUTABLE="$tmp/no-git"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all version rule checks passed"
