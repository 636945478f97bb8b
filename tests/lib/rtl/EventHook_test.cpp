/*
 * Tests that HookEvent sets a handler on a std::function event, and that the returned TEventHook
 * empties the event on destruction or Unhook, but only while the event still holds that handler. A
 * TEventHook built from a callable runs it once when unhooked. Moving passes that duty on, and
 * assigning over a hook first unhooks the old one.
 */
#include "EventHook.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// An event source as the code base declares them.
struct TSource {
  std::function<void(int Value)> OnValue;
  std::function<bool(const std::string& Text)> OnQuery;
};

}  // namespace

TEST(EventHook, HandlerLivesAsLongAsTheHook) {
  TSource Source;
  std::vector<int> Seen;
  {
    const TEventHook Hook = HookEvent(Source.OnValue, [&Seen](int V) { Seen.push_back(V); });
    ASSERT_TRUE(Source.OnValue);
    Source.OnValue(1);
    Source.OnValue(2);
  }
  EXPECT_FALSE(Source.OnValue);
  EXPECT_EQ((std::vector<int>{1, 2}), Seen);

  // Results and reference arguments pass through.
  TEventHook Query = HookEvent(Source.OnQuery, [](const std::string& T) { return T == "так"; });
  EXPECT_TRUE(Source.OnQuery("так"));
  EXPECT_FALSE(Source.OnQuery("ні"));
  Query.Unhook();
  EXPECT_FALSE(Query.Hooked());
  EXPECT_FALSE(Source.OnQuery);
}

TEST(EventHook, AHandlerAssignedMeanwhileStays) {
  TSource Source;
  int Later = 0;
  {
    const TEventHook Hook = HookEvent(Source.OnValue, [](int) {});
    // Overwriting the handler means the hook no longer owns the event, so its destruction leaves
    // this one in place.
    Source.OnValue = [&Later](int V) { Later = V; };
  }
  ASSERT_TRUE(Source.OnValue);
  Source.OnValue(7);
  EXPECT_EQ(7, Later);

  // Nor does an older hook empty the event a newer hook holds.
  TEventHook Older = HookEvent(Source.OnValue, [](int) {});
  TEventHook Newer = HookEvent(Source.OnValue, [&Later](int V) { Later = -V; });
  // Newer overwrote Older's handler, so unhooking Older must not empty the event.
  Older.Unhook();
  ASSERT_TRUE(Source.OnValue);
  Source.OnValue(3);
  EXPECT_EQ(-3, Later);
  Newer.Unhook();
  EXPECT_FALSE(Source.OnValue);
}

TEST(EventHook, MovedHooksUnhookOnceAndAssignedOnesUnhookTheOldFirst) {
  int Undone = 0;
  TEventHook A([&Undone] { ++Undone; });
  TEventHook B = std::move(A);
  EXPECT_FALSE(A.Hooked());
  EXPECT_TRUE(B.Hooked());
  A.Unhook();
  EXPECT_EQ(0, Undone);
  // Assigning first runs B's old callable (Undone 0 to 1); the new one adds 10 only when its
  // holder is destroyed with the vector, making 11.
  B = TEventHook([&Undone] { Undone += 10; });
  EXPECT_EQ(1, Undone);
  {
    std::vector<TEventHook> Hooks;
    Hooks.push_back(std::move(B));
  }
  EXPECT_EQ(11, Undone);
}
