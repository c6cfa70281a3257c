#pragma once
// Light: the scene's directional light (it shines along its object's +z)
// and the ambient and rim terms the lit shaders add. The renderer uses the
// first enabled light; its shadow map covers shadowDistance metres around
// the main camera's focus.

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace sb {

template <class T>
class TypeBuilder;

class Light : public Component {
 public:
  // The first enabled light of the world's active scene, or null.
  static Light* Main();

  Color GetColor() const { return _color; }
  void SetColor(Color c) { _color = c; }
  float Intensity() const { return _intensity; }
  void SetIntensity(float i) { _intensity = i; }
  Color Ambient() const { return _ambient; }
  void SetAmbient(Color c) { _ambient = c; }
  Color Rim() const { return _rim; }
  void SetRim(Color c) { _rim = c; }
  bool Shadows() const { return _shadows; }
  void SetShadows(bool on) { _shadows = on; }
  float ShadowStrength() const { return _shadowStrength; }
  void SetShadowStrength(float s) { _shadowStrength = s; }
  // Half size of the square the shadow map covers, metres.
  float ShadowDistance() const { return _shadowDistance; }
  void SetShadowDistance(float d) { _shadowDistance = d; }
  // World direction the light travels.
  Vec3 Direction() const;

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<Light>& t);

 private:
  Color _color{1, 0.96f, 0.9f, 1};
  float _intensity = 0.85f;
  Color _ambient{0.4f, 0.44f, 0.52f, 1};
  Color _rim{0.35f, 0.4f, 0.5f, 1};
  bool _shadows = true;
  float _shadowStrength = 0.6f;
  float _shadowDistance = 25.0f;
};

}  // namespace sb
