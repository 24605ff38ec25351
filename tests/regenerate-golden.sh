#!/bin/sh
# Writes a golden case's transcript (and, for ELEMVEC and VECELEM, its
# standard error) anew from a build's program:
#   tests/regenerate-golden.sh <build folder> <program> <case>
# e.g. tests/regenerate-golden.sh build/debug elemvec low_time. The place
# numbers of a run-time error differ from build to build, so they are written
# as %04X:%04X, the pattern the tests match them with. Read the diff before
# committing it: a golden file says what a run must show.
set -eu
if [ $# -ne 3 ]; then
  echo "usage: $0 <build folder> <elemvec|gibbsfit|vecelem> <case>" >&2
  exit 2
fi
build=$1
program=$2
case=$3
golden=$(dirname "$0")/$program/golden/$case
name=$(echo "$program" | tr a-z A-Z)
executable=$build/$program/$name
if [ ! -x "$executable" ]; then
  echo "no $executable: build it first" >&2
  exit 1
fi
if [ ! -f "$golden.in" ]; then
  echo "no $golden.in: write the answers first" >&2
  exit 1
fi
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
code=0
"$executable" <"$golden.in" >"$golden.out" 2>"$errors" || code=$?
sed 's/ at [0-9A-F]\{4\}:[0-9A-F]\{4\}\./ at %04X:%04X./' "$errors" >"$errors.pattern"
case $program in
  gibbsfit)
    echo "$case: exit code $code; GIBBSFIT's cases list it in two tables (see docs/development.md)"
    rm -f "$errors.pattern" ;;
  *)
    mv "$errors.pattern" "$golden.err"
    echo "$case: exit code $code" ;;
esac
