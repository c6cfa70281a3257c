#pragma once
// Camera: a perspective camera looking down its object's +z with +y up.
// The engine is left-handed (+x right, +y up, +z forward), so the view
// matrix maps the camera's +z to GL's -z; pictures are not mirrored.
//
// Viewport coordinates run 0..1 from the bottom-left of the screen; screen
// coordinates are pixels with origin bottom-left (as Input reports them).
// The pixel size comes from the Screen (engine/ui/screen.h) unless set here.

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace sb {

template <class T>
class TypeBuilder;

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClear { Color, Skybox };

class Camera : public Component {
 public:
  Camera() = default;
  ~Camera() override;

  // The first enabled camera tagged "MainCamera" in the world's active
  // scene, else the first enabled camera; null if there is none.
  static Camera* Main();

  float FieldOfView() const { return _fieldOfView; }  // vertical, degrees
  void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
  float NearClip() const { return _near; }
  float FarClip() const { return _far; }
  void SetClipPlanes(float nearClip, float farClip) { _near = nearClip, _far = farClip; }
  Color BackgroundColor() const { return _background; }
  void SetBackgroundColor(Color c) { _background = c; }
  // Lower draws first; the main camera is usually 0.
  int Depth() const { return _depth; }
  void SetDepth(int d) { _depth = d; }

  // Pixel size of the target; 0 = the Screen's size.
  void SetPixelSize(Vec2 size) { _pixelSize = size; }
  Vec2 PixelSize() const;
  float Aspect() const;

  // GL-convention matrices (right-handed clip space, depth -1..1).
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  // x, y in 0..1 from the bottom-left; z is the distance in front of the
  // camera along its forward (negative behind it).
  Vec3 WorldToViewportPoint(Vec3 world) const;
  // x, y in pixels from the bottom-left; z as above.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Ray ViewportPointToRay(Vec2 viewport) const;
  Ray ScreenPointToRay(Vec2 screenPixels) const;

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<Camera>& t);

 private:
  // The inverse of the camera's unscaled pose, worked out again only when
  // the pose may have moved: a screen marker for each of a crowd's enemies
  // projects through it every frame.
  const Mat4& WorldToCamera() const;
  // tan(half the field of view), for the field of view it was worked out for.
  float TanHalfFov() const;
  mutable Mat4 _worldToCamera{1};
  mutable uint32_t _worldToCameraVersion = 0;
  mutable bool _worldToCameraValid = false;
  mutable float _tanHalf = 0, _tanHalfFov = -1;

  float _fieldOfView = 60.0f;
  float _near = 0.3f;
  float _far = 1000.0f;
  Color _background{0.55f, 0.75f, 0.95f, 1};
  int _depth = 0;
  Vec2 _pixelSize{0};
};

}  // namespace sb
