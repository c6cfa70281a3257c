/*
 * Joins the browser build to its page: small JavaScript functions read insets and sizes or call
 * hooks on Module, and thin wrappers in sb::browser expose them to C++. A hook the page has not
 * set is skipped, or counts as 0 for an inset.
 */
#include "engine/render/browser_page.h"

#include <emscripten.h>
#include <emscripten/stack.h>

#include <cstdint>

// clang-format off
EM_JS(int, sb_safe_area_inset, (int side), {
  return Module.skybrawlSafeArea ? Module.skybrawlSafeArea(side) : 0;
});
EM_JS(int, sb_page_size, (int axis), {
  const canvas = Module.canvas;
  const css = axis ? (canvas && canvas.clientHeight) || window.innerHeight
                   : (canvas && canvas.clientWidth) || window.innerWidth;
  return Math.round(css * (window.devicePixelRatio || 1));
});
EM_JS(void, sb_vibrate, (int ms), {
  // Browsers refuse (and complain) until the player has touched the page.
  const touched = !navigator.userActivation || navigator.userActivation.hasBeenActive;
  if (navigator.vibrate && touched) navigator.vibrate(ms);
});
EM_JS(void, sb_session_ended, (int code), {
  if (Module.skybrawlSessionEnded) Module.skybrawlSessionEnded(code);
});
EM_JS(void, sb_keep_stack, (uintptr_t pointer), {
  Module.skybrawlKeptStack = pointer;
});
// clang-format on

namespace sb::browser {

Insets SafeArea() {
  Insets in;
  in.left = sb_safe_area_inset(0);
  in.top = sb_safe_area_inset(1);
  in.right = sb_safe_area_inset(2);
  in.bottom = sb_safe_area_inset(3);
  return in;
}

int PageWidth() { return sb_page_size(0); }
int PageHeight() { return sb_page_size(1); }

void Vibrate(int milliseconds) { sb_vibrate(milliseconds); }

void RunFrames(void (*frame)()) {
  // web/shell/pre.js moves the stack pointer back here as main returns.
  sb_keep_stack(emscripten_stack_get_current());
  // A rate of 0 lets the browser pace the frames. The last argument, 1, leaves by a JavaScript
  // throw instead of returning, so the stack pointer has to be recorded before this call.
  emscripten_set_main_loop(frame, 0, 1);
  __builtin_unreachable();
}

void SessionEnded(int exitCode) { sb_session_ended(exitCode); }

}  // namespace sb::browser
