#!/usr/bin/env bash
# Proves the packages on a clean Debian 12: a minimal system made with debootstrap (kept as a cache between
# runs, copied afresh for every check), the till installed there with apt from Debian's archive, started
# offscreen until its first frame and closed; then lintian, desktop-file-validate and appstreamcli on the
# packages' files. Needs root (debootstrap, chroot, mounts); `./dev package-check` runs it with sudo.
# usage: packaging/linux/package-check.sh APP_DEB DEMO_DEB
#   KASIR_PACKAGE_CHECK_CACHE  the cache folder (default ~/.cache/selvaro-kasir/package-check of the user
#                              who called sudo)
#   KASIR_DEBIAN_MIRROR        Debian's archive (default: the first deb.debian.org-style URI of this system's
#                              apt sources, else http://deb.debian.org/debian); security updates come from
#                              the matching debian-security archive
set -euo pipefail
app_deb="$(realpath "${1:?usage: package-check.sh APP_DEB DEMO_DEB}")"
demo_deb="$(realpath "${2:?usage: package-check.sh APP_DEB DEMO_DEB}")"
[[ $(id -u) -eq 0 ]] || { echo "package-check: needs root (debootstrap, chroot)" >&2; exit 2; }

say() { printf '\033[1;36m[package-check]\033[0m %s\n' "$*" >&2; }
results=()
step_start=0
step() { step_name="$1"; step_start=$(date +%s%N); say "$1 ..."; }
step_done() {
  local tenths=$((($(date +%s%N) - step_start) / 100000000))
  local secs="$((tenths / 10)).$((tenths % 10))"
  results+=("$(printf '%-62s %7s s  %s' "$step_name" "$secs" "${1:-ok}")")
  say "$step_name: ${1:-ok} ($secs s)"
}

owner_home="$(getent passwd "${SUDO_USER:-root}" | cut -d: -f6)"
cache="${KASIR_PACKAGE_CHECK_CACHE:-$owner_home/.cache/selvaro-kasir/package-check}"
mirror="${KASIR_DEBIAN_MIRROR:-}"
if [[ -z "$mirror" ]]; then
  mirror="$(grep -hoE '^(URIs:|deb) +https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list.d/*.sources \
    /etc/apt/sources.list 2>/dev/null | awk '{print $2}' | head -1 || true)"
  mirror="${mirror:-http://deb.debian.org/debian}"
fi
mirror="${mirror%/}"
security="${mirror%/debian}/debian-security"
base="$cache/base"
root="$cache/root"
mkdir -p "$cache/apt-archives"

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[$i]}" 2>/dev/null || umount -lR "${mounted[$i]}" 2>/dev/null || true
  done
  mounted=()
}
cleanup() {
  unmount_all
  # Only once nothing of the host is mounted inside any more.
  if [[ -d "$root" ]] && ! findmnt -rno TARGET | grep -q "^$root/"; then
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
bind() { mkdir -p "$2"; mount "${@:3}" --rbind "$1" "$2"; mount --make-rslave "$2"; mounted+=("$2"); }

# 1. The clean system, made once.
step "Debian 12 base system (debootstrap, cached in $cache)"
if [[ -f "$base/.kasir-base-complete" ]]; then
  step_done "cached"
else
  rm -rf --one-file-system "$base" "$base.partial"
  debootstrap --variant=minbase bookworm "$base.partial" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -20 "$cache/debootstrap.log" >&2; exit 1; }
  mv "$base.partial" "$base"
  touch "$base/.kasir-base-complete"
  step_done "made from $mirror"
fi

step "fresh copy of the base system"
cleanup
cp -a --reflink=auto "$base" "$root"
rm -f "$root/.kasir-base-complete"
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
SOURCES
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/proc" "$root/sys" "$root/dev"
mount -t proc proc "$root/proc"
mounted+=("$root/proc")
bind /sys "$root/sys" -o ro
bind /dev "$root/dev"
# Downloaded packages are kept for the next run.
bind "$cache/apt-archives" "$root/var/cache/apt/archives"
cp "$app_deb" "$demo_deb" "$root/tmp/"
chmod 644 "$root/tmp/"*.deb
step_done

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }
# The system is thrown away after the check: dpkg need not wait for the disk after every file.
unsafe_io=(-o Dpkg::Options::=--force-unsafe-io)

# 2. What a shop's helper does: apt installs the package and whatever it depends on, nothing else.
step "apt-get install ./$(basename "$app_deb") (Depends only)"
in_root apt-get update -qq >"$cache/apt.log" 2>&1 || { cat "$cache/apt.log" >&2; exit 1; }
if ! in_root apt-get install -y --no-install-recommends "${unsafe_io[@]}" "/tmp/$(basename "$app_deb")" >>"$cache/apt.log" 2>&1; then
  tail -30 "$cache/apt.log" >&2
  exit 1
fi
step_done "$(in_root dpkg-query -W -f='${Version}' selvaro-kasir) installed with $(in_root dpkg-query -W -f='.\n' | wc -l) packages in the system"

step "apt-get install ./$(basename "$demo_deb")"
if ! in_root apt-get install -y --no-install-recommends "${unsafe_io[@]}" "/tmp/$(basename "$demo_deb")" >>"$cache/apt.log" 2>&1; then
  tail -30 "$cache/apt.log" >&2
  exit 1
fi
for program in selvaro-kasir-demo-server selvaro-kasir-virtual-printer; do
  in_root "$program" --help >/dev/null 2>&1 || { say "$program --help failed"; exit 1; }
done
step_done

# 3. The installed program on a cashier's account: a session bus with an unlocked keyring, as a desktop
#    session has, and Qt's offscreen platform instead of a screen. The check's own tools (the session bus
#    launcher) are installed now, after the package proved that its own Depends are enough.
step "selvaro-kasir --version"
version_line="$(in_root selvaro-kasir --version)"
expected="$(dpkg-deb -f "$app_deb" Version)"
[[ "$version_line" == "Selvaro Kasir $expected" ]] || { say "--version says '$version_line'"; exit 1; }
step_done "$version_line"

step "selvaro-kasir starts to its first frame and exits 0 when closed"
in_root apt-get install -y --no-install-recommends "${unsafe_io[@]}" dbus-bin dbus-daemon >>"$cache/apt.log" 2>&1 ||
  { tail -30 "$cache/apt.log" >&2; exit 1; }
in_root sh -c 'id kasir >/dev/null 2>&1 || useradd --create-home kasir'
cat >"$root/tmp/start-till.sh" <<'RUN'
#!/bin/sh
# Runs inside the session bus: the keyring first, then the till until its first frame.
echo -n kasir | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
i=0
while [ $i -lt 100 ] && ! dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
  sleep 0.1
  i=$((i + 1))
done
status=0
timeout 120 selvaro-kasir || status=$?
kill $keyring 2>/dev/null
wait $keyring 2>/dev/null
exit $status
RUN
chmod 755 "$root/tmp/start-till.sh"
rc=0
chroot --userspec=kasir:kasir "$root" env -i PATH=/usr/bin:/bin HOME=/home/kasir LANG=C.UTF-8 \
  XDG_RUNTIME_DIR=/tmp/kasir-runtime QT_QPA_PLATFORM=offscreen KASIR_HOST_CLOSE_AFTER_FIRST_FRAME=1 \
  QT_LOGGING_RULES="kasir.host.debug=true" \
  sh -c 'mkdir -p -m 700 $XDG_RUNTIME_DIR && cd && exec dbus-run-session -- /tmp/start-till.sh' \
  >"$cache/run.log" 2>&1 || rc=$?
if [[ $rc -ne 0 ]] || ! grep -q "first frame drawn" "$cache/run.log"; then
  cat "$cache/run.log" >&2
  say "the installed program exited with $rc"
  exit 1
fi
if grep -q "QML" "$cache/run.log"; then
  cat "$cache/run.log" >&2
  say "QML warnings on start"
  exit 1
fi
step_done "$(grep -o 'first frame drawn after [0-9]* ms' "$cache/run.log"), exit code 0"
unmount_all

# 4. The packages' files against Debian's and freedesktop's rules.
extract="$(mktemp -d /tmp/kasir-package-check.XXXXXX)"
trap 'cleanup; rm -rf "$extract"' EXIT
dpkg-deb -x "$app_deb" "$extract"

step "lintian (errors fail the check)"
lintian_rc=0
# lintian has no need of root: it reads copies of the packages as nobody.
mkdir -p "$extract/debs"
cp "$app_deb" "$demo_deb" "$extract/debs/"
chmod -R a+rX "$extract"
runuser -u nobody -- env HOME=/tmp lintian --fail-on error --tag-display-limit 0 --display-info \
  "$extract/debs/$(basename "$app_deb")" "$extract/debs/$(basename "$demo_deb")" >"$cache/lintian.log" 2>&1 ||
  lintian_rc=$?
sed 's/^/    /' "$cache/lintian.log" >&2
[[ $lintian_rc -eq 0 ]] || { say "lintian reports errors"; exit 1; }
step_done "$(grep -c '^E:' "$cache/lintian.log" || true) errors, $(grep -c '^W:' "$cache/lintian.log" || true) warnings, $(grep -c '^I:' "$cache/lintian.log" || true) notes"

step "desktop-file-validate selvaro-kasir.desktop"
desktop-file-validate "$extract/usr/share/applications/selvaro-kasir.desktop"
step_done

step "appstreamcli validate --no-net id.selvaro.kasir.metainfo.xml"
appstreamcli validate --no-net "$extract/usr/share/metainfo/id.selvaro.kasir.metainfo.xml" >&2
step_done

say "summary:"
printf '  %s\n' "${results[@]}" >&2
