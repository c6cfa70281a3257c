#pragma once
// PointerFeed: turns the devices of a window (mouse, fingers, a gamepad's
// stick) into the one primary pointer that Input gives the game.
//
// One device owns the pointer from its press to its release; the others
// are ignored meanwhile. Of the fingers only the first one down counts: a
// second finger neither moves the pointer nor takes it over, and when the
// first one lifts the pointer is free for the next press (not for a finger
// that is already down). A drag that leaves the window, and one cut short
// by the app losing focus or going to the background, ends with a release
// at the last position inside the game, so nothing stays held.
//
// Positions come in window points (origin top-left) for the mouse, as
// fractions of the window for fingers (as SDL gives them); the feed maps
// them to the game's pixels (origin bottom-left) through the layout. A
// press on the black bars beside a letterboxed game is not a press in the
// game; a drag that wanders onto them keeps to the game's edge.

#include <cstdint>

#include "engine/input/input.h"
#include "engine/ui/screen_layout.h"

namespace sb {

class PointerFeed {
 public:
  enum class Source { None, Mouse, Finger, Stick };

  explicit PointerFeed(Input& input) : _input(input) {}

  // The window's size in points and in drawable pixels, and where the game sits in it.
  void SetWindow(Vec2 windowPoints, Vec2 drawablePixels, const ScreenLayout& layout);

  void MouseDown(float x, float y);
  void MouseMove(float x, float y);
  void MouseUp(float x, float y);
  void FingerDown(int64_t finger, float fx, float fy);
  void FingerMove(int64_t finger, float fx, float fy);
  void FingerUp(int64_t finger, float fx, float fy);
  // The left stick drags from a point low in the middle of the game: a
  // full tilt is 100 pixels, the drag length at which steering is full.
  void Stick(Vec2 axis);
  // Ends whatever drag is going on (focus lost, background, a cancelled touch).
  void Cancel();

  Source Owner() const { return _owner; }

 private:
  // Drawable pixels (origin bottom-left) of a window point.
  Vec2 FromWindow(float x, float y) const;
  Vec2 FromFraction(float fx, float fy) const;
  bool InWindow(Vec2 drawable) const;
  // The game's pixels of a drawable point, kept on the game's edge.
  Vec2 ToGame(Vec2 drawable) const;

  void Down(Source s, Vec2 drawable);
  void Move(Source s, Vec2 drawable);
  void Up(Source s, Vec2 drawable);

  Input& _input;
  Vec2 _points{1}, _pixels{1};
  ScreenLayout _layout;
  Source _owner = Source::None;
  int64_t _finger = 0;
  Vec2 _last{0};  // the owner's last position, game pixels
};

}  // namespace sb
