/*
 * Converts points between world, viewport and pixel space for a perspective view, and builds the
 * matching GL matrices. The conversions share one scale-free pose, the tangent of half the
 * vertical field of view and the aspect; pixel versions only scale to or from viewport units.
 * World-to-viewport projection reuses a cached inverse pose and tangent, while the opposite
 * direction computes both afresh. Enabling a camera puts it in its scene's RenderList, which the
 * main-camera lookup searches.
 */
#include "engine/graphics/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/graphics/renderer.h"
#include "engine/ui/screen.h"

namespace sb {

Camera::~Camera() = default;

static Camera* PickMain(Scene& scene) {
  auto* list = scene.FindSystem<RenderList>();
  if (!list || list->Cameras().empty()) return nullptr;
  for (Camera* c : list->Cameras())
    if (c->GetGameObject().Tag() == "MainCamera") return c;
  return list->Cameras().front();
}

// An untagged camera in the active scene wins over a tagged one in the persistent scene, which is
// searched only when the active scene lists no cameras.
Camera* Camera::Main() {
  World* w = World::Current();
  if (!w) return nullptr;
  if (Camera* c = PickMain(w->ActiveScene())) return c;
  return PickMain(w->PersistentScene());
}

Vec2 Camera::PixelSize() const {
  // Both sides must be positive: a size of 800 by 0 falls back to the Screen.
  if (_pixelSize.x > 0 && _pixelSize.y > 0) return _pixelSize;
  return Screen::Size();
}

float Camera::Aspect() const {
  Vec2 s = PixelSize();
  return s.y > 0 ? s.x / s.y : 1.0f;
}

// The camera's pose without scale: a scaled parent must not squash the view.
static Mat4 CameraToWorld(const Transform& t) {
  Mat4 m = glm::toMat4(t.Rotation());
  m[3] = Vec4(t.Position(), 1);
  return m;
}

const Mat4& Camera::WorldToCamera() const {
  const Transform& t = GetTransform();
  // The flag forces the first computation, since the stored version starts at 0 and might match
  // the transform's own.
  if (const uint32_t version = t.Version(); !_worldToCameraValid || version != _worldToCameraVersion) {
    _worldToCamera = glm::inverse(CameraToWorld(t));
    _worldToCameraVersion = version;
    _worldToCameraValid = true;
  }
  return _worldToCamera;
}

float Camera::TanHalfFov() const {
  if (_fieldOfView != _tanHalfFov) {
    _tanHalf = std::tan(_fieldOfView * kDeg2Rad * 0.5f);
    _tanHalfFov = _fieldOfView;
  }
  return _tanHalf;
}

Mat4 Camera::ViewMatrix() const {
  // Our camera looks down its +z; GL's eye space looks down -z. Flipping z
  // here (a reflection) keeps +x on the right of the picture.
  Mat4 flip = glm::scale(Mat4(1), Vec3(1, 1, -1));
  return flip * glm::inverse(CameraToWorld(GetTransform()));
}

Mat4 Camera::ProjectionMatrix() const {
  return glm::perspective(_fieldOfView * kDeg2Rad, Aspect(), _near, _far);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec3 local = Vec3(WorldToCamera() * Vec4(world, 1));
  float tanHalf = TanHalfFov();
  float z = local.z;
  // Same as projecting through ViewProjection, but without the near/far
  // terms, so points outside the clip range still map sensibly.
  float d = std::abs(z) > 1e-6f ? z : 1e-6f;
  // Dividing by depth gives -1..1 across the view. With a 90 degree field of view, local y 5 at
  // depth 10 gives ny 0.5, so viewport y 0.75. Behind the camera the negative depth mirrors x and
  // y, so callers must check z.
  float nx = local.x / (d * tanHalf * Aspect());
  float ny = local.y / (d * tanHalf);
  return {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 v = WorldToViewportPoint(world);
  Vec2 s = PixelSize();
  return {v.x * s.x, v.y * s.y, v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  float tanHalf = std::tan(_fieldOfView * kDeg2Rad * 0.5f);
  float z = viewport.z;
  // Undoes WorldToViewportPoint: z is depth along the forward axis, not distance from the camera,
  // and z 0 gives the camera's position.
  Vec3 local((viewport.x * 2 - 1) * tanHalf * Aspect() * z, (viewport.y * 2 - 1) * tanHalf * z, z);
  return Vec3(CameraToWorld(GetTransform()) * Vec4(local, 1));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Vec2 s = PixelSize();
  return ViewportToWorldPoint({screen.x / s.x, screen.y / s.y, screen.z});
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
  float tanHalf = std::tan(_fieldOfView * kDeg2Rad * 0.5f);
  Vec3 dirLocal = glm::normalize(Vec3((viewport.x * 2 - 1) * tanHalf * Aspect(), (viewport.y * 2 - 1) * tanHalf, 1));
  Mat4 m = CameraToWorld(GetTransform());
  Vec3 dir = glm::normalize(Vec3(m * Vec4(dirLocal, 0)));
  // Starts on the near plane, as a pick ray should.
  Vec3 origin = Vec3(m[3]) + dir * (_near / dirLocal.z);
  // Dividing near by dirLocal.z turns plane depth into length along the ray: near 0.3 with z 0.5
  // starts 0.6 out.
  return {origin, dir};
}

Ray Camera::ScreenPointToRay(Vec2 screenPixels) const {
  Vec2 s = PixelSize();
  return ViewportPointToRay(screenPixels / s);
}

void Camera::OnEnable() { GetScene().GetSystem<RenderList>().Add(this); }
void Camera::OnDisable() {
  if (auto* list = GetScene().FindSystem<RenderList>()) list->Remove(this);
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("_fieldOfView", &Camera::_fieldOfView)
      .Field("_near", &Camera::_near)
      .Field("_far", &Camera::_far)
      .Field("_background", &Camera::_background)
      .Field("_depth", &Camera::_depth);
}

}  // namespace sb
