/*
 * Keeps a material's state as a shader kind, a queue number and three maps from property name to
 * value, and fills them from JSON. Setters create an entry on first use, while getters return a
 * fallback without creating one, so reading never changes a material. Blend mode and the default
 * draw order are worked out from the shader kind on request rather than stored. ReadMaterialFile
 * goes through the same public setters as other callers, and Reflect installs it as the type's
 * custom reader.
 */
#include "engine/graphics/material.h"

#include "engine/data/json_file.h"
#include "engine/data/registry.h"

namespace sb {

// The colour is stored as an ordinary "_Color" property, so HasColor("_Color") is true here,
// whereas a default-constructed material has no such entry and GetMainColor falls back to white.
Material::Material(ShaderKind shader, Color color) : _shader(shader) { SetMainColor(color); }

// Copies member by member: a field added to Material must be added here and in CopyPropertiesFrom,
// or copies will lose it.
std::unique_ptr<Material> Material::Clone() const {
  auto m = std::make_unique<Material>();
  m->SetName(Name() + " (Instance)");
  m->_shader = _shader;
  // Takes the raw value, not RenderQueue(): a -1 stays -1, so the copy's queue still follows its
  // own shader.
  m->_renderQueue = _renderQueue;
  m->_floats = _floats;
  m->_colors = _colors;
  m->_textures = _textures;
  return m;
}

void Material::CopyPropertiesFrom(const Material& other) {
  if (&other == this) return;
  _shader = other._shader;
  _renderQueue = other._renderQueue;
  _floats = other._floats;
  _colors = other._colors;
  _textures = other._textures;
}

// Dissolve counts as opaque along with Lit and Unlit, because it cuts fragments away instead of
// blending them.
BlendMode Material::Blend() const {
  switch (_shader) {
    case ShaderKind::Transparent: return BlendMode::Alpha;
    case ShaderKind::Additive: return BlendMode::Additive;
    default: return BlendMode::Opaque;
  }
}

// A negative stored queue means "derive it". A Transparent material at -1 gives 3000; after
// SetRenderQueue(2500) it gives 2500 whatever its shader, and SetRenderQueue(-1) brings back 3000.
// Zero counts as an explicit queue.
int Material::RenderQueue() const {
  if (_renderQueue >= 0) return _renderQueue;
  return Blend() == BlendMode::Opaque ? 2000 : 3000;
}

void Material::SetFloat(std::string_view name, float value) {
  // The map's std::less<> comparator allows lookup by string_view, so a std::string is built only
  // when the property is new.
  auto it = _floats.find(name);
  if (it != _floats.end()) it->second = value;
  else _floats.emplace(std::string(name), value);
}
float Material::GetFloat(std::string_view name, float fallback) const {
  auto it = _floats.find(name);
  return it == _floats.end() ? fallback : it->second;
}
bool Material::HasFloat(std::string_view name) const { return _floats.find(name) != _floats.end(); }

void Material::SetColor(std::string_view name, Color value) {
  auto it = _colors.find(name);
  if (it != _colors.end()) it->second = value;
  else _colors.emplace(std::string(name), value);
}
Color Material::GetColor(std::string_view name, Color fallback) const {
  auto it = _colors.find(name);
  return it == _colors.end() ? fallback : it->second;
}
bool Material::HasColor(std::string_view name) const { return _colors.find(name) != _colors.end(); }

void Material::SetTextureOffset(std::string_view name, Vec2 offset) {
  auto it = _textures.find(name);
  // A new slot starts with offset 0 and scale 1, so offset, scale and texture can be set in any
  // order.
  if (it == _textures.end()) it = _textures.emplace(std::string(name), TexSlot{}).first;
  it->second.offset = offset;
}
Vec2 Material::GetTextureOffset(std::string_view name) const {
  auto it = _textures.find(name);
  return it == _textures.end() ? Vec2(0) : it->second.offset;
}
void Material::SetTextureScale(std::string_view name, Vec2 scale) {
  auto it = _textures.find(name);
  if (it == _textures.end()) it = _textures.emplace(std::string(name), TexSlot{}).first;
  it->second.scale = scale;
}
Vec2 Material::GetTextureScale(std::string_view name) const {
  auto it = _textures.find(name);
  return it == _textures.end() ? Vec2(1) : it->second.scale;
}
void Material::SetTexture(std::string_view name, Texture* texture) {
  auto it = _textures.find(name);
  if (it == _textures.end()) it = _textures.emplace(std::string(name), TexSlot{}).first;
  it->second.texture = texture;
}
Texture* Material::GetTexture(std::string_view name) const {
  auto it = _textures.find(name);
  return it == _textures.end() ? nullptr : it->second.texture.Get();
}

Material* Material::Default() {
  if (auto* m = dynamic_cast<Material*>(Assets::Find("builtin/Default"))) return m;
  auto m = std::make_unique<Material>(ShaderKind::Lit, Color(0.8f, 0.8f, 0.8f, 1));
  m->SetName("Default");
  return static_cast<Material*>(Assets::Add("builtin/Default", std::move(m)));
}

// A material file:
//   {"type": "Material", "shader": "Lit", "color": [r, g, b, a], "renderQueue": 2000,
//    "floats": {"_Amount": 0}, "colors": {"_RimColor": [..]},
//    "textures": {"_MainTex": {"texture": "builtin/Stripes", "offset": [0, 0], "scale": [1, 1]}}}
static bool ReadMaterialFile(Object& obj, const Json& j, ReadContext& ctx) {
  auto& m = static_cast<Material&>(obj);
  ctx.SetComponent("Material");
  // Values are applied as they are read, so a failure part way leaves the earlier keys already set
  // on the material.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    ctx.SetField(key);
    // Accepted but unused here; without this skip they would reach the unknown-key failure below.
    if (key == "type" || key == "generated_by") continue;
    if (key == "shader") {
      long long value = 0;
      if (!detail::ReadEnum(typeid(ShaderKind), value, v, ctx)) return false;
      m.SetShader(static_cast<ShaderKind>(value));
    } else if (key == "color") {
      Color c;
      if (!FieldCodec<Color>::Read(v, c, ctx)) return false;
      m.SetMainColor(c);
    } else if (key == "renderQueue") {
      int q = 0;
      if (!FieldCodec<int>::Read(v, q, ctx)) return false;
      m.SetRenderQueue(q);
    } else if (key == "floats" || key == "colors" || key == "textures") {
      if (!v.is_object()) return ctx.Fail("an object of named properties", v);
      for (auto p = v.begin(); p != v.end(); ++p) {
        // Gives nested entries a dotted name, such as "floats._Amount".
        ctx.SetField(key + "." + p.key());
        if (key == "floats") {
          float f = 0;
          if (!FieldCodec<float>::Read(p.value(), f, ctx)) return false;
          m.SetFloat(p.key(), f);
        } else if (key == "colors") {
          Color c;
          if (!FieldCodec<Color>::Read(p.value(), c, ctx)) return false;
          m.SetColor(p.key(), c);
        } else {
          const Json& t = p.value();
          if (!t.is_object()) return ctx.Fail("{\"texture\": path, \"offset\": [u, v], \"scale\": [u, v]}", t);
          // Both values are written even when the file omits them, so an entry without "offset" or
          // "scale" resets these to 0 and 1. An omitted "texture" leaves the slot's current
          // texture alone.
          Vec2 o(0), s(1);
          if (t.contains("offset") && !FieldCodec<Vec2>::Read(t["offset"], o, ctx)) return false;
          if (t.contains("scale") && !FieldCodec<Vec2>::Read(t["scale"], s, ctx)) return false;
          m.SetTextureOffset(p.key(), o);
          m.SetTextureScale(p.key(), s);
          if (t.contains("texture")) {
            if (!t["texture"].is_string()) return ctx.Fail("a texture path", t["texture"]);
            std::string path = t["texture"].get<std::string>();
            Texture* tex = nullptr;
            if (path == "builtin/White") tex = Texture::White();
            else if (path == "builtin/Stripes") tex = Texture::Stripes();
            else if (path == "builtin/SoftDot") tex = Texture::SoftDot();
            else if (path == "builtin/Noise") tex = Texture::Noise();
            else if (path == "builtin/Glow") tex = Texture::Glow();
            else return ctx.FailMessage("unknown texture '" + Shorten(path) +
                                        "' (textures are builtin/White, Stripes, SoftDot, Noise, Glow)");
            m.SetTexture(p.key(), tex);
          }
        }
      }
    } else {
      // Unknown keys are errors, so a misspelt key is reported instead of being silently ignored.
      return ctx.FailMessage("unknown key '" + Shorten(key) + "' in a material");
    }
  }
  return true;
}

void Material::Reflect(TypeBuilder<Material>& t) { t.Info().customRead = ReadMaterialFile; }

}  // namespace sb
