#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/registry.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/screen.h"

namespace sb {

float Canvas::ScaleFactorFor(Vec2 screen, Vec2 reference, float match) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  // Blending the logarithms keeps a match of 0.5 fair: doubling the width
  // and halving the height leaves the scale unchanged.
  float lw = std::log2(screen.x / reference.x);
  float lh = std::log2(screen.y / reference.y);
  return std::exp2(Lerp(lw, lh, Clamp01(match)));
}

float Canvas::ScaleFactor() const {
  if (_mode == CanvasMode::WorldSpace) return 1.0f;
  // The safe area, not the whole screen: a layout made for the reference
  // resolution must fit into what the notch and the corners leave, or a
  // panel as wide as a tall phone allows would reach under the corners.
  return ScaleFactorFor(Screen::SafeArea().Size(), _referenceResolution, _match);
}

bool Canvas::IsRoot() const {
  for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
    if (t->GetGameObject().GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::FitToScreen() {
  if (_mode != CanvasMode::ScreenSpace || !IsRoot()) return;
  auto* rt = dynamic_cast<RectTransform*>(&GetTransform());
  if (!rt) return;
  Vec2 size = Screen::Size() / ScaleFactor();
  if (size == _fittedSize && rt->SizeDelta() == size) return;
  _fittedSize = size;
  rt->SetAnchors(Vec2(0), Vec2(0));
  rt->SetPivot(Vec2(0));
  rt->SetAnchoredPosition3D(Vec3(0));
  rt->SetLocalRotation(Quat(1, 0, 0, 0));
  rt->SetLocalScale(Vec3(1));
  rt->SetSizeDelta(size);
}

void Canvas::OnCreate() { FitToScreen(); }

void Canvas::OnEnable() {
  GetScene().GetSystem<CanvasList>().Add(this);
  GetScene().GetSystem<PointerRouter>();
  FitToScreen();
}

void Canvas::OnDisable() {
  if (auto* list = GetScene().FindSystem<CanvasList>()) list->Remove(this);
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("_mode", &Canvas::_mode)
      .Field("_referenceResolution", &Canvas::_referenceResolution)
      .Field("_matchWidthOrHeight", &Canvas::_match)
      .Field("_sortingOrder", &Canvas::_sortingOrder);
}

void Canvas::SetSortingOrder(int o) {
  if (_sortingOrder == o) return;
  _sortingOrder = o;
  if (auto* list = GetScene().FindSystem<CanvasList>()) list->SortingChanged();
}

namespace {

// Which objects stand above a canvas, folded into one number.
uint64_t ParentChain(const Canvas& c) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const Transform* t = c.GetTransform().Parent(); t; t = t->Parent())
    h = (h ^ reinterpret_cast<uintptr_t>(t)) * 0x100000001b3ull;
  return h;
}

}  // namespace

void CanvasList::Add(Canvas* c) {
  _canvases.push_back(c);
  _chains.push_back(0);
  _sortedValid = false;
}

void CanvasList::Remove(Canvas* c) {
  auto it = std::find(_canvases.begin(), _canvases.end(), c);
  if (it != _canvases.end()) {
    _chains.erase(_chains.begin() + (it - _canvases.begin()));
    _canvases.erase(it);
  }
  _sortedValid = false;
}

const std::vector<Canvas*>& CanvasList::SortedRoots() const {
  // Root-ness hangs on the parents above each canvas (and on the canvases
  // on them, which come and go through Add and Remove). Objects change
  // parent all the time (pooled bullets), rarely above a canvas: the
  // parents are compared, which is cheaper than asking each for a canvas.
  if (_sortedValid && _sortedHierarchy == Transform::HierarchyChangeCount()) return _sorted;
  _sortedHierarchy = Transform::HierarchyChangeCount();
  bool same = _sortedValid;
  for (size_t i = 0; i < _canvases.size(); ++i) {
    const uint64_t chain = ParentChain(*_canvases[i]);
    if (chain != _chains[i]) {
      _chains[i] = chain;
      same = false;
    }
  }
  if (same) return _sorted;
  _sortedValid = true;
  _sorted.clear();
  for (Canvas* c : _canvases)
    if (c->IsRoot()) _sorted.push_back(c);
  // Insertion sort: stable like std::stable_sort, but without its temporary
  // buffer, and a scene has a handful of canvases.
  for (size_t i = 1; i < _sorted.size(); ++i) {
    Canvas* c = _sorted[i];
    size_t j = i;
    for (; j > 0 && c->SortingOrder() < _sorted[j - 1]->SortingOrder(); --j) _sorted[j] = _sorted[j - 1];
    _sorted[j] = c;
  }
  return _sorted;
}

}  // namespace sb
