// Renders a level-sized scene (50 characters built from primitives, 200
// particles, lines and a full UI) in a hidden window and reports frame time
// and draw calls. With --screenshot FILE [--frames N] it shows the same
// scene in a window and writes a PNG instead; --check-image FILE tells
// whether a picture has content, and --check-layout FILE whether the pause
// button of this scene sits where its layout puts it (the e2e tests use these).
// --gles draws the screenshot with OpenGL ES 3.0; --compare-images A B tells
// whether two pictures (the two GL profiles) match; --check-bars FILE
// whether a landscape picture shows the game in a portrait column;
// [--gles] --check-drop-caches whether a frame after a low-memory notice
// looks the same as the one before.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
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
#include "engine/render/app_window.h"
#include "engine/render/gl_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/screen_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/screen.h"
#include "engine/ui/sprite.h"
#include "support/alloc_counter.h"
#include "support/hidden_gl.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

using namespace sb;

// Shares one material per path: when the path is already registered, that material comes back and
// shader and c are ignored. A new look therefore needs a new path.
Material* MakeMaterial(ShaderKind shader, Color c, const char* path) {
  if (auto* m = dynamic_cast<Material*>(Assets::Find(path))) return m;
  auto m = std::make_unique<Material>(shader, c);
  return static_cast<Material*>(Assets::Add(path, std::move(m)));
}

// Builds one body part and returns its renderer, so BuildCharacter can go on to give the head a
// blend shape. The colour is set after the material is assigned, because MakeMaterial would return
// the first colour again for every later "bench/white".
MeshRenderer* AddPart(Scene& s, Transform& parent, const char* name, const PrimitiveDesc& d, Vec3 pos, Color c) {
  GameObject& go = s.CreateObject(name, &parent);
  go.GetTransform().SetLocalPosition(pos);
  auto* r = go.AddComponent<MeshRenderer>();
  r->SetPrimitive(d);
  r->SetSharedMaterial(MakeMaterial(ShaderKind::Lit, Color::White(), "bench/white"));
  r->GetMaterial()->SetMainColor(c);
  return r;
}

// One character is a root with eight parts as children, so the crowd of 50 adds 400 mesh
// renderers. index varies the turn without random numbers: the angle runs from 145 to 214 degrees,
// and index 3 gives 111 % 70 = 41, hence 186.
void BuildCharacter(Scene& s, Vec3 at, Color shirt, int index) {
  GameObject& root = s.CreateObject("Character " + std::to_string(index));
  root.GetTransform().SetPosition(at);
  // Facing the camera, each turned a little so the crowd does not look cloned.
  root.GetTransform().SetEulerAngles({0, 180.0f + static_cast<float>(index * 37 % 70) - 35.0f, 0});
  Transform& t = root.GetTransform();
  Color skin(1.0f, 0.8f, 0.65f), trousers(0.2f, 0.25f, 0.4f);
  PrimitiveDesc body{PrimitiveShape::Capsule, Vec3(1), 0.32f, 1.0f};
  AddPart(s, t, "Body", body, {0, 1.05f, 0}, shirt);
  PrimitiveDesc head{PrimitiveShape::Sphere, Vec3(1), 0.24f};
  auto* h = AddPart(s, t, "Head", head, {0, 1.8f, 0}, skin);
  // A smile-ish squash as a blend shape, driven like an animation would.
  Mesh* hm = h->GetMesh();
  // One offset for each vertex of the head. x grows by a fifth and y shrinks by 15 percent of the
  // position, so a vertex at (0.2, 0.1) gets (0.04, -0.015).
  std::vector<Vec3> d(hm->VertexCount());
  for (size_t i = 0; i < d.size(); ++i) d[i] = Vec3(hm->positions[i].x * 0.2f, -hm->positions[i].y * 0.15f, 0);
  hm->AddBlendShape("Squash", d);
  // Starts at 0, 20, 40, 60 or 80; Animate overwrites it once frames run.
  h->SetBlendShapeWeight(0, static_cast<float>(index % 5) * 20);
  PrimitiveDesc limb{PrimitiveShape::Capsule, Vec3(1), 0.1f, 0.75f};
  AddPart(s, t, "ArmL", limb, {-0.42f, 1.1f, 0}, shirt);
  AddPart(s, t, "ArmR", limb, {0.42f, 1.1f, 0}, shirt);
  PrimitiveDesc leg{PrimitiveShape::Capsule, Vec3(1), 0.13f, 0.8f};
  AddPart(s, t, "LegL", leg, {-0.16f, 0.4f, 0}, trousers);
  AddPart(s, t, "LegR", leg, {0.16f, 0.4f, 0}, trousers);
  PrimitiveDesc eye{PrimitiveShape::Sphere, Vec3(1), 0.045f, 2, 0.1f, 10, 6};
  AddPart(s, t, "EyeL", eye, {-0.09f, 1.84f, 0.21f}, Color(0.1f, 0.1f, 0.12f));
  AddPart(s, t, "EyeR", eye, {0.09f, 1.84f, 0.21f}, Color(0.1f, 0.1f, 0.12f));
  // Seven of the 50 match: 3, 10, 17 and so on up to 45.
  if (index % 7 == 3) {
    // A dying enemy halfway through its dissolve.
    for (Transform* part : t.Children()) {
      // Each child comes from AddPart and so has a MeshRenderer; a child without one would break
      // the next line.
      auto* r = part->GetGameObject().GetComponent<MeshRenderer>();
      Material* m = r->GetMaterial();
      m->SetShader(ShaderKind::Dissolve);
      m->SetFloat("_Amount", 0.45f);
      m->SetColor("_EdgeColor", Color(1, 0.5f, 0.1f));
    }
  }
}

ParticleSystem* AddSparks(Scene& s, Vec3 at, Color c) {
  GameObject& go = s.CreateObject("Sparks");
  go.GetTransform().SetPosition(at);
  go.GetTransform().SetEulerAngles({-90, 0, 0});
  auto* ps = go.AddComponent<ParticleSystem>();
  ps->SetSharedMaterial(MakeMaterial(ShaderKind::Additive, Color::White(), "bench/additive"));
  // Looping keeps the emitter going past its duration of 1 s. At 50 sparks a second living 0.6 to
  // 1.0 s, between 30 and 50 are alive once it has settled, so the four emitters of the scene hold
  // 120 to 200.
  ps->SetLooping(true);
  ps->SetDuration(1);
  ps->SetRateOverTime(50);
  ps->SetStartLifetime(0.6f, 1.0f);
  ps->SetStartSpeed(2, 4);
  ps->SetStartSize(0.15f, 0.35f);
  ps->SetGravity(4);
  ps->SetStartColor(c);
  Gradient fade(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
  ps->SetColorOverLifetime(fade);
  ps->SetSizeOverLifetime(AnimationCurve::Linear(0, 1, 1, 0.3f));
  return ps;
}

GameObject& UiObject(Scene& s, const char* name, Transform& parent, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos,
                     Vec2 size) {
  // The true asks for a UI object, and the unchecked cast below relies on getting a RectTransform
  // from it.
  GameObject& go = s.CreateObject(name, &parent, true);
  auto& rt = static_cast<RectTransform&>(go.GetTransform());
  rt.SetAnchors(amin, amax);
  rt.SetPivot(pivot);
  // size is added to the span of the anchors: with both anchors at one point it is the whole size,
  // and with anchors 0..1 it is a margin, so -12 leaves 6 units free on each side of the parent.
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(pos);
  return go;
}

Image* AddImage(GameObject& go, const char* sprite, Color c, ImageType type = ImageType::Simple) {
  auto* img = go.AddComponent<Image>();
  img->SetSprite(SpriteAtlas::Get(sprite));
  img->SetColor(c);
  img->SetType(type);
  return img;
}

Label* AddLabel(GameObject& go, const char* text, float size, Color c, TextAlign a = TextAlign::MiddleCenter) {
  auto* l = go.AddComponent<Label>();
  l->SetText(text);
  l->SetSize(size);
  l->SetColor(c);
  l->SetAlignment(a);
  return l;
}

// Positions are in units of a 1080 x 1920 canvas; a 540 x 960 screen halves both sides, so the
// scale is 0.5. CheckLayout depends on this function: it looks for a root object with a Canvas and
// a child named "Pause Button".
void BuildUi(Scene& s) {
  GameObject& canvasGo = s.CreateObject("Gameplay Canvas", nullptr, true);
  auto* canvas = canvasGo.AddComponent<Canvas>();
  canvas->SetReferenceResolution({1080, 1920});
  canvas->SetMatchWidthOrHeight(0.5f);
  Transform& c = canvasGo.GetTransform();

  // The pause button sits in the top-right corner; the e2e test looks for its orange.
  GameObject& pause = UiObject(s, "Pause Button", c, {1, 1}, {1, 1}, {1, 1}, {-30, -30}, {120, 120});
  // As bytes this orange is about 255, 140, 26, inside the limits that CheckLayout tests for.
  AddImage(pause, "button", Color(1, 0.55f, 0.1f), ImageType::Sliced);
  // The icon covers about 0.27 to 0.73 of the button's width and 0.3 to 0.77 of its height. Making
  // it larger could cover the points where CheckLayout expects orange.
  GameObject& pauseIcon = UiObject(s, "Icon", pause.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4},
                                   {56, 56});
  AddImage(pauseIcon, "pause", Color::White());

  GameObject& level = UiObject(s, "Level", c, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {600, 90});
  AddImage(level, "rounded_rect", Color(0, 0, 0, 0.35f), ImageType::Sliced);
  AddLabel(level, "LEVEL 3", 56, Color::White());

  GameObject& strip = UiObject(s, "Progress", c, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -150}, {520, 60});
  auto* layout = strip.AddComponent<HorizontalLayoutGroup>();
  layout->SetSpacing(22);
  for (int i = 0; i < 5; ++i) {
    GameObject& dot = UiObject(s, "Dot", strip.GetTransform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {52, 52});
    AddImage(dot, i < 2 ? "dot_done" : "dot_todo", Color::White());
  }
  // Has to follow the loop, as the dots are all created at one position and the layout spreads
  // them out. Five of 52 with four gaps of 22 take 348 of the 520 units.
  layout->Apply();

  GameObject& bar = UiObject(s, "Health", c, {0, 0}, {0, 0}, {0.5f, 0.5f}, {540, 1180}, {240, 40});
  AddImage(bar, "bar_background", Color::White(), ImageType::Sliced);
  GameObject& fill = UiObject(s, "Fill", bar.GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-12, -12});
  Image* f = AddImage(fill, "white", Color(0.3f, 0.9f, 0.35f), ImageType::Filled);
  f->SetFillAmount(0.7f);
  GameObject& hp = UiObject(s, "Value", bar.GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 44}, {0, 0});
  AddLabel(hp, "70", 40, Color::White());

  GameObject& ring = UiObject(s, "Joystick", c, {0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 420}, {260, 260});
  AddImage(ring, "ring", Color(1, 1, 1, 0.6f));
  GameObject& knob = UiObject(s, "Knob", ring.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 30},
                              {110, 110});
  AddImage(knob, "knob", Color::White());

  GameObject& cool = UiObject(s, "Cooldown", c, {1, 0}, {1, 0}, {1, 0}, {-60, 320}, {170, 170});
  AddImage(cool, "icon_fireball", Color::White());
  GameObject& shade = UiObject(s, "Shade", cool.GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Image* radial = AddImage(shade, "circle", Color(0, 0, 0, 0.55f), ImageType::Filled);
  radial->SetFillMethod(FillMethod::Radial360);
  radial->SetFillOrigin(2);
  radial->SetFillAmount(0.35f);

  GameObject& icons = UiObject(s, "Abilities", c, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {900, 150});
  auto* row = icons.AddComponent<HorizontalLayoutGroup>();
  row->SetSpacing(24);
  const char* names[] = {"icon_lasers", "icon_fireball", "icon_fist", "icon_wings_locked", "icon_tentacles_locked"};
  for (const char* n : names) {
    GameObject& icon = UiObject(s, n, icons.GetTransform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {140, 140});
    AddImage(icon, n, Color::White());
  }
  row->Apply();
}

// The whole scene: ground, platforms, 50 characters, particles, lasers, UI.
void BuildLevel(World& world) {
  Scene& s = world.NewScene("Render Bench");
  // Comes before BuildUi, whose images fetch their sprites from the atlas by name while they are
  // created.
  SpriteAtlas::Install();

  GameObject& camGo = s.CreateObject("Main Camera");
  camGo.SetTag("MainCamera");
  auto* cam = camGo.AddComponent<Camera>();
  cam->SetFieldOfView(50);
  cam->SetBackgroundColor(Color(0.45f, 0.68f, 0.92f));
  camGo.GetTransform().SetPosition({0, 16, -17});
  camGo.GetTransform().LookAt({0, 0, 4});

  GameObject& sun = s.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({50, -30, 0});
  sun.AddComponent<Light>();

  Material* ground = MakeMaterial(ShaderKind::Lit, Color(0.55f, 0.75f, 0.45f), "bench/ground");
  GameObject& floor = s.CreateObject("Ground");
  auto* fr = floor.AddComponent<MeshRenderer>();
  fr->SetMesh(Mesh::CreatePlane({120, 120}, 1));
  fr->SetSharedMaterial(ground);
  for (int i = 0; i < 3; ++i) {
    GameObject& p = s.CreateObject("Platform");
    p.GetTransform().SetPosition({(i - 1) * 9.0f, 0.25f, 4.0f + (i % 2) * 6.0f});
    auto* r = p.AddComponent<MeshRenderer>();
    r->SetMesh(Mesh::CreateRoundedBox({7, 0.5f, 7}, 0.25f, 3));
    r->SetSharedMaterial(MakeMaterial(ShaderKind::Lit, Color(0.85f, 0.82f, 0.76f), "bench/platform"));
  }
  // A conveyor with a scrolling striped texture.
  GameObject& belt = s.CreateObject("Conveyor");
  belt.GetTransform().SetPosition({0, 0.3f, -4});
  auto* br = belt.AddComponent<MeshRenderer>();
  br->SetMesh(Mesh::CreateBox({14, 0.4f, 2}));
  Material* bm = br->GetMaterial();
  bm->SetMainColor(Color(0.35f, 0.4f, 0.5f));
  bm->SetTexture("_MainTex", Texture::Stripes());
  bm->SetTextureScale("_MainTex", {6, 1});

  Color shirts[] = {{0.9f, 0.25f, 0.25f}, {0.25f, 0.5f, 0.95f}, {0.95f, 0.75f, 0.2f}, {0.45f, 0.8f, 0.4f}, {0.7f, 0.35f, 0.85f}};
  for (int i = 0; i < 50; ++i) {
    // Ten across and five deep: character 47 has x 7 and z 4 and stands at (5.5, 0.5, 9.4). Shirts
    // repeat every five, so each column is of one colour.
    int x = i % 10, z = i / 10;
    BuildCharacter(s, {(x - 4.5f) * 2.2f, 0.5f, z * 2.6f - 1.0f}, shirts[i % 5], i);
  }
  AddSparks(s, {-6, 1.5f, 2}, Color(1, 0.6f, 0.2f));
  AddSparks(s, {6, 1.5f, 6}, Color(0.4f, 0.8f, 1));
  AddSparks(s, {0, 1.5f, 10}, Color(1, 0.4f, 0.9f));
  AddSparks(s, {-2, 1.5f, 0}, Color(1, 0.9f, 0.3f));

  for (int i = 0; i < 2; ++i) {
    GameObject& beam = s.CreateObject("Laser");
    auto* line = beam.AddComponent<LineRenderer>();
    line->SetSharedMaterial(MakeMaterial(ShaderKind::Additive, Color::White(), "bench/additive"));
    // Two beams that start 0.6 apart near the middle and spread to x -6 and 6 at z 8.
    line->SetPositions({{-0.3f + i * 0.6f, 1.6f, -1.0f}, {-6.0f + i * 12.0f, 1.2f, 8.0f}});
    line->SetWidth(0.18f, 0.08f);
    line->SetColors(Color(1, 0.2f, 0.25f, 1), Color(1, 0.6f, 0.5f, 0.8f));
  }
  BuildUi(s);
}

// Moves a few things each frame so the benchmark re-blends and re-simulates.
void Animate(World& world, int frame) {
  // Of this scene's meshes only the heads are given a blend shape. The weight climbs by 3 a frame
  // and wraps at 100; the instance id shifts the phase, so with id 25 frame 10 gives 55, and the
  // heads do not move as one.
  for (MeshRenderer* r : world.ActiveScene().FindObjectsOfType<MeshRenderer>())
    if (r->BlendShapeCount() > 0) r->SetBlendShapeWeight(0, static_cast<float>((frame * 3 + r->InstanceId()) % 100));
}

using Gl = bench::HiddenGl;

void BM_RenderLevel(benchmark::State& state) {
  // Declared before the world and the renderer so that it is destroyed after them, while the
  // context may still be needed to release GL objects.
  Gl gl;
  if (!gl.Open(540, 960)) {
    state.SkipWithError("no GL context (run under a display or xvfb-run)");
    return;
  }
  Screen::SetSize(540, 960);
  World world;
  BuildLevel(world);
  GlRenderer renderer;
  std::string error;
  if (!renderer.Init(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // One simulated second, the longest life of a spark, brings the emitters to their steady number
  // before anything is timed.
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60);
  int frame = 0;
  // Uploads and the scratch lists' growth belong to the first frames, not to the steady state measured.
  for (int i = 0; i < 10; ++i) {
    Animate(world, frame++);
    world.Step(1.0f / 60);
    renderer.Render(world, 540, 960);
  }
  glFinish();
  uint64_t allocs = 0, news = 0;
  double draws = 0, particles = 0, tris = 0;
  for (auto _ : state) {
    Animate(world, frame++);
    world.Step(1.0f / 60);
    // The counters are read around Render and glFinish alone, so allocations by Animate and Step
    // stay out of them; the time of the loop covers all four calls.
    uint64_t before = bench::AllocationCount(), newsBefore = bench::NewCount();
    renderer.Render(world, 540, 960);
    // Without this the loop could time little more than the queueing of commands, as GL may return
    // before the drawing is done.
    glFinish();
    allocs += bench::AllocationCount() - before;
    news += bench::NewCount() - newsBefore;
    draws += renderer.Stats().drawCalls;
    particles += renderer.Stats().particles;
    tris += renderer.Stats().triangles;
  }
  double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["draw_calls"] = draws / n;
  state.counters["triangles"] = tris / n;
  state.counters["particles"] = particles / n;
  // At malloc (the GL driver's included) and at operator new (the renderer's own).
  state.counters["render_allocs"] = static_cast<double>(allocs) / n;
  state.counters["render_news"] = static_cast<double>(news) / n;
}
BENCHMARK(BM_RenderLevel)->Unit(benchmark::kMillisecond);

// Holds a decoded picture as 4 bytes per pixel, top row first as stb_image delivers it. At turns y
// around: in a picture 960 high, y 0 reads row 959. It does no bounds check, so callers keep x and
// y inside.
struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  bool Load(const std::string& path) {
    int n;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    px.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
  }
  // Pixel at x, y from the bottom-left (screen convention).
  const unsigned char* At(int x, int y) const { return &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4]; }
};

// Not blank: enough different colours and no single colour covering nearly all of it.
int CheckImage(const std::string& path) {
  Picture p;
  if (!p.Load(path)) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  // The loop looks at every seventh pixel and keeps 5 bits of each channel, so near-equal shades
  // count as one colour: 255, 140, 26 becomes 31, 17, 3 in one key.
  std::unordered_map<uint32_t, int> counts;
  for (size_t i = 0; i < p.px.size(); i += 4 * 7)
    ++counts[(p.px[i] >> 3) << 10 | (p.px[i + 1] >> 3) << 5 | (p.px[i + 2] >> 3)];
  int total = static_cast<int>(p.px.size() / (4 * 7)), top = 0;
  for (auto& [c, n] : counts) top = std::max(top, n);
  std::printf("%s: %dx%d, %zu colours, the commonest covers %.1f%%\n", path.c_str(), p.w, p.h, counts.size(),
              100.0 * top / total);
  // Both tests are needed: a flat background with a little detail may have 50 colours, and two
  // halves of plain colour stay under 90 percent.
  return counts.size() >= 50 && top < total * 0.9 ? 0 : 1;
}

// The pause button: where the layout of this scene puts it on a screen of
// the picture's size, and orange there; not orange just outside.
int CheckLayout(const std::string& path) {
  Picture p;
  if (!p.Load(path)) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  // The layout is worked out for the picture's size without drawing, so this check opens no GL
  // context.
  Screen::SetSize(p.w, p.h);
  World world;
  BuildLevel(world);
  GameObject* button = nullptr;
  Canvas* canvas = nullptr;
  // canvas is assigned anew for each root and keeps what the last one gives, so the root with the
  // Canvas has to come last; BuildLevel builds the UI at its end.
  for (GameObject* root : world.ActiveScene().Roots())
    if ((canvas = root->GetComponent<Canvas>())) button = &root->GetTransform().Find("Pause Button")->GetGameObject();
  if (!button || !canvas) return 1;
  // Fitting comes before the rectangle and the scale are read. At 540 x 960 the button's 930..1050
  // by 1770..1890 units become pixels 465..525 by 885..945.
  canvas->FitToScreen();
  Rect r = static_cast<RectTransform&>(button->GetTransform()).CanvasRect();
  float k = canvas->ScaleFactor();
  Rect px{r.x * k, r.y * k, r.width * k, r.height * k};
  // Takes a point as fractions of the button, where values below 0 lie outside it: -0.3 of a
  // 60-pixel button is 18 pixels to the left. Clamping keeps the read inside the picture.
  auto orange = [&](float fx, float fy) {
    int x = std::clamp(static_cast<int>(px.x + px.width * fx), 0, p.w - 1);
    int y = std::clamp(static_cast<int>(px.y + px.height * fy), 0, p.h - 1);
    const unsigned char* c = p.At(x, y);
    std::printf("  (%d, %d): %d %d %d\n", x, y, c[0], c[1], c[2]);
    return c[0] > 200 && c[1] > 90 && c[1] < 190 && c[2] < 90;
  };
  std::printf("pause button expected at x %.0f..%.0f, y %.0f..%.0f (from the bottom)\n", px.x, px.Max().x, px.y,
              px.Max().y);
  // The three points avoid the white icon in the middle. Evaluation stops at the first miss, so
  // the printed list may be short.
  bool inside = orange(0.15f, 0.6f) && orange(0.85f, 0.75f) && orange(0.5f, 0.9f);
  bool outside = !orange(-0.3f, 0.5f) && !orange(0.5f, -0.4f);
  return inside && outside ? 0 : 1;
}

// Two renderings of one scene (the OpenGL core and ES profiles): the same
// size, and on average within a few levels of each other per channel, with
// few pixels far apart (the profiles may round differently, not draw differently).
int CompareImages(const std::string& a, const std::string& b) {
  Picture p, q;
  if (!p.Load(a) || !q.Load(b)) {
    std::fprintf(stderr, "cannot read %s or %s\n", a.c_str(), b.c_str());
    return 1;
  }
  if (p.w != q.w || p.h != q.h) {
    std::fprintf(stderr, "%s is %dx%d, %s is %dx%d\n", a.c_str(), p.w, p.h, b.c_str(), q.w, q.h);
    return 1;
  }
  double sum = 0;
  size_t far = 0, pixels = p.px.size() / 4;
  for (size_t i = 0; i < p.px.size(); i += 4) {
    // Alpha is left out; worst is the largest gap of the three colour channels, and more than 48
    // counts the pixel as far apart.
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      int d = std::abs(p.px[i + c] - q.px[i + c]);
      sum += d;
      worst = std::max(worst, d);
    }
    if (worst > 48) ++far;
  }
  double mean = sum / (pixels * 3.0), farShare = 100.0 * far / pixels;
  std::printf("%s vs %s: mean difference %.2f per channel, %.2f%% of pixels far apart\n", a.c_str(), b.c_str(), mean,
              farShare);
  // The two limits catch different things: 2 percent of the pixels off by 100 give a mean of only
  // 2 but fail the share, while a slight shift of the whole picture fails the mean.
  return mean < 3.0 && farShare < 1.0 ? 0 : 1;
}

// A low-memory notice drops every buffer and texture, the font atlas too:
// the next frame uploads them again and looks the same as before.
int CheckDropCaches(bool gles) {
  Gl gl;
  if (!gl.Open(540, 960, gles)) {
    std::fprintf(stderr, "no GL context: %s\n", SDL_GetError());
    return 1;
  }
  Screen::SetSize(540, 960);
  World world;
  BuildLevel(world);
  GlRenderer renderer;
  std::string error;
  if (!renderer.Init(error)) {
    std::fprintf(stderr, "renderer: %s\n", error.c_str());
    return 1;
  }
  // Half a second puts sparks in the air. After that the world is not stepped again, so both
  // frames show the same moment and can be compared byte for byte.
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);
  auto frame = [&] {
    std::vector<unsigned char> px(540 * 960 * 4);
    renderer.Render(world, 540, 960);
    glFinish();
    // Rows of 540 * 4 bytes are a multiple of 4, so the default pack alignment adds no padding and
    // the buffer fits exactly.
    glReadPixels(0, 0, 540, 960, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  };
  std::vector<unsigned char> before = frame();
  renderer.DropCaches();
  std::vector<unsigned char> after = frame();
  size_t differ = 0;
  for (size_t i = 0; i < before.size(); ++i) differ += before[i] != after[i];
  std::printf("%s: %zu of %zu bytes differ after dropping the caches\n", renderer.ContextName().c_str(), differ,
              before.size());
  // Two blank frames would be equal as well, so the last one must also have drawn something.
  return differ == 0 && renderer.Stats().drawCalls > 0 ? 0 : 1;
}

// A landscape picture of the game: black bars left and right of a 9:16
// column in the middle, and the column not blank.
int CheckBars(const std::string& path) {
  Picture p;
  if (!p.Load(path)) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  const ScreenLayout l = ScreenLayout::Fit(p.w, p.h);
  if (!l.letterboxed) {
    std::fprintf(stderr, "%s is %dx%d: not a landscape picture\n", path.c_str(), p.w, p.h);
    return 1;
  }
  size_t lit = 0, barPixels = 0;
  std::unordered_map<uint32_t, int> colours;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const unsigned char* c = p.At(x, y);
      // A few pixels at each edge count as neither bar nor column, so rounding there does not
      // matter. For a column at x 100, 300 wide, the bars are x < 99 and x > 400, and the column
      // is 102 to 397.
      if (x < l.x - 1 || x > l.x + l.width) {
        ++barPixels;
        if (c[0] + c[1] + c[2] > 0) ++lit;
      } else if (x > l.x + 1 && x < l.x + l.width - 2) {
        ++colours[(c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3)];
      }
    }
  std::printf("%s: a %d-pixel column at x %d; %zu of %zu bar pixels lit; %zu colours in the column\n", path.c_str(),
              l.width, l.x, lit, barPixels, colours.size());
  return lit == 0 && colours.size() >= 50 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string shot;
  int frames = 30;
  bool gles = false;
  // The checks run as soon as they are met and end the program, so --gles only affects
  // --check-drop-caches when it stands before it. --screenshot and --frames are just collected,
  // and unknown arguments are passed over here and left for the benchmark library.
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--compare-images") && i + 2 < argc) return CompareImages(argv[i + 1], argv[i + 2]);
    if (!std::strcmp(argv[i], "--check-bars") && i + 1 < argc) return CheckBars(argv[i + 1]);
    if (!std::strcmp(argv[i], "--gles")) gles = true;
    else if (!std::strcmp(argv[i], "--check-drop-caches")) return CheckDropCaches(gles);
    else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) shot = argv[++i];
    else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--check-image") && i + 1 < argc) return CheckImage(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--check-layout") && i + 1 < argc) return CheckLayout(argv[i + 1]);
  }
  if (!shot.empty()) {
    World world;
    BuildLevel(world);
    WindowOptions o;
    o.screenshotPath = shot;
    o.screenshotFrames = frames;
    o.gles = gles;
    // The callback below holds world and frame by reference; both live until RunWindowed has
    // returned.
    int frame = 0;
    return RunWindowed(world, o, [&] { Animate(world, frame++); });
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
