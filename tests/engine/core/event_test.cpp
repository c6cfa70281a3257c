/*
 * Checks which listeners an event calls, in what order, and what becomes of listeners that are
 * added, removed or destroyed along the way. Listeners append to one log vector per test, so
 * comparing it shows order and count together. The slot, which holds a single callable, is checked
 * for replacement and for being called while empty.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/event/event.h"

namespace {

class Listener : public sb::Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::string name;
  sb::Event<int>* source = nullptr;
  void OnValue(int v) { log->push_back(name + ":" + std::to_string(v)); }
  void OnValueOnce(int v) {
    log->push_back(name + " once:" + std::to_string(v));
    // Removes itself while the event is still calling its listeners; c, added after b, must still
    // be reached in that same invoke.
    source->Remove(this, &Listener::OnValueOnce);
  }
};

TEST(Event, OrderSnapshotDestroyedListenersAndSelfRemoval) {
  sb::World world;
  std::vector<std::string> log;
  sb::Event<int> ev;
  auto make = [&](const char* n) {
    auto* l = world.ActiveScene().CreateObject(n).AddComponent<Listener>();
    l->log = &log;
    l->name = n;
    l->source = &ev;
    return l;
  };
  auto* a = make("a");
  auto* b = make("b");
  auto* c = make("c");
  ev.Add(a, &Listener::OnValue);
  ev.Add(b, &Listener::OnValueOnce);
  ev.Add(c, &Listener::OnValue);
  // Added after a, b and c yet logged first: listeners from AddBound run before those from Add.
  ev.AddBound(nullptr, [&](int v) { log.push_back("bound:" + std::to_string(v)); });
  // Added during the invocation: waits for the next one.
  ev.Add(nullptr, [&](int v) {
    if (v == 1) ev.Add(nullptr, [&](int w) { log.push_back("late:" + std::to_string(w)); });
  });
  ev.Invoke(1);
  EXPECT_EQ(log, (std::vector<std::string>{"bound:1", "a:1", "b once:1", "c:1"}));
  log.clear();
  // No Remove for a, so the event has to skip a dead component by itself.
  sb::DestroyImmediate(&a->GetGameObject());
  ev.Invoke(2);
  EXPECT_EQ(log, (std::vector<std::string>{"bound:2", "c:2", "late:2"}));
}

TEST(Event, RemoveByIdentityAndTokenAndRemoveAll) {
  sb::World world;
  std::vector<std::string> log;
  sb::Event<int> ev;
  auto* l = world.ActiveScene().CreateObject("l").AddComponent<Listener>();
  l->log = &log;
  l->name = "l";
  ev.Add(l, &Listener::OnValue);
  auto token = ev.Add(nullptr, [&](int) { log.push_back("lambda"); });
  // Removal matches both object and method, so OnValue of the same object stays: the next invoke
  // logs two lines.
  ev.Remove(l, &Listener::OnValueOnce);  // never added: ignored
  ev.Invoke(1);
  EXPECT_EQ(log.size(), 2u);
  ev.Remove(token);
  ev.Remove(l, &Listener::OnValue);
  ev.Invoke(1);
  EXPECT_EQ(log.size(), 2u);
  ev.Add(nullptr, [&](int) { log.push_back("x"); });
  ev.RemoveAll();
  ev.Invoke(1);
  EXPECT_EQ(log.size(), 2u);
}

TEST(Slot, AssignmentReplacesAndEmptyDoesNothing) {
  sb::Slot<int> s;
  s(3);
  int got = 0;
  s = [&](int v) { got = v; };
  // Had both callables run or the first been kept, got would not end as 3 * 10 = 30.
  s = [&](int v) { got = v * 10; };
  s(3);
  EXPECT_EQ(got, 30);
}

}  // namespace
