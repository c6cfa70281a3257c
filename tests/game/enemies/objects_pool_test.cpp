/*
 * Pins down the order in which the object pool creates, hands out, takes back and destroys items.
 * The pool gets its behaviour through callbacks, and the fixture's versions write to a log, so a
 * test can compare both the sequence of calls and the remaining queue. The queue holds returned
 * items, oldest first; items in use are not in it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/enemies/objects_pool.h"

namespace {

// The flag is what the pool's availability callback reads, so a test can make a queued item look
// busy.
struct Item : sb::Object {
  bool free = true;
};

// A pool over items the test owns, recording every callback.
struct Pool : ::testing::Test {
  std::vector<std::unique_ptr<Item>> made;
  std::vector<std::string> log;
  game::ObjectsPool<Item> pool;

  std::string NameOf(Item* item) { return item ? item->Name() : "null"; }
  void Note(const char* what, Item* item) {
    std::string line(what);
    line += ' ';
    line += item->Name();
    log.push_back(std::move(line));
  }

  // The fixture owns the items and names them i1, i2 and so on in order of creation. The destroy
  // callback merely logs, so an item the pool has discarded can still be inspected.
  void Make(int capacity) {
    pool = game::ObjectsPool<Item>(
        [this] {
          made.push_back(std::make_unique<Item>());
          std::string name(1, 'i');
          name += std::to_string(made.size());
          made.back()->SetName(std::move(name));
          Note("create", made.back().get());
          return made.back().get();
        },
        [this](Item* i) { Note("add", i); }, [this](Item* i) { Note("take", i); }, [](Item* i) { return i->free; },
        [this](Item* i) { Note("destroy", i); }, capacity);
  }
  std::vector<std::string> Queue() {
    std::vector<std::string> q;
    for (int i = 0; i < pool.Count(); ++i) q.push_back(NameOf(pool.At(i)));
    return q;
  }
};

using Log = std::vector<std::string>;

TEST_F(Pool, AnEmptyPoolCreatesOnEveryGetAndNewItemsSkipOnAdd) {
  Make(3);
  // Five items come out of a pool with capacity 3: the limit applies to what is queued, not to
  // what is handed out.
  for (int i = 0; i < 5; ++i) pool.Get();
  EXPECT_EQ(log, (Log{"create i1", "take i1", "create i2", "take i2", "create i3", "take i3", "create i4", "take i4",
                      "create i5", "take i5"}));
  EXPECT_EQ(pool.Count(), 0) << "handed-out items are not queued until they come back";
}

TEST_F(Pool, AFullPoolDestroysTheExtraReturningItem) {
  Make(3);
  std::vector<Item*> out;
  for (int i = 0; i < 4; ++i) out.push_back(pool.Get());
  log.clear();
  for (Item* i : out) pool.Add(i);
  EXPECT_EQ(log, (Log{"add i1", "add i2", "add i3", "destroy i4"}));
  EXPECT_EQ(Queue(), (Log{"i1", "i2", "i3"}));
}

TEST_F(Pool, HandsOutTheFreeItemThatRestedLongest) {
  Make(4);
  Item* a = pool.Get();
  Item* b = pool.Get();
  Item* c = pool.Get();
  pool.Add(b);
  pool.Add(c);
  // The return order b, c, a gives the queue i2, i3, i1, so creation order plays no part.
  pool.Add(a);
  log.clear();
  EXPECT_EQ(pool.Get(), b);
  EXPECT_EQ(pool.Get(), c);
  EXPECT_EQ(log, (Log{"take i2", "take i3"}));
  EXPECT_EQ(Queue(), (Log{"i1"}));
}

TEST_F(Pool, PassesOverItemsThatAreNotFreeAndKeepsTheirOrder) {
  Make(4);
  Item* a = pool.Get();
  Item* b = pool.Get();
  Item* c = pool.Get();
  for (Item* i : {a, b, c}) pool.Add(i);
  a->free = false;
  c->free = false;
  // The queue starts as i1, i2, i3. Busy i1 moves to the back, giving i2, i3, i1, and then free i2
  // is taken.
  EXPECT_EQ(pool.Get(), b);
  EXPECT_EQ(Queue(), (Log{"i3", "i1"})) << "the front item went to the back on the way";

  // Nothing free while below capacity: a new item, the queue as it was.
  log.clear();
  // Two of four places are filled and both items are busy, so the search goes once round the
  // queue, which restores its order, before creating i4.
  Item* d = pool.Get();
  EXPECT_EQ(log, (Log{"create i4", "take i4"}));
  EXPECT_EQ(Queue(), (Log{"i3", "i1"}));
  (void)d;
}

TEST_F(Pool, FullAndNothingFreeHandsOutTheFrontItemAnyway) {
  Make(2);
  Item* a = pool.Get();
  Item* b = pool.Get();
  pool.Add(a);
  pool.Add(b);
  a->free = false;
  b->free = false;
  log.clear();
  // At capacity the pool prefers reusing a busy item to creating one, so callers may receive an
  // item that is still in use.
  EXPECT_EQ(pool.Get(), a);
  EXPECT_EQ(log, (Log{"take i1"})) << "no new item beyond capacity";
  EXPECT_EQ(Queue(), (Log{"i2"}));
}

TEST_F(Pool, AnItemDestroyedElsewhereDropsOutOfTheQueue) {
  Make(3);
  Item* a = pool.Get();
  Item* b = pool.Get();
  pool.Add(a);
  pool.Add(b);
  // The queue still has an entry for i1 at this point; the next Get must discard it without
  // touching the freed object.
  made[0].reset();  // a goes away behind the pool's back
  EXPECT_EQ(pool.Get(), b);
  EXPECT_EQ(pool.Count(), 0);
}

TEST_F(Pool, ACapacityOfZeroKeepsNothingAndStillHandsOutItems) {
  Make(0);
  Item* a = pool.Get();
  ASSERT_NE(a, nullptr);
  pool.Add(a);
  EXPECT_EQ(log, (Log{"create i1", "take i1", "destroy i1"}));
}

}  // namespace
