#!/bin/sh
# A fuzz target copied away from the build. Alone it refuses to start and
# names the module it cannot find, where it used to fuzz a reader that
# could load nothing; with KAVELO_MODULE_PATH naming the build's modules it
# reaches the same code on the seeds as the target in the build (the same
# coverage). Either way it writes nothing beside the copy, and its private
# folder is gone from $TMPDIR when it ends.
#
# Arguments: the target, the folder of the build's modules, the seed folder,
# the module the target cannot do without.
set -u
target=$1 modules=$2 seeds=$3 module=$4

scratch=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-copy-XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/elsewhere/bin" "$scratch/tmp"
copy="$scratch/elsewhere/bin/$(basename "$target")"
cp "$target" "$copy" || exit 1

fail() {
  echo "FAIL: $*"
  exit 1
}

# Runs the target on the seeds alone, in the scratch TMPDIR; its output in $1.
# (Without KAVELO_KEEP_TEST_OUTPUT, which a person may have set for the
# tests around this one and which keeps the target's folder on purpose.)
seeds_only() {
  log=$1
  shift
  env -u KAVELO_KEEP_TEST_OUTPUT TMPDIR="$scratch/tmp" "$@" -runs=0 "$seeds" > "$scratch/$log" 2>&1
}

# The coverage after the seeds: "#2 INITED cov: 123 ft: ...".
coverage() {
  sed -n 's/.*INITED cov: \([0-9]*\).*/\1/p' "$scratch/$1"
}

if seeds_only alone.log env -u KAVELO_MODULE_PATH "$copy"; then
  cat "$scratch/alone.log"
  fail "the copy ran without its modules"
fi
grep -q "cannot find the module $module" "$scratch/alone.log" || {
  cat "$scratch/alone.log"
  fail "the copy did not name the module it misses"
}

seeds_only copy.log env KAVELO_MODULE_PATH="$modules" "$copy" || {
  cat "$scratch/copy.log"
  fail "the copy failed with KAVELO_MODULE_PATH"
}
seeds_only built.log "$target" || {
  cat "$scratch/built.log"
  fail "the target in the build failed"
}
built=$(coverage built.log)
copied=$(coverage copy.log)
echo "coverage on the seeds: $built in the build, $copied copied"
[ -n "$built" ] && [ "$built" = "$copied" ] || fail "the copy reached other code than the target in the build"

left=$(cd "$scratch" && find elsewhere tmp -mindepth 1 ! -path "elsewhere/bin" ! -path "elsewhere/bin/$(basename "$target")")
[ -z "$left" ] || fail "left behind: $left"
echo "PASS"
