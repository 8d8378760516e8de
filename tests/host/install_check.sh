#!/usr/bin/env bash
# The installed program, without a second build: `cmake --install` of this build into a staging folder, then
#  1. every file the program opens from the build tree's bin/ on its way to the first frame has its
#     counterpart in the installation (lib/selvaro-kasir/...), and
#  2. the installed program, started through bin/selvaro-kasir, draws its first frame, exits 0 when closed,
#     prints no QML warning, and opens nothing from the source or build tree.
# usage: install_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$2" && pwd)"
stage="$build/install-check"
app_dir="$stage/lib/selvaro-kasir"
work="$(mktemp -d /tmp/kasir-install-check.XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Lines of a file list that start with a folder (plain text, no pattern).
under() { awk -v p="$1/" 'index($0, p) == 1' "$2"; }

rm -rf "$stage"
cmake --install "$build" --prefix "$stage" --component app >"$work/install.log" || {
  cat "$work/install.log"
  fail "cmake --install failed"
}

# Runs a program offscreen until its first frame, closes it like a user and keeps every file it opened
# successfully in $work/$1.files. Its own throw-away HOME keeps a run from seeing another's profile. Leak
# checking is off for it: LeakSanitizer cannot work under strace (./dev asan checks leaks everywhere else).
run_to_first_frame() {
  local name="$1" program="$2" rc=0
  mkdir -p "$work/$name/home" "$work/$name/trace"
  env HOME="$work/$name/home" XDG_CONFIG_HOME="$work/$name/home/.config" \
    XDG_DATA_HOME="$work/$name/home/.local/share" XDG_CACHE_HOME="$work/$name/home/.cache" \
    QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="kasir.host.debug=true" KASIR_HOST_CLOSE_AFTER_FIRST_FRAME=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    timeout 120 strace -ff -qq -e trace=open,openat -e status=successful -o "$work/$name/trace/t" \
    "$program" >"$work/$name.out" 2>&1 || rc=$?
  if [[ $rc -ne 0 ]]; then
    cat "$work/$name.out" >&2
    fail "$name: $program exited with $rc"
  fi
  grep -q "first frame drawn" "$work/$name.out" || { cat "$work/$name.out" >&2; fail "$name: no first frame"; }
  if grep -q "QML" "$work/$name.out"; then
    cat "$work/$name.out" >&2
    fail "$name: QML warnings on start"
  fi
  cat "$work/$name/trace"/t.* | sed -n 's/^[a-z]*(\(AT_FDCWD, \)\{0,1\}"\([^"]*\)".*/\2/p' |
    while read -r path; do realpath -ms "$path"; done | sort -u >"$work/$name.files"
}

# 1. What the build tree's program loads from bin/ must be installed.
run_to_first_frame build "$build/bin/selvaro_kasir_mobile"
missing=0
while read -r path; do
  rel="${path#"$build/bin/"}"
  [[ "$rel" == selvaro_kasir_mobile ]] && continue
  if [[ ! -e "$app_dir/$rel" ]]; then
    echo "not installed: $rel (the program loads $path)" >&2
    missing=1
  fi
done < <(under "$build/bin" "$work/build.files")
[[ -n "$(under "$build/bin/data" "$work/build.files")" ]] || fail "the trace shows no file from bin/data: the check sees nothing"
[[ $missing -eq 0 ]] || fail "files the program loads at start are missing from the installation"

# 2. The installed program runs from the installation alone.
run_to_first_frame installed "$stage/bin/selvaro-kasir"
awk -v stage="$stage/" -v src="$source/" -v bld="$build/" \
  'index($0, stage) != 1 && (index($0, src) == 1 || index($0, bld) == 1)' "$work/installed.files" >"$work/outside"
if [[ -s "$work/outside" ]]; then
  cat "$work/outside" >&2
  fail "the installed program opens files from the source or build tree"
fi
[[ -n "$(under "$app_dir/data/Kasir" "$work/installed.files")" ]] || fail "the installed program did not load its app module"

# 3. Without its data the installed program still refuses to start.
mv "$app_dir/data" "$app_dir/data.away"
rc=0
env QT_QPA_PLATFORM=offscreen HOME="$work/installed/home" timeout 60 "$stage/bin/selvaro-kasir" >"$work/nodata.out" 2>&1 || rc=$?
mv "$app_dir/data.away" "$app_dir/data"
[[ $rc -eq 1 ]] || { cat "$work/nodata.out" >&2; fail "without data/ the installed program exited with $rc, not 1"; }
grep -q "data directory is missing" "$work/nodata.out" || fail "without data/ the program did not say why"
echo "installed in $stage: $(wc -l <"$work/installed.files") files opened, all from the installation or the system"
