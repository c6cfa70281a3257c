#include "engine/input/input.h"

namespace sb {

void Input::InjectPointerDown(Vec2 p) {
  if (_observer) _observer({FedInput::Type::Down, p});
  _pendingPosition = p;
  _queue.push_back({EvType::Down, p, Key::Count});
}
void Input::InjectPointerMove(Vec2 p) {
  if (_observer) _observer({FedInput::Type::Move, p});
  _pendingPosition = p;
  _queue.push_back({EvType::Move, p, Key::Count});
}
void Input::InjectPointerUp(Vec2 p) {
  if (_observer) _observer({FedInput::Type::Up, p});
  _pendingPosition = p;
  _queue.push_back({EvType::Up, p, Key::Count});
}
void Input::InjectKeyDown(Key k) {
  if (_observer) _observer({FedInput::Type::KeyDown, {}, k});
  _queue.push_back({EvType::KeyDown, {}, k});
}
void Input::InjectKeyUp(Key k) {
  if (_observer) _observer({FedInput::Type::KeyUp, {}, k});
  _queue.push_back({EvType::KeyUp, {}, k});
}

void Input::BeginFrame() {
  _pressed = _released = false;
  _keysPressed.reset();
  // One pointer transition a frame: what was fed after a press or a release
  // waits for the next frame. A tap fed between two frames is then seen held
  // for a frame and released on the next, and a press fed with the first
  // moves of a drag keeps its own position as the drag's start, however
  // many device events one rendered frame brings.
  size_t used = 0;
  for (; used < _queue.size(); ++used) {
    const Ev& e = _queue[used];
    bool transition = false;
    switch (e.type) {
      case EvType::Down:
        transition = !_held;
        _pressed = _pressed || transition;
        _held = true;
        _position = e.pos;
        break;
      case EvType::Move: _position = e.pos; break;
      case EvType::Up:
        transition = _held;
        _released = _released || transition;
        _held = false;
        _position = e.pos;
        break;
      case EvType::KeyDown:
        if (!_keysHeld[static_cast<int>(e.key)]) _keysPressed[static_cast<int>(e.key)] = true;
        _keysHeld[static_cast<int>(e.key)] = true;
        break;
      case EvType::KeyUp: _keysHeld[static_cast<int>(e.key)] = false; break;
    }
    if (transition) {
      ++used;
      break;
    }
  }
  _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(used));
}

void Input::Reset() {
  _queue.clear();
  _held = _pressed = _released = false;
  _keysHeld.reset();
  _keysPressed.reset();
}

}  // namespace sb
