#pragma once
// PointerRouter: the scene's UI input. Each frame (Input phase) it reads
// the primary pointer and tells components what happened to them:
//
//   OnPointerDown   the pointer went down on the element
//   OnPointerUp     it came up (sent to the element it went down on)
//   OnPointerTap    it came up on the same element it went down on
//   OnBeginDrag     it moved more than DragThreshold() pixels while down
//   OnDrag          every frame it moves while dragging (the first right after begin)
//   OnEndDrag       it came up after a drag (after up and tap)
//
// When the drag goes to another element than the press (a strip dragged
// through one of its buttons), the press element gets its up as the drag
// begins, and no tap.
//
// The element under the pointer is found front to back: the topmost UI
// graphic with RaycastTarget() on a screen canvas (highest sorting order,
// then last drawn), and, if no UI element is hit, the nearest 3D collider
// on the ray from the main camera. From the hit object the events go to
// the first object up the hierarchy that has an enabled component wanting
// the pointer (Component::WantsPointer), to every such component of it. A
// component that implements PointerFilter takes only the events it names,
// and the search for a handler of the other events continues above it.
// A disabled component, or one on an inactive object, receives nothing.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/system.h"
#include "engine/math/math.h"
#include "engine/physics/layers.h"

namespace sb {

class Scene;
class GameObject;
class Component;
class Camera;
class Graphic;

enum PointerEventKind : uint32_t {
  kPointerDown = 1u << 0,
  kPointerUp = 1u << 1,
  kPointerTap = 1u << 2,
  kBeginDrag = 1u << 3,
  kDrag = 1u << 4,
  kEndDrag = 1u << 5,
  kAllPointerEvents = 0x3Fu,
};

struct PointerEvent {
  Vec2 position{0};       // pixels, origin bottom-left
  Vec2 pressPosition{0};  // where the pointer went down
  Vec2 delta{0};          // pixels moved since the previous event
  bool dragging = false;
  GameObject* pressed = nullptr;  // the handler object of the press
  Camera* camera = nullptr;       // set for 3D hits: the camera of the ray
  Vec3 worldPosition{0};          // the hit point of a 3D hit
  bool overUi = false;            // the press hit a UI element
};

// Optional interface for pointer components that take only some events.
class PointerFilter {
 public:
  virtual ~PointerFilter() = default;
  virtual uint32_t PointerEvents() const = 0;  // PointerEventKind bits
};

class PointerRouter : public System {
 public:
  explicit PointerRouter(Scene& scene);
  void Run(Phase phase, float dt) override;
  int Order() const override { return -50; }

  float DragThreshold() const { return _dragThreshold; }
  void SetDragThreshold(float pixels) { _dragThreshold = pixels; }
  // Layers the 3D pick ray hits.
  void SetRaycastMask(LayerMask mask) { _mask = mask; }

  // The topmost raycast-target graphic at a screen point, or null.
  Graphic* HitTestUi(Vec2 screenPixels) const;
  // The object the pointer would hit at a screen point (UI first, then 3D).
  GameObject* HitTest(Vec2 screenPixels, PointerEvent* details = nullptr) const;
  // Whether the pointer is over a UI element now. Tested when asked: a
  // test every frame walked every screen canvas's graphics for an answer
  // nobody had asked for.
  bool IsPointerOverUi() const;

 private:
  GameObject* HandlerFor(GameObject* hit, PointerEventKind kind) const;
  void Send(GameObject* target, PointerEventKind kind, const PointerEvent& e);
  void Route();

  Scene* _scene;
  float _dragThreshold = 10.0f;
  LayerMask _mask = LayerMask::All();
  bool _down = false;
  bool _dragging = false;
  Ref<GameObject> _hit;          // object under the press
  Ref<GameObject> _pressTarget;  // handler of down/up/tap
  Ref<GameObject> _dragTarget;   // handler of the drag events
  PointerEvent _event;
  Vec2 _last{0};
  // Hit testing runs every frame; its list of graphics is kept between
  // calls so that, once grown, it allocates nothing.
  mutable std::vector<Graphic*> _graphics;
  std::vector<Ref<Component>> _receivers;  // of the sends under way
};

}  // namespace sb
