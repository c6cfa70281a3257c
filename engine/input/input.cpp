#include "engine/input/input.h"

namespace sb {

void Input::InjectPointerDown(Vec2 p) {
  _pendingPosition = p;
  _queue.push_back({EvType::Down, p, Key::Count});
}
void Input::InjectPointerMove(Vec2 p) {
  _pendingPosition = p;
  _queue.push_back({EvType::Move, p, Key::Count});
}
void Input::InjectPointerUp(Vec2 p) {
  _pendingPosition = p;
  _queue.push_back({EvType::Up, p, Key::Count});
}
void Input::InjectKeyDown(Key k) { _queue.push_back({EvType::KeyDown, {}, k}); }
void Input::InjectKeyUp(Key k) { _queue.push_back({EvType::KeyUp, {}, k}); }

void Input::BeginFrame() {
  _pressed = _released = false;
  _keysPressed.reset();
  for (const Ev& e : _queue) {
    switch (e.type) {
      case EvType::Down:
        if (!_held) _pressed = true;
        _held = true;
        _position = e.pos;
        break;
      case EvType::Move: _position = e.pos; break;
      case EvType::Up:
        if (_held) _released = true;
        _held = false;
        _position = e.pos;
        break;
      case EvType::KeyDown:
        if (!_keysHeld[static_cast<int>(e.key)]) _keysPressed[static_cast<int>(e.key)] = true;
        _keysHeld[static_cast<int>(e.key)] = true;
        break;
      case EvType::KeyUp: _keysHeld[static_cast<int>(e.key)] = false; break;
    }
  }
  _queue.clear();
}

void Input::Reset() {
  _queue.clear();
  _held = _pressed = _released = false;
  _keysHeld.reset();
  _keysPressed.reset();
}

}  // namespace sb
