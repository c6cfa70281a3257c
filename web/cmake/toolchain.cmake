# The web build: emscripten's toolchain, with the libraries scripts/web
# builds from Debian's sources (SKYBRAWL_WEB_PREFIX, under build/) found
# first, and web/include's few headers standing in for what emscripten's C
# library lacks or the browser does not need.
if(DEFINED ENV{EMSCRIPTEN_ROOT})
  set(_em_root "$ENV{EMSCRIPTEN_ROOT}")
else()
  set(_em_root "/usr/share/emscripten")
endif()
include("${_em_root}/cmake/Modules/Platform/Emscripten.cmake")

get_filename_component(_web_dir "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(NOT SKYBRAWL_WEB_PREFIX)
  get_filename_component(SKYBRAWL_WEB_PREFIX "${_web_dir}/../build/web-deps/prefix" ABSOLUTE)
endif()
set(SKYBRAWL_WEB_PREFIX "${SKYBRAWL_WEB_PREFIX}" CACHE PATH "The web build's libraries (made by scripts/web)")
list(APPEND CMAKE_FIND_ROOT_PATH "${SKYBRAWL_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "/")
# pkg-config sees only the web libraries' files, never the machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${SKYBRAWL_WEB_PREFIX}/lib/pkgconfig:${_web_dir}/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(CMAKE_C_FLAGS_INIT "-isystem ${_web_dir}/include")
# The engine catches what a callback or a content file throws. The
# coroutines come from web/include/coroutine, which this compiler calls
# deprecated; the sources name a few g++ warnings it does not know.
set(CMAKE_CXX_FLAGS_INIT "-isystem ${_web_dir}/include -fexceptions -Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
