#pragma once
// The windowed app: an SDL2 window with an OpenGL 3.3 core context that
// runs a World and draws it. Linked only by the app (and the render
// benchmark); nothing in engine/ or game/ includes it.
//
// The simulation steps at a fixed 1/60 s, decoupled from the display: a
// slow frame runs several steps (at most 5, then time is dropped), a fast
// one none. With a screenshot path set, every drawn frame runs exactly one
// step so the picture after N frames is the same on every machine.
//
// Input: device events are fed as they arrive and each step applies them up
// to the next press or release, so a tap within one drawn frame is seen
// down on one step and up on the next. The mouse's left button and the
// first finger are the primary pointer (pixels, origin bottom-left); keys of engine/input; a gamepad's
// left stick acts as a drag from a point low on the screen, so it steers
// like a finger. F11 toggles fullscreen, F3 the frame-time overlay. Haptic
// pulses rumble the gamepad.

#include <functional>
#include <string>

namespace sb {

class World;

struct WindowOptions {
  int width = 540, height = 960;  // window size in screen points
  bool fullscreen = false;
  bool vsync = true;
  std::string title = "Skybrawl";
  std::string screenshotPath;  // write a PNG here after screenshotFrames frames, then return
  int screenshotFrames = 0;
  bool showFrameTimes = false;  // start with the F3 overlay on
};

// Runs until the window closes, RequestQuit() is called, or the screenshot
// is written. perStepHook runs before every simulation step (the autopilot
// decides once per step, as it does headless). Returns 0 on success, 1 if the window or GL context cannot be made
// or the screenshot cannot be written (with a message on stderr).
int RunWindowed(World& world, const WindowOptions& options, std::function<void()> perStepHook = {});
// Ends RunWindowed after the current frame.
void RequestQuit();

}  // namespace sb
