#pragma once
// SDL, loaded when something first needs it rather than with the program.
// SDL itself brings the window systems' and sound servers' libraries (some
// forty-five), which a headless run (tests, the autopilot, benchmarks) would
// map and relocate at every start only to never open a window or a device.
// A window, the audio device, SDL's file streams and the rare sound file the
// engine does not read itself load it; each fails with the loader's reason
// where it is missing. The calls are SDL's own, under the same names
// without the prefix: Sdl().GL_SwapWindow(w) for SDL_GL_SwapWindow(w).
// Main thread only.

#include <SDL.h>

#include <string>

// Every SDL function the engine and the app call.
#define SB_SDL_FUNCTIONS(X)                                                                                 \
  X(Init) X(Quit) X(InitSubSystem) X(QuitSubSystem) X(WasInit) X(GetError) X(SetHint)                       \
  X(GetCurrentVideoDriver) X(CreateWindow) X(DestroyWindow) X(GetWindowSize) X(SetWindowFullscreen)       \
  X(GL_SetAttribute) X(GL_CreateContext) X(GL_DeleteContext) X(GL_GetDrawableSize) X(GL_SetSwapInterval) \
  X(GL_SwapWindow) X(PollEvent) X(WaitEventTimeout) X(GameControllerOpen) X(GameControllerClose)          \
  X(GameControllerGetAxis) X(GameControllerGetJoystick) X(GameControllerRumble) X(JoystickInstanceID)     \
  X(RWFromFile) X(RWFromConstMem) X(RWclose) X(RWread) X(RWsize) X(LoadWAV_RW) X(FreeWAV)                  \
  X(BuildAudioCVT) X(ConvertAudio) X(LogSetAllPriority)

namespace sb {

struct SdlLibrary {
#define SB_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  SB_SDL_FUNCTIONS(SB_SDL_POINTER)
#undef SB_SDL_POINTER
};

// Loads SDL on the first call, its own logging kept to critical messages
// unless Log::IsVerbose() (--verbose) by then; null with error set (when given) if it
// cannot be loaded, then and on every later call.
const SdlLibrary* LoadSdl(std::string* error = nullptr);
// SDL, for code that runs only after a LoadSdl that succeeded.
const SdlLibrary& Sdl();

}  // namespace sb
