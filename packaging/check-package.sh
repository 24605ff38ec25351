#!/bin/sh
# Checks the packages as users get them.
#   check-package.sh <package.deb> <tarball.tar.gz> <tests folder>
# - lintian finds no error in the Debian package (its warnings are printed);
# - the programs unpacked from the Debian package and from the tarball run a
#   golden transcript each through pipes: standard output byte for byte, the
#   exit code, and standard error (the place numbers of a run-time error
#   message left free, as they change from build to build);
# - every manual page unpacked from the Debian package renders with man
#   without a warning and within 80 columns, and its example shows the golden
#   transcript it copies.
set -eu

deb=$1
tarball=$2
tests=$3

for file in "$deb" "$tarball"; do
  if [ ! -f "$file" ]; then
    echo "no $file: make the packages first (cpack in the build folder)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

echo "== lintian $(basename "$deb")"
if ! lintian --fail-on error "$deb"; then
  fail "lintian reports errors"
fi

mkdir "$work/deb" "$work/tarball"
dpkg-deb -x "$deb" "$work/deb"
tar -xzf "$tarball" -C "$work/tarball"
tarball_root=$(find "$work/tarball" -mindepth 1 -maxdepth 1 -type d)

# run_golden <program> <golden case> <expected exit code>
# The golden .err file, when there is one, holds the expected standard error,
# with %04X:%04X standing for the place numbers.
run_golden() {
  program=$1
  case=$2
  expected_code=$3
  code=0
  "$program" <"$case.in" >"$work/out" 2>"$work/err" || code=$?
  if ! cmp -s "$work/out" "$case.out"; then
    fail "$program $(basename "$case"): the transcript differs from $case.out"
    diff "$case.out" "$work/out" | head -20 >&2 || true
  fi
  if [ "$code" != "$expected_code" ]; then
    fail "$program $(basename "$case"): exit code $code, expected $expected_code"
  fi
  if [ "$expected_code" = 0 ]; then
    expected_err=
  else
    expected_err="Runtime error $expected_code at [0-9A-F]{4}:[0-9A-F]{4}\."
  fi
  if ! { [ -z "$expected_err" ] && [ ! -s "$work/err" ]; } &&
     ! { [ -n "$expected_err" ] && [ "$(wc -l <"$work/err")" = 1 ] && grep -Eqx "$expected_err" "$work/err"; }; then
    fail "$program $(basename "$case"): standard error is: $(cat "$work/err")"
  fi
  echo "ok: ${program#"$work"/} $(basename "$case") (exit code $code)"
}

for bin in "$work/deb/usr/bin" "$tarball_root/bin"; do
  run_golden "$bin/ELEMVEC" "$tests/elemvec/golden/low_eccentric_anomaly" 0
  run_golden "$bin/ELEMVEC" "$tests/elemvec/golden/zero_axis_eccentric_anomaly" 200
  run_golden "$bin/GIBBSFIT" "$tests/gibbsfit/golden/circular" 0
  run_golden "$bin/GIBBSFIT" "$tests/gibbsfit/golden/negative_mu" 207
  run_golden "$bin/VECELEM" "$tests/vecelem/golden/gibbsfit_example" 0
  run_golden "$bin/VECELEM" "$tests/vecelem/golden/velocity_along_position" 200
done

# check_page <page> <golden transcript its example copies>
# At 80 columns no line of the page is wider. Rendered wide, so that no line
# wraps, every non-empty line of the transcript is a line of the page (its
# example starts at the left margin, as on the screen).
check_page() {
  page=$1
  transcript=$2
  # As a user's man shows it in ASCII, then as lintian renders it.
  warnings=$(LC_ALL=C man --warnings -l "$page" 2>&1 >/dev/null)
  warnings=$warnings$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    fail "man --warnings, $page: $warnings"
  fi
  width=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | LC_ALL=C.UTF-8 wc -L)
  if [ "$width" -gt 80 ]; then
    fail "$page: a line of $width columns at MANWIDTH=80"
  fi
  LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" >"$work/page.txt" 2>/dev/null
  sed -e 's/[[:space:]]*$//' -e '/^$/d' "$transcript" | while IFS= read -r line; do
    if ! grep -qxF -- "$line" "$work/page.txt"; then
      echo "$line"
    fi
  done >"$work/missing"
  if [ -s "$work/missing" ]; then
    fail "$page: its example lacks lines of $transcript, first: $(head -1 "$work/missing")"
  fi
  echo "ok: ${page#"$work"/}"
}

pages=0
for dir in "$work/deb/usr/share/man/man1" "$work/deb/usr/share/man/fr/man1"; do
  check_page "$dir/ELEMVEC.1.gz" "$tests/elemvec/golden/low_eccentric_anomaly.out"
  check_page "$dir/GIBBSFIT.1.gz" "$tests/gibbsfit/golden/circular.out"
  check_page "$dir/VECELEM.1.gz" "$tests/vecelem/golden/gibbsfit_example.out"
  pages=$((pages + 3))
done
found=$(find "$work/deb/usr/share/man" -type f | wc -l)
if [ "$found" != "$pages" ]; then
  fail "the package holds $found manual pages, the check knows $pages"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the packages pass"
