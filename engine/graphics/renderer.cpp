/*
 * Manages the material slots of a renderer and its place in the scene's RenderList. Each slot
 * pairs a shared material with an optional instance, cloned when GetMaterial or GetMaterials first
 * asks for it. FillSlots builds the slots from the content list, and drawing reads them through
 * DrawnMaterial, which creates nothing.
 */
#include "engine/graphics/renderer.h"

#include "engine/core/scene.h"
#include "engine/data/registry.h"

namespace sb {

Renderer::~Renderer() = default;

Material* Renderer::InstanceOf(Slot& s) {
  if (!s.instance) {
    const Material* shared = s.shared ? s.shared.Get() : Material::Default();
    // The spare may have been cloned long ago, so the shared material's present properties are
    // copied over it before it is handed out.
    if (s.spare) {
      s.instance = std::move(s.spare);
      s.instance->CopyPropertiesFrom(*shared);
    } else {
      s.instance = shared->Clone();
    }
  }
  return s.instance.get();
}

Material* Renderer::GetMaterial() {
  // A renderer without slots gets one on the default material, so the result is never an empty
  // slot.
  if (_slots.empty()) _slots.push_back({Ref<Material>(Material::Default()), nullptr, nullptr});
  return InstanceOf(_slots[0]);
}

Material* Renderer::GetSharedMaterial() const {
  if (_slots.empty()) return nullptr;
  return _slots[0].shared.Get();
}

void Renderer::SetSharedMaterial(Material* material) {
  if (_slots.empty()) _slots.emplace_back();
  // A new shared material replaces any instance made from the old one.
  _slots[0].shared = material;
  _slots[0].instance.reset();
  // The spare was cloned from the old material too, so it goes as well.
  _slots[0].spare.reset();
}

std::vector<Material*> Renderer::GetMaterials() {
  std::vector<Material*> out;
  AppendMaterials(out);
  return out;
}

void Renderer::AppendMaterials(std::vector<Material*>& out) {
  if (_slots.empty()) GetMaterial();
  for (size_t i = 0; i < _slots.size(); ++i) out.push_back(InstanceOf(_slots[i]));
}

void Renderer::FillSlots() {
  // Slots already set by code win over the content list, and enabling again leaves existing slots
  // and their instances alone.
  if (!_slots.empty() || _materials.empty()) return;
  // Straight from the list, without a temporary one (a pooled effect's
  // first play runs this in the middle of a fight).
  _slots.reserve(_materials.size());
  for (auto& r : _materials) _slots.push_back({Ref<Material>(r.Get()), nullptr, nullptr});
}

void Renderer::PrepareMaterialInstances() {
  FillSlots();
  // Slots that already have an instance or a spare are passed over, so repeated calls clone
  // nothing more.
  for (size_t i = 0; i < _slots.size(); ++i)
    if (Slot& s = _slots[i]; !s.instance && !s.spare) s.spare = (s.shared ? s.shared.Get() : Material::Default())->Clone();
}

std::vector<Material*> Renderer::GetSharedMaterials() const {
  std::vector<Material*> out;
  for (size_t i = 0; i < _slots.size(); ++i) out.push_back(_slots[i].shared.Get());
  return out;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
  _slots.clear();
  for (Material* m : materials) _slots.push_back({Ref<Material>(m), nullptr, nullptr});
}

const Material& Renderer::DrawnMaterial(size_t i) const {
  if (i < _slots.size()) {
    if (_slots[i].instance) return *_slots[i].instance;
    // An empty shared reference falls through to the default material, as does an index past the
    // last slot.
    if (Material* m = _slots[i].shared.Get()) return *m;
  }
  return *Material::Default();
}

void Renderer::OnEnable() {
  FillSlots();
  GetScene().GetSystem<RenderList>().Add(this);
}

void Renderer::OnDisable() {
  if (auto* list = GetScene().FindSystem<RenderList>()) list->Remove(this);
}

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
  t.Field("_materials", &Renderer::_materials)
      .Field("_castShadows", &Renderer::_castShadows)
      .Field("_receiveShadows", &Renderer::_receiveShadows);
}

}  // namespace sb
