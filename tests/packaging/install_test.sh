#!/usr/bin/env bash
# Installs the build into a throwaway prefix, checks every file a desktop
# needs is in its usual place, runs the installed game headless from another
# folder, and validates the desktop entry and the metainfo where the
# validators are installed.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
id=com.deadmile.game
for f in bin/dead-mile share/dead-mile/assets/build.json share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
         share/icons/hicolor/{64x64,128x128,256x256,512x512}/apps/$id.png; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

# The installed program carries the hardening: everything bound at start and
# read-only after relocation, stack canaries, and fortified calls where the
# build is optimised without sanitizers (they replace those checks).
game="$prefix/bin/dead-mile"
readelf -d "$game" | grep -Eq 'BIND_NOW|FLAGS_1.*NOW' || { echo "installed binary: no BIND_NOW"; exit 1; }
readelf -lW "$game" | grep -q GNU_RELRO || { echo "installed binary: no RELRO segment"; exit 1; }
imports=$(readelf --dyn-syms -W "$game" | awk '$7 == "UND" {print $8}')
grep -q '^__stack_chk_fail' <<<"$imports" || { echo "installed binary: no stack protector"; exit 1; }
cache="$build/CMakeCache.txt"
if grep -Eq '^CMAKE_BUILD_TYPE:STRING=(Release|RelWithDebInfo|MinSizeRel|None)$' "$cache" &&
   ! grep -Eq '^DM_SANITIZE:BOOL=ON$' "$cache"; then
  grep -Eq '^__[a-z_]+_chk(@|$)' <<<"$imports" || { echo "installed binary: no fortified call"; exit 1; }
fi

# From elsewhere, with the sources out of reach: the game finds its data beside itself.
cd "$(mktemp -d)"
export ASAN_OPTIONS=detect_leaks=0
"$prefix/bin/dead-mile" --headless --frames 5 --scene demo --store :memory: >/dev/null
"$prefix/bin/dead-mile" --check-assets --store :memory: >/dev/null
# --assets points elsewhere: a folder without the game's data is refused by name.
mkdir empty
if "$prefix/bin/dead-mile" --headless --frames 1 --store :memory: --assets empty >out.txt 2>&1; then
  echo "--assets with an empty folder still ran"; exit 1
fi
grep -q "build.json" out.txt || { echo "--assets: no word of the missing build.json"; cat out.txt; exit 1; }
rm -rf "$PWD"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop"
else
  echo "desktop-file-validate is not installed; the desktop entry is not validated"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null
else
  echo "appstreamcli is not installed; the metainfo is not validated"
fi
