#!/usr/bin/env bash
# package-deb.sh: makes the Debian package from the existing build (VEMO_BUILD_DIR, default
# build), installs it on this machine with apt-get and checks what was installed: both programs
# run from /usr/bin, the desktop entry and the AppStream metadata are valid, and the package
# holds the user guide, the icon and the manual page. Needs root (or sudo) for the install.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VEMO_BUILD_DIR:-build}
start=$SECONDS
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"

# Builds only what the package holds and is not built yet (after ./test: nothing).
cmake --build "$build" --parallel "$(nproc)" --target VemoEditor vemo-cli user_guide linux_desktop_files
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB > /dev/null)
version=$(sed -n 's/^project(VemoEditor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=$PWD/$build/packages/vemo-editor_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "package-deb: $deb was not made" >&2; exit 1; }

fail() { echo "package-deb: $*" >&2; exit 1; }

# The package's own description of itself.
dpkg-deb --field "$deb" Package Version Section Maintainer Depends Recommends
contents=$(dpkg-deb --contents "$deb")
for f in ./usr/bin/VemoEditor ./usr/bin/vemo-cli \
         ./usr/share/doc/vemo-editor/help.pdf ./usr/share/doc/vemo-editor/copyright \
         ./usr/share/man/man1/vemo-cli.1.gz ./usr/share/man/man1/VemoEditor.1.gz \
         ./usr/share/icons/hicolor/256x256/apps/org.vemo.VemoEditor.png \
         ./usr/share/icons/hicolor/48x48/apps/org.vemo.VemoEditor.png \
         ./usr/share/applications/org.vemo.VemoEditor.desktop \
         ./usr/share/metainfo/org.vemo.VemoEditor.metainfo.xml; do
  grep -q " $f\$" <<< "$contents" || fail "the package lacks $f"
done
grep -q 'libasound2' <<< "$(dpkg-deb --field "$deb" Depends)" || fail "the dependencies were not computed"
grep -q 'xdg-utils' <<< "$(dpkg-deb --field "$deb" Recommends)" || fail "the guide's opener is not recommended"

export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get install -y -qq "$deb" > /dev/null

# What was installed runs, from the installed files.
[ "$(command -v VemoEditor)" = /usr/bin/VemoEditor ] || fail "VemoEditor is not on the PATH"
[ "$(/usr/bin/VemoEditor --version)" = "Vemo Editor $version" ] || fail "VemoEditor --version says $(/usr/bin/VemoEditor --version)"
/usr/bin/vemo-cli --help | grep -q '^Usage: vemo-cli' || fail "vemo-cli --help shows no usage"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"; $sudo_cmd apt-get remove -y -qq vemo-editor > /dev/null' EXIT
(cd "$tmp" && HOME=$tmp /usr/bin/vemo-cli --simulate --timeout 30 read "$tmp/read.vemo")
[ -s "$tmp/read.vemo" ] || fail "vemo-cli --simulate read wrote no file"
/usr/bin/vemo-cli show "$tmp/read.vemo" > /dev/null || fail "vemo-cli cannot show what it read"
zcat /usr/share/man/man1/vemo-cli.1.gz | grep -q '^\.SH COMMANDS' || fail "the manual page lacks the commands"

desktop-file-validate /usr/share/applications/org.vemo.VemoEditor.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.vemo.VemoEditor.metainfo.xml

$sudo_cmd apt-get remove -y -qq vemo-editor > /dev/null
trap 'rm -rf "$tmp"' EXIT
echo "package-deb: $(basename "$deb"), $(stat -c %s "$deb") bytes, installed size $(dpkg-deb --field "$deb" Installed-Size) KiB, made, installed, checked and removed in $((SECONDS - start)) s"
