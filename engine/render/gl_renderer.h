#pragma once
// GlRenderer: draws a World's active and persistent scenes with OpenGL 3.3
// core or OpenGL ES 3.0 (whichever the current context is): a shadow pass for the directional light, lit and unlit meshes
// (blend shapes blended on the CPU when their weights change), dissolve,
// scrolling textures, line strips, billboard particles, world canvases,
// then the screen canvases on top. Needs a current GL context (epoxy).
//
// Meshes draw instanced: renderers of one mesh (by content: parts built from
// the same primitive share a buffer) and one material state go in one call,
// each with its own matrices, colour, emission, dissolve amount and texture
// offset and scale; the shadow pass makes one call per mesh. A crowd of
// characters costs a call per distinct part, not per part drawn.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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
  // Draws one frame of the given pixel size into the default framebuffer,
  // its lower-left corner at (x, y); the rest of the framebuffer is cleared
  // to black (the bars beside a letterboxed game).
  void Render(World& world, int width, int height, int x = 0, int y = 0);
  // Frees every buffer and texture that the next frames can upload again
  // (a low-memory notice): mesh and instance buffers, textures, the font's
  // atlas and the scratch lists. The shaders and the shadow map stay.
  void DropCaches();
  // "OpenGL ES 3.2 Mesa ..." or "4.5 (Core Profile) Mesa ...", as the driver names it.
  std::string ContextName() const;
  bool IsEs() const;
  // Text drawn over everything in the top-left corner this frame (the F3
  // overlay); copied into a kept buffer, so setting it each frame allocates nothing.
  void SetOverlayText(std::string_view text);
  const RenderStats& Stats() const { return _stats; }
  void SetShadowMapSize(int size);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  RenderStats _stats;
};

}  // namespace sb
