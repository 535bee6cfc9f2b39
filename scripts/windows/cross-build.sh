#!/usr/bin/env bash
# Produces the Windows build on a Debian 12 machine and checks it under Wine:
#   1. installs the MinGW-w64 cross compilers, Wine and the other packages it needs;
#   2. builds static MinGW libpng and libjpeg (from Debian's source packages) and GoogleTest into
#      <build>/deps, once: later runs reuse them while the recipe and the compilers are unchanged;
#   3. configures and builds everything with cmake/mingw-w64.cmake (the executables are in
#      <build>/bin and need only Windows' own DLLs), with the user guide help.pdf of the Linux
#      build beside them (made first when the Linux build has none);
#   4. packs <build>/packages/VemoEditor-<version>-windows-x64.zip and the installer
#      VemoEditor-<version>-setup.exe (NSIS, scripts/windows/installer.nsi);
#   5. runs every test under Wine through ctest;
#   6. installs the installer silently under Wine into a temporary folder, reads and writes the
#      virtual controller with the installed vemo-cli.exe, uninstalls silently and checks that
#      nothing is left behind;
#   7. starts VemoEditor.exe under Wine and saves <build>/screenshots/editor-wine.png, and
#      editor-wine-simulate.png with the virtual controller connected.
# Without a display, steps 5 to 7 run on a virtual one.
# Environment: VEMO_WIN_BUILD_DIR (default build-win), VEMO_WIN_DEPS_DIR (default <build>/deps),
# VEMO_JOBS (default 2), VEMO_BUILD_DIR (the Linux build whose help.pdf is shipped, default build).
# Arguments are passed on to ctest.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${VEMO_WIN_BUILD_DIR:-$repo/build-win}")
deps=$(realpath -m "${VEMO_WIN_DEPS_DIR:-$build/deps}")
prefix=$deps/prefix
jobs=${VEMO_JOBS:-2}
toolchain=$repo/cmake/mingw-w64.cmake
started=${VEMO_WIN_STARTED:-$(date +%s)}
step_started=$started

# Wine runs in a prefix of the build folder (the one cmake/Windows.cmake gives ctest), made
# without its .NET and browser add-ons, which would ask to be downloaded, and without putting
# the Start-menu shortcuts of what it installs into this machine's own menus.
export WINEPREFIX=$build/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

step() {
  step_started=$(date +%s)
  echo "== [$((step_started - started))s] $*"
}

step_done() {
  echo "   ($(($(date +%s) - step_started))s)"
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local packages=(
    cmake ninja-build ccache pkg-config dpkg-dev perl
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
    juce-modules-source googletest
    wine wine64 nsis
    xvfb xauth xdotool imagemagick
  )
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep "ok installed" > /dev/null || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -qq
    as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" > /dev/null
  fi
}

# Debian's deb-src entries mirror its deb entries; a fresh machine often has none.
ensure_deb_src() {
  if apt-get indextargets --format '$(CREATED_BY)' | grep -x Sources > /dev/null; then
    return
  fi
  local list=/etc/apt/sources.list.d/vemo-deb-src f
  for f in /etc/apt/sources.list.d/*.sources; do
    if [ -f "$f" ] && grep -qE '^URIs:.*debian' "$f"; then
      sed -E 's/^Types:.*/Types: deb-src/' "$f"
      echo
    fi
  done | as_root tee "$list.sources" > /dev/null
  if [ -f /etc/apt/sources.list ]; then
    { grep -E '^deb\s' /etc/apt/sources.list || true; } | sed -E 's/^deb(\s)/deb-src\1/' \
      | as_root tee "$list.list" > /dev/null
  fi
  as_root apt-get update -qq
}

# The newest version whose files the mirror serves: a security update's sources may lag behind.
fetch_source() { # source-package
  local version
  for version in $(apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -V -r -u); do
    if (cd "$deps/src" && apt-get source -qq "$1=$version" >> "$deps/build/sources.log" 2>&1); then
      echo "   $1 $version"
      return
    fi
  done
  cat "$deps/build/sources.log" >&2
  echo "no source of $1 could be fetched" >&2
  exit 1
}

deps_cmake() { # name source-dir [cmake options...]
  local name=$1 source=$2 log=$deps/build/$1.log
  shift 2
  if ! { cmake -S "$source" -B "$deps/build/$name" -G Ninja \
           -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
           -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" \
         && cmake --build "$deps/build/$name" --parallel "$jobs" \
         && cmake --install "$deps/build/$name"; } > "$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "building $name for MinGW failed (whole log: $log)" >&2
    exit 1
  fi
}

# libpng, libjpeg and GoogleTest as static MinGW libraries. Debian's JUCE uses the system's image
# libraries, and Debian ships neither for MinGW.
build_deps() {
  # Everything the cache depends on: a change to any of these builds the libraries again.
  local key
  key="recipe 1
$(x86_64-w64-mingw32-gcc-posix --version | head -n 1)
$(dpkg-query -W -f='${Package} ${Version}\n' libz-mingw-w64-dev googletest)"
  if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$key" ]; then
    echo "   cached"
    return
  fi
  rm -rf "$deps/src" "$deps/build" "$prefix"
  mkdir -p "$deps/src" "$deps/build"
  ensure_deb_src
  fetch_source libpng1.6
  fetch_source libjpeg-turbo

  deps_cmake libpng "$(find "$deps/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON

  local jpeg_source
  jpeg_source=$(find "$deps/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
  deps_cmake libjpeg "$jpeg_source" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
  # JUCE includes jpeglib.h with JPEG_INTERNALS, which pulls in jpegint.h.
  cp "$jpeg_source/jpegint.h" "$prefix/include/"
  # JUCE includes it inside a namespace after windows.h, whose rpcndr.h already defines the
  # global boolean; the namespace needs its own (the same type the library was built with).
  perl -0pi -e 's/#ifndef __RPCNDR_H__[^\n]*\n(typedef unsigned char boolean;)\n#endif/$1/' "$prefix/include/jconfig.h"
  if grep __RPCNDR_H__ "$prefix/include/jconfig.h" > /dev/null; then
    echo "jconfig.h: the boolean guard was not removed" >&2
    exit 1
  fi

  deps_cmake googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  printf '%s' "$key" > "$prefix/.stamp"
}

# The guide is made from screenshots of the running editor, which only the Linux build can take
# here; the Windows build ships that same PDF.
linux_build=$(cd "$repo" && realpath -m "${VEMO_BUILD_DIR:-build}")
linux_guide=$linux_build/bin/help.pdf
make_linux_guide() {
  # Up to date after ./test, so usually ninja finds nothing to do.
  "$repo/scripts/install-deps.sh"
  if ! { { [ -f "$linux_build/build.ninja" ] \
           || cmake -S "$repo" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo; } \
         && cmake --build "$linux_build" --parallel "$jobs" --target user_guide; } > "$build/guide.log" 2>&1; then
    tail -n 40 "$build/guide.log" >&2
    echo "the user guide could not be made (whole log: $build/guide.log)" >&2
    exit 1
  fi
  echo "   $linux_guide"
}

build_project() {
  mkdir -p "$build"
  if ! cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
         -DVEMO_WINDOWS_DEPS="$prefix" -DVEMO_BUILD_TESTS=ON -DVEMO_USER_GUIDE_PDF="$linux_guide" \
         > "$build/configure.log" 2>&1; then
    cat "$build/configure.log" >&2
    exit 1
  fi
  cmake --build "$build" --parallel "$jobs"
  if ! cmp -s "$linux_guide" "$build/bin/help.pdf"; then
    echo "$build/bin/help.pdf is not the guide of the Linux build" >&2
    exit 1
  fi
  echo "   help.pdf beside the editor"
}

version=$(sed -n 's/^project(VemoEditor VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
package_dir=$build/packages
zip_name=VemoEditor-$version-windows-x64
installer=$package_dir/VemoEditor-$version-setup.exe

# Text files for Windows users: CR LF line ends, so that every editor shows their lines.
crlf() { sed 's/\r*$/\r/' "$@"; }

make_packages() {
  local stage=$package_dir/stage nsis_options=()
  rm -rf "$package_dir"
  mkdir -p "$stage/$zip_name"
  cp "$build/bin/VemoEditor.exe" "$build/bin/vemo-cli.exe" "$build/bin/help.pdf" "$stage/$zip_name/"
  sed "s/@VERSION@/$version/g" "$repo/scripts/windows/README.txt" | crlf > "$stage/$zip_name/README.txt"
  if [ -f "$repo/LICENSE" ]; then
    crlf "$repo/LICENSE" > "$stage/$zip_name/LICENSE.txt"
    nsis_options+=(-DLICENSE)
  else
    echo "   no LICENSE at the root: the packages go without the licence"
  fi
  (cd "$stage" && cmake -E tar cf "$package_dir/$zip_name.zip" --format=zip "$zip_name")
  if ! makensis -V2 -DVERSION="$version" -DSTAGE="$stage/$zip_name" -DOUTFILE="$installer" "${nsis_options[@]}" \
         "$repo/scripts/windows/installer.nsi" > "$package_dir/makensis.log" 2>&1; then
    cat "$package_dir/makensis.log" >&2
    echo "makensis failed" >&2
    exit 1
  fi
  rm -rf "$stage"
  ls -l "$package_dir/$zip_name.zip" "$installer" | awk '{ printf "   %s (%d KiB)\n", $NF, $5 / 1024 }'
}

# What is in the prefix's drive C:, without the temporary folders (the uninstaller runs as a copy
# of itself from there, which Windows removes later).
drive_c_listing() {
  (cd "$WINEPREFIX/drive_c" && find . \( -ipath '*/temp' -o -path './users/*/AppData/Local/Temp' \) -prune -o -print | sort)
}

# The installer under Wine: silent install, vemo-cli.exe from the installed folder, silent uninstall.
check_installer() {
  local name folder windows_folder work before shortcut key status=0 _
  key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VemoEditor'
  shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vemo Editor.lnk"
  name=vemo-install-$$-$RANDOM
  folder=$WINEPREFIX/drive_c/$name
  windows_folder="C:\\$name"
  work=$(mktemp -d)
  before=$(drive_c_listing)

  # /D= must come last and unquoted.
  if ! timeout 120 wine "$installer" /S "/D=$windows_folder" > "$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "the silent install failed" >&2
    rm -rf "$work"
    return 1
  fi
  local f
  for f in VemoEditor.exe vemo-cli.exe help.pdf README.txt Uninstall.exe; do
    [ -f "$folder/$f" ] || { echo "the install lacks $f" >&2; status=1; }
  done
  [ -f "$shortcut" ] || { echo "the install made no Start-menu shortcut" >&2; status=1; }
  wine reg query "$key" /reg:64 > /dev/null 2>&1 || { echo "the install is not among Windows' programs" >&2; status=1; }
  echo "   installed into $windows_folder"

  # The installed command-line tool against the virtual controller: a read, then that file written back.
  if (cd "$work" && timeout 120 wine "$folder/vemo-cli.exe" --simulate read backup.vemo > read.log 2>&1) \
     && [ "$(stat -c %s "$work/backup.vemo")" -eq 39154 ]; then
    echo "   $(tr -d '\r' < "$work/read.log")"
  else
    cat "$work/read.log" >&2
    echo "vemo-cli.exe --simulate read failed from the installed folder" >&2
    status=1
  fi
  if (cd "$work" && timeout 180 wine "$folder/vemo-cli.exe" --simulate write backup.vemo > write.log 2>&1); then
    echo "   $(tr -d '\r' < "$work/write.log")"
  else
    cat "$work/write.log" >&2
    echo "vemo-cli.exe --simulate write failed from the installed folder" >&2
    status=1
  fi

  # The uninstaller returns at once and removes the files from a copy of itself.
  timeout 120 wine "$folder/Uninstall.exe" /S > "$work/uninstall.log" 2>&1 || { cat "$work/uninstall.log" >&2; status=1; }
  for _ in $(seq 1 120); do
    [ -e "$folder" ] || [ -e "$shortcut" ] || break
    sleep 0.5
  done
  if [ -e "$folder" ] || [ -e "$shortcut" ]; then
    echo "the silent uninstall left $windows_folder or its shortcut behind" >&2
    status=1
  fi
  if wine reg query "$key" /reg:64 > /dev/null 2>&1; then
    echo "the silent uninstall left the program among Windows' programs" >&2
    status=1
  fi
  if ! diff <(echo "$before") <(drive_c_listing) > "$work/left.txt"; then
    cat "$work/left.txt" >&2
    echo "the install and uninstall changed drive C: (above)" >&2
    status=1
  fi
  [ $status -eq 0 ] && echo "   uninstalled, nothing left behind"
  rm -rf "$work" "$folder"
  return $status
}

screenshot() { # name [editor arguments...]
  local out=$build/screenshots/$1.png log=$build/screenshots/$1.log window="" editor
  shift
  mkdir -p "$(dirname "$out")"
  rm -f "$out"
  (cd "$build" && exec wine "$build/bin/VemoEditor.exe" "$@" > "$log" 2>&1) &
  editor=$!
  for _ in $(seq 1 120); do
    window=$(xdotool search --onlyvisible --name "^Vemo Editor" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$editor" 2> /dev/null || break
    sleep 0.5
  done
  if [ -z "$window" ]; then
    echo "the editor's window did not appear under Wine" >&2
    cat "$log" >&2
    kill "$editor" 2> /dev/null || true
    return 1
  fi
  sleep 4
  import -window "$window" "$out"
  kill "$editor" 2> /dev/null || true
  wait "$editor" 2> /dev/null || true
  # A window that never painted is one flat colour.
  if [ "$(convert "$out" -format %k info:)" -le 1 ]; then
    echo "the screenshot $out is blank" >&2
    return 1
  fi
  echo "   $out"
}

# Every executable must start on a bare Windows: each DLL it imports is one of the system's own
# (the prefix's system32 holds Wine's copies of them).
check_imports() {
  local system32=$WINEPREFIX/drive_c/windows/system32 exe dll bad=0
  while IFS= read -r exe; do
    for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p'); do
      if [ -z "$(find "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
        echo "$exe needs $dll, which is not part of Windows" >&2
        bad=1
      fi
    done
  done < <(find "$build/bin" "$build/tests" -name '*.exe')
  [ $bad -eq 0 ] && echo "   every executable needs only Windows' own DLLs"
  return $bad
}

# One server and its services for the whole run: a service started by a test would hold the
# test's output open and stall ctest's listing of the tests. A server still up (wineboot's, or
# one left by an interrupted run) ends first, normally if it can, so its registry is saved.
start_wine_server() {
  timeout 30 wineserver -w || wineserver -k || true
  wineserver -p
  # No sound driver: the tests use in-memory ports, and a build machine has no MIDI ports anyway.
  wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f > /dev/null 2>&1 \
    || echo "   Wine's sound driver could not be turned off"
  # Wine's desktop process starts with the first program that opens a window and keeps that
  # program's output open; start it here, with output to nowhere, rather than in a test.
  timeout 120 wine "$build/tests/model/model_tests.exe" --gtest_filter='VelocityCurve.*' \
    > /dev/null 2>&1 < /dev/null || echo "   the first program under Wine did not end well"
}

# Tests and screenshot; needs a display. Returns non-zero when either fails.
wine_checks() {
  local status=0
  step "Wine prefix"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i > "$build/wineboot.log" 2>&1 || { cat "$build/wineboot.log" >&2; return 1; }
  fi
  start_wine_server
  check_imports || status=1
  step_done

  step "tests under Wine"
  # ctest first lists each program's tests by running it under Wine. A listing that fails is
  # shown and tried once more with a fresh server before the tests run.
  if ! (cd "$build" && ctest -N > "$build/ctest-list.log" 2>&1); then
    cat "$build/ctest-list.log" >&2
    echo "   listing the tests under Wine failed; once more with a fresh Wine server"
    wineserver -k || true
    start_wine_server
  fi
  (cd "$build" && ctest --output-on-failure --parallel "$jobs" "$@") || status=$?
  step_done

  step "installer under Wine"
  check_installer || status=1
  step_done

  step "screenshots of VemoEditor.exe under Wine"
  screenshot editor-wine || status=1
  screenshot editor-wine-simulate --simulate || status=1
  step_done
  wineserver -k || true
  return $status
}

if [ "${1:-}" = "--wine-checks" ]; then
  shift
  wine_checks "$@"
  exit
fi

step "packages"
install_packages
step_done

step "MinGW libraries in $deps"
build_deps
step_done

step "user guide"
mkdir -p "$build"
make_linux_guide
step_done

step "configure and build in $build"
build_project
step_done

step "zip and installer in $package_dir"
make_packages
step_done

status=0
if [ -n "${DISPLAY:-}" ]; then
  wine_checks "$@" || status=$?
else
  VEMO_WIN_STARTED=$started xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" --wine-checks "$@" || status=$?
fi
echo "== [$(($(date +%s) - started))s] done"
exit $status
