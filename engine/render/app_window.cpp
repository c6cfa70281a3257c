#include "engine/render/app_window.h"

#include <SDL.h>

#include "engine/services/sdl_library.h"
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// The library's own code trips -Wextra; our code keeps the warnings on.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/world.h"
#include "engine/input/pointer_feed.h"
#include "engine/render/gl_renderer.h"
#include "engine/services/haptics.h"
#include "engine/services/log.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_layout.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/render/browser_page.h"
#endif

namespace sb {

namespace {

bool gQuit = false;
bool gReplayEnded = false;

// In the browser the page drives the frames (one callback a display
// refresh), a hidden tab is the background, and the page's CSS gives the
// safe area.
#ifdef __EMSCRIPTEN__
constexpr bool kBrowserBuild = true;
#else
constexpr bool kBrowserBuild = false;
#endif

// Leaves out untouched when it returns false, so callers must test the result before reading the
// key. Scancodes name key positions, not the letters of the user's layout.
bool MapKey(SDL_Scancode sc, Key& out) {
  switch (sc) {
    case SDL_SCANCODE_1: out = Key::Alpha1; return true;
    case SDL_SCANCODE_2: out = Key::Alpha2; return true;
    case SDL_SCANCODE_3: out = Key::Alpha3; return true;
    case SDL_SCANCODE_4: out = Key::Alpha4; return true;
    case SDL_SCANCODE_5: out = Key::Alpha5; return true;
    case SDL_SCANCODE_6: out = Key::Alpha6; return true;
    case SDL_SCANCODE_7: out = Key::Alpha7; return true;
    case SDL_SCANCODE_8: out = Key::Alpha8; return true;
    case SDL_SCANCODE_9: out = Key::Alpha9; return true;
    case SDL_SCANCODE_0: out = Key::Alpha0; return true;
    case SDL_SCANCODE_LEFT: out = Key::Left; return true;
    case SDL_SCANCODE_RIGHT: out = Key::Right; return true;
    case SDL_SCANCODE_UP: out = Key::Up; return true;
    case SDL_SCANCODE_DOWN: out = Key::Down; return true;
    case SDL_SCANCODE_SPACE: out = Key::Space; return true;
    case SDL_SCANCODE_ESCAPE: out = Key::Escape; return true;
    case SDL_SCANCODE_RETURN: out = Key::Enter; return true;
    case SDL_SCANCODE_F3: out = Key::F3; return true;
    case SDL_SCANCODE_F11: out = Key::F11; return true;
    case SDL_SCANCODE_M: out = Key::M; return true;
    case SDL_SCANCODE_P: out = Key::P; return true;
    case SDL_SCANCODE_R: out = Key::R; return true;
    case SDL_SCANCODE_S: out = Key::S; return true;
    default: return false;
  }
}

// Reads the back buffer of the default framebuffer, so it has to run after drawing and before the
// swap, when the back buffer's content becomes undefined.
bool WritePng(const std::string& path, int w, int h) {
  std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL rows start at the bottom; PNG rows at the top.
  std::vector<unsigned char> flipped(px.size());
  // Output row 0 takes source row h - 1: for a height of 960, the top PNG row is GL row 959.
  for (int y = 0; y < h; ++y)
    std::copy_n(&px[static_cast<size_t>(h - 1 - y) * w * 4], w * 4, &flipped[static_cast<size_t>(y) * w * 4]);
  // Alpha sits at bytes 3, 7, 11 and so on. Blending leaves other values there, and the picture
  // would show as partly transparent.
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  return stbi_write_png(path.c_str(), w, h, 4, flipped.data(), w * 4) != 0;
}

}  // namespace

void RequestQuit() { gQuit = true; }
void ShowReplayEnded() { gReplayEnded = true; }

namespace {

// SDL falls back to a window-less video driver when no display answers
// ($DISPLAY naming no server); the game would then run on unseen at full
// speed. Those drivers count only when asked for by name.
bool HasRealVideoDriver(std::string& error) {
  // SDL names a driver only once its video part has started, so this check belongs after Init. A
  // null name becomes an empty string, which matches neither fallback driver and passes.
  const char* driver = Sdl().GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  std::string name = driver ? driver : "";
  if ((name == "offscreen" || name == "dummy") && !(asked && name == asked)) {
    const char* display = std::getenv("DISPLAY");
    error = std::string("no display to open a window on (DISPLAY=") + (display ? display : "") +
            " names no running X server); run with --headless, or under xvfb-run";
    return false;
  }
  return true;
}

// samples 0 asks for a single-sampled framebuffer.
void RequestContext(bool gles, int samples) {
  Sdl().GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  Sdl().GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
  Sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  Sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  Sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  Sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// The window and its GL context; Open reports what failed on stderr.
struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;

  int samples = 0;  // multisampling the context gave (0: none)

  bool Open(const WindowOptions& options, bool gles, const char* profileName) {
    if (std::string error; !LoadSdl(&error)) {
      std::fprintf(stderr, "skybrawl: %s\n", error.c_str());
      return false;
    }
    if (Sdl().Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
      std::fprintf(stderr, "skybrawl: cannot start SDL: %s\n", Sdl().GetError());
      return false;
    }
    if (std::string error; !HasRealVideoDriver(error)) {
      std::fprintf(stderr, "skybrawl: %s\n", error.c_str());
      Sdl().Quit();
      return false;
    }
    // A display or driver without multisampled framebuffers refuses the
    // window or the context; the game then draws without, rather than not at all.
    if (options.msaaSamples > 0 && TryOpen(options, gles, options.msaaSamples)) {
      // What the driver made of the request, from the framebuffer itself.
      GLint got = 0;
      glGetIntegerv(GL_SAMPLES, &got);
      samples = got;
      return true;
    }
    if (options.msaaSamples > 0)
      Log::Info(std::to_string(options.msaaSamples) + "x multisampling not offered (" + Sdl().GetError() +
                "); drawing without");
    if (TryOpen(options, gles, 0)) return true;
    std::fprintf(stderr, "skybrawl: cannot open a window with an %s context: %s\n", profileName, Sdl().GetError());
    Sdl().Quit();
    return false;
  }

  bool TryOpen(const WindowOptions& options, bool gles, int msaa) {
    RequestContext(gles, msaa);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen || kPhoneBuild) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = Sdl().CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
    if (!window) return false;
    context = Sdl().GL_CreateContext(window);
    if (!context) {
      Sdl().DestroyWindow(window);
      window = nullptr;
      return false;
    }
    return true;
  }

  // Reverse order of Open: the context goes before its window, and SDL last.
  void Close() {
    Sdl().GL_DeleteContext(context);
    Sdl().DestroyWindow(window);
    Sdl().Quit();
  }
};

// One windowed session's frame loop, one method a phase: the layout, the
// events, the fixed steps, the overlay and the screenshot.
class WindowLoop {
 public:
  WindowLoop(World& world, const WindowOptions& options, std::function<void()> perStepHook, SDL_Window* window,
             GlRenderer& renderer)
      : _world(world),
        _options(options),
        _perStepHook(std::move(perStepHook)),
        _window(window),
        _renderer(renderer),
        _pointer(world.GetInput()),
        _screenshot(!options.screenshotPath.empty()),
        _overlay(options.showFrameTimes),
        _fullscreen(options.fullscreen) {
    Haptics::SetRumbleHook([this](const HapticPulse& p) {
#ifdef __EMSCRIPTEN__
      browser::Vibrate(static_cast<int>(p.seconds * 1000));
#endif
      if (!_pad) return;
      auto strength = static_cast<Uint16>(Clamp01(p.strength) * 0xFFFF);
      Sdl().GameControllerRumble(_pad, strength, strength, static_cast<Uint32>(p.seconds * 1000));
    });
  }
  ~WindowLoop() {
    Haptics::SetRumbleHook({});
    if (_pad) Sdl().GameControllerClose(_pad);
  }

  // Frames until a quit, the screenshot, or a failure; the exit code.
  int Run() {
    while (!gQuit) {
      if (const std::optional<int> rc = Frame()) return *rc;
    }
    return 0;
  }

  // One frame: the events, the steps it owes and the picture; the exit code
  // once the loop is over, else nothing.
  std::optional<int> Frame() {
    if (gQuit) return 0;
    {
      const ScreenLayout layout = LayOut();
      PollEvents();
      if (_background) {
        // The browser stops calling back in a hidden tab on its own.
        if (!kBrowserBuild) Sdl().WaitEventTimeout(nullptr, 100);
        return std::nullopt;
      }
      ReadPad();
      const auto now = std::chrono::steady_clock::now();
      const double elapsed = std::chrono::duration<double>(now - _last).count();
      _last = now;
      const double simMs = StepFixed(elapsed);
      _frameMsAvg = _frameMsAvg * 0.95 + elapsed * 1000.0 * 0.05;
      _simMsAvg = _simMsAvg * 0.95 + simMs * 0.05;
      ShowOverlay();
      _renderer.Render(_world, layout.width, layout.height, layout.x, layout.y);
      ++_frames;
      if (_screenshot && _frames >= std::max(1, _options.screenshotFrames)) return TakeScreenshot();
      Sdl().GL_SwapWindow(_window);
    }
    return std::nullopt;
  }

 private:
  static constexpr double kStep = 1.0 / 60.0;

  // The drawable's size, the game's column in it and the pointer's mapping,
  // read each frame (a window is resized, a phone turned).
  ScreenLayout LayOut() {
    Sdl().GL_GetDrawableSize(_window, &_pw, &_ph);
    int ww, wh;
    Sdl().GetWindowSize(_window, &ww, &wh);
    Insets safeArea = _options.safeArea;
#ifdef __EMSCRIPTEN__
    if (safeArea == Insets{}) safeArea = browser::SafeArea();
#endif
    const ScreenLayout layout = ScreenLayout::Fit(_pw, _ph, safeArea);
    layout.ApplyToScreen();
    _pointer.SetWindow(Vec2(ww, wh), Vec2(_pw, _ph), layout);
    Screen::SetDpi(96.0f * _pw / std::max(ww, 1));
    return layout;
  }

  void PollEvents() {
    SDL_Event e;
    while (Sdl().PollEvent(&e)) HandleEvent(e);
  }

  // Also used when a window merely loses focus. That does not set _background, so the loop goes on
  // drawing and calling Step; the app events alone stop it.
  void ToBackground() {
    _pointer.Cancel();
    _world.SetApplicationPaused(true);
  }

  void HandleEvent(const SDL_Event& e) {
    if (_options.replay) return HandleReplayEvent(e);
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING: gQuit = true; break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        // In the background a phone takes the GL surface away: no drawing,
        // no stepping, until the app is in front again.
        if (!_background) ToBackground();
        _background = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        // The run stays paused: the player resumes it with a tap on the pause panel.
        _background = false;
        _world.SetApplicationPaused(false);
        _last = std::chrono::steady_clock::now();
        _accumulator = 0;
        break;
      case SDL_APP_LOWMEMORY:
        _renderer.DropCaches();
        Log::Info("low memory: dropped the renderer's buffers, textures and font atlas");
        break;
      case SDL_WINDOWEVENT:
        // A hidden tab or a locked phone is the browser's background.
        if (kBrowserBuild && e.window.event == SDL_WINDOWEVENT_HIDDEN) {
          if (!_background) ToBackground();
          _background = true;
        }
        if (kBrowserBuild && e.window.event == SDL_WINDOWEVENT_SHOWN && _background) {
          _background = false;
          _last = std::chrono::steady_clock::now();
          _accumulator = 0;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ToBackground();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) _world.SetApplicationPaused(false);
        if (e.window.event == SDL_WINDOWEVENT_LEAVE && _pointer.Owner() == PointerFeed::Source::Mouse)
          _pointer.Cancel();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          _pointer.MouseDown(e.button.x, e.button.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          _pointer.MouseUp(e.button.x, e.button.y);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) _pointer.MouseMove(e.motion.x, e.motion.y);
        break;
      case SDL_FINGERDOWN: _pointer.FingerDown(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y); break;
      case SDL_FINGERMOTION: _pointer.FingerMove(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y); break;
      case SDL_FINGERUP: _pointer.FingerUp(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y); break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: HandleKey(e.key); break;
      case SDL_CONTROLLERDEVICEADDED:
        if (!_pad) _pad = Sdl().GameControllerOpen(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (_pad && Sdl().GameControllerGetJoystick(_pad) &&
            Sdl().JoystickInstanceID(Sdl().GameControllerGetJoystick(_pad)) == e.cdevice.which) {
          Sdl().GameControllerClose(_pad);
          _pad = nullptr;
        }
        break;
      default: break;
    }
  }

  // A replay's world hears only its recording: of the devices, the keys
  // work the player (pause, one step) and the window (fullscreen, times).
  void HandleReplayEvent(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING: gQuit = true; break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND: _background = true; break;
      case SDL_APP_DIDENTERFOREGROUND:
        _background = false;
        _last = std::chrono::steady_clock::now();
        _accumulator = 0;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (gReplayEnded) gQuit = true;
        break;
      case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        const SDL_Scancode sc = e.key.keysym.scancode;
        if (sc == SDL_SCANCODE_F11) {
          _fullscreen = !_fullscreen;
          Sdl().SetWindowFullscreen(_window, _fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        } else if (sc == SDL_SCANCODE_F3) {
          _overlay = !_overlay;
        } else if (sc == SDL_SCANCODE_SPACE || sc == SDL_SCANCODE_P) {
          _replayPaused = !_replayPaused;
        } else if (sc == SDL_SCANCODE_RIGHT && _replayPaused) {
          _stepOnce = true;
        } else if (sc == SDL_SCANCODE_ESCAPE && gReplayEnded) {
          gQuit = true;
        }
        break;
      }
      default: break;
    }
  }

  void HandleKey(const SDL_KeyboardEvent& key) {
    // Dropping auto-repeat means a held key gives one press, and a held F11 toggles once.
    if (key.repeat) return;
    const bool down = key.type == SDL_KEYDOWN;
    if (down && key.keysym.scancode == SDL_SCANCODE_F11) {
      _fullscreen = !_fullscreen;
      Sdl().SetWindowFullscreen(_window, _fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    if (down && key.keysym.scancode == SDL_SCANCODE_F3) _overlay = !_overlay;
    Input& input = _world.GetInput();
    Key k;
    if (MapKey(key.keysym.scancode, k)) down ? input.InjectKeyDown(k) : input.InjectKeyUp(k);
  }

  void ReadPad() {
    if (!_pad) return;
    // SDL's vertical axis grows downwards, so it is negated to make up positive. A stick at rest
    // is passed on as well, as long as a pad is open.
    Vec2 axis(Sdl().GameControllerGetAxis(_pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f,
              -Sdl().GameControllerGetAxis(_pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f);
    _pointer.Stick(axis);
  }

  // The steps that elapsed seconds of real time owe the world (one a frame
  // for a screenshot, so it shows the same frame on any machine); the
  // milliseconds they took.
  double StepFixed(double elapsed) {
    const auto simStart = std::chrono::steady_clock::now();
    auto step = [&] {
      if (_perStepHook) _perStepHook();
      // The hook of a replay may find the recording over: nothing more is stepped.
      if (_options.replay && gReplayEnded) return;
      _world.Step(static_cast<float>(kStep));
    };
    if (_options.replay && (_replayPaused || gReplayEnded)) {
      if (_stepOnce && !gReplayEnded) step();
      _stepOnce = false;
      _accumulator = 0;
    } else if (_screenshot) {
      step();
    } else {
      _accumulator = std::min(_accumulator + elapsed, kStep * 5);
      while (_accumulator >= kStep) {
        step();
        _accumulator -= kStep;
      }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - simStart).count();
  }

  void ShowOverlay() {
    std::string label;
    if (_options.replay)
      label = gReplayEnded    ? "REPLAY - the end (click or Escape to close)\n"
              : _replayPaused ? "REPLAY - paused (Space: play, Right: one step)\n"
                              : "REPLAY (Space: pause)\n";
    if (!_overlay) {
      if (!label.empty()) label.pop_back();
      _renderer.SetOverlayText(label);
      return;
    }
    const RenderStats& st = _renderer.Stats();
    char text[256];
    std::snprintf(text, sizeof text, "frame %.2f ms (%.0f fps)\nsim %.2f ms\ndraws %d  tris %d\nparticles %d",
                  _frameMsAvg, _frameMsAvg > 0 ? 1000.0 / _frameMsAvg : 0.0, _simMsAvg, st.drawCalls, st.triangles,
                  st.particles);
    if (label.empty()) _renderer.SetOverlayText(text);
    else _renderer.SetOverlayText(label + text);
  }

  int TakeScreenshot() {
    glFinish();
    int rc = 0;
    if (!WritePng(_options.screenshotPath, _pw, _ph)) {
      std::fprintf(stderr, "skybrawl: cannot write %s\n", _options.screenshotPath.c_str());
      rc = 1;
    }
    Sdl().GL_SwapWindow(_window);
    return rc;
  }

  World& _world;
  const WindowOptions& _options;
  std::function<void()> _perStepHook;
  SDL_Window* _window;
  GlRenderer& _renderer;
  PointerFeed _pointer;
  SDL_GameController* _pad = nullptr;
  const bool _screenshot;
  bool _overlay;
  bool _fullscreen;
  bool _background = false;
  bool _replayPaused = false, _stepOnce = false;
  int _pw = 0, _ph = 0;
  double _accumulator = 0;
  std::chrono::steady_clock::time_point _last = std::chrono::steady_clock::now();
  double _frameMsAvg = 0, _simMsAvg = 0;
  int _frames = 0;
};

}  // namespace

int RunWindowed(World& world, const WindowOptions& options, std::function<void()> perStepHook) {
  gQuit = false;
  gReplayEnded = false;
  const bool gles = options.gles || kPhoneBuild || kBrowserBuild;
  const char* profileName = gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
  GlWindow gl;
  if (!gl.Open(options, gles, profileName)) return 1;
  // A screenshot run must not wait on a display's refresh.
  Sdl().GL_SetSwapInterval(options.vsync && options.screenshotPath.empty() ? 1 : 0);

  int rc = 0;
  {
    GlRenderer renderer;
    std::string error;
    if (!renderer.Init(error)) {
      std::fprintf(stderr, "skybrawl: renderer (%s): %s\n", profileName, error.c_str());
      rc = 1;
    } else if (renderer.IsEs() != gles) {
      std::fprintf(stderr, "skybrawl: asked for %s, the driver gave %s\n", profileName, renderer.ContextName().c_str());
      rc = 1;
    } else {
      Log::Info("renderer: " + renderer.ContextName() +
                (gl.samples > 0 ? ", " + std::to_string(gl.samples) + "x multisampling" : ", no multisampling"));
#ifdef __EMSCRIPTEN__
      // The browser calls back once a frame and this call never returns: the
      // page keeps the loop, the renderer and the window (and the caller's
      // world) alive, and is told when the session is over.
      static WindowLoop* loop = nullptr;
      loop = new WindowLoop(world, options, std::move(perStepHook), gl.window, renderer);
      browser::RunFrames([] {
        if (const std::optional<int> code = loop->Frame()) {
          emscripten_cancel_main_loop();
          browser::SessionEnded(*code);
        }
      });
#endif
      rc = WindowLoop(world, options, std::move(perStepHook), gl.window, renderer).Run();
    }
  }
  gl.Close();
  return rc;
}

}  // namespace sb
