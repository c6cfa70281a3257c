#pragma once
// PaletteSO: the colour-blind-safe palette, one asset shared by every
// scene. It names the roles that colour tells apart (each enemy kind, the
// enemies' shots and the sniper's sight, the markers, the hero's effects)
// and gives each the colour it takes in the colour-blind palette, with a
// picture for roles whose shape tells them apart too (the markers: a round
// pin for punchers, a square one for gunners, a diamond for snipers).
//
// The default palette is the content's own colours: every material,
// gradient and image keeps what its file says, and switching back restores
// exactly that. A role also lists the shared materials it colours (an enemy
// kind's body); those are recoloured in place, so every renderer drawing
// them changes together and none needs its own copy.

#include <string>
#include <string_view>
#include <vector>

#include "engine/data/assets.h"
#include "engine/data/registry.h"
#include "engine/graphics/material.h"
#include "engine/math/math.h"
#include "engine/ui/sprite.h"

namespace game {

struct PaletteRole {
  std::string _name;
  // The role's colour in the colour-blind palette.
  sb::Color _colorBlind = sb::Color::White();
  // The picture an image of this role shows in the colour-blind palette; may be empty.
  sb::Ref<sb::Sprite> _colorBlindSprite;
  // Shared materials whose base colour becomes _colorBlind.
  std::vector<sb::Ref<sb::Material>> _materials;

  static void Reflect(sb::TypeBuilder<PaletteRole>& t);
};

class PaletteSO : public sb::Asset {
 public:
  // The role of that name, or null.
  const PaletteRole* Find(std::string_view name) const;
  const std::vector<PaletteRole>& Roles() const { return _roles; }

  // Recolours the roles' shared materials for a palette (the default
  // palette puts their own colours back). Does nothing when that palette
  // is already applied.
  void ApplyToMaterials(bool colorBlind);

  // A colour of a gradient or a particle in the colour-blind palette: the
  // role's colour, with as much white mixed in as the original had (a
  // white-hot core stays white-hot) and the original's brightness.
  static sb::Color Recolor(sb::Color original, sb::Color role);

  static void Reflect(sb::TypeBuilder<PaletteSO>& t);

 private:
  struct Original {
    sb::Ref<sb::Material> material;
    sb::Color color;
  };
  std::vector<PaletteRole> _roles;
  std::vector<Original> _originals;
  int _applied = 0;  // 0 nothing yet, 1 default, 2 colour-blind
};

}  // namespace game
