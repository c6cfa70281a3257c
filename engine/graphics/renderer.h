#pragma once
// Renderer: what every drawn component shares: its materials (shared assets
// or per-renderer instances), visibility and shadow switches. The app's
// renderer finds them through the scene's RenderList; nothing here needs GL.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/system.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"

namespace sb {

class Renderer : public Component {
 public:
  Renderer() = default;
  ~Renderer() override;

  // The first material. GetMaterial() makes (once) and returns this
  // renderer's own instance of the shared material, so edits touch only
  // this renderer; GetSharedMaterial() is the asset itself.
  Material* GetMaterial();
  Material* GetSharedMaterial() const;
  void SetSharedMaterial(Material* material);
  // Every slot (one per sub-mesh for mesh renderers; usually one).
  std::vector<Material*> GetMaterials();
  // The same instances appended to out, which keeps its room between calls.
  void AppendMaterials(std::vector<Material*>& out);
  // Builds this renderer's own instances now, for an effect that will ask
  // for them in the middle of a fight, without drawing them: the renderer
  // keeps drawing the shared materials (and batching with its likes) until
  // GetMaterial(s) hands the instances out, brought up to date with the
  // shared materials then.
  void PrepareMaterialInstances();
  std::vector<Material*> GetSharedMaterials() const;
  void SetSharedMaterials(const std::vector<Material*>& materials);
  size_t MaterialCount() const { return _slots.size(); }
  // The material drawn in slot i: the instance if there is one, else the shared one, else the default.
  const Material& DrawnMaterial(size_t i = 0) const;

  // White mixed over the drawn colour, 0 (none) to 1 (all white): a hit's
  // flash, set by the game each frame it fades; no material instance needed.
  float Flash() const { return _flash; }
  void SetFlash(float amount) { _flash = amount < 0 ? 0 : amount > 1 ? 1 : amount; }
  bool CastShadows() const { return _castShadows; }
  void SetCastShadows(bool on) { _castShadows = on; }
  bool ReceiveShadows() const { return _receiveShadows; }
  void SetReceiveShadows(bool on) { _receiveShadows = on; }
  // Drawn when enabled on an active object; a disabled renderer is skipped.
  bool IsVisible() const { return IsActiveAndEnabled(); }

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Renderer>& t);

 protected:
  struct Slot {
    Ref<Material> shared;
    std::unique_ptr<Material> instance;
    std::unique_ptr<Material> spare;  // made ahead by PrepareMaterialInstances
  };
  // The slot's instance, made (or taken from its spare) on first use.
  static Material* InstanceOf(Slot& s);
  void FillSlots();
  // The slots, the first held in place: most renderers have one material,
  // and a model shown for the first time in the middle of a fight (a
  // ragdoll at a death) then builds no list for it.
  class SlotList {
   public:
    bool empty() const { return _count == 0; }
    size_t size() const { return _count; }
    Slot& operator[](size_t i) { return i == 0 ? _first : _more[i - 1]; }
    const Slot& operator[](size_t i) const { return i == 0 ? _first : _more[i - 1]; }
    void push_back(Slot s) {
      if (_count++ == 0) _first = std::move(s);
      else _more.push_back(std::move(s));
    }
    void emplace_back() { push_back(Slot{}); }
    void reserve(size_t n) {
      if (n > 1) _more.reserve(n - 1);
    }
    void clear() {
      _first = Slot{};
      _more.clear();
      _count = 0;
    }

   private:
    Slot _first;
    std::vector<Slot> _more;
    size_t _count = 0;
  };
  SlotList _slots;
  bool _castShadows = true;
  bool _receiveShadows = true;
  float _flash = 0;
  std::vector<Ref<Material>> _materials;  // as read from content files
};

class Camera;
class Light;

// The scene's enabled renderers, cameras and lights, in the order they were
// enabled; kept by the components themselves so drawing needs no search.
class RenderList : public System {
 public:
  explicit RenderList(class Scene&) {}
  const std::vector<Renderer*>& Renderers() const { return _renderers; }
  const std::vector<Camera*>& Cameras() const { return _cameras; }
  const std::vector<Light*>& Lights() const { return _lights; }

  void Add(Renderer* r) { _renderers.push_back(r); }
  void Remove(Renderer* r) { Erase(_renderers, r); }
  void Add(Camera* c) { _cameras.push_back(c); }
  void Remove(Camera* c) { Erase(_cameras, c); }
  void Add(Light* l) { _lights.push_back(l); }
  void Remove(Light* l) { Erase(_lights, l); }

 private:
  // Looked for from the newest end: what is switched off all the time (a
  // pooled bullet, a hit effect) was switched on a moment ago, behind a
  // crowd's thousands of body parts. The order of the rest stays.
  template <class T>
  static void Erase(std::vector<T*>& v, T* x) {
    for (size_t i = v.size(); i-- > 0;)
      if (v[i] == x) {
        v.erase(v.begin() + static_cast<long>(i));
        return;
      }
  }
  std::vector<Renderer*> _renderers;
  std::vector<Camera*> _cameras;
  std::vector<Light*> _lights;
};

}  // namespace sb
