#pragma once
// GlRenderer: draws a World's active and persistent scenes with OpenGL 3.3
// core: a shadow pass for the directional light, lit and unlit meshes
// (blend shapes blended on the CPU when their weights change), dissolve,
// scrolling textures, line strips, billboard particles, world canvases,
// then the screen canvases on top. Needs a current GL context (epoxy).

#include <cstdint>
#include <memory>
#include <string>

namespace sb {

class World;

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int meshesDrawn = 0;
  int meshesCulled = 0;
  int particles = 0;
  int uiQuads = 0;
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles shaders and makes the shadow map; false with error set.
  bool Init(std::string& error);
  // Draws one frame into the bound framebuffer of the given pixel size.
  void Render(World& world, int width, int height);
  // Text drawn over everything in the top-left corner this frame (the F3 overlay).
  void SetOverlayText(std::string text);
  const RenderStats& Stats() const { return _stats; }
  void SetShadowMapSize(int size);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  RenderStats _stats;
};

}  // namespace sb
