/*
 * Finds palette roles by name and switches the materials they share between their own colours and
 * the colour-blind ones. Each switch starts from the colours recorded on the first call, so going
 * back and forth never builds up error. Reading the asset fails on unnamed or repeated roles,
 * which keeps a lookup by name unambiguous.
 */
#include "game/ui/palette_so.h"

#include <algorithm>
#include <string>

#include "engine/data/json_file.h"
#include "engine/data/read_context.h"

namespace game {

const PaletteRole* PaletteSO::Find(std::string_view name) const {
  for (const PaletteRole& role : _roles)
    if (role._name == name) return &role;
  return nullptr;
}

void PaletteSO::ApplyToMaterials(bool colorBlind) {
  const int wanted = colorBlind ? 2 : 1;
  if (_applied == wanted) return;
  // The colours as loaded are taken the first time, before anything changes them.
  if (_applied == 0)
    for (const PaletteRole& role : _roles)
      for (const sb::Ref<sb::Material>& m : role._materials)
        if (m) _originals.push_back({m, m->GetMainColor()});
  _applied = wanted;
  // Recording is finished before the first write, so a material listed under two roles has two
  // entries with the same colour. Both entries then get the colour of the last role that lists it,
  // and the material's own alpha.
  for (const Original& o : _originals) {
    sb::Material* m = o.material.Get();
    if (!m) continue;
    sb::Color color = o.color;
    if (colorBlind)
      for (const PaletteRole& role : _roles)
        for (const sb::Ref<sb::Material>& r : role._materials)
          if (r.Get() == m) color = sb::Color(role._colorBlind.r, role._colorBlind.g, role._colorBlind.b, o.color.a);
    m->SetMainColor(color);
  }
}

// For the original (0.8, 0.4, 0.4), bright is 0.8 and white is 0.5; the role (0, 0.4, 1) then
// gives (0.4, 0.56, 0.8). Black has no brightness to divide by and comes back unchanged.
sb::Color PaletteSO::Recolor(sb::Color original, sb::Color role) {
  const float bright = std::max({original.r, original.g, original.b});
  if (bright <= 0) return original;
  const float white = std::min({original.r, original.g, original.b}) / bright;
  auto channel = [&](float c) { return (c + (1 - c) * white) * bright; };
  return {channel(role.r), channel(role.g), channel(role.b), original.a};
}

void PaletteRole::Reflect(sb::TypeBuilder<PaletteRole>& t) {
  t.Field("_name", &PaletteRole::_name)
      .Field("_colorBlind", &PaletteRole::_colorBlind)
      .Field("_colorBlindSprite", &PaletteRole::_colorBlindSprite)
      .Field("_materials", &PaletteRole::_materials);
}

void PaletteSO::Reflect(sb::TypeBuilder<PaletteSO>& t) {
  t.Field("_roles", &PaletteSO::_roles);
  t.Check([](PaletteSO& p, sb::ReadContext& ctx) {
    for (size_t i = 0; i < p._roles.size(); ++i) {
      ctx.SetField("_roles[" + std::to_string(i) + "]");
      const std::string& name = p._roles[i]._name;
      if (name.empty()) return ctx.FailMessage("a role needs a '_name' (tints name it)");
      // Comparing with earlier entries only puts the error on the later of two equal names.
      for (size_t k = 0; k < i; ++k)
        if (p._roles[k]._name == name)
          return ctx.FailMessage("'_name' \"" + sb::Shorten(name) + "\" is used twice (also by [" + std::to_string(k) + "])");
    }
    return true;
  });
}

}  // namespace game
