/*
 * Checks the order in which components receive their life-cycle calls, from creation and enabling
 * through the steps of each frame to disabling and destruction. Recorder components write lines
 * such as "A1:Create" through the static pointer Recorder::log into a vector that the fixture
 * owns. Take empties that vector, so each comparison covers just what happened since the one
 * before. Frames run when a test calls Step or StepFrames, which lets a test look at the log
 * between a request and the frame that carries it out.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/data/loader.h"
#include "engine/services/log.h"
#include "support/recorder.h"

using testing_support::Recorder;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    // The pointer is static, so it must be set anew for each test: every test gets its own fixture
    // object and with it another vector.
    Recorder::log = &log;
  }
  // The vector dies with the fixture, so the static pointer must not outlive it. A world declared
  // in a test body is already gone by now, so whatever its components log on the way out still has
  // a place to go.
  void TearDown() override { Recorder::log = nullptr; }
  std::vector<std::string> Take() {
    auto l = log;
    log.clear();
    return l;
  }
  std::vector<std::string> log;
};

TEST_F(Lifecycle, LoadedSceneCreatesAllThenEnablesAllThenFirstFramesNextFrame) {
  sb::World world;
  // B is a child of A, which puts it third in the order: an object's own components come first,
  // then its children's.
  const char* text = R"({"type": "Scene", "objects": [
      {"name": "A", "components": [{"type": "TestRecorder", "fields": {"_tagName": "A1"}},
                                   {"type": "TestRecorder", "fields": {"_tagName": "A2"}}],
       "children": [{"name": "B", "components": [{"type": "TestRecorder", "fields": {"_tagName": "B"}}]}]},
      {"name": "Off", "active": false, "components": [{"type": "TestRecorder", "fields": {"_tagName": "Off"}}]}
  ]})";
  world.SetSceneBuilder([&](sb::Scene& s, int, std::string& err) {
    return sb::ContentLoader::BuildSceneJson(nlohmann::json::parse(text), "test.json", s, err);
  });
  // Every component is created before the first is enabled, so code that runs on enable can count
  // on its neighbours having been created.
  ASSERT_TRUE(world.LoadSceneNow(1));
  EXPECT_EQ(Take(), (std::vector<std::string>{"A1:Create", "A2:Create", "B:Create", "A1:Enable", "A2:Enable",
                                              "B:Enable"}));
  // The phases do not interleave: all first frames, then all updates, then all late updates, each
  // in the order of creation.
  world.Step(1 / 60.0f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A1:FirstFrame", "A2:FirstFrame", "B:FirstFrame", "A1:Update",
                                              "A2:Update", "B:Update", "A1:LateUpdate", "A2:LateUpdate",
                                              "B:LateUpdate"}));
  // The inactive object's component is created when first activated, just before its enable.
  world.ActiveScene().Find("Off")->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Off:Create", "Off:Enable"}));
  world.ActiveScene().Find("Off")->SetActive(false);
  world.ActiveScene().Find("Off")->SetActive(true);
  // No second Create: a component is created once, and later activations just enable it.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Off:Disable", "Off:Enable"}));
}

TEST_F(Lifecycle, AddComponentCreatesAndEnablesAtOnceFirstFrameNextFrame) {
  sb::World world;
  auto& go = world.ActiveScene().CreateObject("Go");
  auto* r = go.AddComponent<Recorder>();
  // Both calls happen inside AddComponent, before any frame. "R" is the tag of a recorder that was
  // given none.
  EXPECT_EQ(Take(), (std::vector<std::string>{"R:Create", "R:Enable"}));
  world.Step(1 / 60.0f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"R:FirstFrame", "R:Update", "R:LateUpdate"}));
  // Disabling the component alone keeps the object active.
  r->SetEnabled(false);
  // The frame adds no Update or LateUpdate, so Disable is the only line left in the log.
  world.Step(1 / 60.0f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"R:Disable"}));
}

// Components that override only some per-frame steps, between full recorders.
class LateOnly : public sb::Component {
 public:
  std::vector<std::string>* log = nullptr;
  void OnLateUpdate() override { log->push_back("late-only:LateUpdate"); }
};
// Overrides no step at all, so it must add nothing to a frame and leave the order of the
// components around it alone.
class StepsNone : public sb::Component {};
// Known from the type, these still count as overriding: the step is
// redeclared out of reach of the base, or by a base in between.
class PrivateUpdate : public sb::Component {
 public:
  std::vector<std::string>* log = nullptr;

 private:
  void OnUpdate() override { log->push_back("private:Update"); }
};
// Logs the same text as its base, which is why "private:Update" is expected twice in a frame.
class InheritsUpdate : public PrivateUpdate {};

// The components sit on one object in the order A, LateOnly, StepsNone, PrivateUpdate,
// InheritsUpdate, B. Each phase must keep that order while leaving out those that do not take
// part: LateOnly is missing from the updates, the two private ones from the late updates.
TEST_F(Lifecycle, StepsAComponentDoesNotOverrideAreLeftOutAndTheOrderIsKept) {
  sb::World world;
  auto& go = world.ActiveScene().CreateObject("Go");
  go.AddComponent<Recorder>()->_tagName = "A";
  go.AddComponent<LateOnly>()->log = &log;
  go.AddComponent<StepsNone>();
  go.AddComponent<PrivateUpdate>()->log = &log;
  go.AddComponent<InheritsUpdate>()->log = &log;
  go.AddComponent<Recorder>()->_tagName = "B";
  // Drops the Create and Enable lines, so that the frames below start from an empty log.
  Take();
  for (int frame = 0; frame < 3; ++frame) {
    world.Step(1 / 60.0f);
    std::vector<std::string> steps = Take();
    // First frames are logged in frame 0 only. Without them one expected list fits all three
    // frames.
    steps.erase(std::remove_if(steps.begin(), steps.end(),
                               [](const std::string& s) { return s.find("FirstFrame") != std::string::npos; }),
                steps.end());
    EXPECT_EQ(steps, (std::vector<std::string>{"A:Update", "private:Update", "private:Update", "B:Update",
                                               "A:LateUpdate", "late-only:LateUpdate", "B:LateUpdate"}))
        << "frame " << frame;
  }
  // One added later joins on the next frame, after the others.
  go.AddComponent<Recorder>()->_tagName = "C";
  Take();
  world.Step(1 / 60.0f);
  world.Step(1 / 60.0f);
  std::vector<std::string> steps = Take();
  // Looks at the tail of the second frame, when C's first frame is over. The four late updates are
  // the last lines of a frame, so the offset of 4 picks out exactly those.
  EXPECT_EQ(std::vector<std::string>(steps.end() - 4, steps.end()),
            (std::vector<std::string>{"A:LateUpdate", "late-only:LateUpdate", "B:LateUpdate", "C:LateUpdate"}));
}

TEST_F(Lifecycle, AddComponentOnInactiveObjectWaitsForActivation) {
  sb::World world;
  auto& parent = world.ActiveScene().CreateObject("Parent");
  auto& child = world.ActiveScene().CreateObject("Child", &parent.GetTransform());
  parent.SetActive(false);
  child.AddComponent<Recorder>();
  EXPECT_TRUE(Take().empty());
  // The child's own flag was never touched; it is inactive because its parent is.
  EXPECT_FALSE(child.ActiveInHierarchy());
  parent.SetActive(true);
  // Creation put off at AddComponent happens now, triggered by the parent although the component
  // sits on the child.
  EXPECT_EQ(Take(), (std::vector<std::string>{"R:Create", "R:Enable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndRefsEmpty) {
  sb::World world;
  auto& go = world.ActiveScene().CreateObject("Go");
  auto& child = world.ActiveScene().CreateObject("Child", &go.GetTransform());
  auto* r = child.AddComponent<Recorder>();
  // A Ref does not keep its target alive: it reads as empty once the target is destroyed, as the
  // checks after the frame show.
  sb::Ref<Recorder> ref(r);
  sb::Ref<sb::GameObject> goRef(&go);
  world.Step(1 / 60.0f);
  Take();
  // Destroys the parent only; the child and its recorder go with it.
  sb::Destroy(go);
  EXPECT_TRUE(ref);  // still there until the frame ends
  world.Step(1 / 60.0f);
  // The doomed object still takes part in this whole frame. Disable and Destroy follow after
  // LateUpdate, so code running in the frame never meets a half-removed object.
  EXPECT_EQ(Take(), (std::vector<std::string>{"R:Update", "R:LateUpdate", "R:Disable", "R:Destroy"}));
  EXPECT_FALSE(ref);
  EXPECT_TRUE(goRef == nullptr);
  EXPECT_EQ(world.ActiveScene().ObjectCount(), 0u);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
  sb::World world;
  auto& go = world.ActiveScene().CreateObject("Go");
  auto* r = go.AddComponent<Recorder>();
  sb::Destroy(r);
  world.Step(1 / 60.0f);
  // The component is gone from its object after the frame, not merely disabled.
  EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(go.IsAlive());
}

TEST_F(Lifecycle, SceneLoadDestroysTheOldSceneBeforeBuildingTheNew) {
  sb::World world;
  world.SetSceneBuilder([](sb::Scene& s, int index, std::string&) {
    // Unborn objects hold back their components' Create. That is how the builder can fill the new
    // scene while S2:Create is logged only after S1:Destroy.
    auto& go = s.CreateUnbornObject("Scene" + std::to_string(index), nullptr, false);
    go.AddComponent<Recorder>()->_tagName = "S" + std::to_string(index);
    return true;
  });
  ASSERT_TRUE(world.LoadSceneNow(1));
  world.Step(1 / 60.0f);
  Take();
  world.LoadScene(2);
  EXPECT_TRUE(Take().empty());  // takes effect after the current frame
  world.Step(1 / 60.0f);
  auto l = Take();
  // Guards the begin() + 4 below. Only the first four lines are compared, so what the new scene
  // logs later in that frame does not matter here.
  ASSERT_GE(l.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 4),
            (std::vector<std::string>{"S1:Disable", "S1:Destroy", "S2:Create", "S2:Enable"}));
  EXPECT_EQ(world.ActiveScene().BuildIndex(), 2);
}

TEST_F(Lifecycle, PersistentObjectsSurviveLoads) {
  sb::World world;
  // Builds an empty scene, so anything found after the load must have been carried over.
  world.SetSceneBuilder([](sb::Scene&, int, std::string&) { return true; });
  auto& keep = world.ActiveScene().CreateObject("Keep");
  keep.AddComponent<Recorder>();
  world.DontDestroyOnLoad(keep);
  sb::Ref<sb::GameObject> ref(&keep);
  world.LoadScene(3);
  // The load takes effect after the first frame; the second runs with the new scene in place.
  world.StepFrames(2);
  EXPECT_TRUE(ref);
  EXPECT_NE(world.PersistentScene().FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(Lifecycle, ActivationRunsParentsBeforeChildren) {
  sb::World world;
  auto& a = world.ActiveScene().CreateObject("A");
  auto& b = world.ActiveScene().CreateObject("B", &a.GetTransform());
  a.AddComponent<Recorder>()->_tagName = "A";
  b.AddComponent<Recorder>()->_tagName = "B";
  Take();
  a.SetActive(false);
  // Disabling goes from parent to child too, not in reverse.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:Disable", "B:Disable"}));
  // Switches off B's own flag while it is already inactive through A. Nothing is logged, and the
  // flag keeps B off when A comes back.
  b.SetActive(false);
  a.SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:Enable"}));
  EXPECT_FALSE(b.ActiveInHierarchy());
  EXPECT_TRUE(b.GetTransform().Parent() == &a.GetTransform());
}

}  // namespace

namespace {

TEST(ComponentFaults, AFaultIsLoggedOnceWithTheObjectsPath) {
  testing_support::RegisterTestTypes();
  sb::World world;
  sb::GameObject& parent = world.ActiveScene().CreateObject("Level");
  sb::GameObject& child = world.ActiveScene().CreateObject("Exit", &parent.GetTransform());
  auto* recorder = child.AddComponent<Recorder>();
  std::vector<std::string> errors;
  // The sink holds a reference to the local vector, so it must be taken out again before the test
  // returns.
  sb::Log::SetSink([&](bool isError, std::string_view line) {
    if (isError) errors.emplace_back(line);
  });
  for (int frame = 0; frame < 3; ++frame) recorder->ReportFault("the scene has no hub");
  sb::Log::SetSink(nullptr);
  // Three reports give one line, made of the registered type name, the object's path from its root
  // and the message.
  EXPECT_EQ(errors, (std::vector<std::string>{"TestRecorder on 'Level/Exit': the scene has no hub"}));
}

}  // namespace
