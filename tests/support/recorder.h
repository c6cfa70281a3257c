#pragma once
// A component that writes each lifecycle step it receives into a shared log,
// for tests of order and timing.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/data/registry.h"

namespace testing_support {

class Recorder : public sb::Component {
 public:
  static inline std::vector<std::string>* log = nullptr;
  std::string _tagName = "R";
  int _value = 0;
  sb::Ref<sb::GameObject> _other;
  sb::Ref<Recorder> _peer;
  sb::Event<> Poked;
  int pokes = 0;
  int lastArg = 0;

  static void Reflect(sb::TypeBuilder<Recorder>& t) {
    t.Field("_tagName", &Recorder::_tagName)
        .Field("_value", &Recorder::_value)
        .Field("_other", &Recorder::_other)
        .Field("_peer", &Recorder::_peer)
        .Field("Poked", &Recorder::Poked)
        .Method("Poke", &Recorder::Poke)
        .Method("PokeWith", &Recorder::PokeWith);
  }
  void Poke() { ++pokes; Write("Poke"); }
  void PokeWith(int v) { ++pokes; lastArg = v; Write("PokeWith"); }

  void OnCreate() override { Write("Create"); }
  void OnEnable() override { Write("Enable"); }
  void OnFirstFrame() override { Write("FirstFrame"); }
  void OnUpdate() override { Write("Update"); }
  void OnLateUpdate() override { Write("LateUpdate"); }
  void OnDisable() override { Write("Disable"); }
  void OnDestroy() override { Write("Destroy"); }

  void Write(const std::string& step) {
    if (log) log->push_back(_tagName + ":" + step);
  }
};

// A component that cannot work without its target and its list of peers.
class NeedsTarget : public sb::Component {
 public:
  sb::Ref<sb::GameObject> _target;
  std::vector<sb::Ref<Recorder>> _peers;
  sb::Ref<sb::GameObject> _optional;

  static void Reflect(sb::TypeBuilder<NeedsTarget>& t) {
    t.Field("_target", &NeedsTarget::_target)
        .Required()
        .Field("_peers", &NeedsTarget::_peers)
        .Required()
        .Field("_optional", &NeedsTarget::_optional);
  }
};

// Registers the test types once.
void RegisterTestTypes();

}  // namespace testing_support
