/*
 * Records how the object's image, line, particles and material slots look, once, then writes
 * either those values or versions recoloured from them. Apply compares the player's setting with
 * _applied and calls Put only on a difference; Put looks up the role before it touches anything.
 * Because colours are computed from the record and not from what is on show, repeated switches do
 * not tint a tint.
 */
#include "game/ui/palette_tint.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/json_file.h"
#include "engine/data/read_context.h"
#include "engine/graphics/line_renderer.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/ui/palette_so.h"
#include "game/ui/player_settings.h"

namespace game {

namespace {

// Works on its own copy and changes only the colour keys. The alpha of 1 passed in is dropped
// again. A white key stays white whatever the role, since Recolor mixes it back to full white.
sb::Gradient Recolored(sb::Gradient g, sb::Color role) {
  for (sb::Gradient::ColorKey& key : g.colorKeys) {
    const sb::Color c = PaletteSO::Recolor(sb::Color(key.color.x, key.color.y, key.color.z, 1), role);
    key.color = sb::Vec3(c.r, c.g, c.b);
  }
  return g;
}

}  // namespace

// Recolours whichever palette is in use, so the caller decides whether the result is wanted.
sb::Gradient PaletteTint::InPalette(const sb::Gradient& colors, std::string_view role) const {
  const PaletteRole* found = _palette ? _palette->Find(role) : nullptr;
  return found ? Recolored(colors, found->_colorBlind) : colors;
}

bool PaletteTint::HasRole(std::string_view role) const { return _palette && _palette->Find(role); }

void PaletteTint::SetRole(std::string role) {
  _role = std::move(role);
  // Without this reset Apply would see the palette already in place and return, leaving the old
  // role's colours on the object.
  _applied = 0;
  Apply();
}

void PaletteTint::SetDefaultSprite(sb::Sprite* sprite) {
  // Must come before the new picture is stored: a first recording made later would overwrite
  // _imageSprite with whatever the image shows then.
  TakeOriginals();
  _imageSprite.Reset(sprite);
  const PaletteRole* role = _palette ? _palette->Find(_role) : nullptr;
  const bool covered = _applied == 2 && role && role->_colorBlindSprite;
  if (auto* image = GetComponent<sb::Image>(); image && !covered) image->SetSprite(sprite);
}

void PaletteTint::TakeOriginals() {
  // A second recording would take recoloured values for the originals.
  if (_taken) return;
  _taken = true;
  if (auto* image = GetComponent<sb::Image>()) {
    _imageColor = image->GetColor();
    _imageSprite.Reset(image->GetSprite());
  }
  if (auto* line = GetComponent<sb::LineRenderer>()) _lineGradient = line->ColorGradient();
  if (auto* particles = GetComponent<sb::ParticleSystem>()) {
    _startColor = particles->StartColorRange();
    _colorOverLifetime = particles->ColorOverLifetime();
  }
  // An empty slot still adds an entry, which keeps the indices here in step with the renderer's
  // slots for Put.
  if (auto* renderer = GetComponent<sb::Renderer>())
    for (sb::Material* m : renderer->GetSharedMaterials()) _materialColors.push_back(m ? m->GetMainColor() : sb::Color::White());
}

void PaletteTint::Apply() {
  const bool colorBlind = PlayerSettings::ColorBlindPaletteInUse();
  // Runs before the early return, so the shared materials follow the setting even when this object
  // is up to date. The palette skips the work if another tint has already done it.
  if (_palette) _palette->ApplyToMaterials(colorBlind);
  if (_applied == (colorBlind ? 2 : 1)) return;
  Put(colorBlind);
}

void PaletteTint::Put(bool colorBlind) {
  if (!_palette) return ReportFault("no palette");
  const PaletteRole* role = _palette->Find(_role);
  if (!role) {
    // Reported once per component, because _applied stays as it was and a later Apply may come
    // here again.
    if (!_reportedRole) ReportFault("the palette has no role " + _role);
    _reportedRole = true;
    return;
  }
  TakeOriginals();
  _applied = colorBlind ? 2 : 1;
  const sb::Color c = role->_colorBlind;
  if (auto* image = GetComponent<sb::Image>()) {
    // The image takes the role's colour flat, not through Recolor, and keeps its own alpha so that
    // a translucent image stays translucent.
    image->SetColor(colorBlind ? sb::Color(c.r, c.g, c.b, _imageColor.a) : _imageColor);
    image->SetSprite(colorBlind && role->_colorBlindSprite ? role->_colorBlindSprite.Get() : _imageSprite.Get());
  }
  if (auto* line = GetComponent<sb::LineRenderer>())
    line->SetColorGradient(colorBlind ? Recolored(_lineGradient, c) : _lineGradient);
  if (auto* particles = GetComponent<sb::ParticleSystem>()) {
    particles->SetStartColorRange(colorBlind ? Recolored(_startColor, c) : _startColor);
    particles->SetColorOverLifetime(colorBlind ? Recolored(_colorOverLifetime, c) : _colorOverLifetime);
  }
  if (!_recolorMaterial) return;
  auto* renderer = GetComponent<sb::Renderer>();
  // The default palette makes no copies: a renderer that never had one
  // recoloured draws the shared material as it was.
  if (!renderer || (!colorBlind && !_madeCopies)) return;
  // Once copies exist, the default palette has to write to them too, or they would keep the role's
  // colour.
  _madeCopies = true;
  const std::vector<sb::Material*> own = renderer->GetMaterials();
  for (size_t i = 0; i < own.size() && i < _materialColors.size(); ++i)
    if (own[i]) own[i]->SetMainColor(colorBlind ? PaletteSO::Recolor(_materialColors[i], c) : _materialColors[i]);
}

// Shared materials change through the Apply of the tints found, so a scene without tints leaves
// them alone.
void PaletteTint::ApplyAll(sb::Scene& scene) {
  for (PaletteTint* tint : scene.FindObjectsOfType<PaletteTint>(true)) tint->Apply();
}

void PaletteTint::Reflect(sb::TypeBuilder<PaletteTint>& t) {
  t.Field("_palette", &PaletteTint::_palette)
      .Required()
      .Field("_role", &PaletteTint::_role)
      .Field("_recolorMaterial", &PaletteTint::_recolorMaterial)
      .Method("Apply", &PaletteTint::Apply);
  // A misspelt role would leave its object in the default palette unseen.
  t.CustomRead([](PaletteTint& tint, const sb::Json&, sb::ReadContext& ctx) {
    // With no palette there is nothing to check the role against, so that case passes here.
    if (!tint._palette || tint._palette->Find(tint._role)) return true;
    ctx.SetField("_role");
    std::string message = "the palette has no role ";
    message.append(sb::Shorten(tint._role));
    return ctx.FailMessage(message);
  });
}

}  // namespace game
