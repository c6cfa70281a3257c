#!/usr/bin/env bash
# Builds the libraries the web build links (Bullet, Recast/Detour, SDL2,
# SDL_mixer, SQLite) for WebAssembly from Debian's source packages of the
# versions the desktop build uses, into PREFIX. A library whose stamp names
# the same version is kept, so a second build reuses them.
# Usage: build-deps.sh DEPS_DIR JOBS
set -euo pipefail
deps="$1"
jobs="${2:-2}"
prefix="$deps/prefix"
src="$deps/src"
mkdir -p "$prefix/include" "$prefix/lib" "$src"

# A private apt configuration with deb-src entries for the machine's own
# suites: the machine's package sources are left as they are.
apt_dir="$deps/apt"
apt_ready() { [[ -f "$apt_dir/updated" ]]; }
apt_setup() {
  apt_ready && return
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/state"
  : > "$apt_dir/state/status"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  cat > "$apt_dir/sources.list" <<SOURCES
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
SOURCES
  cat > "$apt_dir/apt.conf" <<CONF
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/none";
Dir::State "$apt_dir/state";
Dir::State::Lists "$apt_dir/lists";
Dir::State::status "$apt_dir/state/status";
Dir::Cache "$apt_dir/cache";
APT::Sandbox::User "root";
CONF
  mkdir -p "$apt_dir/none"
  APT_CONFIG="$apt_dir/apt.conf" apt-get update -qq
  touch "$apt_dir/updated"
}

# The source version of the installed binary package $1 (the one the desktop links).
installed_version() { dpkg-query -W -f='${source:Version}' "$1"; }

# Unpacks source package $1 at version $2 into $src/$1-$2 (once); prints the folder.
fetch_source() {
  local pkg="$1" ver="$2" dir="$src/$1-$2"
  if [[ ! -f "$dir/.unpacked" ]]; then
    apt_setup
    rm -rf "$dir" "$src/dl-$pkg"
    mkdir -p "$src/dl-$pkg"
    (cd "$src/dl-$pkg" && APT_CONFIG="$apt_dir/apt.conf" apt-get source -qq "$pkg=$ver" >/dev/null)
    local unpacked
    unpacked=$(find "$src/dl-$pkg" -mindepth 1 -maxdepth 1 -type d | head -1)
    mv "$unpacked" "$dir"
    rm -rf "$src/dl-$pkg"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

emcmake_build() {  # source dir, build dir, cmake args...
  local s="$1" b="$2"
  shift 2
  emcmake cmake -S "$s" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$b" -j "$jobs" >/dev/null
  cmake --install "$b" >/dev/null
}

stamp_ok() { [[ -f "$prefix/.$1" && "$(cat "$prefix/.$1")" == "$2" ]]; }
stamp() { echo "$2" > "$prefix/.$1"; }

build_bullet() {
  local ver; ver=$(installed_version libbullet-dev)
  stamp_ok bullet "$ver" && return
  echo "web deps: bullet $ver"
  local s; s=$(fetch_source bullet "$ver")
  emcmake_build "$s" "$deps/build/bullet" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_EXTRAS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_DOUBLE_PRECISION=OFF
  stamp bullet "$ver"
}

build_recast() {
  local ver; ver=$(installed_version librecast-dev)
  stamp_ok recast "$ver" && return
  echo "web deps: recastnavigation $ver"
  local s; s=$(fetch_source recastnavigation "$ver")
  emcmake_build "$s" "$deps/build/recast" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
    -DRECASTNAVIGATION_EXAMPLES=OFF
  stamp recast "$ver"
}

build_sdl2() {
  local ver; ver=$(installed_version libsdl2-dev)
  # The game uses SDL's video, GL context, events, audio, game controllers and file
  # streams; its 2D renderer, haptic, sensor, power, locale and misc parts stay out,
  # which halves the build.
  local options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_RENDER=OFF -DSDL_HAPTIC=OFF
                 -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF)
  stamp_ok sdl2 "$ver ${options[*]}" && return
  echo "web deps: libsdl2 $ver"
  local s; s=$(fetch_source libsdl2 "$ver")
  rm -rf "$deps/build/sdl2"
  emcmake_build "$s" "$deps/build/sdl2" "${options[@]}"
  stamp sdl2 "$ver ${options[*]}"
}

build_mixer() {
  local ver; ver=$(installed_version libsdl2-mixer-dev)
  stamp_ok mixer "$ver" && return
  echo "web deps: libsdl2-mixer $ver"
  local s; s=$(fetch_source libsdl2-mixer "$ver")
  # The game decodes its own WAV clips and uses only the channel mixer:
  # every optional decoder stays out.
  emcmake_build "$s" "$deps/build/mixer" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_INSTALL=ON \
    -DCMAKE_PREFIX_PATH="$prefix" -DSDL2_DIR="$prefix/lib/cmake/SDL2"
  # Its CMake build installs no pkg-config file, which the engine's build reads.
  [[ -f "$prefix/lib/pkgconfig/SDL2_mixer.pc" ]] || cat > "$prefix/lib/pkgconfig/SDL2_mixer.pc" <<PC
Name: SDL2_mixer
Description: mixer library for SDL2 (WebAssembly)
Version: ${ver%%+*}
Requires: sdl2
Libs: -L$prefix/lib -lSDL2_mixer
Cflags: -I$prefix/include/SDL2
PC
  stamp mixer "$ver"
}

build_sqlite() {
  local ver; ver=$(installed_version libsqlite3-dev)
  stamp_ok sqlite "$ver" && return
  echo "web deps: sqlite3 $ver"
  local s; s=$(fetch_source sqlite3 "$ver")
  local b="$deps/build/sqlite"
  mkdir -p "$b"
  # The amalgamation is made by the source's own tcl scripts (a host build step).
  if [[ ! -f "$b/sqlite3.c" ]]; then
    (cd "$b" && "$s/configure" --disable-shared >/dev/null && make -j "$jobs" sqlite3.c sqlite3.h >/dev/null)
  fi
  emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$s/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null || cp "$b/sqlite3.h" "$prefix/include/"
  stamp sqlite "$ver"
}

# Header-only libraries come from the machine's Debian packages, each linked
# into the prefix on its own: the machine's /usr/include as a whole is never
# on a WebAssembly compile's path (its C library headers are not ours).
install_headers() {
  local h
  for h in glm nlohmann stb fast_float; do
    [[ -e "/usr/include/$h" ]] || { echo "web deps: /usr/include/$h is missing (scripts/setup --with-web)" >&2; exit 1; }
    ln -sfn "/usr/include/$h" "$prefix/include/$h"
  done
  mkdir -p "$prefix/lib/cmake/glm" "$prefix/lib/cmake/nlohmann_json" "$prefix/lib/pkgconfig"
  cat > "$prefix/lib/cmake/glm/glmConfig.cmake" <<CFG
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
  set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$prefix/include")
endif()
CFG
  cat > "$prefix/lib/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" <<CFG
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$prefix/include")
endif()
CFG
  cat > "$prefix/lib/pkgconfig/stb.pc" <<PC
Name: stb
Description: stb single-file libraries (headers)
Version: 0
Cflags: -I$prefix/include/stb
PC
}

install_headers
build_bullet
build_recast
build_sdl2
build_mixer
build_sqlite
