#pragma once
// The phone-screen flags: --window WxH, --safe-area L,T,R,B, --gles and
// --no-msaa. They let a desktop run (and a test) take the shape of a phone's
// screen, and a slow device draw cheaper.

#include <string>
#include <vector>

#include "engine/ui/screen_layout.h"

namespace app {

struct Options;

struct ScreenFlags {
  int width = 540, height = 960;  // window size in screen points
  sb::Insets safeArea;            // pixels cut off each edge
  bool gles = false;              // OpenGL ES 3.0 renderer
  bool msaa = true;               // 4x multisampled edges where the context offers them
};

// Takes args[i] (and its value) if it is one of these flags: true with i on
// its last word; false if it is not one of them. error is set for a bad value.
bool ParseScreenFlag(const std::vector<std::string>& args, size_t& i, ScreenFlags& out, std::string& error);
// Checks the flags together (insets that leave no screen); false with error set.
bool CheckScreenFlags(const ScreenFlags& flags, std::string& error);
// Lays the Screen out as the window will be, before the first scene is built,
// so a headless run has the same layout as the window.
void ApplyScreenFlags(const ScreenFlags& flags);

}  // namespace app
