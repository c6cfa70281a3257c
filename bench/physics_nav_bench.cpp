// A level-sized scene: a 60 x 60 arena with walls and pillars, 50 agents
// re-planning every frame toward a target that circles the arena, 20
// dynamic bodies tumbling about, and 100 queries a frame (40 rays, 30 sphere
// overlaps, 30 box sweeps).
//
//   BM_Frame       one whole World::Step with all of it, over the first 600
//                  frames of a fresh level; time and heap allocations per
//                  frame (operator new plus the libraries' own allocators,
//                  which bypass it).
//   BM_Queries     the 100 queries through PhysicsWorld and the same ones
//                  written straight on Bullet, timed in the same loop.
//   BM_PathPlans   the 50 plans through NavAgent (CalculatePath + SetPath)
//                  and the same ones straight on dtNavMeshQuery.
// The ratio counters are our layer's time over the library's.

#include <benchmark/benchmark.h>

#include <DetourAlloc.h>
#include <DetourNavMeshQuery.h>
#include <RecastAlloc.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "engine/core/world.h"
#include "engine/nav/detail/detour_mesh.h"
#include "engine/physics/detail/bullet_types.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/time/time.h"
#include "support/alloc_counter.h"

namespace {

using namespace sb;

std::atomic<uint64_t> gLibraryAllocations{0};

void* CountedDetourAlloc(size_t size, dtAllocHint) {
  gLibraryAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void* CountedRecastAlloc(size_t size, rcAllocHint) {
  gLibraryAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}

uint64_t AllAllocations() { return bench::AllocationCount() + gLibraryAllocations.load(std::memory_order_relaxed); }

struct Level {
  World world;
  Scene& scene = world.ActiveScene();
  std::vector<NavAgent*> agents;
  std::vector<NavPath> paths;
  std::vector<Rigidbody*> bodies;
  NavSurface* surface = nullptr;
  int frame = 0;

  // Reused query outputs.
  std::vector<Collider*> overlaps;
  std::vector<RaycastHit> sweeps;

  Level() {
    // Bullet's memory comes from the engine's block pool, whose growth the
    // malloc counter sees; no hook of its own here.
    dtAllocSetCustom(CountedDetourAlloc, std::free);
    rcAllocSetCustom(CountedRecastAlloc, std::free);

    GameObject& level = scene.CreateObject("Level");
    surface = level.AddComponent<NavSurface>();
    Block(level, "Floor", Vec3(0, -0.5f, 0), Vec3(60, 1, 60));
    for (int i = 0; i < 4; ++i) {
      float a = i * kPi / 2;
      Block(level, "Wall", Vec3(std::cos(a) * 12, 1.5f, std::sin(a) * 12),
            i % 2 ? Vec3(14, 3, 1) : Vec3(1, 3, 14));
    }
    for (int i = 0; i < 12; ++i) {
      float a = i * 2 * kPi / 12;
      Block(level, "Pillar", Vec3(std::cos(a) * 22, 1.5f, std::sin(a) * 22), Vec3(2, 3, 2));
    }
    for (int i = 0; i < 20; ++i) {
      GameObject& go = scene.CreateObject("Crate");
      go.GetTransform().SetPosition(Vec3(-20 + 2.0f * i, 2 + (i % 5), -26 + (i % 3)));
      if (i % 2) go.AddComponent<BoxCollider>()->SetSize(Vec3(0.8f));
      else go.AddComponent<SphereCollider>()->SetRadius(0.4f);
      bodies.push_back(go.AddComponent<Rigidbody>());
    }
    paths.resize(50);
    for (int i = 0; i < 50; ++i) {
      GameObject& go = scene.CreateObject("Enemy");
      float a = i * 2 * kPi / 50;
      go.GetTransform().SetPosition(Vec3(std::cos(a) * 26, 0, std::sin(a) * 26));
      go.AddComponent<CapsuleCollider>()->SetCenter(Vec3(0, 1, 0));
      go.AddComponent<Rigidbody>()->SetIsKinematic(true);
      NavAgent* agent = go.AddComponent<NavAgent>();
      agent->SetSpeed(5);
      agent->SetAngularSpeed(360);
      agent->SetStoppingDistance(2.5f);
      agents.push_back(agent);
    }
    // Settle, then warm every buffer up.
    for (int i = 0; i < 120; ++i) Frame();
  }

  GameObject& Block(GameObject& parent, const char* name, Vec3 pos, Vec3 size) {
    GameObject& go = scene.CreateObject(name, &parent.GetTransform());
    go.GetTransform().SetLocalPosition(pos);
    go.AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }

  Vec3 Target() const {
    float t = frame * 0.01f;
    return Vec3(std::cos(t) * 17, 0, std::sin(t) * 17);
  }

  void PlanWithLayer() {
    const Vec3 target = Target();
    for (size_t i = 0; i < agents.size(); ++i)
      if (agents[i]->CalculatePath(target, paths[i])) agents[i]->SetPath(paths[i]);
  }

  void QueriesWithLayer() {
    PhysicsWorld& physics = scene.GetSystem<PhysicsWorld>();
    int hits = 0;
    for (int i = 0; i < 40; ++i) {
      Vec3 from = agents[i]->Position() + Vec3(0, 1, 0);
      hits += physics.Raycast(from, Target() + Vec3(0, 1, 0) - from, 30, LayerMask::All(), QueryTriggerInteraction::Ignore);
    }
    for (int i = 0; i < 30; ++i)
      hits += physics.OverlapSphere(agents[i]->Position(), 3, LayerMask::All(), QueryTriggerInteraction::Ignore, overlaps);
    for (int i = 0; i < 30; ++i) {
      const Transform& t = agents[20 + i]->GetTransform();
      hits += physics.BoxCastAll(t.Position() + Vec3(0, 1, 0), Vec3(0.5f, 0.5f, 0.5f), t.Forward(), t.Rotation(), 6,
                                 LayerMask::All(), QueryTriggerInteraction::Ignore, sweeps);
    }
    benchmark::DoNotOptimize(hits);
  }

  void Frame() {
    ++frame;
    PlanWithLayer();
    QueriesWithLayer();
    world.Step(1.0f / 60);
  }
};

Level& TheLevel() {
  static Level* level = new Level();
  return *level;
}

// The same queries written straight on Bullet, with its stock callbacks.
struct AllConvexHits : btCollisionWorld::ConvexResultCallback {
  int count = 0;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
    ++count;
    return m_closestHitFraction;
  }
};
struct CountContacts : btCollisionWorld::ContactResultCallback {
  int count = 0;
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    ++count;
    return 0;
  }
};

void QueriesWithBullet(Level& lv) {
  btDiscreteDynamicsWorld& w = lv.scene.GetSystem<PhysicsWorld>().Bullet();
  static btSphereShape sphere(3);
  static btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
  static btCollisionObject probe;
  int hits = 0;
  const Vec3 target = lv.Target() + Vec3(0, 1, 0);
  for (int i = 0; i < 40; ++i) {
    Vec3 from = lv.agents[i]->Position() + Vec3(0, 1, 0);
    Vec3 to = from + SafeNormalize(target - from) * 30.0f;
    btCollisionWorld::ClosestRayResultCallback cb(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z));
    w.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    hits += cb.hasHit();
  }
  probe.setCollisionShape(&sphere);
  for (int i = 0; i < 30; ++i) {
    Vec3 p = lv.agents[i]->Position();
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    CountContacts cb;
    w.contactTest(&probe, cb);
    hits += cb.count;
  }
  probe.setCollisionShape(&box);
  for (int i = 0; i < 30; ++i) {
    const Transform& t = lv.agents[20 + i]->GetTransform();
    Vec3 p = t.Position() + Vec3(0, 1, 0), e = p + t.Forward() * 6.0f;
    Quat q = t.Rotation();
    btQuaternion bq(q.x, q.y, q.z, q.w);
    btTransform from(bq, btVector3(p.x, p.y, p.z)), to(bq, btVector3(e.x, e.y, e.z));
    probe.setWorldTransform(from);
    CountContacts start;
    w.contactTest(&probe, start);
    AllConvexHits sweep;
    w.convexSweepTest(&box, from, to, sweep);
    hits += start.count + sweep.count;
  }
  benchmark::DoNotOptimize(hits);
}

// The same plans straight on Detour: nearest polygon of the target, path, corners.
void PlansWithDetour(Level& lv) {
  dtNavMeshQuery* q = lv.surface->Detour().query;
  static dtQueryFilter filter;
  static dtPolyRef polys[NavPath::kMaxPolygons];
  static float corners[NavPath::kMaxCorners * 3];
  const Vec3 target = lv.surface->ToLocal(lv.Target());
  const float extents[3] = {2, 4, 2};
  int total = 0;
  for (NavAgent* agent : lv.agents) {
    Vec3 start = lv.surface->ToLocal(agent->Position()), startPoint, endPoint;
    dtPolyRef startRef = 0, endRef = 0;
    q->findNearestPoly(&start.x, extents, &filter, &startRef, &startPoint.x);
    q->findNearestPoly(&target.x, extents, &filter, &endRef, &endPoint.x);
    int count = 0, ncorners = 0;
    q->findPath(startRef, endRef, &startPoint.x, &endPoint.x, &filter, polys, &count, NavPath::kMaxPolygons);
    q->findStraightPath(&startPoint.x, &endPoint.x, polys, count, corners, nullptr, nullptr, &ncorners,
                        NavPath::kMaxCorners);
    total += ncorners;
  }
  benchmark::DoNotOptimize(total);
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A level of its own for each run, played for the same frames: the agents
// close in on the target and the crates settle as a level goes on, so the
// same frame counts from the same start are what repetitions can agree on.
// A first level is played through untimed, so that the pools every level
// draws on have grown before the first measured run.
void BM_Frame(benchmark::State& state) {
  static const bool warmed = [] {
    Level warm;
    for (int i = 0; i < 600; ++i) warm.Frame();
    return true;
  }();
  benchmark::DoNotOptimize(warmed);
  auto level = std::make_unique<Level>();
  Level& lv = *level;
  uint64_t allocations = 0, frames = 0;
  for (auto _ : state) {
    uint64_t before = AllAllocations();
    lv.Frame();
    allocations += AllAllocations() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["touching_pairs"] = static_cast<double>(lv.scene.GetSystem<PhysicsWorld>().TouchingPairCount());
}
BENCHMARK(BM_Frame)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_Queries(benchmark::State& state) {
  Level& lv = TheLevel();
  std::chrono::steady_clock::duration ours{}, theirs{};
  uint64_t allocations = 0, runs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    uint64_t before = AllAllocations();
    lv.QueriesWithLayer();
    allocations += AllAllocations() - before;
    auto t1 = std::chrono::steady_clock::now();
    QueriesWithBullet(lv);
    auto t2 = std::chrono::steady_clock::now();
    ours += t1 - t0;
    theirs += t2 - t1;
    ++runs;
  }
  state.counters["layer_us"] = Seconds(ours) * 1e6 / static_cast<double>(runs);
  state.counters["bullet_us"] = Seconds(theirs) * 1e6 / static_cast<double>(runs);
  state.counters["ratio"] = Seconds(ours) / Seconds(theirs);
  state.counters["layer_allocs"] = static_cast<double>(allocations) / static_cast<double>(runs);
}
BENCHMARK(BM_Queries)->Unit(benchmark::kMicrosecond);

void BM_PathPlans(benchmark::State& state) {
  Level& lv = TheLevel();
  std::chrono::steady_clock::duration ours{}, theirs{};
  uint64_t allocations = 0, runs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    uint64_t before = AllAllocations();
    lv.PlanWithLayer();
    allocations += AllAllocations() - before;
    auto t1 = std::chrono::steady_clock::now();
    PlansWithDetour(lv);
    auto t2 = std::chrono::steady_clock::now();
    ours += t1 - t0;
    theirs += t2 - t1;
    ++runs;
  }
  state.counters["layer_us"] = Seconds(ours) * 1e6 / static_cast<double>(runs);
  state.counters["detour_us"] = Seconds(theirs) * 1e6 / static_cast<double>(runs);
  state.counters["ratio"] = Seconds(ours) / Seconds(theirs);
  state.counters["layer_allocs"] = static_cast<double>(allocations) / static_cast<double>(runs);
}
BENCHMARK(BM_PathPlans)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
