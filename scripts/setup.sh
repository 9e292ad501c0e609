#!/usr/bin/env bash
# Installs everything Korvex Enhanced needs to build and test on Debian 12, as root.
# Safe to run again: packages already present and an installed SDL3 are skipped.
set -euo pipefail

# SDL3 goes to a prefix of its own, off the compilers' default include path, so
# that only the code that links it (the game's platform layer) can include it.
SDL_PREFIX=/opt/korvex-sdl3
SDL_WORK=/var/cache/korvex-sdl3-build

packages=(
  build-essential g++ cmake pkg-config ninja-build dpkg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libwxgtk3.2-dev
  xvfb xauth
  clang libclang-rt-14-dev
  # SDL3 build dependencies
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxss-dev
  libxfixes-dev libxinerama-dev libxkbcommon-dev libxtst-dev
  libasound2-dev libpulse-dev libudev-dev libdbus-1-dev
  libgl-dev libegl-dev libgles-dev
)

log() { printf 'setup: %s\n' "$*"; }

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: run as root" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  log "installing: ${missing[*]}"
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  log "Debian packages present"
fi

sdl_installed() {
  local v
  v=$(PKG_CONFIG_LIBDIR="$SDL_PREFIX/lib/pkgconfig" pkg-config --modversion sdl3 2>/dev/null) || return 1
  case "$v" in 3.2.*) return 0 ;; *) return 1 ;; esac
}

if sdl_installed; then
  log "SDL3 $(PKG_CONFIG_LIBDIR="$SDL_PREFIX/lib/pkgconfig" pkg-config --modversion sdl3) present"
  exit 0
fi

# Debian 12 has no SDL3: take the source package of trixie from the same mirror
# the machine already uses for Debian (read from its apt sources, never hard-coded).
mirror_uris() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822 stanzas: pick URIs of stanzas whose suites include a plain release (not -security)
    awk 'BEGIN{RS=""; FS="\n"}
      {
        uris=""; suites=""; types="";
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^URIs:/)   { sub(/^URIs:[ \t]*/, "", $i); uris = $i }
          if ($i ~ /^Suites:/) { sub(/^Suites:[ \t]*/, "", $i); suites = $i }
          if ($i ~ /^Types:/)  { types = $i }
        }
        if (types ~ /deb/ && suites ~ /(bookworm|stable)([ \t]|$)/ && suites !~ /security/ && uris != "") print uris
      }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" {
        i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
        if ($(i+1) ~ /^(bookworm|stable)$/) print $i
      }' "$f"
  done
}

uris=$(mirror_uris | tr ' ' '\n' | grep -E '^(https?|file)://' | awk '!seen[$0]++' | tr '\n' ' ')
if [ -z "$uris" ]; then
  echo "setup: no Debian mirror found in the apt sources" >&2
  exit 1
fi
src_list=/etc/apt/sources.list.d/korvex-trixie-src.sources
cat > "$src_list" <<SRC
Types: deb-src
URIs: $uris
Suites: trixie
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
log "added deb-src for trixie from: $uris"
apt-get update -q

rm -rf "$SDL_WORK"
mkdir -p "$SDL_WORK"
cd "$SDL_WORK"
apt-get source -q --download-only libsdl3
dpkg-source -x --no-check libsdl3_*.dsc src >/dev/null
ver=$(sed -n 's/^Version: //p' libsdl3_*.dsc | head -n 1)
case "$ver" in
  3.2.*) ;;
  *) echo "setup: libsdl3 source is version $ver, need 3.2.x" >&2; exit 1 ;;
esac
log "building SDL3 $ver"
cmake -S src -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$SDL_PREFIX" \
  -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_TEST_LIBRARY=OFF \
  -DSDL_SHARED=ON -DSDL_STATIC=OFF >/dev/null
cmake --build build -j "$(nproc)"
cmake --install build >/dev/null
cd /
rm -rf "$SDL_WORK"
sdl_installed || { echo "setup: SDL3 install not found after building" >&2; exit 1; }
log "SDL3 installed in $SDL_PREFIX"
# An earlier version of this script put SDL3 on the default include path.
if [ -f /usr/local/include/SDL3/SDL.h ]; then
  rm -rf /usr/local/include/SDL3 /usr/local/lib/cmake/SDL3 /usr/local/lib/libSDL3.so* /usr/local/lib/pkgconfig/sdl3.pc \
         /usr/local/share/licenses/SDL3
  ldconfig
  log "removed the earlier SDL3 from /usr/local"
fi
