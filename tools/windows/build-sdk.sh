#!/usr/bin/env bash
# Cross-builds the Windows SDK the program links against (Qt and the small libraries) from Debian's own
# source packages, with Debian's MinGW-w64 and Debian's native Qt as host tools.
#
#   tools/windows/build-sdk.sh [module...]            (./dev windows-sdk)
#   tools/windows/build-sdk.sh --check [module...]    checks the finished modules again
#
# Everything lives outside the tree, in ${KASIR_WINDOWS_SDK_CACHE:-~/.cache/selvaro-kasir/windows-sdk}:
#   src/            Debian source packages and their unpacked trees
#   build/<module>/ build folders, kept so an interrupted build resumes where it stopped
#   prefix/         the installed SDK
#   stamps/<module>.done, logs/<module>.log
# A module with a stamp is skipped, so running the script again only does what is left. Without
# arguments every module is built in order; with names, only those. KASIR_SDK_JOBS sets the parallel
# jobs (default 2); compiles run under nice -n 19 so the machine stays usable.
# shellcheck disable=SC2317  # the build_<module> steps are called by name
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
CACHE="${KASIR_WINDOWS_SDK_CACHE:-$HOME/.cache/selvaro-kasir/windows-sdk}"
JOBS="${KASIR_SDK_JOBS:-2}"
SRC="$CACHE/src"
BUILD="$CACHE/build"
PREFIX="$CACHE/prefix"
STAMPS="$CACHE/stamps"
LOGS="$CACHE/logs"
TOOLCHAIN="$CACHE/mingw-toolchain.cmake"
TRIPLE=x86_64-w64-mingw32
QT_VERSION=6.4.2
HOST_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake

# Qt first (the libraries below need none of it except QtKeychain and QCoro, which come after it).
MODULES=(qtbase qtshadertools qtdeclarative qtsvg qtmultimedia
  zlib sqlite3 openssl nlohmann-json simdjson zxing-cpp qtkeychain qcoro)

# What a module needs built first; a module whose prerequisite is missing is skipped, not attempted.
declare -A NEEDS=(
  [qtshadertools]=qtbase [qtdeclarative]="qtbase qtshadertools" [qtsvg]=qtbase
  [qtmultimedia]="qtbase qtshadertools" [qtkeychain]=qtbase [qcoro]="qtbase qtdeclarative"
)

PACKAGES=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 qt6-base-dev qt6-base-dev-tools
  qt6-declarative-dev-tools qt6-shader-baker qt6-shadertools-dev dpkg-dev xz-utils bzip2 cmake
  ninja-build make perl tcl nsis file wine64
)

log() { printf '\033[1;35m[windows-sdk]\033[0m %s\n' "$*" >&2; }

setup_packages() {
  local missing
  missing=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>&1 |
    awk '/^dpkg-query: no packages found matching/ {print $NF; next} !/install ok installed/ {print $1}' || true)
  if [[ -z "$missing" ]]; then return 0; fi
  log "installing missing packages: ${missing//$'\n'/ }"
  local sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  # shellcheck disable=SC2086
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

# apt with a deb-src list and package lists of its own, so the system's apt configuration and lists stay
# as they are. The archive and suites are the ones the machine already installs from.
APT_OPTS=()
setup_apt() {
  local dir="$CACHE/apt"
  APT_OPTS=(-o "Dir::Etc::SourceParts=$dir/sources.list.d" -o Dir::Etc::SourceList=/dev/null
    -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache" -o APT::Sandbox::User=root -q)
  [[ $(id -u) -ne 0 ]] && APT_OPTS+=(-o Debug::NoLocking=1)
  mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/cache/archives/partial"
  local list="$dir/sources.list.d/debian-src.sources" new
  new=$(sed -n '/^Types:/ s/.*/Types: deb-src/p; /^\(URIs\|Suites\|Components\|Signed-By\):/p; /^$/p' \
    /etc/apt/sources.list.d/debian.sources)
  if [[ ! -f "$list" ]] || [[ "$(cat "$list")" != "$new" ]]; then
    printf '%s\n' "$new" >"$list"
    rm -f "$dir/lists/"*Sources*
  fi
  if ! compgen -G "$dir/lists/*Sources*" >/dev/null; then
    log "reading Debian's source package lists"
    apt-get "${APT_OPTS[@]}" update >"$LOGS/apt-update.log" 2>&1 ||
      { tail -n 30 "$LOGS/apt-update.log" >&2; return 1; }
  fi
}

# Unpacks the upstream tarball of a Debian source package into src/<dir>, fetching it first.
# Debian's patches are not applied: they adapt the packages to Linux distributions.
unpack() {
  local pkg="$1" dir="$2"
  if [[ -d "$SRC/$dir" ]]; then return 0; fi
  local orig
  orig=$(compgen -G "$SRC/${pkg}_*.orig.tar.*" | grep -v '\.asc$' | grep -v -- '-www\.' | sort -V | tail -1 || true)
  if [[ -z "$orig" ]]; then
    echo "fetching the Debian source package $pkg"
    (cd "$SRC" && apt-get "${APT_OPTS[@]}" source --download-only "$pkg")
    orig=$(compgen -G "$SRC/${pkg}_*.orig.tar.*" | grep -v '\.asc$' | grep -v -- '-www\.' | sort -V | tail -1 || true)
    [[ -n "$orig" ]] || { echo "no upstream tarball for $pkg in $SRC"; return 1; }
  fi
  echo "unpacking $(basename "$orig")"
  local tmp="$SRC/.unpack-$dir"
  rm -rf "$tmp"
  mkdir -p "$tmp"
  tar -xf "$orig" -C "$tmp"
  local top
  top=$(find "$tmp" -mindepth 1 -maxdepth 1)
  [[ $(wc -l <<<"$top") -eq 1 && -d "$top" ]] || { echo "unexpected layout in $orig"; return 1; }
  mv "$top" "$SRC/$dir"
  rmdir "$tmp"
}

# Configures once (a finished configure leaves build.ninja); ninja picks up an interrupted build where it
# stopped.
cmake_configure() {
  local name="$1" srcdir="$2"
  shift 2
  local dir="$BUILD/$name" args="$*"
  # Options changed in this script reach a build folder configured before, without starting it over.
  if [[ ! -f "$dir/build.ninja" || "$(cat "$dir/kasir-configure-args" 2>/dev/null)" != "$args" ]]; then
    echo "== configure $name"
    [[ -f "$dir/build.ninja" ]] || rm -f "$dir/CMakeCache.txt"
    cmake -S "$srcdir" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@"
    printf '%s' "$args" >"$dir/kasir-configure-args"
  fi
}

ninja_build() {
  local name="$1"
  shift
  echo "== build $name"
  nice -n 19 ninja -C "$BUILD/$name" -j "$JOBS" "$@"
}

cmake_module() {
  cmake_configure "$@"
  ninja_build "$1"
  echo "== install $1"
  cmake --install "$BUILD/$1"
}

# Everything built on Qt after qtbase goes through the toolchain file qtbase installed: it loads ours and
# points at the host tools (moc, rcc, qsb, ...).
qt_cmake() {
  local name="$1" srcdir="$2"
  shift 2
  cmake_module "$name" "$srcdir" -DCMAKE_TOOLCHAIN_FILE="$PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$HOST_CMAKE_DIR" "$@"
}

qt_module() {
  local name="$1" pkg="$2"
  shift 2
  unpack "$pkg" "$name-everywhere-src-$QT_VERSION"
  qt_cmake "$name" "$SRC/$name-everywhere-src-$QT_VERSION" -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF "$@"
}

plain_cmake() {
  local name="$1" srcdir="$2"
  shift 2
  cmake_module "$name" "$srcdir" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DKASIR_WINDOWS_SDK_PREFIX="$PREFIX" "$@"
}

build_qtbase() {
  unpack qt6-base "qtbase-everywhere-src-$QT_VERSION"
  # TLS goes through Windows' own Schannel; SQLite is used directly, not through Qt SQL. Debian's
  # tarball leaves out the Wintab headers (src/3rdparty/wintab) that tablet input needs, so no tablets.
  cmake_module qtbase "$SRC/qtbase-everywhere-src-$QT_VERSION" \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DKASIR_WINDOWS_SDK_PREFIX="$PREFIX" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$HOST_CMAKE_DIR" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DINPUT_openssl=no -DFEATURE_schannel=ON \
    -DFEATURE_concurrent=ON -DFEATURE_widgets=ON -DFEATURE_printsupport=ON -DFEATURE_tabletevent=OFF
}

build_qtshadertools() {
  qt_module qtshadertools qt6-shadertools
}

build_qtdeclarative() {
  qt_module qtdeclarative qt6-declarative -DFEATURE_quickcontrols2_material=OFF \
    -DFEATURE_quickcontrols2_universal=OFF -DFEATURE_quickcontrols2_imagine=OFF \
    -DFEATURE_quickcontrols2_fusion=OFF -DFEATURE_quickcontrols2_macos=OFF \
    -DFEATURE_quickcontrols2_ios=OFF -DFEATURE_qml_debug=OFF
}

build_qtsvg() {
  qt_module qtsvg qt6-svg
}

# Windows' file system ignores case and Qt's Windows sources rely on it (<Mferror.h>, find_library(Mf));
# MinGW names its headers and import libraries in lower case. A folder of links under the spelled names
# bridges that without touching the sources.
case_shim() {
  local srcdir="$1" shim="$2" h real
  local mingw=/usr/$TRIPLE/include
  mkdir -p "$shim"
  grep -rhoE '#[[:space:]]*include[[:space:]]*<[^>]+>' --include='*.cpp' --include='*.h' "$srcdir" |
    sed -E 's/.*<([^>]+)>.*/\1/' | grep '^[A-Za-z0-9_]*\.h$' | sort -u | while read -r h; do
    [[ -e "$mingw/$h" ]] && continue
    real=$(find "$mingw" -maxdepth 1 -iname "$h" -print -quit)
    if [[ -n "$real" ]]; then ln -sfn "$real" "$shim/$h"; fi
  done
}

build_qtmultimedia() {
  unpack qt6-multimedia "qtmultimedia-everywhere-src-$QT_VERSION"
  local shim="$BUILD/qtmultimedia-include" lib libs=() l
  case_shim "$SRC/qtmultimedia-everywhere-src-$QT_VERSION/src" "$shim"
  echo "case links:" "$shim"/*
  for l in STRMIIDS AMSTRMID DMOGUIDS UUID MSDMO OLE32 OLEAUT32 MF MFUUID MFPLAT MFCORE PROPSYS; do
    lib="/usr/$TRIPLE/lib/lib${l,,}.a"
    [[ -f "$lib" ]] || { echo "missing $lib"; return 1; }
    libs+=("-DWMF_${l}_LIBRARY=$lib")
  done
  # Windows Media Foundation only: no FFmpeg or GStreamer for Windows exists here.
  qt_module qtmultimedia qt6-multimedia -DFEATURE_ffmpeg=OFF -DFEATURE_gstreamer=OFF \
    -DFEATURE_wmf=ON -DFEATURE_spatialaudio=OFF -DFEATURE_spatialaudio_quick3d=OFF \
    -DCMAKE_C_FLAGS="-I$shim" -DCMAKE_CXX_FLAGS="-I$shim" "${libs[@]}"
}


# Static only: Debian's tarball leaves out win32/, and with it the resource file of zlib1.dll. Installed
# as libz.a, the name CMake's FindZLIB looks for.
build_zlib() {
  unpack zlib zlib
  cmake_configure zlib "$SRC/zlib" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DKASIR_WINDOWS_SDK_PREFIX="$PREFIX"
  ninja_build zlib zlibstatic
  echo "== install zlib"
  install -d "$PREFIX/include" "$PREFIX/lib/pkgconfig"
  install -m 644 "$BUILD/zlib/zconf.h" "$SRC/zlib/zlib.h" "$PREFIX/include/"
  install -m 644 "$BUILD/zlib/libzlibstatic.a" "$PREFIX/lib/libz.a"
  install -m 644 "$BUILD/zlib/zlib.pc" "$PREFIX/lib/pkgconfig/"
}

# Debian ships SQLite's full source tree: the single-file amalgamation is generated with host tools
# (tclsh, a native compiler), then compiled for Windows as a static library.
build_sqlite3() {
  unpack sqlite3 sqlite3
  local dir="$BUILD/sqlite3"
  mkdir -p "$dir/host"
  if [[ ! -f "$dir/host/sqlite3.c" ]]; then
    echo "== generate the amalgamation"
    (cd "$dir/host" && { [[ -f Makefile ]] || "$SRC/sqlite3/configure" --disable-tcl; } &&
      nice -n 19 make -j "$JOBS" sqlite3.c sqlite3.h sqlite3ext.h)
  fi
  echo "== build sqlite3"
  # Debian's own compile options (debian/rules), so the program meets the same SQLite on both systems.
  local flags=(-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
    -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_RTREE=1
    -DSQLITE_SOUNDEX=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB
    -DSQLITE_ALLOW_ROWID_IN_VIEW -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_ENABLE_LOAD_EXTENSION
    -DSQLITE_ENABLE_MATH_FUNCTIONS -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1
    -DSQLITE_ENABLE_FTS3_TOKENIZER=1 -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25
    -DSQLITE_ENABLE_PREUPDATE_HOOK -DSQLITE_ENABLE_SESSION -DSQLITE_ENABLE_STMTVTAB
    -DSQLITE_MAX_VARIABLE_NUMBER=250000)
  nice -n 19 "$TRIPLE-gcc-posix" "${flags[@]}" -c "$dir/host/sqlite3.c" -o "$dir/sqlite3.o"
  rm -f "$dir/libsqlite3.a"
  "$TRIPLE-ar" rcs "$dir/libsqlite3.a" "$dir/sqlite3.o"
  echo "== install sqlite3"
  install -d "$PREFIX/include" "$PREFIX/lib/pkgconfig"
  install -m 644 "$dir/host/sqlite3.h" "$dir/host/sqlite3ext.h" "$PREFIX/include/"
  install -m 644 "$dir/libsqlite3.a" "$PREFIX/lib/"
  local version
  version=$(cat "$SRC/sqlite3/VERSION")
  cat >"$PREFIX/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine (static)
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
PC
}

# Static libcrypto and libssl: nothing extra to ship next to the program. TLS itself goes through
# Schannel in Qt; the program uses OpenSSL for its own cryptography.
build_openssl() {
  unpack openssl openssl
  local dir="$BUILD/openssl"
  mkdir -p "$dir"
  if [[ ! -f "$dir/Makefile" ]]; then
    echo "== configure openssl"
    # The prefix makes CC x86_64-w64-mingw32-gcc-posix and finds the matching ar, ranlib and windres.
    (cd "$dir" && CC=gcc-posix "$SRC/openssl/Configure" mingw64 --cross-compile-prefix="$TRIPLE-" \
      no-shared no-tests --prefix="$PREFIX" --libdir=lib)
  fi
  echo "== build openssl"
  (cd "$dir" && nice -n 19 make -j "$JOBS" build_libs)
  echo "== install openssl"
  (cd "$dir" && make install_dev)
}

build_nlohmann-json() {
  unpack nlohmann-json3 nlohmann-json
  plain_cmake nlohmann-json "$SRC/nlohmann-json" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

build_simdjson() {
  unpack simdjson simdjson
  plain_cmake simdjson "$SRC/simdjson" -DSIMDJSON_DEVELOPER_MODE=OFF -DSIMDJSON_ENABLE_THREADS=ON \
    -DBUILD_SHARED_LIBS=OFF
}

build_zxing-cpp() {
  unpack zxing-cpp zxing-cpp
  plain_cmake zxing-cpp "$SRC/zxing-cpp" -DBUILD_EXAMPLES=OFF -DBUILD_BLACKBOX_TESTS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYTHON_MODULE=OFF -DBUILD_SHARED_LIBS=OFF
}

# Windows' credential store (wincred), the back end QtKeychain picks on Windows.
build_qtkeychain() {
  unpack qtkeychain qtkeychain
  qt_cmake qtkeychain "$SRC/qtkeychain" -DBUILD_WITH_QT6=ON -DUSE_CREDENTIAL_STORE=ON \
    -DBUILD_TRANSLATIONS=OFF -DBUILD_TEST_APPLICATION=OFF
}

build_qcoro() {
  unpack qcoro qcoro
  qt_cmake qcoro "$SRC/qcoro" -DUSE_QT_VERSION=6 -DQCORO_BUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
    -DQCORO_BUILD_TESTING=OFF -DQCORO_WITH_QTDBUS=OFF -DQCORO_WITH_QTWEBSOCKETS=OFF \
    -DQCORO_WITH_QTQUICK=OFF -DQCORO_WITH_QTTEST=OFF -DQCORO_WITH_QML=ON -DQCORO_WITH_QTNETWORK=ON
}

# After a module is installed, a small Windows program (tools/windows/sdk-check) finds it the way the
# program will, uses it and compares the result; under Wine it also runs. A module without such a program
# is only installed.
WINE=/usr/lib/wine/wine64
check_module() {
  local name="$1" source="$HERE/sdk-check/${1//-/_}.cpp"
  [[ -f "$source" ]] || return 0
  local dir="$BUILD/check-$name" toolchain="$TOOLCHAIN"
  [[ "$name" == qt* ]] && toolchain="$PREFIX/lib/cmake/Qt6/qt.toolchain.cmake"
  echo "== check $name"
  rm -rf "$dir"
  cmake -S "$HERE/sdk-check" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKASIR_SDK_CHECK="$name" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKASIR_WINDOWS_SDK_PREFIX="$PREFIX" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$HOST_CMAKE_DIR" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; return 1; }
  nice -n 19 ninja -C "$dir" || return 1
  file "$dir/sdk_check.exe" | grep -q 'PE32+ executable' || { file "$dir/sdk_check.exe"; return 1; }
  if [[ ! -x "$WINE" ]]; then
    echo "Wine is not installed: $name linked, not run"
    return 0
  fi
  # DLLs come from the SDK and from MinGW's runtime; Wine reads WINEPATH as Windows paths.
  local winepath="" d
  for d in "$PREFIX/bin" "/usr/lib/gcc/$TRIPLE/12-posix" "/usr/$TRIPLE/lib"; do
    winepath+="Z:${d//\//\\};"
  done
  mkdir -p "$CACHE/wine"
  WINEPREFIX="$CACHE/wine" WINEDEBUG=-all WINEPATH="$winepath" nice -n 19 "$WINE" "$dir/sdk_check.exe" \
    2> >(grep -v 'syswow64\\rundll32.exe\|has been updated' >&2)
}

FAILED=()
FULL_RUN=0

elapsed() {
  local s=$1
  printf '%dm%02ds' $((s / 60)) $((s % 60))
}

run_module() {
  local name="$1"
  # Never called as a condition (`run_module x || ...`): bash would then ignore set -e in the module's
  # steps too, and a failed compile would go on to install. Failures are collected in FAILED instead.
  if [[ -f "$STAMPS/$name.done" ]]; then
    log "$name: already built ($(cat "$STAMPS/$name.done"))"
    return 0
  fi
  local logfile="$LOGS/$name.log" start rc=0 need
  for need in ${NEEDS[$name]:-}; do
    if [[ ! -f "$STAMPS/$need.done" ]]; then
      log "$name: skipped, $need is not built"
      FAILED+=("$name (needs $need)")
      return 0
    fi
  done
  # A second run of the script (for other modules) must not build the same folder at the same time.
  exec {lock}>"$LOGS/$name.lock"
  if ! flock -n "$lock"; then
    log "$name: being built by another run of this script; skipped"
    exec {lock}>&-
    FAILED+=("$name")
    return 0
  fi
  # The process group of the full run, usually left in the background: `kill -- -$(cat build.pid)`
  # stops it with ninja and the compilers.
  if [[ $FULL_RUN -eq 1 ]]; then ps -o pgid= -p $$ | tr -d ' ' >"$CACHE/build.pid"; fi
  start=$(date +%s)
  log "$name: start (log: $logfile)"
  printf '\n==== %s %s\n' "$(date -Is)" "$name" >>"$logfile"
  # In the background and waited for, not as a condition: inside a condition bash ignores set -e.
  (
    cd "$CACHE"
    "build_$name"
    check_module "$name"
  ) >>"$logfile" 2>&1 &
  wait $! || rc=$?
  exec {lock}>&-
  local took=$(($(date +%s) - start))
  if [[ $rc -ne 0 ]]; then
    log "$name: FAILED after $(elapsed $took) (exit $rc); log: $logfile"
    tail -n 30 "$logfile" >&2
    FAILED+=("$name")
    return 0
  fi
  echo "built in $(elapsed $took) on $(date -Is)" >"$STAMPS/$name.done"
  log "$name: done in $(elapsed $took)"
}

main() {
  local only_check=0
  if [[ "${1:-}" == --check ]]; then
    only_check=1
    shift
  fi
  local wanted=("$@") m k known
  FULL_RUN=0
  if [[ ${#wanted[@]} -eq 0 ]]; then
    wanted=("${MODULES[@]}")
    FULL_RUN=1
  fi
  for m in "${wanted[@]}"; do
    known=0
    for k in "${MODULES[@]}"; do [[ "$k" == "$m" ]] && known=1; done
    [[ $known -eq 1 ]] || { log "unknown module $m (known: ${MODULES[*]})"; exit 2; }
  done
  mkdir -p "$SRC" "$BUILD" "$PREFIX" "$STAMPS" "$LOGS"
  setup_packages
  setup_apt
  # The SDK keeps its own copy of the toolchain file, which knows where the SDK is: Qt records the path
  # in its installed packages, and a project configured later must find the same prefix without help.
  local toolchain
  toolchain="$(printf 'if(NOT KASIR_WINDOWS_SDK_PREFIX)\n  set(KASIR_WINDOWS_SDK_PREFIX "%s")\nendif()\n' \
    "$PREFIX"; cat "$HERE/mingw-toolchain.cmake")"
  [[ -f "$TOOLCHAIN" && "$(cat "$TOOLCHAIN")" == "$toolchain" ]] || printf '%s\n' "$toolchain" >"$TOOLCHAIN"
  # Only the SDK's own pkg-config files, never the Linux system's.
  export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" PKG_CONFIG_PATH=""
  if [[ $only_check -eq 1 ]]; then
    for m in "${wanted[@]}"; do
      [[ -f "$STAMPS/$m.done" ]] || continue
      if check_module "$m" >"$LOGS/check-$m.log" 2>&1; then
        log "$m: check passed: $(tail -n 1 "$LOGS/check-$m.log")"
      else
        log "$m: check FAILED; log: $LOGS/check-$m.log"
        tail -n 30 "$LOGS/check-$m.log" >&2
        FAILED+=("$m")
      fi
    done
    [[ ${#FAILED[@]} -eq 0 ]] || { log "failed checks: ${FAILED[*]}"; return 1; }
    return 0
  fi
  local self="${BASH_SOURCE[0]}" stamp
  stamp=$(stat -c %Y "$self")
  for m in "${wanted[@]}"; do
    run_module "$m"
    # The script was edited while a module built: go on with the new version (same process, so the
    # process group in build.pid stays right). Finished modules are skipped, failed ones tried again.
    if [[ -z "${KASIR_SDK_NO_REEXEC:-}" && $(stat -c %Y "$self") != "$stamp" ]]; then
      log "the script changed: continuing with the new version"
      exec "$self" "$@"
    fi
  done
  log "prefix: $PREFIX ($(du -sh "$PREFIX" | cut -f1))"
  if [[ ${#FAILED[@]} -gt 0 ]]; then
    log "failed: ${FAILED[*]}"
    return 1
  fi
  log "all modules built"
}

main "$@"; exit $?
