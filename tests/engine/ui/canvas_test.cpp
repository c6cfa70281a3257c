/*
 * Checks the back-to-front list of root canvases that a scene's CanvasList gives out. Canvases are
 * made, reordered, switched off and reparented, and the list is asked for again after each change,
 * so a kept order that goes stale shows up at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"

namespace sb {
namespace {

class CanvasListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Screen state is shared between tests, so it is reset before the scene is built.
    Screen::Reset();
    scene = &world.NewScene("ui");
  }
  Canvas* Add(const char* name, int order, Transform* parent = nullptr) {
    GameObject& go = scene->CreateObject(name, parent, true);
    auto* c = go.AddComponent<Canvas>();
    c->SetSortingOrder(order);
    return c;
  }
  World world;
  Scene* scene = nullptr;
};

TEST_F(CanvasListTest, RootsGoBackToFrontKeepingEnableOrderOnTiesAndSkipNestedCanvases) {
  Canvas* a = Add("A", 2);
  Canvas* b = Add("B", 0);
  Canvas* c = Add("C", 2);
  // Its order of -5 would put it first if nested canvases were counted.
  Add("Nested", -5, &b->GetTransform());
  Canvas* d = Add("D", 0);
  Canvas* e = Add("E", -1);
  auto& list = scene->GetSystem<CanvasList>();
  // Ties keep the order of enabling: B before D at 0, A before C at 2.
  const std::vector<Canvas*> want{e, b, d, a, c};
  EXPECT_EQ(list.SortedRoots(), want);
  // Asked again (as every frame does), the answer is the same.
  EXPECT_EQ(list.SortedRoots(), want);
  b->SetSortingOrder(3);
  d->GetGameObject().SetActive(false);
  EXPECT_EQ(list.SortedRoots(), (std::vector<Canvas*>{e, a, c, b}));
  // The kept list follows changes of root-ness both ways.
  a->GetTransform().SetParent(&c->GetTransform(), true);
  EXPECT_EQ(list.SortedRoots(), (std::vector<Canvas*>{e, c, b})) << "moved under another canvas";
  a->GetTransform().SetParent(nullptr, true);
  EXPECT_EQ(list.SortedRoots(), (std::vector<Canvas*>{e, a, c, b})) << "a root again, back in its place";
  GameObject& holder = scene->CreateObject("Holder", nullptr, true);
  // Switched off before it gets its canvas, so E is moved under something that is not yet an
  // active canvas. Switching it on must then turn E from a root into a nested canvas.
  holder.SetActive(false);
  holder.AddComponent<Canvas>();
  e->GetTransform().SetParent(&holder.GetTransform(), true);
  holder.SetActive(true);
  // The four are A, C, B and the holder.
  EXPECT_EQ(list.SortedRoots().size(), 4u) << "e is nested in the holder's canvas now, which is a root";
  EXPECT_EQ(std::count(list.SortedRoots().begin(), list.SortedRoots().end(), e), 0);
}

}  // namespace
}  // namespace sb
