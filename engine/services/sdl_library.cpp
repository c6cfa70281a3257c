/*
 * Fills one process-wide table of SDL function pointers from the shared library, keeping the first
 * failure as text. LoadSdl and Sdl share that single attempt, so its outcome, good or bad, is
 * final.
 */
#include "engine/services/sdl_library.h"

#include <dlfcn.h>

#include <cstdlib>

#include "engine/services/log.h"

namespace sb {

namespace {

struct Loaded {
  SdlLibrary api;
  std::string failure;
};

Loaded Load() {
  Loaded l;
  // Global, as a linked library would be: SDL_mixer, loaded later, binds to this SDL.
  void* handle = dlopen(SKYBRAWL_SDL_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
  if (!handle) {
    const char* why = dlerror();
    // dlerror may return null, which must not reach std::string, so the reason is optional.
    l.failure = std::string("cannot load " SKYBRAWL_SDL_LIBRARY) + (why ? std::string(" (") + why + ")" : "");
    return l;
  }
// Expanded once per listed function; binding goes on after a missing symbol, but only the first is
// reported.
#define SB_SDL_BIND(name)                                                                              \
  l.api.name = reinterpret_cast<decltype(&::SDL_##name)>(dlsym(handle, "SDL_" #name));                 \
  if (!l.api.name && l.failure.empty()) l.failure = SKYBRAWL_SDL_LIBRARY " has no SDL_" #name;
  SB_SDL_FUNCTIONS(SB_SDL_BIND)
#undef SB_SDL_BIND
  if (l.failure.empty())
    l.api.LogSetAllPriority(Log::IsVerbose() ? SDL_LOG_PRIORITY_INFO : SDL_LOG_PRIORITY_CRITICAL);
  return l;
}

const Loaded& Library() {
  static const Loaded loaded = Load();
  return loaded;
}

}  // namespace

const SdlLibrary* LoadSdl(std::string* error) {
  const Loaded& l = Library();
  // Empty failure text means success, so one missing symbol rejects the whole table.
  if (l.failure.empty()) return &l.api;
  if (error) *error = l.failure;
  return nullptr;
}

const SdlLibrary& Sdl() {
  const SdlLibrary* api = LoadSdl();
  if (!api) std::abort();  // a caller that skipped LoadSdl
  return *api;
}

}  // namespace sb
