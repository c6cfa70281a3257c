#pragma once
// The windowed app: an SDL2 window with an OpenGL 3.3 core context (or an
// OpenGL ES 3.0 one: with gles set, and always on a phone) that runs a
// World and draws it. Linked only by the app (and the render
// benchmark); nothing in engine/ or game/ includes it.
//
// The simulation steps at a fixed 1/60 s, decoupled from the display: a
// slow frame runs several steps (at most 5, then time is dropped), a fast
// one none. With a screenshot path set, every drawn frame runs exactly one
// step so the picture after N frames is the same on every machine.
//
// The game keeps to a portrait column of the window (ScreenLayout), with
// the safe-area insets given; the Screen is that column.
//
// App life: losing focus or going to the background (a phone's home
// button) ends any drag and pauses the run through OnApplicationPause; in
// the background nothing is stepped or drawn. A low-memory notice drops
// the renderer's caches. SIGINT and SIGTERM end the loop (SDL turns them
// into a quit); a display that cannot be reached is an error, not a run
// on an invisible window.
//
// Input: device events are fed as they arrive and each step applies them up
// to the next press or release, so a tap within one drawn frame is seen
// down on one step and up on the next. PointerFeed makes the mouse's left
// button and the first finger the primary pointer (pixels, origin
// bottom-left); keys of engine/input; a gamepad's
// left stick acts as a drag from a point low on the screen, so it steers
// like a finger. F11 toggles fullscreen, F3 the frame-time overlay. Haptic
// pulses rumble the gamepad.

#include <functional>
#include <string>

#include "engine/ui/screen_layout.h"

namespace sb {

#ifdef __ANDROID__
inline constexpr bool kPhoneBuild = true;
#else
inline constexpr bool kPhoneBuild = false;
#endif

class World;

struct WindowOptions {
  int width = 540, height = 960;  // window size in screen points
  bool fullscreen = false;
  bool vsync = true;
  std::string title = "Skybrawl";
  std::string screenshotPath;  // write a PNG here after screenshotFrames frames, then return
  int screenshotFrames = 0;
  bool showFrameTimes = false;  // start with the F3 overlay on
  bool gles = false;            // OpenGL ES 3.0 instead of OpenGL 3.3 core
  int msaaSamples = 4;          // multisampling asked of the context (0: off); without it if refused
  Insets safeArea;              // drawable pixels cut off each edge (a notch, rounded corners)
  // Shows a replay: the devices never reach the world (the recording feeds
  // it through perStepHook), Space or P pauses and resumes the steps, the
  // right arrow steps once while paused, and a REPLAY label shows.
  bool replay = false;
};

// Runs until the window closes, RequestQuit() is called, or the screenshot
// is written. perStepHook runs before every simulation step (the autopilot
// decides once per step, as it does headless). Returns 0 on success, 1 if the window or GL context cannot be made
// or the screenshot cannot be written (with a message on stderr).
int RunWindowed(World& world, const WindowOptions& options, std::function<void()> perStepHook = {});
// Ends RunWindowed after the current frame.
void RequestQuit();
// A replay window's recording is over: it stops stepping, says so, and
// closes on a click, Escape or the window's close button.
void ShowReplayEnded();

}  // namespace sb
