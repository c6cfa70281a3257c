#pragma once
// ParticleSystem: billboard particles simulated here (headless), drawn by
// the renderer. A system emits for Duration() seconds (looping or not) at
// a rate per second plus timed bursts; each particle lives a random
// lifetime, starts at a random speed in a shape, falls with gravity and
// takes its colour and size from curves over its life.
//
// IsPlaying() is true from Play() until emission has ended and the last
// particle died. Stop() ends emission and lets live particles finish;
// Stop(true) also clears them. When a system comes to rest its StopAction
// runs: Disable deactivates its object, Destroy destroys it.
//
// Simulated on scaled time in the AfterLateUpdate phase by the scene's
// ParticleSimulation. Particles use their own random stream, so effects
// never shift the game's seeded draws.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/system.h"
#include "engine/graphics/renderer.h"
#include "engine/math/curves.h"

namespace sb {

template <class T>
class TypeBuilder;

enum class ParticleStopAction { None, Disable, Destroy };
enum class ParticleSpace { Local, World };
enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box };

struct ParticleBurst {
  float time = 0;  // seconds after the start of each cycle
  int count = 10;
  static void Reflect(TypeBuilder<ParticleBurst>& t);
};

struct Particle {
  Vec3 position{0};  // in the system's simulation space
  Vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float startSize = 1;
  float rotation = 0;  // degrees, about the view axis
  Color startColor = Color::White();
};

class ParticleSystem : public Renderer {
 public:
  ParticleSystem();
  ~ParticleSystem() override;

  // Playback.
  void Play();
  void Stop(bool clear = false);
  void Clear();
  bool IsPlaying() const { return _playing; }
  bool IsEmitting() const { return _emitting; }
  // Emits count particles now (also while stopped).
  void Emit(int count);
  // Advances by dt seconds; the simulation calls it each frame.
  void Simulate(float dt);

  // Main settings.
  float Duration() const { return _duration; }
  void SetDuration(float s) { _duration = s; }
  bool Looping() const { return _looping; }
  void SetLooping(bool on) { _looping = on; }
  bool PlayOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool on) { _playOnAwake = on; }
  ParticleStopAction StopAction() const { return _stopAction; }
  void SetStopAction(ParticleStopAction a) { _stopAction = a; }
  ParticleSpace SimulationSpace() const { return _space; }
  void SetSimulationSpace(ParticleSpace s) { _space = s; }
  int MaxParticles() const { return _maxParticles; }
  void SetMaxParticles(int n) { _maxParticles = n; }

  // Per-particle start values: uniform in [min, max].
  void SetStartLifetime(float min, float max) { _lifetime = {min, max}; }
  void SetStartSpeed(float min, float max) { _speed = {min, max}; }
  void SetStartSize(float min, float max) { _size = {min, max}; }
  float MaxLifetime() const { return std::max(_lifetime.x, _lifetime.y); }
  void SetStartColor(Color c) { _startColor = Gradient(c, c); }
  // Start colour picked at random along this gradient.
  void SetStartColorRange(Gradient g) { _startColor = std::move(g); }
  const Gradient& StartColorRange() const { return _startColor; }
  // Metres per second squared along world -y.
  void SetGravity(float g) { _gravity = g; }
  float Gravity() const { return _gravity; }
  void SetDrag(float perSecond) { _drag = perSecond; }

  // Emission.
  void SetRateOverTime(float perSecond) { _rate = perSecond; }
  float RateOverTime() const { return _rate; }
  void SetBursts(std::vector<ParticleBurst> bursts) { _bursts = std::move(bursts); }
  const std::vector<ParticleBurst>& Bursts() const { return _bursts; }

  // Shape: particles start in it and move outward from its centre
  // (cone: along +z within angle degrees).
  void SetShape(ParticleShape shape, float radius = 0.5f, float angle = 25.0f) {
    _shape = shape, _shapeRadius = radius, _shapeAngle = angle;
  }
  void SetBoxSize(Vec3 size) { _boxSize = size; }

  // Over life (t = age / lifetime): colour multiplies the start colour,
  // size multiplies the start size. Empty = unchanged.
  void SetColorOverLifetime(Gradient g) { _colorOverLife = std::move(g); }
  const Gradient& ColorOverLifetime() const { return _colorOverLife; }
  void SetSizeOverLifetime(AnimationCurve c) { _sizeOverLife = std::move(c); }

  // Live particles.
  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  const std::vector<Particle>& Particles() const { return _particles; }
  // A particle's current world position, colour and size.
  Vec3 ParticleWorldPosition(const Particle& p) const;
  Color ParticleColor(const Particle& p) const;
  float ParticleSize(const Particle& p) const;
  // Seconds into the current cycle.
  float Time() const { return _time; }
  void SetRandomSeed(uint32_t seed) { _rng = seed ? seed : 1; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<ParticleSystem>& t);

 private:
  float RandomValue();
  // A value uniform in [range.x, range.y].
  float RandomIn(Vec2 range) { return range.x + (range.y - range.x) * RandomValue(); }
  void SpawnOne();
  void EmitFor(float from, float to);
  void ComeToRest();

  // Settings (content-file fields).
  float _duration = 1.0f;
  bool _looping = false;
  bool _playOnAwake = true;
  ParticleStopAction _stopAction = ParticleStopAction::None;
  ParticleSpace _space = ParticleSpace::World;
  int _maxParticles = 200;
  Vec2 _lifetime{1, 1};  // [min, max] seconds
  Vec2 _speed{2, 2};     // [min, max] metres per second
  Vec2 _size{0.3f, 0.3f};  // [min, max] metres
  Gradient _startColor;
  float _gravity = 0;
  float _drag = 0;
  float _rate = 10;
  std::vector<ParticleBurst> _bursts;
  ParticleShape _shape = ParticleShape::Cone;
  float _shapeRadius = 0.2f;
  float _shapeAngle = 25.0f;
  Vec3 _boxSize{1};
  Gradient _colorOverLife;
  AnimationCurve _sizeOverLife;

  // State.
  std::vector<Particle> _particles;
  float _time = 0;
  float _emitCarry = 0;
  bool _playing = false;
  bool _emitting = false;
  bool _registered = false;
  uint32_t _rng = 0x2545F491u;
};

// Steps every playing particle system of a scene once per frame.
class ParticleSimulation : public System {
 public:
  explicit ParticleSimulation(class Scene& scene) : _scene(&scene) {}
  void Run(Phase phase, float dt) override;
  void Add(ParticleSystem* ps);
  void Remove(ParticleSystem* ps);
  const std::vector<ParticleSystem*>& Systems() const { return _systems; }

 private:
  Scene* _scene;
  std::vector<ParticleSystem*> _systems;
  std::vector<ParticleSystem*> _stepping;
};

}  // namespace sb
