#include "engine/ui/pointer_router.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/graphics/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/horizontal_layout_group.h"

namespace sb {

PointerRouter::PointerRouter(Scene& scene) : _scene(&scene) {}

void PointerRouter::Run(Phase phase, float /*dt*/) {
  if (phase != Phase::Input) return;
  if (auto* list = _scene->FindSystem<CanvasList>())
    for (Canvas* c : list->Canvases()) c->FitToScreen();
  Route();
}

// Graphics of one canvas tree in draw order (parents before children,
// siblings in order), skipping inactive objects and nested canvases' own
// sorting (they draw in place).
static void CollectGraphics(Transform& t, std::vector<Graphic*>& out) {
  GameObject& go = t.GetGameObject();
  if (!go.ActiveInHierarchy()) return;
  for (auto& c : go.Components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsActiveAndEnabled()) out.push_back(g);
  for (Transform* child : t.Children()) CollectGraphics(*child, out);
}

Graphic* PointerRouter::HitTestUi(Vec2 screen) const {
  auto* list = _scene->FindSystem<CanvasList>();
  if (!list) return nullptr;
  // Nothing below runs game code, so the shared buffers cannot be touched
  // by a nested call while they are walked.
  const std::vector<Canvas*>& roots = list->SortedRoots();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    Canvas* canvas = *it;
    if (canvas->Mode() != CanvasMode::ScreenSpace) continue;
    _graphics.clear();
    CollectGraphics(canvas->GetTransform(), _graphics);
    Vec3 p(canvas->ScreenToCanvas(screen), 0);
    for (auto g = _graphics.rbegin(); g != _graphics.rend(); ++g)
      if ((*g)->RaycastTarget() && (*g)->Rect().ContainsWorldPoint(p)) return *g;
  }
  return nullptr;
}

bool PointerRouter::IsPointerOverUi() const {
  return HitTestUi(_scene->GetWorld().GetInput().PointerPosition()) != nullptr;
}

GameObject* PointerRouter::HitTest(Vec2 screen, PointerEvent* details) const {
  if (Graphic* g = HitTestUi(screen)) {
    if (details) details->overUi = true;
    return &g->GetGameObject();
  }
  Camera* cam = Camera::Main();
  if (!cam) return nullptr;
  Ray ray = cam->ScreenPointToRay(screen);
  RaycastHit hit;
  PhysicsWorld& physics = _scene->GetSystem<PhysicsWorld>();
  if (!physics.Raycast(ray.origin, ray.direction, hit, cam->FarClip(), _mask) || !hit.collider) return nullptr;
  if (details) {
    details->camera = cam;
    details->worldPosition = hit.point;
  }
  return &hit.collider->GetGameObject();
}

static bool Accepts(Component& c, PointerEventKind kind) {
  if (!c.WantsPointer() || !c.IsActiveAndEnabled()) return false;
  if (auto* f = dynamic_cast<PointerFilter*>(&c)) return (f->PointerEvents() & kind) != 0;
  return true;
}

GameObject* PointerRouter::HandlerFor(GameObject* hit, PointerEventKind kind) const {
  for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent())
    for (auto& c : t->GetGameObject().Components())
      if (Accepts(*c, kind)) return &t->GetGameObject();
  return nullptr;
}

void PointerRouter::Send(GameObject* target, PointerEventKind kind, const PointerEvent& e) {
  if (!target) return;
  // A handler may add or remove components; call the ones present now, while they live.
  // They are listed in a buffer kept between calls (a drag sends every frame),
  // from its current end on and by index, so a send from inside a handler
  // stacks its own list above this one.
  const size_t base = _receivers.size();
  for (auto& c : target->Components())
    if (Accepts(*c, kind)) _receivers.emplace_back(c.get());
  for (size_t i = base; i < _receivers.size(); ++i) {
    Component* c = _receivers[i].Get();
    if (!c || !Accepts(*c, kind)) continue;
    switch (kind) {
      case kPointerDown: c->OnPointerDown(e); break;
      case kPointerUp: c->OnPointerUp(e); break;
      case kPointerTap: c->OnPointerTap(e); break;
      case kBeginDrag: c->OnBeginDrag(e); break;
      case kDrag: c->OnDrag(e); break;
      case kEndDrag: c->OnEndDrag(e); break;
      default: break;
    }
  }
  _receivers.resize(base);
}

void PointerRouter::Route() {
  Input& in = _scene->GetWorld().GetInput();
  Vec2 pos = in.PointerPosition();

  if (in.PointerPressed()) {
    PointerEvent details;
    GameObject* hit = HitTest(pos, &details);
    _event = details;
    _event.position = _event.pressPosition = pos;
    _event.delta = Vec2(0);
    _event.dragging = false;
    _hit = hit;
    _pressTarget = HandlerFor(hit, kPointerDown);
    _dragTarget = HandlerFor(hit, kBeginDrag);
    _event.pressed = _pressTarget.Get();
    _down = true;
    _dragging = false;
    _last = pos;
    Send(_pressTarget.Get(), kPointerDown, _event);
  }

  if (_down && (in.PointerHeld() || in.PointerReleased())) {
    _event.delta = pos - _last;
    _event.position = pos;
    if (!_dragging && _dragTarget && glm::length(pos - _event.pressPosition) >= _dragThreshold) {
      _dragging = true;
      _event.dragging = true;
      // A drag taken by another element than the press ends the press
      // there and then: the pressed button pops back up and gets no tap.
      if (_pressTarget.Get() != _dragTarget.Get()) {
        Send(_pressTarget.Get(), kPointerUp, _event);
        _pressTarget = nullptr;
        _hit = nullptr;
      }
      Send(_dragTarget.Get(), kBeginDrag, _event);
      Send(_dragTarget.Get(), kDrag, _event);
    } else if (_dragging && _event.delta != Vec2(0)) {
      Send(_dragTarget.Get(), kDrag, _event);
    }
    _last = pos;
  }

  if (in.PointerReleased() && _down) {
    _event.position = pos;
    Send(_pressTarget.Get(), kPointerUp, _event);
    GameObject* tapTarget = HandlerFor(_hit.Get(), kPointerTap);
    if (tapTarget && HandlerFor(HitTest(pos), kPointerTap) == tapTarget) Send(tapTarget, kPointerTap, _event);
    if (_dragging) Send(_dragTarget.Get(), kEndDrag, _event);
    _down = false;
    _dragging = false;
    _hit = nullptr;
    _pressTarget = nullptr;
    _dragTarget = nullptr;
  }
}

}  // namespace sb
