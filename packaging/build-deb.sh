#!/usr/bin/env bash
# Builds kudiro_<version>_<arch>.deb from a finished build folder: the window in
# /usr/bin, its service in /usr/lib/kudiro, the menu entry, icons, AppStream
# metadata and the service's manual page; dependencies computed from the binaries.
#   packaging/build-deb.sh BUILD_DIR [OUT_DIR]   prints the package's path
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "$1" && pwd)"
out="$(mkdir -p "${2:-$root}" && cd "${2:-$root}" && pwd)"
version="$(head -n 1 "$root/VERSION")"
arch="$(dpkg --print-architecture)"
today="$(date -u +%Y-%m-%d)"

stage="$(mktemp -d /tmp/kudiro-deb-XXXXXX)"
trap 'rm -rf "$stage"' EXIT
pkg="$stage/kudiro"

install -Dm755 "$build/host/kudiro" "$pkg/usr/bin/kudiro"
install -Dm755 "$build/service/kudiro-service" "$pkg/usr/lib/kudiro/kudiro-service"
# The build keeps its debugging symbols; the package ships the programs alone.
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$pkg/usr/bin/kudiro" \
  "$pkg/usr/lib/kudiro/kudiro-service"

install -Dm644 "$root/packaging/com.kudiro.app.desktop" "$pkg/usr/share/applications/com.kudiro.app.desktop"
install -d "$pkg/usr/share/metainfo"
sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$today/" "$root/packaging/com.kudiro.app.metainfo.xml" \
  >"$pkg/usr/share/metainfo/com.kudiro.app.metainfo.xml"
chmod 644 "$pkg/usr/share/metainfo/com.kudiro.app.metainfo.xml"
for icon in "32x32:32x32.png" "128x128:128x128.png" "256x256:128x128@2x.png"; do
  install -Dm644 "$root/icons/${icon#*:}" "$pkg/usr/share/icons/hicolor/${icon%%:*}/apps/com.kudiro.app.png"
done

install -d "$pkg/usr/share/man/man1" "$pkg/usr/share/doc/kudiro"
for page in kudiro kudiro-service; do
  sed "s/@VERSION@/$version/" "$root/packaging/$page.1" | gzip -9n >"$pkg/usr/share/man/man1/$page.1.gz"
  chmod 644 "$pkg/usr/share/man/man1/$page.1.gz"
done
install -m644 "$root/packaging/copyright" "$pkg/usr/share/doc/kudiro/copyright"
printf 'kudiro (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- Kudiro <support@kudiro.app>  %s\n' \
  "$version" "$version" "$(date -u -R -d "$today")" | gzip -9n >"$pkg/usr/share/doc/kudiro/changelog.gz"
chmod 644 "$pkg/usr/share/doc/kudiro/changelog.gz"

# dpkg-shlibdeps reads a source package's control file.
mkdir -p "$stage/debian"
printf 'Source: kudiro\n\nPackage: kudiro\nArchitecture: any\n' >"$stage/debian/control"
depends="$(cd "$stage" && dpkg-shlibdeps -O -e kudiro/usr/bin/kudiro -e kudiro/usr/lib/kudiro/kudiro-service 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')"
[ -n "$depends" ] || { echo "build-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
# GIO's TLS comes as a module no library links to: a till checks the shop server's certificate with it.
depends="$depends, glib-networking"

install -d "$pkg/DEBIAN"
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@DEPENDS@/$depends/" \
  -e "s/@SIZE@/$(du -sk --exclude=DEBIAN "$pkg" | cut -f1)/" "$root/packaging/control.in" >"$pkg/DEBIAN/control"
(cd "$pkg" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 644 "$pkg/DEBIAN/control" "$pkg/DEBIAN/md5sums"
find "$pkg" -type d -exec chmod 755 {} +

deb="$out/kudiro_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >/dev/null
echo "$deb"
