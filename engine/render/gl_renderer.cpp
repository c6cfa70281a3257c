/*
 * Draws one frame of a World with OpenGL: it gathers the visible renderers, fills a shadow depth
 * map, then paints sky, meshes, particles and lines, and last the UI. Meshes travel as DrawItem,
 * DrawGroup and InstanceData to instanced calls, while flat geometry is queued as StreamVertex
 * triangles and sent by FlushStream. The passes share the scratch vectors and buffers in Impl, so
 * their order matters. Init must succeed before Render, which sets the frame number and stats the
 * passes rely on. GPU copies are caches checked by version, thinned by Prune and emptied by
 * DropCaches.
 */
#include "engine/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/light.h"
#include "engine/graphics/line_renderer.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/particle_system.h"
#include "engine/render/gl_shaders.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/screen.h"
#include "engine/ui/sprite.h"

namespace sb {

namespace {

class Program {
 public:
  // Returns false with the driver's log in error if a stage does not compile or the link fails.
  // The shader objects are deleted right after linking; GL keeps them while they are attached, so
  // from then on they live as long as the program.
  bool Build(const char* header, const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, header, vs, error);
    GLuint f = Compile(GL_FRAGMENT_SHADER, header, fs, error);
    if (!v || !f) return false;
    _id = glCreateProgram();
    glAttachShader(_id, v);
    glAttachShader(_id, f);
    glLinkProgram(_id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(_id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetProgramInfoLog(_id, sizeof log, nullptr, log);
      error = std::string("shader link failed: ") + log;
      return false;
    }
    return true;
  }
  void Use() const { glUseProgram(_id); }
  // Asks the driver once per name and keeps the answer, -1 included. GL ignores a write to
  // location -1, so setting a uniform the linker has removed does nothing and costs no further
  // lookup.
  GLint Loc(const char* name) {
    auto it = _locs.find(name);
    if (it != _locs.end()) return it->second;
    GLint l = glGetUniformLocation(_id, name);
    _locs.emplace(name, l);
    return l;
  }
  // The glUniform calls behind these overloads write to whichever program is in use, not to this
  // object, so Use() has to come first.
  void Set(const char* n, int v) { glUniform1i(Loc(n), v); }
  void Set(const char* n, float v) { glUniform1f(Loc(n), v); }
  void Set(const char* n, Vec2 v) { glUniform2f(Loc(n), v.x, v.y); }
  void Set(const char* n, Vec3 v) { glUniform3f(Loc(n), v.x, v.y, v.z); }
  void Set(const char* n, Vec4 v) { glUniform4f(Loc(n), v.x, v.y, v.z, v.w); }
  void Set(const char* n, const Mat4& m) { glUniformMatrix4fv(Loc(n), 1, GL_FALSE, &m[0][0]); }
  void Set(const char* n, const Mat3& m) { glUniformMatrix3fv(Loc(n), 1, GL_FALSE, &m[0][0]); }
  ~Program() {
    if (_id) glDeleteProgram(_id);
  }

 private:
  // Returns 0 and fills error on failure. The header is its own source string ahead of the body,
  // because a version directive must come before other shader code; one body can then serve both
  // profiles.
  static GLuint Compile(GLenum type, const char* header, const char* body, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* parts[2] = {header, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader compile failed: " + log;
      glDeleteShader(s);
      return 0;
    }
    return s;
  }
  // Looked up by the literal's view, so finding a cached location builds no string.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  GLuint _id = 0;
  std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> _locs;
};

// The GL buffers of one geometry. There is no destructor, so whoever removes one from a map calls
// Release first, with the context current. version is the mesh version last uploaded,
// weightsVersion matters to UploadBlended alone, and lastUsed is the frame number Prune compares.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  uint32_t version = 0;
  uint32_t weightsVersion = 0;
  uint64_t lastUsed = 0;
  void Release() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ebo) glDeleteBuffers(1, &ebo);
    vao = vbo = ebo = 0;
  }
};

struct GpuTexture {
  GLuint id = 0;
  uint32_t version = 0;
  uint64_t lastUsed = 0;
};

// Queued positions are in whatever space the matrix given to FlushStream expects: world units for
// effects and world canvases, pixels for the screen UI. The attribute offsets 0, 12 and 20 set in
// Init follow this layout.
struct StreamVertex {
  Vec3 pos;
  Vec2 uv;
  Vec4 color;
};

// A run of neighbouring stream vertices drawn by one call. The texture is borrowed and must live
// until FlushStream; null is allowed and draws as white through TextureFor.
struct Batch {
  const Texture* texture;
  BlendMode blend;
  GLint first;
  GLsizei count;
};

// One renderer's share of an instanced draw: what differs between renderers
// that can still go in one call. The vertex shaders read it at locations 3 to 12.
struct InstanceData {
  Mat4 model;
  // The inverse transpose of the model's 3x3 part, so normals stay perpendicular to a surface
  // under uneven scale. The shadow pass puts the identity here.
  Mat3 normal;
  Vec4 color;
  Vec4 emission;  // rgb, and the dissolve amount in w
  Vec4 texST;     // main texture offset xy, scale zw
};
// 64 bytes of model, 36 of normal matrix and three vectors of 16 make 148. A new or moved field
// needs the offsets in PointInstances changed with it.
static_assert(sizeof(InstanceData) == 148, "the attribute offsets below assume a packed layout");

// Everything a draw call shares (uniforms, textures, buffers). Renderers
// whose state compares equal draw in one call; any difference, a material
// instance with its own edge colour, say, makes a call of its own.
struct DrawState {
  const GpuMesh* mesh = nullptr;
  GLuint texture = 0;
  int mode = 0;  // 0 lit, 1 unlit, 2 dissolve
  BlendMode blend = BlendMode::Opaque;
  int queue = 0;
  bool receiveShadows = true;
  float gloss = 0, edgeWidth = 0;
  Vec3 edgeColor{0}, rim{0};
  bool operator==(const DrawState&) const = default;
  // Equal states should land side by side after sorting, so the fields compared by operator== are
  // mixed in here too; a new field belongs in this list. Different states can still share a hash,
  // which is why AddGroups compares the states as well. Floats go in by their bits, so 0 and -0
  // compare equal but hash apart, at the cost of an extra draw call.
  uint64_t Hash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull, h ^= h >> 29; };
    auto bits = [](float f) {
      uint32_t u;
      std::memcpy(&u, &f, sizeof u);
      return static_cast<uint64_t>(u);
    };
    mix(reinterpret_cast<uintptr_t>(mesh)), mix(texture), mix(static_cast<uint64_t>(mode));
    mix(static_cast<uint64_t>(blend)), mix(static_cast<uint64_t>(queue)), mix(receiveShadows);
    for (float f : {gloss, edgeWidth, edgeColor.x, edgeColor.y, edgeColor.z, rim.x, rim.y, rim.z}) mix(bits(f));
    return h;
  }
};

struct DrawItem {
  const MeshRenderer* renderer;
  const Material* material;
  DrawState state;
  uint64_t key;  // state.Hash(): items sorted by it lie next to their equals
  float depth;
};

// A run of instances drawn by one call.
struct DrawGroup {
  // Points into the opaque or transparent list, so neither may grow or be sorted again between
  // AddGroups and the draw.
  const DrawState* state;
  GLint first;
  GLsizei count;
  float depth;  // of its nearest member
};

// Both pointers are borrowed for one shadow pass: the mesh from the buffer maps, the matrix from
// the caster's transform.
struct ShadowItem {
  const GpuMesh* mesh;
  const Mat4* model;
};

// Content-addressed buffers: parts built from the same primitive (every
// puncher's left forearm) share one vertex buffer, so they can share a draw.
struct MeshEntry {
  uint64_t hash = 0;
  uint32_t version = 0;
  bool seen = false;
  bool edited = false;  // changed after its first upload: keeps buffers of its own
  GpuMesh own;
  uint64_t lastUsed = 0;
};

// Mixes the four arrays in 8-byte words, a shorter tail padded with zeros. Each array's byte
// length goes in first, so the same bytes divided differently between arrays give another hash.
// Three positions are 36 bytes: the length, four whole words, then a 4-byte tail. Upload relies on
// this value alone to decide which meshes share buffers.
uint64_t ContentHash(const Mesh& mesh) {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  auto mix = [&h](uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  };
  auto words = [&](const void* data, size_t bytes) {
    mix(bytes);
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      mix(w);
    }
    uint64_t tail = 0;
    if (bytes > i) std::memcpy(&tail, p + i, bytes - i);
    mix(tail);
  };
  words(mesh.positions.data(), mesh.positions.size() * sizeof(Vec3));
  words(mesh.normals.data(), mesh.normals.size() * sizeof(Vec3));
  words(mesh.uvs.data(), mesh.uvs.size() * sizeof(Vec2));
  words(mesh.indices.data(), mesh.indices.size() * sizeof(uint32_t));
  return h;
}

// A matrix attribute takes one location per column: 4 for the model, 3 for the normal matrix and 3
// single vectors make 10, at locations 3 to 12. Locations 0 to 2 hold position, normal and uv.
constexpr GLuint kFirstInstanceAttrib = 3, kInstanceAttribs = 10;

// Points the instance attributes of the bound vertex array at the instances
// from `first` on (the profiles have no base instance, so the offset goes here).
void PointInstances(GLuint vbo, GLint first) {
  // glVertexAttribPointer records the buffer bound at this moment, so this bind comes first. With
  // first at 5 the base is 5 * 148 = 740, and the colour of that run's first instance is read at
  // byte 840.
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const GLsizei stride = sizeof(InstanceData);
  const size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
  auto at = [&](GLuint loc, GLint size, size_t offset) {
    glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offset));
  };
  for (GLuint c = 0; c < 4; ++c) at(3 + c, 4, c * 16);    // model
  for (GLuint c = 0; c < 3; ++c) at(7 + c, 3, 64 + c * 12);  // normal
  at(10, 4, 100);                                       // colour
  at(11, 4, 116);                                       // emission, amount
  at(12, 4, 132);                                       // texture offset, scale
}

// Planes of a view-projection matrix, for sphere culling.
struct Frustum {
  Vec4 planes[6];
  // Transposing turns glm's columns into rows, and the w row plus or minus the x, y or z row gives
  // a plane whose positive side is inside. Dividing by the normal's length turns the plane
  // equation into a true distance, which Sees compares with a radius.
  explicit Frustum(const Mat4& m) {
    Mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0], planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1], planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2], planes[5] = t[3] - t[2];
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }
  // Rejects a sphere that lies wholly behind one plane. One just outside a corner of the view can
  // still pass, which costs a needless draw but leaves no hole in the picture.
  bool Sees(Vec3 c, float r) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

}  // namespace

// State kept between frames plus scratch lists refilled by the passes. The capacities are the
// bytes allocated for the matching GL buffer, not the bytes in use.
struct GlRenderer::Impl {
  gl::Profile profile = gl::Profile::Core33;
  Program lit, shadow, sprite, sky;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 2048;
  GLuint streamVao = 0, streamVbo = 0;
  size_t streamCapacity = 0;
  GLuint emptyVao = 0;
  GLuint mainInstances = 0, shadowInstances = 0;
  size_t mainCapacity = 0, shadowCapacity = 0;
  // Geometry takes one of three routes: an unedited mesh shares buffers in shapes by its content,
  // an edited one fills the buffers inside its own entry here, and a renderer with blend weights
  // has its own in blended.
  std::unordered_map<uint32_t, MeshEntry> meshes;  // by mesh instance id
  std::unordered_map<uint64_t, GpuMesh> shapes;    // by content hash
  std::unordered_map<uint32_t, GpuMesh> blended;   // by renderer instance id
  std::unordered_map<uint32_t, GpuTexture> textures;
  // Counts Render calls. Cache entries are stamped with it when used, and Prune measures their
  // idle time against it.
  uint64_t frame = 0;
  std::string overlay;
  std::vector<StreamVertex> stream;
  std::vector<Batch> batches;
  std::vector<Vec3> blendPos, blendNrm;
  std::vector<float> interleaved;
  std::vector<GlyphQuad> glyphs;
  std::vector<DrawItem> opaque, transparent;
  std::vector<DrawGroup> groups;
  std::vector<InstanceData> instances;
  std::vector<ShadowItem> casters;
  // Per-frame lists, kept between frames so drawing does not allocate.
  std::vector<Renderer*> visible;
  std::vector<Canvas*> screenCanvases, worldCanvases;
  Font* font = nullptr;  // the default font, looked up once per UI pass
  // Set at the start of Render; the passes write through it without a check, so they can run from
  // there alone.
  RenderStats* stats = nullptr;

  // Resources.
  GLuint TextureFor(const Texture* t);
  // The result points into a map element. Elements of an unordered_map stay in place when others
  // are inserted, so pointers gathered for earlier renderers survive the uploads for later ones;
  // erasing does end them, and Prune therefore waits until the drawing is done.
  GpuMesh* Upload(const Mesh& mesh);
  GpuMesh* UploadBlended(const MeshRenderer& r, const Mesh& mesh);
  void FillBuffers(GpuMesh& g, const std::vector<Vec3>& pos, const std::vector<Vec3>& nrm, const Mesh& mesh,
                   bool dynamic);
  void Prune();

  // Passes.
  void DrawSky(const Camera* cam);
  void ShadowPass(const std::vector<Renderer*>& renderers, const Mat4& lightVP);
  void MeshPass(const Camera& cam, const Light* light, const Mat4& lightVP, const std::vector<Renderer*>& renderers);
  GpuMesh* GeometryFor(const MeshRenderer& r, const Mesh& mesh);
  void AddGroups(const std::vector<DrawItem>& items);
  void UploadInstances(GLuint vbo, size_t& capacity);
  void DrawGroupCall(const DrawGroup& g);
  void EffectsPass(const Camera& cam, const std::vector<Renderer*>& renderers);
  void UiPass(World& world, int width, int height, const Camera* cam);
  void BuildCanvas(Canvas& canvas, const Mat4& toTarget);
  void Collect(Transform& t, const Mat4& toTarget);
  void AddQuad(const Texture* tex, BlendMode blend, const Vec3 (&p)[4], const Vec2 (&uv)[4], Color c);
  void AddTriangle(const Texture* tex, BlendMode blend, Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, Color col);
  void FlushStream(const Mat4& viewProj);
  void AddImage(const Image& img, const Mat4& toTarget);
  void AddLabel(const Label& label, const Mat4& toTarget);
  void AddOverlay(int width, int height);
};

GlRenderer::GlRenderer() : _impl(std::make_unique<Impl>()) {}

// GL names are freed here, and the four programs free theirs when Impl goes, so the context must
// still be current when the renderer is destroyed.
GlRenderer::~GlRenderer() {
  if (!_impl) return;
  for (auto& [id, m] : _impl->meshes) m.own.Release();
  for (auto& [id, m] : _impl->shapes) m.Release();
  for (auto& [id, m] : _impl->blended) m.Release();
  for (auto& [id, t] : _impl->textures) glDeleteTextures(1, &t.id);
  if (_impl->shadowTex) glDeleteTextures(1, &_impl->shadowTex);
  if (_impl->shadowFbo) glDeleteFramebuffers(1, &_impl->shadowFbo);
  if (_impl->streamVbo) glDeleteBuffers(1, &_impl->streamVbo);
  if (_impl->streamVao) glDeleteVertexArrays(1, &_impl->streamVao);
  if (_impl->emptyVao) glDeleteVertexArrays(1, &_impl->emptyVao);
  if (_impl->mainInstances) glDeleteBuffers(1, &_impl->mainInstances);
  if (_impl->shadowInstances) glDeleteBuffers(1, &_impl->shadowInstances);
}

void GlRenderer::SetOverlayText(std::string_view text) { _impl->overlay.assign(text); }

// Before Init this records the size Init will allocate. Afterwards it also replaces the storage
// under the same texture name, so the framebuffer attachment stays as it is; ShadowPass and the
// uShadowTexel uniform read the new size from the next frame on.
void GlRenderer::SetShadowMapSize(int size) {
  _impl->shadowSize = size;
  if (_impl->shadowTex) {
    glBindTexture(GL_TEXTURE_2D, _impl->shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  }
}

// Needs a current context. It stops at the first failure with the reason in error; the GL objects
// made up to then are released by the destructor.
bool GlRenderer::Init(std::string& error) {
  Impl& m = *_impl;
  m.profile = epoxy_is_desktop_gl() ? gl::Profile::Core33 : gl::Profile::Es30;
  // epoxy gives the version as ten times the major number plus the minor, so 20 is refused and
  // reported as 2.0, while 30 and 31 pass.
  if (m.profile == gl::Profile::Es30 && epoxy_gl_version() < 30) {
    error = "OpenGL ES " + std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) +
            " is too old (3.0 needed)";
    return false;
  }
  const char* header = gl::VersionHeader(m.profile);
  if (!m.lit.Build(header, gl::kLitVertex, gl::kLitFragment, error)) return false;
  if (!m.shadow.Build(header, gl::kShadowVertex, gl::kShadowFragment, error)) return false;
  if (!m.sprite.Build(header, gl::kSpriteVertex, gl::kSpriteFragment, error)) return false;
  if (!m.sky.Build(header, gl::kSkyVertex, gl::kSkyFragment, error)) return false;

  glGenTextures(1, &m.shadowTex);
  glBindTexture(GL_TEXTURE_2D, m.shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, m.shadowSize, m.shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a shadow sampler gets the result of testing its reference depth against
  // the stored one, and linear filtering blends neighbouring results, which softens the shadow's
  // edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &m.shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.shadowTex, 0);
  // glDrawBuffers, not glDrawBuffer: the one both profiles have.
  const GLenum none = GL_NONE;
  // The framebuffer has no colour attachment. Desktop GL 3.3 calls it incomplete if a draw or read
  // buffer still names one, so both are turned off before the status check.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "shadow framebuffer incomplete";
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  glGenVertexArrays(1, &m.streamVao);
  glGenBuffers(1, &m.streamVbo);
  // The vertex array remembers the buffer's name, not its storage, so FlushStream can reallocate
  // the buffer later without setting these pointers again.
  glBindVertexArray(m.streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.streamVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(StreamVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(StreamVertex), reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(StreamVertex), reinterpret_cast<void*>(20));
  glBindVertexArray(0);
  glGenVertexArrays(1, &m.emptyVao);
  glGenBuffers(1, &m.mainInstances);
  glGenBuffers(1, &m.shadowInstances);
  return true;
}

// Returns the GL texture for t, with white standing in for null, and uploads when it is new or its
// version has moved. An upload binds to the active texture unit, but a cache hit binds nothing, so
// callers choose the unit beforehand and bind the returned name themselves.
GLuint GlRenderer::Impl::TextureFor(const Texture* t) {
  if (!t) t = Texture::White();
  GpuTexture& g = textures[t->InstanceId()];
  g.lastUsed = frame;
  if (g.id && g.version == t->Version()) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->Pixels().data());
  bool nearest = t->Filter() == TextureFilter::Nearest;
  GLint wrap = t->Wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
  // Atlases (clamped) stop after two mip levels so neighbouring cells never bleed.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, wrap == GL_REPEAT ? 8 : 2);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  // Comes after the level limit is set, because GL builds mipmaps up to that limit: levels 0 to 8
  // for a repeating texture and 0 to 2 for a clamped one.
  glGenerateMipmap(GL_TEXTURE_2D);
  g.version = t->Version();
  return g.id;
}

// Packs each vertex into 8 floats, 32 bytes: position, normal, uv. pos sets the vertex count;
// where nrm or the uvs are shorter, the rest get an upward normal and uv 0. The GL objects are
// made on the first call and refilled after that.
void GlRenderer::Impl::FillBuffers(GpuMesh& g, const std::vector<Vec3>& pos, const std::vector<Vec3>& nrm,
                                   const Mesh& mesh, bool dynamic) {
  interleaved.resize(pos.size() * 8);
  for (size_t i = 0; i < pos.size(); ++i) {
    float* v = &interleaved[i * 8];
    Vec3 n = i < nrm.size() ? nrm[i] : Vec3(0, 1, 0);
    Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
    v[0] = pos[i].x, v[1] = pos[i].y, v[2] = pos[i].z, v[3] = n.x, v[4] = n.y, v[5] = n.z, v[6] = uv.x, v[7] = uv.y;
  }
  bool fresh = !g.vao;
  if (fresh) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
               dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  // A change of blend weights moves vertices but leaves the mesh version alone, so the indices are
  // not sent again. The element buffer binding is part of the vertex array, which is why this
  // happens while g.vao is bound, and g.version is updated only after this test.
  if (fresh || g.version != mesh.Version()) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(mesh.indices.size());
  }
  if (fresh) {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    // The instance attributes are enabled once here and advance per instance, not per vertex.
    // Their pointers are still unset: PointInstances has to run before each draw with this vertex
    // array.
    for (GLuint a = kFirstInstanceAttrib; a < kFirstInstanceAttrib + kInstanceAttribs; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }
  glBindVertexArray(0);
  g.version = mesh.Version();
}

// A mesh first seen at version 1 is hashed once and uses the shared buffers for its content. If it
// turns up at version 2 it is marked edited and from then on refills its own buffers whenever the
// version moves. The mark lasts as long as the entry does.
GpuMesh* GlRenderer::Impl::Upload(const Mesh& mesh) {
  MeshEntry& e = meshes[mesh.InstanceId()];
  e.lastUsed = frame;
  // A mesh edited after its first upload may change again next frame:
  // hashing it each time and keeping each version's buffers would not pay.
  if (e.seen && e.version != mesh.Version()) e.edited = true;
  if (e.edited) {
    if (!e.own.vao || e.own.version != mesh.Version()) FillBuffers(e.own, mesh.positions, mesh.normals, mesh, false);
    e.version = mesh.Version();
    return &e.own;
  }
  if (!e.seen) {
    e.hash = ContentHash(mesh);
    e.version = mesh.Version();
    e.seen = true;
  }
  GpuMesh& g = shapes[e.hash];
  // The shape has its own stamp because several meshes can share it: it stays while one of them is
  // still drawn, even after another's entry is pruned.
  g.lastUsed = frame;
  if (!g.vao) FillBuffers(g, mesh.positions, mesh.normals, mesh, false);
  return &g;
}

// Kept per renderer, since two renderers of the same mesh can hold different weights. The blend
// shapes are applied on the CPU, into scratch arrays, only when the mesh version or the weights
// version has changed since the last upload.
GpuMesh* GlRenderer::Impl::UploadBlended(const MeshRenderer& r, const Mesh& mesh) {
  GpuMesh& g = blended[r.InstanceId()];
  g.lastUsed = frame;
  if (g.vao && g.version == mesh.Version() && g.weightsVersion == r.WeightsVersion()) return &g;
  mesh.ApplyBlendShapes(r.BlendShapeWeights(), blendPos, blendNrm);
  FillBuffers(g, blendPos, blendNrm, mesh, true);
  g.weightsVersion = r.WeightsVersion();
  return &g;
}

void GlRenderer::Impl::Prune() {
  // Buffers of meshes, renderers and textures not drawn for a few seconds
  // belong to objects that are gone (or hidden long enough to re-upload).
  auto prune = [this](auto& map, auto release) {
    // Erasing returns the next position, so the iterator is advanced only for entries that stay.
    // Render calls Prune every 120 frames: something last used in frame 100 is 260 frames old at
    // frame 360 and stays, and goes at frame 480, when it is 380 old.
    for (auto it = map.begin(); it != map.end();)
      if (frame - it->second.lastUsed > 300) {
        release(it->second);
        it = map.erase(it);
      } else {
        ++it;
      }
  };
  prune(meshes, [](MeshEntry& e) { e.own.Release(); });
  prune(shapes, [](GpuMesh& g) { g.Release(); });
  prune(blended, [](GpuMesh& g) { g.Release(); });
  prune(textures, [](GpuTexture& t) { glDeleteTextures(1, &t.id); });
}

static bool HasWeights(const MeshRenderer& r) {
  for (float w : r.BlendShapeWeights())
    if (w != 0) return true;
  return false;
}

void GlRenderer::Impl::DrawSky(const Camera* cam) {
  Color bg = cam ? cam->BackgroundColor() : Color(0.2f, 0.22f, 0.28f);
  Vec3 top(bg.r * 0.8f, bg.g * 0.85f, bg.b * 0.95f);
  // MeshPass mixes its fog colour by the same formula. Keep the two alike, or distant meshes fade
  // to a colour that does not match the horizon.
  Vec3 horizon = glm::mix(Vec3(bg.r, bg.g, bg.b), Vec3(1), 0.35f);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  sky.Use();
  sky.Set("uTop", top);
  sky.Set("uHorizon", horizon);
  // The sky reads no vertex buffer, so its shader has to place the three vertices by itself, but
  // the core profile still wants a vertex array bound for a draw.
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats->drawCalls;
  // Depth writes are switched back on here and after the other passes that turn them off, because
  // glClear obeys the mask too: left off, the next shadow map would not be cleared.
  glDepthMask(GL_TRUE);
}

// A weight list of nothing but zeros counts as no weights, so a renderer whose blend shapes have
// returned to rest goes back to shared buffers and can be drawn together with others again.
GpuMesh* GlRenderer::Impl::GeometryFor(const MeshRenderer& r, const Mesh& mesh) {
  return HasWeights(r) ? UploadBlended(r, mesh) : Upload(mesh);
}

void GlRenderer::Impl::UploadInstances(GLuint vbo, size_t& capacity) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const size_t bytes = instances.size() * sizeof(InstanceData);
  // Doubles on growth so a slowly rising count does not reallocate each frame. 100 instances need
  // 14800 bytes and get 29600, enough for 200. The caller passes the capacity that belongs to this
  // vbo.
  if (bytes > capacity) {
    capacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

// Collects the casters inside the light's box, sorts them by mesh and draws each mesh once with
// all its instances. Unlit and blended materials cast nothing, and a dissolving one stops casting
// once its amount is over one half. Runs before MeshPass, which reuses the instances list and
// samples the map drawn here.
void GlRenderer::Impl::ShadowPass(const std::vector<Renderer*>& renderers, const Mat4& lightVP) {
  Frustum fr(lightVP);
  casters.clear();
  for (Renderer* base : renderers) {
    auto* r = dynamic_cast<MeshRenderer*>(base);
    if (!r || !r->CastShadows()) continue;
    const Mesh* mesh = r->GetMesh();
    if (!mesh || mesh->indices.empty()) continue;
    const Material& mat = r->DrawnMaterial();
    if (mat.Blend() != BlendMode::Opaque || mat.Shader() == ShaderKind::Unlit) continue;
    if (mat.Shader() == ShaderKind::Dissolve && mat.GetFloat("_Amount") > 0.5f) continue;
    Bounds b = r->WorldBounds();
    if (!fr.Sees(b.Center(), glm::length(b.Extents()))) continue;
    casters.push_back({GeometryFor(*r, *mesh), &r->GetTransform().LocalToWorld()});
  }
  // Depth only: one call per mesh, whatever the casters' materials.
  std::sort(casters.begin(), casters.end(),
            [](const ShadowItem& a, const ShadowItem& b) { return std::less<>()(a.mesh, b.mesh); });
  instances.clear();
  // A depth-only draw has no use for colour, emission or texture values, so those are fillers that
  // keep the layout PointInstances expects.
  for (const ShadowItem& c : casters) instances.push_back({*c.model, Mat3(1), Vec4(0), Vec4(0), Vec4(0)});
  UploadInstances(shadowInstances, shadowCapacity);

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, shadowSize, shadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, more on steep slopes, so a lit surface
  // does not shadow itself through rounding. Face culling is off, so open meshes cast from both
  // sides.
  glPolygonOffset(1.5f, 3.0f);
  shadow.Use();
  shadow.Set("uLightVP", lightVP);
  // Each turn takes the run of casters that share a mesh. Meshes A, A, B give a call for 2
  // instances starting at 0 and one for 1 instance starting at 2; the index in casters is also the
  // index in the instance buffer.
  for (size_t i = 0; i < casters.size();) {
    size_t j = i + 1;
    while (j < casters.size() && casters[j].mesh == casters[i].mesh) ++j;
    glBindVertexArray(casters[i].mesh->vao);
    PointInstances(shadowInstances, static_cast<GLint>(i));
    glDrawElementsInstanced(GL_TRIANGLES, casters[i].mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(j - i));
    ++stats->drawCalls;
    i = j;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

static InstanceData InstanceOf(const DrawItem& it) {
  const Material& mat = *it.material;
  const Mat4& model = it.renderer->GetTransform().LocalToWorld();
  Color e = mat.GetColor("_EmissionColor", Color::Black());
  Vec2 off = mat.GetTextureOffset("_MainTex"), sc = mat.GetTextureScale("_MainTex");
  // A flash lifts the colour toward white and lights it, so it reads on a
  // shadowed side and on a light floor alike.
  const float flash = it.renderer->Flash();
  // With a flash of 0.5 a colour channel of 0.2 rises to 0.6 and 0.4 is added to the glow; alpha
  // is kept, so a flash does not change how see-through the object is.
  Vec4 base = mat.GetMainColor().ToVec4();
  base = Vec4(glm::mix(Vec3(base), Vec3(1), flash), base.a);
  const Vec3 glow = Vec3(e.r, e.g, e.b) + Vec3(0.8f * flash);
  return {model, glm::transpose(glm::inverse(Mat3(model))), base, Vec4(glow, mat.GetFloat("_Amount", 0)),
          Vec4(off, sc)};
}

// Appends the items' instances and a draw group for each run of neighbours
// that share a state (instances draw in order, so blending stays sorted).
void GlRenderer::Impl::AddGroups(const std::vector<DrawItem>& items) {
  // Comparing keys is the quick test; comparing states keeps two different states with the same
  // hash apart. first counts from the current end of instances, so a second call can append behind
  // the first. The depth taken is that of the run's first item, which for the opaque list is its
  // nearest.
  for (size_t i = 0; i < items.size();) {
    size_t j = i + 1;
    while (j < items.size() && items[j].key == items[i].key && items[j].state == items[i].state) ++j;
    groups.push_back({&items[i].state, static_cast<GLint>(instances.size()), static_cast<GLsizei>(j - i),
                      items[i].depth});
    for (size_t k = i; k < j; ++k) instances.push_back(InstanceOf(items[k]));
    i = j;
  }
}

// Expects lit to be in use and the instances already uploaded to mainInstances. The uniforms set
// here are the ones that can differ from group to group; MeshPass sets the rest once per frame.
void GlRenderer::Impl::DrawGroupCall(const DrawGroup& g) {
  const DrawState& st = *g.state;
  lit.Set("uMode", st.mode);
  lit.Set("uEdgeWidth", st.edgeWidth);
  lit.Set("uEdgeColor", st.edgeColor);
  lit.Set("uGloss", st.gloss);
  lit.Set("uRim", st.rim);
  lit.Set("uReceiveShadows", st.receiveShadows ? 1 : 0);
  // MeshPass leaves unit 2 active after binding the shadow map. Without this line the first
  // group's texture would take the shadow map's place.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, st.texture);
  glBindVertexArray(st.mesh->vao);
  PointInstances(mainInstances, g.first);
  glDrawElementsInstanced(GL_TRIANGLES, st.mesh->indexCount, GL_UNSIGNED_INT, nullptr, g.count);
  ++stats->drawCalls;
  stats->triangles += st.mesh->indexCount / 3 * g.count;
  stats->meshesDrawn += g.count;
}

// Culls and sorts into two lists, turns them into groups and instances, uploads those once, then
// draws. GeometryFor and TextureFor run after culling, so what is out of view uploads nothing and
// its cached buffers age. Without a light it falls back to a fixed direction, colour and ambient.
void GlRenderer::Impl::MeshPass(const Camera& cam, const Light* light, const Mat4& lightVP,
                                const std::vector<Renderer*>& renderers) {
  Mat4 vp = cam.ViewProjection();
  Frustum fr(vp);
  Vec3 camPos = cam.GetTransform().Position();
  Color rim = light ? light->Rim() : Color(0.3f, 0.3f, 0.35f);
  const Vec3 rimDefault(rim.r, rim.g, rim.b);
  opaque.clear();
  transparent.clear();
  // Texture uploads below bind to the current unit: keep them off the noise and shadow units.
  glActiveTexture(GL_TEXTURE0);
  for (Renderer* base : renderers) {
    auto* r = dynamic_cast<MeshRenderer*>(base);
    if (!r) continue;
    const Mesh* mesh = r->GetMesh();
    if (!mesh || mesh->indices.empty()) continue;
    Bounds b = r->WorldBounds();
    if (!fr.Sees(b.Center(), glm::length(b.Extents()))) {
      ++stats->meshesCulled;
      continue;
    }
    const Material& mat = r->DrawnMaterial();
    DrawState st;
    st.mesh = GeometryFor(*r, *mesh);
    st.texture = TextureFor(mat.GetTexture("_MainTex"));
    st.mode = mat.Shader() == ShaderKind::Unlit || mat.Shader() == ShaderKind::Additive ? 1
              : mat.Shader() == ShaderKind::Dissolve                                   ? 2
                                                                                       : 0;
    st.blend = mat.Blend();
    st.queue = mat.RenderQueue();
    st.receiveShadows = r->ReceiveShadows();
    st.gloss = mat.GetFloat("_Glossiness", 0.25f);
    st.edgeWidth = mat.GetFloat("_EdgeWidth", 0.08f);
    Color edge = mat.GetColor("_EdgeColor", Color(1, 0.55f, 0.1f));
    // Doubled so the dissolve edge can be brighter than the colour the material names.
    st.edgeColor = Vec3(edge.r, edge.g, edge.b) * 2.0f;
    if (mat.HasColor("_RimColor")) {
      Color rc = mat.GetColor("_RimColor");
      st.rim = Vec3(rc.r, rc.g, rc.b);
    } else {
      st.rim = rimDefault;
    }
    // Depth here is the distance from the camera to the centre of the bounds. An opaque material
    // with a render queue of 2500 or more still goes into the transparent list, so it is drawn
    // late, in queue order and without writing depth.
    DrawItem item{r, &mat, st, st.Hash(), glm::length(b.Center() - camPos)};
    (mat.Blend() == BlendMode::Opaque && mat.RenderQueue() < 2500 ? opaque : transparent).push_back(item);
  }
  // Opaque: equal states together, each group drawn in the order of its
  // nearest member, front to back (early depth rejection). Transparent:
  // back to front, merging only neighbours that share a state.
  std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    // The key brings equal states together, and depth within one key puts the nearest first, which
    // is the item AddGroups takes a group's depth from.
    return a.key != b.key ? a.key < b.key : a.depth < b.depth;
  });
  std::sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->RenderQueue() != b.material->RenderQueue())
      return a.material->RenderQueue() < b.material->RenderQueue();
    // Farther first within one queue, since blending needs what lies behind to be on screen
    // already.
    return a.depth > b.depth;
  });
  groups.clear();
  instances.clear();
  AddGroups(opaque);
  const size_t opaqueGroups = groups.size();
  // At this point groups holds the opaque ones alone, so sorting cannot disturb the back-to-front
  // order of the transparent groups added next. The instances need not move: each group carries
  // its own first index.
  std::sort(groups.begin(), groups.end(), [](const DrawGroup& a, const DrawGroup& b) { return a.depth < b.depth; });
  AddGroups(transparent);
  UploadInstances(mainInstances, mainCapacity);

  lit.Use();
  lit.Set("uViewProj", vp);
  lit.Set("uLightVP", lightVP);
  lit.Set("uCamPos", camPos);
  Vec3 dir = light ? light->Direction() : glm::normalize(Vec3(0.3f, -1, 0.5f));
  Color lc = light ? light->GetColor() : Color::White();
  float li = light ? light->Intensity() : 1.0f;
  Color amb = light ? light->Ambient() : Color(0.5f, 0.5f, 0.55f);
  lit.Set("uLightDir", dir);
  lit.Set("uLightColor", Vec3(lc.r, lc.g, lc.b) * li);
  lit.Set("uAmbient", Vec3(amb.r, amb.g, amb.b));
  lit.Set("uRimPower", 3.0f);
  // Strength 0 also covers a frame without a shadow pass, when lightVP is just the identity and
  // the map holds no picture of this frame.
  lit.Set("uShadowStrength", light && light->Shadows() ? light->ShadowStrength() : 0.0f);
  lit.Set("uShadowTexel", 1.0f / static_cast<float>(shadowSize));
  Color bg = cam.BackgroundColor();
  lit.Set("uFogColor", glm::mix(Vec3(bg.r, bg.g, bg.b), Vec3(1), 0.35f));
  // Both fog distances grow with the far clip: 500 gives 70 and 180.
  lit.Set("uFog", Vec2(cam.FarClip() * 0.08f + 30.0f, cam.FarClip() * 0.2f + 80.0f));
  lit.Set("uMainTex", 0);
  lit.Set("uNoiseTex", 1);
  lit.Set("uShadowMap", 2);
  // The unit is chosen before TextureFor is called, because the noise texture's first upload binds
  // to whichever unit is active.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, TextureFor(Texture::Noise()));
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadowTex);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  // The view matrix mirrors z, which turns the outward faces clockwise on screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (size_t i = 0; i < opaqueGroups; ++i) DrawGroupCall(groups[i]);
  glEnable(GL_BLEND);
  // Blended meshes are still tested against the depth of opaque ones, but do not write their own,
  // so they cannot cut holes into other blended things drawn after them.
  glDepthMask(GL_FALSE);
  for (size_t i = opaqueGroups; i < groups.size(); ++i) {
    if (groups[i].state->blend == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawGroupCall(groups[i]);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
}

// Appends to the last batch if texture and blend match, otherwise opens a new one. Triangles are
// drawn in the order they were added, which the UI depends on, so batches are not merged across a
// change: text, picture, text on two textures makes three draw calls.
void GlRenderer::Impl::AddTriangle(const Texture* tex, BlendMode blend, Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub,
                                   Vec2 uc, Color col) {
  if (batches.empty() || batches.back().texture != tex || batches.back().blend != blend)
    batches.push_back({tex, blend, static_cast<GLint>(stream.size()), 0});
  Vec4 cv = col.ToVec4();
  stream.push_back({a, ua, cv});
  stream.push_back({b, ub, cv});
  stream.push_back({c, uc, cv});
  batches.back().count += 3;
}

// The corners run around the quad, and it is split along the diagonal from corner 0 to corner 2.
// It counts as a UI quad, which EffectsPass takes back for particles.
void GlRenderer::Impl::AddQuad(const Texture* tex, BlendMode blend, const Vec3 (&p)[4], const Vec2 (&uv)[4], Color c) {
  AddTriangle(tex, blend, p[0], p[1], p[2], uv[0], uv[1], uv[2], c);
  AddTriangle(tex, blend, p[0], p[2], p[3], uv[0], uv[2], uv[3], c);
  ++stats->uiQuads;
}

// Uploads the queued vertices, draws the batches and empties both lists, so one flush covers one
// matrix. It sets the blend function for each batch; blending itself, the depth test and culling
// are the caller's to set.
void GlRenderer::Impl::FlushStream(const Mat4& viewProj) {
  if (stream.empty()) {
    batches.clear();
    return;
  }
  glBindVertexArray(streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
  size_t bytes = stream.size() * sizeof(StreamVertex);
  if (bytes > streamCapacity) {
    streamCapacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamCapacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), stream.data());
  sprite.Use();
  sprite.Set("uViewProj", viewProj);
  sprite.Set("uTex", 0);
  // Chosen before the loop because TextureFor may upload, and then binds to the active unit.
  glActiveTexture(GL_TEXTURE0);
  for (const Batch& b : batches) {
    if (b.blend == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
    ++stats->drawCalls;
  }
  stream.clear();
  batches.clear();
}

// Turns particles into quads that face the camera and lines into ribbons, queued in renderer order
// and drawn in one flush. They are not sorted by distance.
void GlRenderer::Impl::EffectsPass(const Camera& cam, const std::vector<Renderer*>& renderers) {
  const Transform& ct = cam.GetTransform();
  Vec3 right = ct.Right(), up = ct.Up(), camPos = ct.Position();
  for (Renderer* base : renderers) {
    if (auto* ps = dynamic_cast<ParticleSystem*>(base)) {
      if (ps->ParticleCount() == 0) continue;
      const Material& mat = ps->DrawnMaterial();
      const Texture* tex = mat.GetTexture("_MainTex");
      if (!tex) tex = Texture::SoftDot();
      // Particles and lines are drawn with blending on, so a material marked opaque is treated as
      // alpha blended.
      BlendMode blend = mat.Blend() == BlendMode::Opaque ? BlendMode::Alpha : mat.Blend();
      Color tint = mat.GetMainColor();
      for (const Particle& p : ps->Particles()) {
        Vec3 c = ps->ParticleWorldPosition(p);
        float s = ps->ParticleSize(p) * 0.5f;
        float a = p.rotation * kDeg2Rad;
        // Half the size along the camera's right and up axes, turned by the particle's rotation.
        // At 90 degrees r points along up and u along minus right, so the quad turns in the plane
        // of the screen.
        Vec3 r = (right * std::cos(a) + up * std::sin(a)) * s;
        Vec3 u = (up * std::cos(a) - right * std::sin(a)) * s;
        Color col = ps->ParticleColor(p);
        col = {col.r * tint.r, col.g * tint.g, col.b * tint.b, col.a * tint.a};
        Vec3 q[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
        Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        AddQuad(tex, blend, q, uv, col);
        --stats->uiQuads;
        ++stats->particles;
      }
    } else if (auto* line = dynamic_cast<LineRenderer*>(base)) {
      int n = line->PositionCount();
      if (n < 2) continue;
      const Material& mat = line->DrawnMaterial();
      const Texture* tex = mat.GetTexture("_MainTex");
      BlendMode blend = mat.Blend() == BlendMode::Opaque ? BlendMode::Alpha : mat.Blend();
      Color tint = mat.GetMainColor();
      Vec2 off = mat.GetTextureOffset("_MainTex"), sc = mat.GetTextureScale("_MainTex");
      // The floor keeps the division below defined when the line's points all coincide.
      float total = std::max(line->Length(), 1e-4f);
      float along = 0;
      Vec3 prevL(0), prevR(0);
      Vec2 prevUvL(0), prevUvR(0);
      Color prevC;
      for (int i = 0; i < n; ++i) {
        Vec3 p = line->WorldPosition(i);
        // The direction at a point runs from its previous neighbour to its next, which smooths the
        // bends. At the ends the clamped index picks the point itself, so the one existing segment
        // decides.
        Vec3 a = line->WorldPosition(std::max(0, i - 1)), b = line->WorldPosition(std::min(n - 1, i + 1));
        if (i > 0) along += glm::length(p - line->WorldPosition(i - 1));
        float t = along / total;
        Vec3 tangent = SafeNormalize(b - a);
        // Square to both the line and the view towards this point, so the ribbon turns its broad
        // side to the camera. When the line runs straight at the camera the cross product
        // vanishes, and the camera's right axis is used instead.
        Vec3 side = SafeNormalize(glm::cross(tangent, p - camPos));
        if (side == Vec3(0)) side = right;
        float w = line->WidthAt(t) * 0.5f;
        Color c = line->ColorAt(t);
        c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        float u = (line->TileTexture() ? along : t) * sc.x + off.x;
        Vec3 L = p - side * w, R = p + side * w;
        Vec2 uvL(u, off.y), uvR(u, off.y + sc.y);
        if (i > 0) {
          AddTriangle(tex, blend, prevL, L, R, prevUvL, uvL, uvR, c);
          AddTriangle(tex, blend, prevL, R, prevR, prevUvL, uvR, prevUvR, prevC);
          // Each vertex takes its own colour: patch the first vertex of each triangle.
          size_t k = stream.size();
          stream[k - 6].color = prevC.ToVec4();
          stream[k - 3].color = prevC.ToVec4();
        }
        prevL = L, prevR = R, prevUvL = uvL, prevUvR = uvR, prevC = c;
      }
    }
  }
  if (stream.empty()) return;
  // Tested against the meshes' depth, so effects vanish behind them, but without writing depth, so
  // overlapping effects blend instead of hiding one another.
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  FlushStream(cam.ViewProjection());
  glDepthMask(GL_TRUE);
}

// Corners of a local rect mapped to the target space.
static void Corners(const Mat4& m, const Rect& r, Vec3 (&out)[4]) {
  out[0] = Vec3(m * Vec4(r.x, r.y, 0, 1));
  out[1] = Vec3(m * Vec4(r.x + r.width, r.y, 0, 1));
  out[2] = Vec3(m * Vec4(r.x + r.width, r.y + r.height, 0, 1));
  out[3] = Vec3(m * Vec4(r.x, r.y + r.height, 0, 1));
}

// Queues an image in one of four forms: nine slices, one whole quad, a cropped quad or a radial
// fan. uv positions are worked out as fractions of the sprite and then mapped into its own
// rectangle of the texture. Without a sprite the image is a plain white rect tinted by its colour.
void GlRenderer::Impl::AddImage(const Image& img, const Mat4& toTarget) {
  Sprite* sp = img.GetSprite();
  const Texture* tex = sp && sp->texture ? sp->texture.Get() : Texture::White();
  Rect uvr = sp ? sp->uv : Rect{0, 0, 1, 1};
  Rect r = img.Rect().LocalRect();
  if (img.PreserveAspect() && sp && sp->pixelSize.y > 0) {
    // Shrinks the side that is too long and keeps the centre. A square sprite in a rect of 200 by
    // 100 is drawn 100 by 100, with 50 left free on either side.
    float aspect = sp->pixelSize.x / sp->pixelSize.y;
    Vec2 size = r.Size();
    if (size.x / std::max(size.y, 1e-4f) > aspect) size.x = size.y * aspect;
    else size.y = size.x / aspect;
    r = {r.Center().x - size.x * 0.5f, r.Center().y - size.y * 0.5f, size.x, size.y};
  }
  Color col = img.DrawColor();
  const Mat4 m = toTarget * img.GetTransform().LocalToWorld();
  auto uvAt = [&](Vec2 f) { return Vec2(uvr.x + uvr.width * f.x, uvr.y + uvr.height * f.y); };
  auto quad = [&](const Rect& lr, Vec2 f0, Vec2 f1) {
    Vec3 p[4];
    Corners(m, lr, p);
    Vec2 uv[4] = {uvAt(f0), uvAt({f1.x, f0.y}), uvAt(f1), uvAt({f0.x, f1.y})};
    AddQuad(tex, BlendMode::Alpha, p, uv, col);
  };
  if (img.Type() == ImageType::Sliced && sp && sp->HasBorder()) {
    Vec4 b = sp->border;  // l, b, r, t in sprite pixels = canvas units
    // Borders shrink when the rect is too small for them. Borders of 20 and 20 in a width of 30
    // give 0.75, so each is drawn 15 wide; the middle column is then empty and the loop below
    // skips it.
    float sx = std::min(1.0f, r.width / std::max(b.x + b.z, 1e-4f));
    float sy = std::min(1.0f, r.height / std::max(b.y + b.w, 1e-4f));
    float xs[4] = {r.x, r.x + b.x * sx, r.x + r.width - b.z * sx, r.x + r.width};
    float ys[4] = {r.y, r.y + b.y * sy, r.y + r.height - b.w * sy, r.y + r.height};
    float us[4] = {0, b.x / sp->pixelSize.x, 1 - b.z / sp->pixelSize.x, 1};
    float vs[4] = {0, b.y / sp->pixelSize.y, 1 - b.w / sp->pixelSize.y, 1};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
          quad({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
    return;
  }
  // A fill of 1 or more is drawn as one whole quad, so the code below deals with partial fills
  // alone.
  if (img.Type() != ImageType::Filled || img.FillAmount() >= 1) {
    quad(r, {0, 0}, {1, 1});
    return;
  }
  if (img.FillAmount() <= 0) return;
  if (img.GetFillMethod() != FillMethod::Radial360) {
    Rect fr = img.FilledLocalRect();
    // The filled part as fractions of the full rect. A fill covering the left half has f1.x at
    // 0.5, so the sprite is cropped rather than squeezed.
    Vec2 f0 = (fr.Min() - r.Min()) / r.Size(), f1 = (fr.Max() - r.Min()) / r.Size();
    quad(fr, f0, f1);
    return;
  }
  // Radial: a fan from the centre over the covered sweep, its rim on the rect's edge.
  constexpr int kSteps = 64;
  // Starting angles for origins 0 to 3: with rim's angles these point down, right, up and left.
  // The mask on the next line keeps the index inside the table.
  static constexpr float kOriginTurn[4] = {0, 1.5f * kPi, kPi, 0.5f * kPi};
  float start = kOriginTurn[img.GetFillOrigin() & 3];
  float sweep = img.FillAmount() * 2 * kPi * (img.FillClockwise() ? 1.0f : -1.0f);
  auto rim = [&](float a) {
    Vec2 d(-std::sin(a), -std::cos(a));  // clockwise from straight down
    // Dividing by the larger component stretches the direction until it meets the unit square's
    // edge. At 45 degrees both components are equal, and the result is the corner (0, 0).
    Vec2 f = d / std::max(std::abs(d.x), std::abs(d.y)) * 0.5f + Vec2(0.5f);
    return f;
  };
  Vec2 fc(0.5f);
  Vec3 pc = Vec3(m * Vec4(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0, 1));
  // The number of steps follows the covered share, so a step spans at most 360 / 64 = 5.625
  // degrees. A fill of 0.25 takes 16 steps.
  int steps = std::max(1, static_cast<int>(std::ceil(kSteps * img.FillAmount())));
  for (int i = 0; i < steps; ++i) {
    // Always include the rect's corners so the fan hugs the square.
    float a0 = start + sweep * i / steps, a1 = start + sweep * (i + 1) / steps;
    Vec2 f0 = rim(a0), f1 = rim(a1);
    Vec3 p0 = Vec3(m * Vec4(r.x + r.width * f0.x, r.y + r.height * f0.y, 0, 1));
    Vec3 p1 = Vec3(m * Vec4(r.x + r.width * f1.x, r.y + r.height * f1.y, 0, 1));
    AddTriangle(tex, BlendMode::Alpha, pc, p0, p1, uvAt(fc), uvAt(f0), uvAt(f1), col);
  }
}

void GlRenderer::Impl::AddLabel(const Label& label, const Mat4& toTarget) {
  if (!font) return;
  label.BuildGlyphs(glyphs);
  const Mat4 m = toTarget * label.GetTransform().LocalToWorld();
  const Color color = label.DrawColor();
  // The rim: the glyphs drawn dark eight times around their place, under the text.
  const float o = label.Outline();
  constexpr Vec2 kAround[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
  // With an outline, passes 0 to 7 draw the rim and the ninth the text itself, so each glyph costs
  // nine quads; without one, the single pass is the text. The rim's alpha follows the text's, so
  // both fade together.
  const int passes = o > 0 ? 9 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const bool rim = pass + 1 < passes;
    const Vec2 shift = rim ? kAround[pass] * o : Vec2(0);
    const Color c = rim ? Color(0.05f, 0.05f, 0.08f, color.a * 0.85f) : color;
    for (const GlyphQuad& g : glyphs) {
      Vec3 p[4];
      Corners(m, Rect{g.rect.x + shift.x, g.rect.y + shift.y, g.rect.width, g.rect.height}, p);
      Vec2 uv[4] = {{g.uv.x, g.uv.y}, {g.uv.x + g.uv.width, g.uv.y}, {g.uv.x + g.uv.width, g.uv.y + g.uv.height},
                    {g.uv.x, g.uv.y + g.uv.height}};
      AddQuad(&font->Atlas(), BlendMode::Alpha, p, uv, c);
    }
  }
}

// Parents first, siblings in order: later elements draw on top.
void GlRenderer::Impl::Collect(Transform& t, const Mat4& toTarget) {
  GameObject& go = t.GetGameObject();
  // An inactive object ends the walk here, so its children are skipped too. A disabled component
  // hides just itself, and the children are still visited.
  if (!go.ActiveInHierarchy()) return;
  for (auto& c : go.Components()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* img = dynamic_cast<Image*>(c.get())) AddImage(*img, toTarget);
    else if (auto* label = dynamic_cast<Label*>(c.get())) AddLabel(*label, toTarget);
  }
  for (Transform* child : t.Children()) Collect(*child, toTarget);
}

void GlRenderer::Impl::BuildCanvas(Canvas& canvas, const Mat4& toTarget) { Collect(canvas.GetTransform(), toTarget); }

void GlRenderer::Impl::AddOverlay(int width, int height) {
  if (overlay.empty()) return;
  if (!font) return;
  // 18 pixels up to a height of 960, growing in proportion above it: 36 at 1920.
  float size = 18.0f * std::max(1.0f, height / 960.0f);
  float lineH = font->LineHeight(size);
  int lines = 1 + static_cast<int>(std::count(overlay.begin(), overlay.end(), '\n'));
  float w = 0;
  size_t start = 0;
  // Finds the widest line to size the box. The test includes the end of the text so that a last
  // line without a newline, or an empty one after it, is measured too; start then becomes size + 1
  // and the loop ends.
  while (start <= overlay.size()) {
    size_t end = overlay.find('\n', start);
    if (end == std::string::npos) end = overlay.size();
    w = std::max(w, font->MeasureWidth(std::string_view(overlay).substr(start, end - start), size));
    start = end + 1;
  }
  // Bottom-left, inside the safe area: the top row is the HUD's (the
  // mission pill, the progress, the pause button).
  const float bottom = std::min(Screen::SafeArea().y, static_cast<float>(height) * 0.5f);
  // Stands 8 pixels from the left edge and from the bottom inset, with 8 pixels of padding at each
  // side and 4 above and below the text.
  Rect box{8, bottom + 8, w + 16, lineH * lines + 8};
  Vec3 p[4];
  Corners(Mat4(1), box, p);
  Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  AddQuad(Texture::White(), BlendMode::Alpha, p, uv, Color(0, 0, 0, 0.6f));
  font->Layout(overlay, size, {box.x + 8, box.y + 4, box.width - 16, box.height - 8}, TextAlign::UpperLeft, false,
               glyphs);
  for (const GlyphQuad& g : glyphs) {
    Corners(Mat4(1), g.rect, p);
    Vec2 guv[4] = {{g.uv.x, g.uv.y}, {g.uv.x + g.uv.width, g.uv.y}, {g.uv.x + g.uv.width, g.uv.y + g.uv.height},
                   {g.uv.x, g.uv.y + g.uv.height}};
    AddQuad(&font->Atlas(), BlendMode::Alpha, p, guv, Color(0.7f, 1, 0.7f, 1));
  }
  (void)width;
}

// World canvases are drawn first, through the camera, then the screen canvases in pixels with the
// overlay on top. Each set has its own flush because the matrices differ. Without a camera the
// world canvases are not drawn.
void GlRenderer::Impl::UiPass(World& world, int width, int height, const Camera* cam) {
  std::vector<Canvas*>& screen = screenCanvases;
  screen.clear();
  worldCanvases.clear();
  // Fetched before a canvas is walked, because AddLabel and AddOverlay read this pointer and draw
  // nothing while it is null.
  font = Font::Default();
  for (Scene* s : {&world.ActiveScene(), &world.PersistentScene()})
    if (auto* list = s->FindSystem<CanvasList>())
      for (Canvas* c : list->SortedRoots()) (c->Mode() == CanvasMode::WorldSpace ? worldCanvases : screen).push_back(c);
  // Stable by sorting order. An insertion sort: there are only a handful of
  // canvases, and std::stable_sort would take a scratch buffer every frame.
  for (size_t i = 1; i < screen.size(); ++i)
    for (size_t j = i; j > 0 && screen[j]->SortingOrder() < screen[j - 1]->SortingOrder(); --j)
      std::swap(screen[j], screen[j - 1]);

  glEnable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  if (cam && !worldCanvases.empty()) {
    // Far to near: world canvases blend without writing depth, so a nearer
    // health bar must be drawn over a farther one, whatever the scene order.
    const Vec3 eye = cam->GetTransform().Position();
    auto dist = [&](const Canvas* c) { Vec3 d = c->GetTransform().Position() - eye; return glm::dot(d, d); };
    for (size_t i = 1; i < worldCanvases.size(); ++i)
      for (size_t j = i; j > 0 && dist(worldCanvases[j]) > dist(worldCanvases[j - 1]); --j)
        std::swap(worldCanvases[j], worldCanvases[j - 1]);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    for (Canvas* c : worldCanvases) BuildCanvas(*c, Mat4(1));
    FlushStream(cam->ViewProjection());
    glDepthMask(GL_TRUE);
  }
  // From here on the order of adding alone decides what covers what, so screen canvases and the
  // overlay sit above the scene whatever its depth.
  glDisable(GL_DEPTH_TEST);
  for (Canvas* c : screen) {
    // Fitted before the scale factor is read and the elements are collected, so both reflect the
    // current screen size.
    c->FitToScreen();
    float k = c->ScaleFactor();
    BuildCanvas(*c, glm::scale(Mat4(1), Vec3(k, k, 1)));
  }
  AddOverlay(width, height);
  // One unit is one pixel with the origin at the bottom left of the viewport.
  FlushStream(glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1000.0f, 1000.0f));
}

static Mat4 LightMatrix(const Light& light, const Camera* cam) {
  Vec3 dir = light.Direction();
  Vec3 focus(0);
  if (cam) {
    const Transform& t = cam->GetTransform();
    Vec3 f = t.Forward(), p = t.Position();
    // Centre the shadow square where the view meets the ground, or ahead of the camera.
    float dist = f.y < -0.1f ? std::min(-p.y / f.y, light.ShadowDistance()) : light.ShadowDistance() * 0.5f;
    // A camera 10 above the ground with a forward y of -0.5 meets it after 20 units, if the shadow
    // distance allows that much. A camera below the ground would give a negative distance, so the
    // focus then stays at the camera.
    focus = p + f * std::max(dist, 0.0f);
  }
  float d = light.ShadowDistance();
  // lookAt needs an up vector that is not parallel to the view, so a light pointing nearly
  // straight down or up uses z instead.
  Vec3 up = std::abs(dir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  // The light's eye sits three distances back and the far plane is at six, so the focus is in the
  // middle of the depth range. With a distance of 40 the map covers 80 by 80 units, about 0.04 per
  // texel at a size of 2048.
  Mat4 view = glm::lookAt(focus - dir * (d * 3), focus, up);
  Mat4 proj = glm::ortho(-d, d, -d, d, 0.1f, d * 6);
  return proj * view;
}

// Call between frames, never from inside Render. Programs, the shadow map and the stream's vertex
// array are kept; meshes and textures are uploaded again by the next frames that draw them, at the
// price of a slower first one.
void GlRenderer::DropCaches() {
  Impl& m = *_impl;
  for (auto& [id, e] : m.meshes) e.own.Release();
  for (auto& [id, g] : m.shapes) g.Release();
  for (auto& [id, g] : m.blended) g.Release();
  for (auto& [id, t] : m.textures) glDeleteTextures(1, &t.id);
  m.meshes = {};
  m.shapes = {};
  m.blended = {};
  m.textures = {};
  // Swapping in an empty vector gives the memory back, where clear() would keep the capacity.
  auto drop = [](auto& v) { std::exchange(v, {}); };
  drop(m.stream), drop(m.batches), drop(m.blendPos), drop(m.blendNrm), drop(m.interleaved), drop(m.glyphs);
  drop(m.opaque), drop(m.transparent), drop(m.visible), drop(m.screenCanvases), drop(m.worldCanvases);
  drop(m.groups), drop(m.instances), drop(m.casters);
  if (m.streamVbo) {
    glBindBuffer(GL_ARRAY_BUFFER, m.streamVbo);
    glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Has to match the emptied buffer. With the old value FlushStream would skip the allocation
    // and write past the end of a buffer of size 0.
    m.streamCapacity = 0;
  }
  for (auto [vbo, capacity] : {std::pair{m.mainInstances, &m.mainCapacity}, std::pair{m.shadowInstances, &m.shadowCapacity}})
    if (vbo) {
      glBindBuffer(GL_ARRAY_BUFFER, vbo);
      glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STREAM_DRAW);
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      *capacity = 0;
    }
  // Cleared before the default font is dropped so the pointer cannot outlast it; UiPass looks the
  // font up again.
  m.font = nullptr;
  Font::DropDefault();
}

std::string GlRenderer::ContextName() const {
  // glGetString returns null when it fails, for example without a current context, and a question
  // mark then takes its place.
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(v ? v : "?") + " on " + (r ? r : "?");
}

bool GlRenderer::IsEs() const { return _impl->profile == gl::Profile::Es30; }

// x, y, width and height give the part of the framebuffer to draw into; the rest stays black. The
// passes run back to front in meaning: sky without depth, meshes that write it, effects that test
// against it, then the UI.
void GlRenderer::Render(World& world, int width, int height, int x, int y) {
  Impl& m = *_impl;
  _stats = {};
  m.stats = &_stats;
  // Raised before the passes so that whatever they touch is stamped with this frame.
  ++m.frame;
  Camera* cam = Camera::Main();
  Light* light = Light::Main();

  std::vector<Renderer*>& renderers = m.visible;
  renderers.clear();
  for (Scene* s : {&world.ActiveScene(), &world.PersistentScene()})
    if (auto* list = s->FindSystem<RenderList>())
      for (Renderer* r : list->Renderers())
        if (r->IsVisible()) renderers.push_back(r);

  // Stays the identity when no shadows are drawn; MeshPass then sends a shadow strength of 0.
  Mat4 lightVP(1);
  if (cam && light && light->Shadows()) {
    lightVP = LightMatrix(*light, cam);
    m.ShadowPass(renderers, lightVP);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // the whole framebuffer: viewports do not bound a clear
  glViewport(x, y, width, height);
  m.DrawSky(cam);
  if (cam) {
    m.MeshPass(*cam, light, lightVP, renderers);
    m.EffectsPass(*cam, renderers);
  }
  m.UiPass(world, width, height, cam);
  // Runs after the drawing, when this frame's pointers into the caches are no longer needed and
  // what was just used carries the current stamp.
  if (m.frame % 120 == 0) m.Prune();
  glBindVertexArray(0);
}

}  // namespace sb
