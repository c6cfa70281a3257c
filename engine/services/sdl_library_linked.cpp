// SDL linked into the program, for platforms that have no run-time loader
// (the browser build): the same table as engine/services/sdl_library.cpp
// fills from the shared library, filled from the linked functions.

#include "engine/services/sdl_library.h"

namespace sb {

const SdlLibrary* LoadSdl(std::string*) {
  static const SdlLibrary linked = [] {
    SdlLibrary l;
#define SB_SDL_LINK(name) l.name = &::SDL_##name;
    SB_SDL_FUNCTIONS(SB_SDL_LINK)
#undef SB_SDL_LINK
    return l;
  }();
  return &linked;
}

const SdlLibrary& Sdl() { return *LoadSdl(); }

}  // namespace sb
