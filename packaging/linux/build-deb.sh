#!/usr/bin/env bash
# Makes the two Debian packages from a built tree (`./dev package` calls this after a Release build):
#   selvaro-kasir       the till: /usr/bin/selvaro-kasir, its data in /usr/lib/selvaro-kasir, the desktop
#                       entry, hicolor icons and AppStream data
#   selvaro-kasir-demo  the demo store server and the virtual receipt printer
# usage: packaging/linux/build-deb.sh BUILD_DIR OUT_DIR
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
BUILD="$(cd "${1:?usage: build-deb.sh BUILD_DIR OUT_DIR}" && pwd)"
OUT="$(mkdir -p "${2:?usage: build-deb.sh BUILD_DIR OUT_DIR}" && cd "$2" && pwd)"
MAINTAINER="${KASIR_DEB_MAINTAINER:-Selvaro <dev@selvaro.id>}"
umask 022

# The version comes from the program itself, so the package can never claim another one.
version="$("$BUILD/bin/selvaro_kasir_mobile" --version | awk '{print $NF}')"
[[ "$version" =~ ^[0-9][0-9.+~a-z]*$ ]] || { echo "build-deb: no version from the program: '$version'" >&2; exit 1; }
arch="$(dpkg --print-architecture)"

# dpkg-shlibdeps wants a source tree with debian/control; packages are staged in debian/<package>, where
# it also recognises the till's own private library as part of the package.
work="$BUILD/deb"
rm -rf "$work"
mkdir -p "$work/debian"
app="$work/debian/selvaro-kasir"
demo="$work/debian/selvaro-kasir-demo"
cat >"$work/debian/control" <<CONTROL
Source: selvaro-kasir
Maintainer: $MAINTAINER

Package: selvaro-kasir
Architecture: $arch

Package: selvaro-kasir-demo
Architecture: $arch
CONTROL

DESTDIR="$app" cmake --install "$BUILD" --prefix /usr --component app >/dev/null
DESTDIR="$demo" cmake --install "$BUILD" --prefix /usr --component demo >/dev/null

install -Dm644 "$HERE/selvaro-kasir.desktop" "$app/usr/share/applications/selvaro-kasir.desktop"
install -Dm644 "$HERE/id.selvaro.kasir.metainfo.xml" "$app/usr/share/metainfo/id.selvaro.kasir.metainfo.xml"
for size in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "$app/usr/share/icons/hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" "$ROOT/assets/images/logo.svg" \
    -o "$app/usr/share/icons/hicolor/${size}x${size}/apps/selvaro-kasir.png"
done
install -Dm644 "$ROOT/assets/images/logo.svg" "$app/usr/share/icons/hicolor/scalable/apps/selvaro-kasir.svg"

for pkgdir in "$app" "$demo"; do
  pkg="$(basename "$pkgdir")"
  install -Dm644 "$HERE/copyright" "$pkgdir/usr/share/doc/$pkg/copyright"
  # A version without a Debian revision makes a native package, whose changelog Debian names changelog.gz.
  gzip -9n <"$HERE/changelog" >"$pkgdir/usr/share/doc/$pkg/changelog.gz"
  chmod 644 "$pkgdir/usr/share/doc/$pkg/changelog.gz"
  for page in "$HERE/man/$pkg"/*.1; do
    [[ -f "$page" ]] || continue
    mkdir -p "$pkgdir/usr/share/man/man1"
    gzip -9n <"$page" >"$pkgdir/usr/share/man/man1/$(basename "$page").gz"
  done
done
# The changelog's newest entry must be this version, and the AppStream data must know its release.
head -1 "$HERE/changelog" | grep -qF "($version)" ||
  { echo "build-deb: packaging/linux/changelog has no entry for $version at the top" >&2; exit 1; }
grep -qF "<release version=\"${version%%+*}\"" "$HERE/id.selvaro.kasir.metainfo.xml" ||
  { echo "build-deb: id.selvaro.kasir.metainfo.xml has no release ${version%%+*}" >&2; exit 1; }

# Stripped as dh_strip does: symbols out, build ids kept.
elf_files() { find "$1" -type f -exec sh -c 'head -c4 "$1" | grep -q "ELF" && echo "$1"' _ {} \; ; }
for pkgdir in "$app" "$demo"; do
  while read -r f; do
    case "$f" in
      *.so | *.so.*) strip --remove-section=.comment --remove-section=.note --strip-unneeded "$f" ;;
      *) strip --remove-section=.comment --remove-section=.note "$f" ;;
    esac
  done < <(elf_files "$pkgdir")
done

# Libraries the binaries link; the rest of Depends: is what the program loads at run time by name.
# dpkg-shlibdeps resolves $ORIGIN only inside a package tree that has its DEBIAN folder, and is given the
# files by their paths below the source tree.
shlibs() {
  local pkg="$1" files
  mkdir -p "$work/debian/$pkg/DEBIAN"
  mapfile -t files < <(cd "$work" && elf_files "debian/$pkg")
  # The till's own library has no version in its name: it is private to the package, nobody else links it.
  (cd "$work" && dpkg-shlibdeps -p"$pkg" -T"debian/$pkg.substvars" "${files[@]}") 2>&1 |
    { grep -v "can't extract name and version from library name 'libkasir_app.so'" || true; } >&2
  sed -n "s/^$pkg:Depends=//p" "$work/debian/$pkg.substvars"
}
app_runtime=(
  # QML modules the views import (QtQuick, Controls with its Basic style, Templates, Layouts, Multimedia)
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtmultimedia
  # the icon font is linked from data/fonts
  fonts-material-design-icons-iconfont
  # QMediaPlayer needs GStreamer's base and good plugins for the scanner's beep
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # the token and the database key live in the Secret Service, on the session bus; gnome-keyring is the
  # provider that D-Bus starts on demand (others, such as KeePassXC, serve it only once set up by hand)
  gnome-keyring
  "default-dbus-session-bus | dbus-session-bus"
)
app_depends="$(shlibs selvaro-kasir)"
for d in "${app_runtime[@]}"; do app_depends+=", $d"; done
demo_depends="$(shlibs selvaro-kasir-demo)"

control() {
  local pkgdir="$1" pkg depends="$3"
  pkg="$(basename "$pkgdir")"
  mkdir -p "$pkgdir/DEBIAN"
  (cd "$pkgdir" && find usr -type f -exec md5sum {} + | sort -k2) >"$pkgdir/DEBIAN/md5sums"
  {
    echo "Package: $pkg"
    echo "Version: $version"
    echo "Architecture: $arch"
    echo "Maintainer: $MAINTAINER"
    echo "Installed-Size: $(du -sk --exclude=DEBIAN "$pkgdir" | cut -f1)"
    echo "Depends: $depends"
    [[ -n "$4" ]] && echo "$4"
    echo "Section: misc"
    echo "Priority: optional"
    echo "Description: $2"
    cat
  } >"$pkgdir/DEBIAN/control"
}
control "$app" "aplikasi kasir untuk toko kecil" "$app_depends" "Recommends: qt6-wayland" <<'DESC'
 Selvaro Kasir adalah aplikasi kasir untuk toko kecil di Indonesia. Kasir
 masuk dengan akunnya, memasukkan produk lewat pemindai, pencarian atau
 produk favorit, menerima pembayaran tunai atau QRIS, mencetak struk ke
 printer thermal di jaringan toko atau sebagai PDF, serta membuka dan
 menutup sesi kas dengan laporan Z.
 .
 Saat internet putus, penjualan tunai disimpan terenkripsi dan dikirim ke
 server toko ketika koneksi kembali.
DESC
control "$demo" "server toko demo dan printer struk virtual untuk Selvaro Kasir" "$demo_depends" "" <<'DESC'
 Server toko demo dengan produk, pelanggan dan akun contoh, serta printer
 struk virtual yang menampilkan setiap struk ESC/POS sebagai teks, sehingga
 toko dapat mencoba Selvaro Kasir tanpa server toko atau printer thermal.
 .
 selvaro-kasir-demo-server menjalankan server toko (--help menampilkan
 opsinya); selvaro-kasir-virtual-printer menunggu struk seperti printer
 struk di jaringan toko.
DESC

find "$work/debian" -type d -exec chmod 755 {} +
for pkgdir in "$app" "$demo"; do
  pkg="$(basename "$pkgdir")"
  dpkg-deb --root-owner-group -Zxz --build "$pkgdir" "$OUT/${pkg}_${version}_${arch}.deb" >/dev/null
  echo "$OUT/${pkg}_${version}_${arch}.deb"
done
