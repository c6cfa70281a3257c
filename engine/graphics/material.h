#pragma once
// Material: a shader choice plus named properties. Shared materials are
// assets; a renderer hands out its own instance (a copy made on first
// Renderer::GetMaterial) so that one enemy can fade or dissolve alone.
//
// Property names the shaders read:
//   "_Color"          base colour (colour)
//   "_EmissionColor"  added unlit colour (colour)
//   "_MainTex"        texture; its offset and scale scroll and tile it (texture offset)
//   "_Amount"         dissolve 0 (whole) .. 1 (gone) (float)
//   "_EdgeColor", "_EdgeWidth"  the glowing rim of a dissolve
//   "_RimColor", "_RimPower"    rim light
//   "_Glossiness"     specular strength 0..1

#include <map>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/data/assets.h"
#include "engine/graphics/texture.h"
#include "engine/math/math.h"

namespace sb {

template <class T>
class TypeBuilder;

enum class ShaderKind {
  Lit,         // directional light with shadows, ambient, rim
  Unlit,       // colour times texture
  Dissolve,    // lit, with fragments cut away by noise below "_Amount"
  Transparent, // lit, alpha blended, no shadow casting
  Additive,    // unlit, additive blending (beams, glows)
};

enum class BlendMode { Opaque, Alpha, Additive };

class Material : public Asset {
 public:
  Material() = default;
  explicit Material(ShaderKind shader, Color color = Color::White());
  // A copy with the same shader and properties, named "<name> (Instance)".
  std::unique_ptr<Material> Clone() const;
  // Takes other's shader and properties (not its name), reusing this
  // material's room where the two have the same properties.
  void CopyPropertiesFrom(const Material& other);

  ShaderKind Shader() const { return _shader; }
  void SetShader(ShaderKind s) { _shader = s; }
  BlendMode Blend() const;
  // Higher draws later; transparent kinds default to 3000, opaque to 2000.
  int RenderQueue() const;
  void SetRenderQueue(int queue) { _renderQueue = queue; }

  // Named properties. Getters return the fallback when the property was never set.
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name, float fallback = 0) const;
  bool HasFloat(std::string_view name) const;
  void SetColor(std::string_view name, Color value);
  Color GetColor(std::string_view name, Color fallback = Color::White()) const;
  bool HasColor(std::string_view name) const;
  void SetTextureOffset(std::string_view name, Vec2 offset);
  Vec2 GetTextureOffset(std::string_view name) const;
  void SetTextureScale(std::string_view name, Vec2 scale);
  Vec2 GetTextureScale(std::string_view name) const;
  void SetTexture(std::string_view name, Texture* texture);
  Texture* GetTexture(std::string_view name) const;

  // Shorthands for "_Color" and "_MainTex".
  Color GetMainColor() const { return GetColor("_Color"); }
  void SetMainColor(Color c) { SetColor("_Color", c); }
  Vec2 MainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureOffset(Vec2 o) { SetTextureOffset("_MainTex", o); }

  const std::map<std::string, float, std::less<>>& Floats() const { return _floats; }
  const std::map<std::string, Color, std::less<>>& Colors() const { return _colors; }

  // A shared default lit white material, registered in Assets as "builtin/Default".
  static Material* Default();

  // Content files: {"type": "Material", "fields": {"_shader": "Lit", "_color": [r,g,b,a],
  //   "_floats": {"_Amount": 0}, "_colors": {"_RimColor": [..]}, "_texture": "builtin/Stripes"}}
  static void Reflect(TypeBuilder<Material>& t);

 private:
  struct TexSlot {
    Ref<Texture> texture;
    Vec2 offset{0};
    Vec2 scale{1};
  };
  ShaderKind _shader = ShaderKind::Lit;
  int _renderQueue = -1;
  std::map<std::string, float, std::less<>> _floats;
  std::map<std::string, Color, std::less<>> _colors;
  std::map<std::string, TexSlot, std::less<>> _textures;
};

}  // namespace sb
