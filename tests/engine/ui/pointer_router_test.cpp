/*
 * Feeds injected pointer input through a World and checks which components hear about it, and in
 * what order. A press is resolved to the topmost image, or to a collider when no UI is hit, and
 * then climbs to a component that wants the event. Recorder components append to one shared log,
 * so a single list comparison covers both the receiver and the sequence. Each test builds its
 * boxes on a canvas whose reference resolution is 540 x 960.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/graphics/camera.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/screen.h"

namespace sb {
namespace {

// Writes every notification it gets into a shared log.
class Recorder : public Component {
 public:
  // The log is borrowed, not owned. Several recorders share it, and the tag tells their entries
  // apart.
  Recorder(std::vector<std::string>* log, std::string tag) : _log(log), _tag(std::move(tag)) {}
  bool WantsPointer() const override { return true; }
  void OnPointerDown(const PointerEvent&) override { _log->push_back(_tag + " down"); }
  void OnPointerUp(const PointerEvent&) override { _log->push_back(_tag + " up"); }
  void OnPointerTap(const PointerEvent&) override { _log->push_back(_tag + " tap"); }
  void OnBeginDrag(const PointerEvent&) override { _log->push_back(_tag + " begin"); }
  // The position is cut to a whole number so that expected entries can be written as plain text.
  void OnDrag(const PointerEvent& e) override { _log->push_back(_tag + " drag " + std::to_string(int(e.position.x))); }
  void OnEndDrag(const PointerEvent&) override { _log->push_back(_tag + " end"); }

 private:
  std::vector<std::string>* _log;
  std::string _tag;
};

// Takes drags only; taps and presses go past it to its parent.
class DragOnly : public Recorder, public PointerFilter {
 public:
  using Recorder::Recorder;
  // The mask leaves out down, up and tap, so the search for a handler of those goes on to the
  // parent.
  uint32_t PointerEvents() const override { return kBeginDrag | kDrag | kEndDrag; }
};

class PointerRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Screen state outlives a World, so it is reset before the canvas is laid out.
    Screen::Reset();
    scene = &world.NewScene("ui");
    GameObject& c = scene->CreateObject("Canvas", nullptr, true);
    auto* canvas = c.AddComponent<Canvas>();
    canvas->SetReferenceResolution({540, 960});
    canvasT = &c.GetTransform();
  }
  // A raycast image at canvas coordinates (lower-left anchored).
  GameObject& Box(const char* name, Transform* parent, Vec2 centre, Vec2 size) {
    GameObject& go = scene->CreateObject(name, parent ? parent : canvasT, true);
    auto& rt = static_cast<RectTransform&>(go.GetTransform());
    rt.SetAnchors(Vec2(0), Vec2(0));
    rt.SetSizeDelta(size);
    // The centre is given in canvas coordinates even for a child, so the parent's lower corner is
    // taken off to get a position relative to the parent.
    rt.SetAnchoredPosition(centre - (parent ? static_cast<RectTransform*>(parent)->RectInParent().Min() : Vec2(0)));
    go.AddComponent<Image>();
    return go;
  }
  // Each helper injects one event and steps one frame, so the router handles every call in a frame
  // of its own.
  void Press(Vec2 p) { world.GetInput().InjectPointerDown(p); world.Step(1.0f / 60); }
  void Move(Vec2 p) { world.GetInput().InjectPointerMove(p); world.Step(1.0f / 60); }
  void Release(Vec2 p) { world.GetInput().InjectPointerUp(p); world.Step(1.0f / 60); }

  World world;
  Scene* scene = nullptr;
  Transform* canvasT = nullptr;
  std::vector<std::string> log;
};

TEST_F(PointerRouterTest, TopmostElementTakesThePressAndTapGoesToTheSameElement) {
  Box("Back", nullptr, {100, 100}, {200, 200}).AddComponent<Recorder>(&log, "back");
  Box("Front", nullptr, {150, 150}, {60, 60}).AddComponent<Recorder>(&log, "front");
  Press({150, 150});
  // Slightly off the press point but still on the same box, which is enough for a tap.
  Release({152, 151});
  // Outside the front box, which spans 120 to 180, but inside the back one.
  Press({40, 40});
  Release({40, 40});
  EXPECT_EQ(log, (std::vector<std::string>{"front down", "front up", "front tap", "back down", "back up", "back tap"}));
}

TEST_F(PointerRouterTest, ReleaseElsewhereIsUpWithoutTap) {
  Box("A", nullptr, {100, 100}, {100, 100}).AddComponent<Recorder>(&log, "a");
  Box("B", nullptr, {400, 100}, {100, 100}).AddComponent<Recorder>(&log, "b");
  Press({100, 100});
  world.GetInput().InjectPointerMove({400, 100});
  // Move and release are queued for the same frame, so the router has to work through both in
  // order and not just take the final state.
  world.GetInput().InjectPointerUp({400, 100});
  world.Step(1.0f / 60);
  // The drag stays with the element that was pressed. B, under the release point, hears nothing,
  // and without a release over A there is no tap.
  EXPECT_EQ(log, (std::vector<std::string>{"a down", "a begin", "a drag 400", "a up", "a end"}));
}

TEST_F(PointerRouterTest, DragStartsPastTheThresholdAndEndsAfterUpAndTap) {
  Box("Area", nullptr, {270, 480}, {540, 960}).AddComponent<Recorder>(&log, "area");
  Press({100, 100});
  Move({105, 100});  // inside the threshold: nothing
  Move({130, 100});
  Move({130, 100});  // no motion: no drag call
  Move({160, 100});
  Release({160, 100});
  // The first drag call comes in the same frame as begin. The tap still arrives after a drag
  // because the release is over the pressed element, and end comes last.
  EXPECT_EQ(log, (std::vector<std::string>{"area down", "area begin", "area drag 130", "area drag 160", "area up",
                                           "area tap", "area end"}));
}

TEST_F(PointerRouterTest, EventsBubbleToAHandlerAboveAndFiltersSplitThem) {
  GameObject& strip = Box("Strip", nullptr, {270, 300}, {540, 200});
  strip.AddComponent<Recorder>(&log, "strip");
  GameObject& item = Box("Item", &strip.GetTransform(), {100, 300}, {80, 80});
  // A plain image without a handler passes its events to the strip.
  Press({100, 300});
  Release({100, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"strip down", "strip up", "strip tap"}));
  log.clear();
  // From here the item handles drags itself, while presses still climb to the strip.
  item.AddComponent<DragOnly>(&log, "item");
  Press({100, 300});
  Move({200, 300});
  Release({200, 300});
  // The strip's up comes before the item's begin: when a drag goes to a different element than the
  // press, the press is ended there and then. The later release therefore brings the strip neither
  // a second up nor a tap.
  EXPECT_EQ(log, (std::vector<std::string>{"strip down", "strip up", "item begin", "item drag 200", "item end"}));
}

TEST_F(PointerRouterTest, DisabledComponentsAndInactiveObjectsGetNothing) {
  GameObject& back = Box("Back", nullptr, {100, 100}, {200, 200});
  back.AddComponent<Recorder>(&log, "back");
  GameObject& front = Box("Front", nullptr, {100, 100}, {50, 50});
  auto* rec = front.AddComponent<Recorder>(&log, "front");
  rec->SetEnabled(false);
  // The front image still blocks, and its handler search climbs to the canvas: nobody hears.
  Press({100, 100});
  Release({100, 100});
  EXPECT_TRUE(log.empty());
  // An inactive object no longer blocks, unlike one whose handler is merely disabled, so the same
  // press now reaches the back box.
  front.SetActive(false);
  Press({100, 100});
  Release({100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"back down", "back up", "back tap"}));
}

TEST_F(PointerRouterTest, HigherSortingOrderCanvasIsHitFirst) {
  Box("Low", nullptr, {100, 100}, {100, 100}).AddComponent<Recorder>(&log, "low");
  GameObject& c2 = scene->CreateObject("Popup", nullptr, true);
  auto* top = c2.AddComponent<Canvas>();
  top->SetReferenceResolution({540, 960});
  // Both boxes cover the same area, so the canvas order decides which one is hit.
  top->SetSortingOrder(5);
  Box("High", &c2.GetTransform(), {100, 100}, {100, 100}).AddComponent<Recorder>(&log, "high");
  Press({100, 100});
  Release({100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"high down", "high up", "high tap"}));
}

TEST_F(PointerRouterTest, PointerOffTheUiReachesTheColliderUnderIt) {
  GameObject& camGo = scene->CreateObject("Camera");
  camGo.AddComponent<Camera>();
  // Placed back along z so that the cube at the origin lies in front of the camera.
  camGo.GetTransform().SetPosition({0, 0, -10});
  GameObject& cube = scene->CreateObject("Cube");
  cube.AddComponent<BoxCollider>();
  cube.AddComponent<Recorder>(&log, "cube");
  Box("Corner Button", nullptr, {30, 30}, {60, 60}).AddComponent<Recorder>(&log, "button");
  Press({270, 480});  // the screen centre looks straight at the cube
  Release({270, 480});
  // Neither UI nor a collider is hit here, so the press and release must leave no entry in the
  // log.
  Press({500, 900});  // nothing there
  Release({500, 900});
  Press({30, 30});  // the UI button covers whatever is behind it
  Release({30, 30});
  EXPECT_EQ(log, (std::vector<std::string>{"cube down", "cube up", "cube tap", "button down", "button up",
                                           "button tap"}));
}

// The answer must be worked out at the time of the call. Several checks follow a change with no
// frame stepped in between, where a result kept from the last routing would be out of date.
TEST_F(PointerRouterTest, PointerOverUiFollowsThePointerAndTheUiAsTheyAreWhenAsked) {
  GameObject& button = Box("Button", nullptr, {100, 100}, {50, 50});
  PointerRouter& router = scene->GetSystem<PointerRouter>();
  Move({100, 100});
  EXPECT_TRUE(router.IsPointerOverUi());
  // Hidden after the frame's input was routed: no longer over it.
  button.SetActive(false);
  EXPECT_FALSE(router.IsPointerOverUi());
  button.SetActive(true);
  // The image stays active but no longer takes part in hit tests, so the pointer does not count as
  // over UI.
  button.GetComponent<Image>()->SetRaycastTarget(false);
  EXPECT_FALSE(router.IsPointerOverUi());
  button.GetComponent<Image>()->SetRaycastTarget(true);
  Press({300, 300});
  EXPECT_FALSE(router.IsPointerOverUi());
  Move({110, 90});  // dragged onto it while held
  // The press began on empty space, so this depends on where the pointer is now and not on what
  // was pressed. The button spans 75 to 125 on both axes.
  EXPECT_TRUE(router.IsPointerOverUi());
}

}  // namespace
}  // namespace sb
