#pragma once
// The page around the game in the browser build: what the window loop asks
// of it that SDL does not carry. Compiled only for the browser.

#include "engine/ui/screen_layout.h"

namespace sb::browser {

// The CSS safe-area insets (env(safe-area-inset-*): a notch, rounded
// corners, the home indicator) in drawable pixels.
Insets SafeArea();
// The page's size in drawable pixels (the canvas's CSS size at the device
// pixel ratio), known before the window is made.
int PageWidth();
int PageHeight();
// A pulse on the phone's vibration motor, where the browser offers one.
void Vibrate(int milliseconds);
// Hands the frame loop to the browser (emscripten_set_main_loop) and never
// returns. The calls that led here (main, the session, the window) stay
// where they are on the stack for the rest of the page's life, since the
// loop uses what they hold: the browser's unwinding of them would hand
// their stack space back (emscripten's exception support restores the
// stack pointer on the way out), so the loop and every later call run on
// the stack below them.
[[noreturn]] void RunFrames(void (*frame)());
// Tells the page the session is over (the autopilot's runs are done).
void SessionEnded(int exitCode);

}  // namespace sb::browser
