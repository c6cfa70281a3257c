#pragma once
// Input: the primary pointer (mouse button 0 or the first finger) and keys,
// as seen by the game for the current frame. Devices (the app's SDL layer),
// tests and the bot all feed it through the same injection calls; the world
// turns what was fed since the last frame into this frame's state, one
// pointer press or release a frame (the rest waits for the next frame).

#include <bitset>
#include <functional>
#include <vector>

#include "engine/math/math.h"

namespace sb {

enum class Key : int {
  Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, Alpha0,
  Left, Right, Up, Down, Space, Escape, Enter, F3, F11, M, P, R, S,
  Count
};

// One injection call, as a recorder sees it.
struct FedInput {
  enum class Type { Down, Move, Up, KeyDown, KeyUp };
  Type type;
  Vec2 position{0};  // pointer calls
  Key key = Key::Count;  // key calls
};

class Input {
 public:
  // This frame's state. Positions are pixels, origin bottom-left, y up.
  bool PointerHeld() const { return _held; }
  bool PointerPressed() const { return _pressed; }
  bool PointerReleased() const { return _released; }
  Vec2 PointerPosition() const { return _position; }
  bool KeyPressed(Key k) const { return _keysPressed[static_cast<int>(k)]; }
  bool KeyHeld(Key k) const { return _keysHeld[static_cast<int>(k)]; }

  // Injection (takes effect at the start of the next frame; a second press
  // or release fed before that frame takes effect on the frame after).
  void InjectPointerDown(Vec2 position);
  void InjectPointerMove(Vec2 position);
  void InjectPointerUp(Vec2 position);
  void InjectPointerUp() { InjectPointerUp(_pendingPosition); }
  void InjectKeyDown(Key k);
  void InjectKeyUp(Key k);
  // Down and up within one frame.
  void InjectKeyTap(Key k) { InjectKeyDown(k); InjectKeyUp(k); }

  // Called by the world at the start of each frame: applies what was fed,
  // up to and including the first press or release.
  void BeginFrame();
  // Forget everything (scene tests start from a clean slate).
  void Reset();
  // Told of every injection call as it is made (a replay's recorder); empty removes it.
  void SetFeedObserver(std::function<void(const FedInput&)> observer) { _observer = std::move(observer); }

 private:
  enum class EvType { Down, Move, Up, KeyDown, KeyUp };
  struct Ev {
    EvType type;
    Vec2 pos;
    Key key;
  };
  std::vector<Ev> _queue;
  std::function<void(const FedInput&)> _observer;
  Vec2 _pendingPosition{0};
  Vec2 _position{0};
  bool _held = false, _pressed = false, _released = false;
  std::bitset<static_cast<int>(Key::Count)> _keysHeld, _keysPressed;
};

}  // namespace sb
