/*
 * Spawns, moves and retires particles, and steps the playing systems of a scene.
 * ParticleSimulation::Run calls Simulate, which first ages and moves the live particles, then
 * emits for the frame's slice of the cycle through EmitFor, Emit and SpawnOne. _playing outlasts
 * _emitting while particles remain; ComeToRest ends it and runs the stop action. OnEnable and
 * OnDisable add a system to the simulation and take it out, and the simulation holds plain
 * pointers, so the two must stay paired.
 */
#include "engine/graphics/particle_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/registry.h"
#include "engine/time/time.h"

namespace sb {

ParticleSystem::ParticleSystem() : _startColor(Color::White(), Color::White()) {}
ParticleSystem::~ParticleSystem() = default;

float ParticleSystem::RandomValue() {
  // xorshift32: cheap, and separate from the game's seeded generator.
  _rng ^= _rng << 13;
  _rng ^= _rng >> 17;
  _rng ^= _rng << 5;
  // The top 24 bits over 2^24 give a value in [0, 1): a float holds 24-bit integers exactly, so
  // the result never rounds up to 1.
  return static_cast<float>(_rng >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Play() {
  // A system whose last particles are still dying starts a new cycle; one still emitting keeps its
  // time and carry.
  if (!_playing || !_emitting) {
    _time = 0;
    _emitCarry = 0;
  }
  _playing = true;
  _emitting = true;
  // Bursts at time 0 fire on the call, so Play() then a same-frame check of
  // the particle count sees them.
  EmitFor(-1.0f, 0.0f);
}

void ParticleSystem::Stop(bool clear) {
  _emitting = false;
  if (clear) Clear();
  // With nothing alive the system rests at once. Otherwise Simulate does it when the last particle
  // dies.
  if (_particles.empty() && _playing) ComeToRest();
}

void ParticleSystem::Clear() { _particles.clear(); }

void ParticleSystem::Emit(int count) {
  // Only the room left can be filled; a huge count must not spin.
  count = std::min(count, _maxParticles - static_cast<int>(_particles.size()));
  // If the maximum was lowered below the live count, count is negative here and nothing spawns.
  for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
  if (static_cast<int>(_particles.size()) >= _maxParticles) return;
  // Grown once to its cap rather than doubling through the first burst.
  if (_particles.capacity() < static_cast<size_t>(_maxParticles)) _particles.reserve(static_cast<size_t>(_maxParticles));
  Particle p;
  Vec3 dir(0, 0, 1);
  Vec3 pos(0);
  switch (_shape) {
    case ParticleShape::Point:
      dir = SafeNormalize(Vec3(RandomValue() * 2 - 1, RandomValue() * 2 - 1, RandomValue() * 2 - 1));
      if (dir == Vec3(0)) dir = Vec3(0, 1, 0);
      break;
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      // Uniform height and uniform angle together cover a sphere's surface evenly; two uniform
      // angles would crowd the poles.
      float z = RandomValue() * 2 - 1;
      float a = RandomValue() * 2 * kPi;
      float r = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = Vec3(r * std::cos(a), r * std::sin(a), z);
      if (_shape == ParticleShape::Hemisphere) dir.z = std::abs(dir.z);
      // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius, because
      // the inner half holds one eighth of the volume.
      pos = dir * (_shapeRadius * std::cbrt(RandomValue()));
      break;
    }
    case ParticleShape::Cone: {
      float a = RandomValue() * 2 * kPi;
      // The square root does the same for a disc: a draw of 0.25 gives half the spread. Position
      // and direction share the angle a, so particles lean away from the axis on the side where
      // they start.
      float spread = std::tan(_shapeAngle * kDeg2Rad) * std::sqrt(RandomValue());
      float r = _shapeRadius * std::sqrt(RandomValue());
      pos = Vec3(std::cos(a) * r, std::sin(a) * r, 0);
      dir = glm::normalize(Vec3(std::cos(a) * spread, std::sin(a) * spread, 1));
      break;
    }
    case ParticleShape::Box:
      pos = (Vec3(RandomValue(), RandomValue(), RandomValue()) - 0.5f) * _boxSize;
      dir = Vec3(0, 0, 1);
      break;
  }
  float speed = RandomIn(_speed);
  // World particles take the transform once, at spawn, and are left behind when the object moves.
  // Local ones go through it whenever their world position is asked for, so they follow the
  // object.
  if (_space == ParticleSpace::World) {
    const Transform& t = GetTransform();
    p.position = t.TransformPoint(pos);
    p.velocity = t.TransformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  // The floor keeps age / lifetime, used by the colour and size curves, from dividing by zero.
  p.lifetime = std::max(0.001f, RandomIn(_lifetime));
  p.startSize = RandomIn(_size);
  p.rotation = RandomValue() * 360.0f;
  p.startColor = _startColor.Evaluate(RandomValue());
  _particles.push_back(p);
}

// Emits what falls in the cycle time window (from, to]: the rate's share
// and every burst whose time is inside it.
void ParticleSystem::EmitFor(float from, float to) {
  // The half-open window fires a burst on a frame boundary once: time 0.5 is in (0.4, 0.5] but not
  // in (0.5, 0.6]. Time 0 lies in no such window, hence the calls with (-1, 0], which skip the
  // rate below.
  for (const ParticleBurst& b : _bursts)
    if (b.time > from && b.time <= to) Emit(b.count);
  if (from < 0) return;
  // Capped at what the system can hold, so the count always fits an int.
  _emitCarry = std::min(_emitCarry + _rate * (to - from), static_cast<float>(_maxParticles) + 1.0f);
  int n = static_cast<int>(_emitCarry);
  // The fraction waits for later frames. At rate 10 and steps of 0.0625 s the carry goes 0.625,
  // then 1.25: one particle is emitted and 0.25 stays.
  _emitCarry -= static_cast<float>(n);
  Emit(n);
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  // Age and move the live particles.
  Vec3 gravity(0, -_gravity, 0);
  // Gravity is set along world -y, so local velocities need it turned into the object's frame.
  if (_space == ParticleSpace::Local) gravity = GetTransform().InverseTransformDirection(gravity);
  // Exponential decay makes the drag over two short steps equal that over one step of the same
  // total length.
  float dragFactor = _drag > 0 ? std::exp(-_drag * dt) : 1.0f;
  // Survivors are packed to the front in order. w never passes i, so no unread particle is
  // overwritten.
  size_t w = 0;
  for (size_t i = 0; i < _particles.size(); ++i) {
    Particle p = _particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity = (p.velocity + gravity * dt) * dragFactor;
    p.position += p.velocity * dt;
    _particles[w++] = p;
  }
  _particles.resize(w);

  // Emit for this frame's slice of the cycle, wrapping when looping.
  float remaining = dt;
  // One step may cross the end of a cycle, even several times. With duration 1, time 0.9 and dt
  // 0.25, it emits for (0.9, 1], wraps, fires the time-0 bursts, then emits for (0, 0.15].
  // Particles born here are first aged on the next call.
  while (_emitting) {
    float step = std::min(remaining, std::max(0.0f, _duration - _time));
    EmitFor(_time, _time + step);
    _time += step;
    remaining -= step;
    if (_time >= _duration) {
      if (_looping && _duration > 0) {
        _time = 0;
        EmitFor(-1.0f, 0.0f);
      } else {
        _emitting = false;
      }
    }
    if (remaining <= 0) break;
  }
  if (_playing && !_emitting && _particles.empty()) ComeToRest();
}

// Stop and Simulate call this as their last act, because the action may disable or destroy the
// object that holds this system. _playing is cleared first, so the action finds the system already
// stopped.
void ParticleSystem::ComeToRest() {
  _playing = false;
  switch (_stopAction) {
    case ParticleStopAction::None: break;
    case ParticleStopAction::Disable: GetGameObject().SetActive(false); break;
    case ParticleStopAction::Destroy: Destroy(&GetGameObject()); break;
  }
}

Vec3 ParticleSystem::ParticleWorldPosition(const Particle& p) const {
  return _space == ParticleSpace::World ? p.position : GetTransform().TransformPoint(p.position);
}

Color ParticleSystem::ParticleColor(const Particle& p) const {
  Color c = p.startColor;
  if (!_colorOverLife.colorKeys.empty() || !_colorOverLife.alphaKeys.empty()) {
    Color k = _colorOverLife.Evaluate(p.age / p.lifetime);
    c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
  }
  return c;
}

float ParticleSystem::ParticleSize(const Particle& p) const {
  if (_sizeOverLife.Empty()) return p.startSize;
  return p.startSize * _sizeOverLife.Evaluate(p.age / p.lifetime);
}

void ParticleSystem::OnCreate() {
  _rng ^= GetGameObject().InstanceId() * 2654435761u;
  // Zero is the one state xorshift cannot leave: each draw would then be 0.
  if (_rng == 0) _rng = 1;
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  GetScene().GetSystem<ParticleSimulation>().Add(this);
  if (_playOnAwake && !_playing) Play();
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  // The simulation may be absent here, so it is looked up and tested for null.
  if (auto* sim = GetScene().FindSystem<ParticleSimulation>()) sim->Remove(this);
  // Deactivation ends the effect; the next activation starts clean.
  _playing = false;
  _emitting = false;
  Clear();
}

void ParticleSimulation::Run(Phase phase, float /*dt*/) {
  if (phase != Phase::AfterLateUpdate) return;
  float dt = Time::DeltaTime();
  // A stop action may deactivate a system and so edit the list: iterate a copy.
  _stepping = _systems;
  // A system that an earlier one's stop action switched off (a sibling, a
  // child) is nulled by Remove.
  for (ParticleSystem* ps : _stepping)
    if (ps && ps->IsActiveAndEnabled() && ps->IsPlaying()) ps->Simulate(dt);
}

void ParticleSimulation::Add(ParticleSystem* ps) { _systems.push_back(ps); }

void ParticleSimulation::Remove(ParticleSystem* ps) {
  for (size_t i = 0; i < _systems.size(); ++i)
    if (_systems[i] == ps) {
      _systems.erase(_systems.begin() + static_cast<long>(i));
      break;
    }
  // Entries are nulled and not erased, because Run may be looping over _stepping at this moment
  // and an erase would invalidate its iterators.
  for (auto& p : _stepping)
    if (p == ps) p = nullptr;
}

namespace {
// Far more than any effect draws; beyond it one system would take the frame.
constexpr int kMaxParticlesLimit = 100000;
}  // namespace

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  t.Field("_duration", &ParticleSystem::_duration)
      .Field("_looping", &ParticleSystem::_looping)
      .Field("_playOnAwake", &ParticleSystem::_playOnAwake)
      .Field("_stopAction", &ParticleSystem::_stopAction)
      .Field("_simulationSpace", &ParticleSystem::_space)
      .Field("_maxParticles", &ParticleSystem::_maxParticles)
      .Field("_startLifetime", &ParticleSystem::_lifetime)
      .Field("_startSpeed", &ParticleSystem::_speed)
      .Field("_startSize", &ParticleSystem::_size)
      .Field("_startColor", &ParticleSystem::_startColor)
      .Field("_gravity", &ParticleSystem::_gravity)
      .Field("_drag", &ParticleSystem::_drag)
      .Field("_rateOverTime", &ParticleSystem::_rate)
      .Field("_bursts", &ParticleSystem::_bursts)
      .Field("_shape", &ParticleSystem::_shape)
      .Field("_shapeRadius", &ParticleSystem::_shapeRadius)
      .Field("_shapeAngle", &ParticleSystem::_shapeAngle)
      .Field("_boxSize", &ParticleSystem::_boxSize)
      .Field("_colorOverLifetime", &ParticleSystem::_colorOverLife)
      .Field("_sizeOverLifetime", &ParticleSystem::_sizeOverLife)
      .CustomRead([](ParticleSystem& ps, const Json&, ReadContext& ctx) {
        if (ps._maxParticles < 0 || ps._maxParticles > kMaxParticlesLimit)
          return ctx.FailMessage("'_maxParticles' must be within 0.." + std::to_string(kMaxParticlesLimit));
        // Written as !(rate >= 0) so that NaN is rejected too; rate < 0 would let it through.
        if (!(ps._rate >= 0) || ps._rate > 1.0e6f) return ctx.FailMessage("'_rateOverTime' must be within 0..1000000");
        for (const ParticleBurst& b : ps._bursts)
          if (b.count < 0 || b.count > kMaxParticlesLimit)
            return ctx.FailMessage("a burst's 'count' must be within 0.." + std::to_string(kMaxParticlesLimit));
        return true;
      })
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop)
      .Method("Clear", &ParticleSystem::Clear);
}

void ParticleBurst::Reflect(TypeBuilder<ParticleBurst>& t) {
  t.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

}  // namespace sb
