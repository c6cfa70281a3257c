#include "engine/render/app_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

namespace sb {

namespace {

bool gQuit = false;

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

bool WritePng(const std::string& path, int w, int h) {
  std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL rows start at the bottom; PNG rows at the top.
  std::vector<unsigned char> flipped(px.size());
  for (int y = 0; y < h; ++y)
    std::copy_n(&px[static_cast<size_t>(h - 1 - y) * w * 4], w * 4, &flipped[static_cast<size_t>(y) * w * 4]);
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  return stbi_write_png(path.c_str(), w, h, 4, flipped.data(), w * 4) != 0;
}

}  // namespace

void RequestQuit() { gQuit = true; }

namespace {

// SDL falls back to a window-less video driver when no display answers
// ($DISPLAY naming no server); the game would then run on unseen at full
// speed. Those drivers count only when asked for by name.
bool HasRealVideoDriver(std::string& error) {
  const char* driver = SDL_GetCurrentVideoDriver();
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

void RequestContext(bool gles) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

}  // namespace

int RunWindowed(World& world, const WindowOptions& options, std::function<void()> perStepHook) {
  gQuit = false;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "skybrawl: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  if (std::string error; !HasRealVideoDriver(error)) {
    std::fprintf(stderr, "skybrawl: %s\n", error.c_str());
    SDL_Quit();
    return 1;
  }
  const bool gles = options.gles || kPhoneBuild;
  RequestContext(gles);
  const char* profileName = gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen || kPhoneBuild) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
  if (!window) {
    std::fprintf(stderr, "skybrawl: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::fprintf(stderr, "skybrawl: cannot create an %s context: %s\n", profileName, SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  bool screenshot = !options.screenshotPath.empty();
  // A screenshot run must not wait on a display's refresh.
  SDL_GL_SetSwapInterval(options.vsync && !screenshot ? 1 : 0);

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
      Log::Info("renderer: " + renderer.ContextName());
    }
    Input& input = world.GetInput();
    PointerFeed pointer(input);
    SDL_GameController* pad = nullptr;
    Haptics::SetRumbleHook([&pad](const HapticPulse& p) {
      if (!pad) return;
      auto s = static_cast<Uint16>(Clamp01(p.strength) * 0xFFFF);
      SDL_GameControllerRumble(pad, s, s, static_cast<Uint32>(p.seconds * 1000));
    });

    constexpr double kStep = 1.0 / 60.0;
    double accumulator = 0;
    auto last = std::chrono::steady_clock::now();
    bool overlay = options.showFrameTimes;
    bool fullscreen = options.fullscreen;
    double frameMsAvg = 0, simMsAvg = 0;
    int frames = 0;
    // In the background a phone takes the GL surface away: no drawing, no
    // stepping, until the app is in front again.
    bool background = false;
    auto toBackground = [&] {
      pointer.Cancel();
      world.SetApplicationPaused(true);
    };

    while (rc == 0 && !gQuit) {
      int pw, ph, ww, wh;
      SDL_GL_GetDrawableSize(window, &pw, &ph);
      SDL_GetWindowSize(window, &ww, &wh);
      const ScreenLayout layout = ScreenLayout::Fit(pw, ph, options.safeArea);
      layout.ApplyToScreen();
      pointer.SetWindow(Vec2(ww, wh), Vec2(pw, ph), layout);
      Screen::SetDpi(96.0f * pw / std::max(ww, 1));

      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        switch (e.type) {
          case SDL_QUIT:
          case SDL_APP_TERMINATING: gQuit = true; break;
          case SDL_APP_WILLENTERBACKGROUND:
          case SDL_APP_DIDENTERBACKGROUND:
            if (!background) toBackground();
            background = true;
            break;
          case SDL_APP_DIDENTERFOREGROUND:
            // The run stays paused: the player resumes it with a tap on the pause panel.
            background = false;
            world.SetApplicationPaused(false);
            last = std::chrono::steady_clock::now();
            accumulator = 0;
            break;
          case SDL_APP_LOWMEMORY:
            renderer.DropCaches();
            Log::Info("low memory: dropped the renderer's buffers, textures and font atlas");
            break;
          case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) toBackground();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.SetApplicationPaused(false);
            if (e.window.event == SDL_WINDOWEVENT_LEAVE && pointer.Owner() == PointerFeed::Source::Mouse)
              pointer.Cancel();
            break;
          case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
              pointer.MouseDown(e.button.x, e.button.y);
            break;
          case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
              pointer.MouseUp(e.button.x, e.button.y);
            break;
          case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) pointer.MouseMove(e.motion.x, e.motion.y);
            break;
          case SDL_FINGERDOWN: pointer.FingerDown(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y); break;
          case SDL_FINGERMOTION: pointer.FingerMove(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y); break;
          case SDL_FINGERUP: pointer.FingerUp(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y); break;
          case SDL_KEYDOWN:
          case SDL_KEYUP: {
            if (e.key.repeat) break;
            bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.keysym.scancode == SDL_SCANCODE_F11) {
              fullscreen = !fullscreen;
              SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            }
            if (down && e.key.keysym.scancode == SDL_SCANCODE_F3) overlay = !overlay;
            Key k;
            if (MapKey(e.key.keysym.scancode, k)) down ? input.InjectKeyDown(k) : input.InjectKeyUp(k);
            break;
          }
          case SDL_CONTROLLERDEVICEADDED:
            if (!pad) pad = SDL_GameControllerOpen(e.cdevice.which);
            break;
          case SDL_CONTROLLERDEVICEREMOVED:
            if (pad && SDL_GameControllerGetJoystick(pad) &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
              SDL_GameControllerClose(pad);
              pad = nullptr;
            }
            break;
          default: break;
        }
      }
      if (background) {
        SDL_WaitEventTimeout(nullptr, 100);
        continue;
      }
      if (pad) {
        Vec2 axis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f,
                  -SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f);
        pointer.Stick(axis);
      }

      auto now = std::chrono::steady_clock::now();
      double elapsed = std::chrono::duration<double>(now - last).count();
      last = now;
      auto simStart = std::chrono::steady_clock::now();
      auto step = [&] {
        if (perStepHook) perStepHook();
        world.Step(static_cast<float>(kStep));
      };
      if (screenshot) {
        step();
      } else {
        accumulator = std::min(accumulator + elapsed, kStep * 5);
        while (accumulator >= kStep) {
          step();
          accumulator -= kStep;
        }
      }
      double simMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - simStart).count();
      frameMsAvg = frameMsAvg * 0.95 + elapsed * 1000.0 * 0.05;
      simMsAvg = simMsAvg * 0.95 + simMs * 0.05;

      if (overlay) {
        const RenderStats& st = renderer.Stats();
        char text[256];
        std::snprintf(text, sizeof text, "frame %.2f ms (%.0f fps)\nsim %.2f ms\ndraws %d  tris %d\nparticles %d",
                      frameMsAvg, frameMsAvg > 0 ? 1000.0 / frameMsAvg : 0.0, simMsAvg, st.drawCalls, st.triangles,
                      st.particles);
        renderer.SetOverlayText(text);
      } else {
        renderer.SetOverlayText("");
      }
      renderer.Render(world, layout.width, layout.height, layout.x, layout.y);
      ++frames;
      if (screenshot && frames >= std::max(1, options.screenshotFrames)) {
        glFinish();
        if (!WritePng(options.screenshotPath, pw, ph)) {
          std::fprintf(stderr, "skybrawl: cannot write %s\n", options.screenshotPath.c_str());
          rc = 1;
        }
        SDL_GL_SwapWindow(window);
        break;
      }
      SDL_GL_SwapWindow(window);
    }
    Haptics::SetRumbleHook({});
    if (pad) SDL_GameControllerClose(pad);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return rc;
}

}  // namespace sb
