#pragma once
// PaletteTint: puts its object's colours in the palette the player chose
// (PlayerSettings). In the colour-blind palette its role (PaletteSO) colours
// the object's image (and swaps its picture for the role's, if it has one),
// the colours of its line renderer's gradient and of its particles, and,
// with _recolorMaterial, its renderers' own material copies; the role's
// shared materials change too. In the default palette everything goes back
// to what it was when the tint first looked.
//
// It applies itself whenever it is enabled (a pooled bullet fired again)
// and when ApplyAll is called for its scene (the player switched
// palettes); applying the palette already shown costs one comparison.
// In the default palette it makes no material copies at all.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/curves.h"

namespace sb {
class Scene;
class Sprite;
}

namespace game {

class PaletteSO;
struct PaletteRole;

class PaletteTint : public sb::Component {
 public:
  const std::string& Role() const { return _role; }
  // Another role (a marker takes its enemy's); applied at once.
  void SetRole(std::string role);
  // Whether the palette has a role of that name.
  bool HasRole(std::string_view role) const;
  // The picture the image shows in the default palette (the marker's
  // "noticed" picture); shown at once unless the colour-blind palette puts
  // the role's picture there.
  void SetDefaultSprite(sb::Sprite* sprite);

  // Whether this object shows the colour-blind palette now.
  bool IsColorBlind() const { return _applied == 2; }
  // colors in another role's colour-blind colour (a sight that changes
  // colour as it warns); colors themselves when the role is unknown.
  sb::Gradient InPalette(const sb::Gradient& colors, std::string_view role) const;

  // Puts the current palette on this object, if it is not already there.
  void Apply();
  // Every tint of the scene, enabled or not, then the shared materials.
  static void ApplyAll(sb::Scene& scene);

  void OnEnable() override { Apply(); }

  static void Reflect(sb::TypeBuilder<PaletteTint>& t);

 private:
  void TakeOriginals();
  void Put(bool colorBlind);

  sb::Ref<PaletteSO> _palette;
  std::string _role;
  bool _recolorMaterial = false;

  bool _taken = false;
  int _applied = 0;  // 0 nothing yet, 1 default, 2 colour-blind
  sb::Color _imageColor{1, 1, 1, 1};
  sb::Ref<sb::Sprite> _imageSprite;
  sb::Gradient _lineGradient;
  sb::Gradient _startColor;
  sb::Gradient _colorOverLifetime;
  std::vector<sb::Color> _materialColors;  // of the renderer's material slots
  bool _madeCopies = false;
  bool _reportedRole = false;
};

}  // namespace game
