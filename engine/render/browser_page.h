#pragma once
// The page around the game in the browser build: what the window loop asks
// of it that SDL does not carry. Compiled only for the browser.

#include "engine/ui/screen_layout.h"

namespace sb::browser {

// The CSS safe-area insets (env(safe-area-inset-*): a notch, rounded
// corners, the home indicator) in drawable pixels.
Insets SafeArea();
// A pulse on the phone's vibration motor, where the browser offers one.
void Vibrate(int milliseconds);
// Tells the page the session is over (the autopilot's runs are done).
void SessionEnded(int exitCode);

}  // namespace sb::browser
