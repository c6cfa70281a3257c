/*
 * Turns mouse, finger and stick input into one pointer in game coordinates and injects it into
 * Input. The source whose press is accepted owns the pointer until it releases or is cancelled,
 * and presses from the others are ignored meanwhile. Positions are first converted to drawable
 * pixels with y up, then mapped through the screen layout.
 */
#include "engine/input/pointer_feed.h"

#include <algorithm>

namespace sb {

void PointerFeed::SetWindow(Vec2 windowPoints, Vec2 drawablePixels, const ScreenLayout& layout) {
  // At least 1 in each direction, so FromWindow() never divides by zero.
  _points = glm::max(windowPoints, Vec2(1));
  _pixels = glm::max(drawablePixels, Vec2(1));
  _layout = layout;
}

Vec2 PointerFeed::FromWindow(float x, float y) const {
  Vec2 k = _pixels / _points;
  // Scales points to pixels and flips y: with an 800x600 window on 1600x1200 pixels, (100, 50)
  // becomes (200, 1100).
  return {x * k.x, _pixels.y - y * k.y};
}

Vec2 PointerFeed::FromFraction(float fx, float fy) const { return {fx * _pixels.x, (1 - fy) * _pixels.y}; }

bool PointerFeed::InWindow(Vec2 p) const { return p.x >= 0 && p.y >= 0 && p.x <= _pixels.x && p.y <= _pixels.y; }

Vec2 PointerFeed::ToGame(Vec2 p) const {
  Vec2 g = _layout.ToGame(p);
  // The largest position is width - 1 and height - 1, so a drag beyond the game area sticks to its
  // edge.
  return glm::clamp(g, Vec2(0), Vec2(_layout.width - 1, _layout.height - 1));
}

void PointerFeed::Down(Source s, Vec2 p) {
  if (_owner != Source::None || !_layout.Contains(p)) return;
  _owner = s;
  _last = ToGame(p);
  _input.InjectPointerDown(_last);
}

void PointerFeed::Move(Source s, Vec2 p) {
  if (_owner == Source::None) {
    // A hovering mouse still moves the pointer (nothing is held).
    if (s == Source::Mouse && _layout.Contains(p)) _input.InjectPointerMove(ToGame(p));
    return;
  }
  if (_owner != s) return;
  // Leaving the window ends the drag at its last position inside; the later Up() then finds no
  // owner and does nothing.
  if (!InWindow(p)) {
    Cancel();
    return;
  }
  _last = ToGame(p);
  _input.InjectPointerMove(_last);
}

void PointerFeed::Up(Source s, Vec2 p) {
  if (_owner != s) return;
  _owner = Source::None;
  // A release outside the window is the end of a drag that left it: it lets
  // go where the pointer last was in the game.
  if (InWindow(p)) _last = ToGame(p);
  _input.InjectPointerUp(_last);
}

void PointerFeed::Cancel() {
  if (_owner == Source::None) return;
  _owner = Source::None;
  _input.InjectPointerUp(_last);
}

void PointerFeed::MouseDown(float x, float y) { Down(Source::Mouse, FromWindow(x, y)); }
void PointerFeed::MouseMove(float x, float y) { Move(Source::Mouse, FromWindow(x, y)); }
void PointerFeed::MouseUp(float x, float y) { Up(Source::Mouse, FromWindow(x, y)); }

void PointerFeed::FingerDown(int64_t finger, float fx, float fy) {
  if (_owner != Source::None) return;
  Down(Source::Finger, FromFraction(fx, fy));
  // Down() refuses a press outside the game area, so the finger is remembered only if it really
  // took the pointer.
  if (_owner == Source::Finger) _finger = finger;
}

void PointerFeed::FingerMove(int64_t finger, float fx, float fy) {
  if (_owner == Source::Finger && finger == _finger) Move(Source::Finger, FromFraction(fx, fy));
}

void PointerFeed::FingerUp(int64_t finger, float fx, float fy) {
  if (_owner == Source::Finger && finger == _finger) Up(Source::Finger, FromFraction(fx, fy));
}

void PointerFeed::Stick(Vec2 axis) {
  float len = glm::length(axis);
  Vec2 origin = Vec2(_layout.x, _layout.y) + Vec2(_layout.width * 0.5f, _layout.height * 0.3f);
  // Tilts up to 0.25 count as rest. Beyond that the stick acts as a drag from origin, up to 100
  // pixels long: (0.5, 0) gives 50 pixels, and (1, 1) is shortened to about 71 on each axis.
  if (len > 0.25f) {
    if (_owner == Source::None) Down(Source::Stick, origin);
    Move(Source::Stick, origin + axis / std::max(len, 1.0f) * 100.0f);
  } else if (_owner == Source::Stick) {
    // The release is reported at origin, not at the last tilted position.
    Up(Source::Stick, origin);
  }
}

}  // namespace sb
