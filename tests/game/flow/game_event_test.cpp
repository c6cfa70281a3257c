/*
 * Covers the event asset that connects raisers and listeners across a scene. Listeners register
 * with the asset when their scene is built and leave it when they are switched off or unloaded,
 * while a raiser calls whoever is registered at that moment. Scenes are written as JSON and refer
 * to one asset that is created anew for each test.
 */
#include <gtest/gtest.h>

#include "engine/data/assets.h"
#include "game/flow/game_event.h"
#include "game/flow/game_event_listener.h"
#include "game/flow/game_event_raiser.h"
#include "game/player/hero_fixture.h"

namespace {

struct GameEvents : ::testing::Test {
  void SetUp() override {
    hero_test::RegisterTypes();
    sb::Assets::Clear();
    sb::Assets::Add("events/test.json", std::make_unique<game::GameEvent>());
  }
  void TearDown() override { sb::Assets::Clear(); }

  sb::World world;
};

// Records the responses of listeners, in order.
class Log : public sb::Component {
 public:
  // Static because the scene loader creates the component, leaving the test no constructor through
  // which to pass its list. It must be set before an event is raised.
  static inline std::vector<std::string>* out = nullptr;
  void A() { out->push_back("A"); }
  void B() { out->push_back("B"); }
  void C() { out->push_back("C"); }
  // Called as one of B's own responses, so the listener list shrinks while the event is still
  // walking through it.
  void DisableB() { GetScene().Find("B")->SetActive(false); }
  // The JSON bindings find these methods by name, so a method left out here could not be used as a
  // response.
  static void Reflect(sb::TypeBuilder<Log>& t) {
    t.Method("A", &Log::A).Method("B", &Log::B).Method("C", &Log::C).Method("DisableB", &Log::DisableB);
  }
};

// Builds the JSON for one object with a listener; the responses are comma-separated bindings, and
// an empty string gives a listener that does nothing.
std::string Listener(const char* name, const char* responses) {
  return std::string(R"({"name": ")") + name +
         R"(", "components": [{"type": "GameEventListener", "fields": {"_gameEvent": {"asset": "events/test.json"},
             "EventRaised": [)" + responses + "]}}]}";
}

TEST_F(GameEvents, RaiseCallsTheLastRegisteredFirstAndSurvivesAListenerSwitchingItselfOff) {
  // The type registry is a singleton that outlives the test, so a repeated run in the same process
  // must not add the type again.
  if (!sb::TypeRegistry::Instance().Find<Log>()) sb::TypeRegistry::Instance().Add<Log>("TestGameEventLog");
  std::vector<std::string> calls;
  Log::out = &calls;
  const std::string scene = R"({"type": "Scene", "objects": [
      {"name": "Log", "components": [{"type": "TestGameEventLog"}]},
      {"name": "Raiser", "components": [{"type": "GameEventRaiser", "fields": {"_gameEvent": {"asset": "events/test.json"}}}]},)" +
                            Listener("A", R"({"target": "Log", "component": "TestGameEventLog", "method": "A"})") + "," +
                            Listener("B", R"({"target": "Log", "component": "TestGameEventLog", "method": "B"},
                                             {"target": "Log", "component": "TestGameEventLog", "method": "DisableB"})") +
                            "," + Listener("C", R"({"target": "Log", "component": "TestGameEventLog", "method": "C"})") +
                            "]}";
  sb::Scene& s = hero_test::BuildScene(world, scene);
  auto* ev = static_cast<game::GameEvent*>(sb::Assets::Find("events/test.json"));
  ASSERT_EQ(ev->ListenerCount(), 3u);

  s.Find("Raiser")->GetComponent<game::GameEventRaiser>()->Raise();
  // Registration order is A, B, C and the calls run backwards. B removes itself midway, yet A is
  // still reached, and two listeners remain.
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(ev->ListenerCount(), 2u);

  calls.clear();
  s.Find("Raiser")->GetComponent<game::GameEventRaiser>()->Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "A"}));
  Log::out = nullptr;
}

TEST_F(GameEvents, AddIsIdempotentAndRemovingTheUnknownChangesNothing) {
  sb::Scene& s = world.ActiveScene();
  sb::GameObject& a = s.CreateObject("A");
  sb::GameObject& b = s.CreateObject("B");
  // With the objects inactive, the explicit calls below are what puts listeners in the event or
  // takes them out.
  a.SetActive(false);
  b.SetActive(false);
  auto* la = a.AddComponent<game::GameEventListener>();
  auto* lb = b.AddComponent<game::GameEventListener>();
  game::GameEvent ev;

  ev.RemoveListener(la);
  EXPECT_EQ(ev.ListenerCount(), 0u);
  ev.AddListener(la);
  ev.AddListener(la);
  EXPECT_EQ(ev.ListenerCount(), 1u);
  ev.RemoveListener(lb);
  EXPECT_EQ(ev.ListenerCount(), 1u);
  ev.RemoveListener(la);
  EXPECT_EQ(ev.ListenerCount(), 0u);
  ev.Raise({});  // no listeners: nothing happens
}

TEST_F(GameEvents, ListenersLeaveTheAssetWhenTheirSceneIsUnloaded) {
  hero_test::BuildScene(world, R"({"type": "Scene", "objects": [)" + Listener("A", "") + "]}");
  auto* ev = static_cast<game::GameEvent*>(sb::Assets::Find("events/test.json"));
  EXPECT_EQ(ev->ListenerCount(), 1u);
  // The asset outlives the scene, so a listener that stayed registered would leave it pointing at
  // a destroyed component.
  world.NewScene("next");
  EXPECT_EQ(ev->ListenerCount(), 0u);
}

}  // namespace
