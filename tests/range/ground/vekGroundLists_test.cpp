// Target lists: order by number and serial, lookups, filtered copies, the
// whole-list queries, ownership with its handlers, and targets that free
// themselves during a walk.
#include "vekGroundLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeTargetHost.h"
#include "TestEnv.h"
#include "vekExercise.h"

namespace {

// "number/serial" of each target, in list order.
std::string Order(const TVekCustomTargetList& L) {
  std::string S;
  for (int32_t I = 0; I < L.Count(); ++I)
    S += (I ? " " : "") + std::to_string(L.Items(I)->Address()) + "/" + std::to_string(L.Items(I)->Serial());
  return S;
}

// Records the handler calls as "action:number".
struct TListRecorder {
  std::vector<std::string> Calls;
  void Notify(TVekTargetList&, TVekTarget* T, TListNotification Action) {
    const char* Names[] = {"added", "extracted", "deleted"};
    Calls.push_back(std::string(Names[Action]) + ":" + std::to_string(T->Address()));
  }
  TVekTargetListNotifyEvent Handler() { return TVekTargetListNotifyEvent::Of<&TListRecorder::Notify>(this); }
};

class GroundLists : public ::testing::Test {
 protected:
  TFakeTargetHost Host;
};

}  // namespace

TEST_F(GroundLists, OrderAndLookups) {
  TVekCustomTargetList& L = Host.List;
  // An empty list reports -1 as its last address and has no first or last target.
  EXPECT_EQ(L.LastAddress(), -1);
  EXPECT_EQ(L.First(), nullptr);
  EXPECT_EQ(L.Last(), nullptr);
  Host.Add(3, 1);
  Host.Add(1, 4);
  Host.Add(2, 2);
  TVekTarget* Nine = Host.Add(5, 9);
  TVekTarget* Seven = Host.Add(5, 7);
  TVekTarget* SevenToo = Host.Add(5, 7);
  // The list stays sorted by number, then by serial, whatever the adding order: 5/9 went in before
  // both 5/7 entries and still ends up last.
  EXPECT_EQ(Order(L), "1/4 2/2 3/1 5/7 5/7 5/9");
  // SevenToo was added after Seven with the same key, yet it sits at index 3 and Seven at index 4.
  EXPECT_EQ(L.Items(3), SevenToo) << "an equal key goes before the entries listed";
  // FindByAddress returns the first match in list order, so among the three number-5 entries it
  // gives SevenToo.
  EXPECT_EQ(L.FindByAddress(5), SevenToo);
  // IndexOfTarget matches the pointer itself, not the key, so it skips the equal SevenToo at index
  // 3.
  EXPECT_EQ(L.IndexOfTarget(Seven), 4) << "the very target among equal keys";
  EXPECT_EQ(L.IndexOfTarget(Nine), 5);
  EXPECT_EQ(L.IndexOfTarget(nullptr), -1);
  // IndexOf needs both the number and the serial to match: (2, 2) is at index 1, (2, 3) is not
  // found, and no target has number 4.
  EXPECT_EQ(L.IndexOf(2, 2), 1);
  EXPECT_EQ(L.IndexOf(2, 3), -1);
  EXPECT_EQ(L.IndexOfAddress(4), -1);
  EXPECT_EQ(L.IndexOfSerial(9), 5);
  EXPECT_EQ(L.FindBySerial(8), nullptr);
  EXPECT_EQ(L.LastAddress(), 5);
  // With six entries the valid indices are 0 to 5, so index 6 throws EListError with this message.
  EXPECT_EQ(testenv::MessageOf<EListError>([&] { (void)L.Items(6); }), "List index (6) out of bounds");

  // DeleteSerial(4) removes 1/4 and DeleteAddress(4) finds nothing. DeleteAddress(5) removes only
  // the first number-5 entry, which is SevenToo, so 5/7 (Seven) and 5/9 remain.
  EXPECT_TRUE(L.DeleteSerial(4));
  EXPECT_FALSE(L.DeleteAddress(4));
  EXPECT_TRUE(L.DeleteAddress(5));
  EXPECT_EQ(Order(L), "2/2 3/1 5/7 5/9");
  // Freeing one of two equal entries takes exactly that one out.
  delete Seven;
  EXPECT_EQ(L.Items(2), Nine);
}

TEST_F(GroundLists, FilteredCopiesAndQueries) {
  TVekCustomTargetList& L = Host.List;
  TVekCustomTargetList Copy;
  // On an empty list every whole-list query answers false rather than a vacuous true, and the
  // longest travel time is 0.
  EXPECT_FALSE(L.AllTargetsDown(false));
  EXPECT_FALSE(L.AllTargetsHit(false));
  EXPECT_FALSE(L.NoTargetHit(false));
  EXPECT_FALSE(L.AllShowsDone(false));
  EXPECT_EQ(L.MaxTravelTime(), 0);

  TVekTarget* Car = Host.Add(1, 1, ttCar);
  TVekTarget* Platform = Host.Add(2, 1, ttPlatform);
  EXPECT_FALSE(L.AllTargetsDown(false)) << "cars and platforms are not considered";
  TVekTarget* Heavy = Host.Add(3, 1);
  Heavy->SetWeight(twHavy);
  TVekTarget* Light = Host.Add(4, 1);
  TVekTarget* Swivel = Host.Add(5, 1, ttSwivel);
  TVekTarget* Lift = Host.Add(6, 1, ttLift);
  // Everything except the car is placed, which is why PlacedCount is 5 below.
  for (TVekTarget* T : {Car, Platform, Heavy, Light, Swivel, Lift}) T->SetPlaced(true);
  Car->SetPlaced(false);
  Light->SetBounds(250, 0, 19, 38);  // direction 3
  Light->SetSelected(true);
  Swivel->SetSelected(true);

  // 10 comes from Heavy, a placed heavy plain target; all other placed targets give 5 at most.
  EXPECT_EQ(L.MaxTravelTime(), 10);
  Heavy->SetPlaced(false);
  EXPECT_EQ(L.MaxTravelTime(), 5) << "an unplaced heavy target does not count";
  Heavy->SetPlaced(true);
  EXPECT_EQ(L.PlacedCount(), 5);

  // Each Copy call replaces Copy's contents rather than adding to them, as the five entries at the
  // next check show, and keeps list order. This filter passes Heavy, Light and Lift.
  L.CopyPlaced(Copy, TargetTypes(ttTarget, ttLift));
  EXPECT_EQ(Order(Copy), "3/1 4/1 6/1");
  // A type set of 0 applies no type filter: every placed target is copied, and only the unplaced
  // car is left out.
  L.CopyPlaced(Copy, 0);
  EXPECT_EQ(Order(Copy), "2/1 3/1 4/1 5/1 6/1");
  // Swivel is selected too, but only the plain-target type passes, which leaves Light.
  L.CopySelected(Copy, TargetTypes(ttTarget));
  EXPECT_EQ(Order(Copy), "4/1");
  L.CopyDirection(3, Copy, 0);
  EXPECT_EQ(Order(Copy), "4/1");
  EXPECT_TRUE(L.HasSelected(TargetTypes(ttSwivel)));
  EXPECT_FALSE(L.HasSelected(TargetTypes(ttCar)));
  EXPECT_TRUE(L.HasInDirection(3, 0));
  EXPECT_FALSE(L.HasPlaced(TargetTypes(ttCar)));
  EXPECT_EQ(L.FirstSelected(), Light);
  EXPECT_EQ(L.LastSelected(), Swivel);
  // SelectedBoundsRect is the union of the selected targets: Left comes from Swivel, Right is
  // Light's 250 + 19 = 269.
  EXPECT_EQ(L.SelectedBoundsRect().Left, Swivel->Left());
  EXPECT_EQ(L.SelectedBoundsRect().Right, 269);

  // Down, hit, car moving: placed only, and only targets with an entry when asked.
  EXPECT_FALSE(L.AllTargetsDown(true));
  for (TVekTarget* T : {Heavy, Light, Swivel}) T->SetPosture(tpsDown);
  EXPECT_TRUE(L.AllTargetsDown(true));
  Car->SetMoving(true);
  // With true the unplaced car is skipped; with false it counts, so it is reported as moving.
  EXPECT_FALSE(L.AnyCarMoving(true));
  EXPECT_TRUE(L.AnyCarMoving(false));
  EXPECT_TRUE(L.NoTargetHit(true));
  Light->SetZoneHits1(1);
  EXPECT_FALSE(L.NoTargetHit(true));
  EXPECT_FALSE(L.AllTargetsHit(true));
  TVekExerciseTarget Entry;
  Entry.Count = 2;
  Light->SetExerciseTarget(&Entry);
  // The second true limits the check to targets with an exercise entry, and Light is the only one,
  // so one hit target is enough.
  EXPECT_TRUE(L.AllTargetsHit(true, true));
  EXPECT_FALSE(L.AllShowsDone(true));
  // AllShowsDone turns true only once Light has sent as many commands as its entry's Count, which
  // is 2.
  Light->CommandSent();
  Light->CommandSent();
  EXPECT_TRUE(L.AllShowsDone(true)) << "targets without an entry are not considered";
}

TEST_F(GroundLists, OwnershipAndHandlers) {
  TListRecorder Rec, Other;
  TVekTargetList& L = Host.List;
  // A successful registration returns an index of 0 or more. An equal handler bound to the same
  // recorder is refused with -1, and removal succeeds only once.
  EXPECT_GE(L.AddNotifyHandler(Rec.Handler()), 0);
  EXPECT_EQ(L.AddNotifyHandler(Rec.Handler()), -1) << "the same handler twice";
  EXPECT_GE(L.AddNotifyHandler(Other.Handler()), 0);
  EXPECT_TRUE(L.RemoveNotifyHandler(Other.Handler()));
  EXPECT_FALSE(L.RemoveNotifyHandler(Other.Handler()));

  Host.Add(1, 1);
  TVekTarget* Two = Host.Add(2, 1);
  Host.Add(3, 1);
  Host.Add(4, 1);
  // Delete frees 1/1 and reports "deleted", so the target numbered 2 moves to index 0.
  L.Delete(0);  // freed by the list (the sanitizer build sees a double free)
  // ExtractTarget hands ownership to the caller and reports "extracted"; the list does not free
  // this target.
  std::unique_ptr<TVekTarget> Taken = L.ExtractTarget(0);
  EXPECT_EQ(Taken.get(), Two);
  delete L.Items(0);  // a target freed while listed leaves it once
  EXPECT_EQ(Rec.Calls, (std::vector<std::string>{"added:1", "added:2", "added:3", "added:4", "deleted:1",
                                                 "extracted:2", "deleted:3"}));
  EXPECT_EQ(L.Count(), 1);
  // Two was extracted earlier, so freeing it now reaches no handler, but the host still records it
  // as freed.
  Taken.reset();  // not listed any more: nothing is reported
  Rec.Calls.clear();
  // Clear frees the last target (4) without any notification. The host has then recorded all four
  // targets as freed: 1 by Delete, 3 by delete, 2 by reset and 4 by Clear.
  L.Clear();
  EXPECT_TRUE(Rec.Calls.empty()) << "clearing calls no handler";
  EXPECT_EQ(Host.Forgotten.size(), 4u) << "every target was freed";
}

TEST_F(GroundLists, TargetsFreeingThemselvesDuringAWalk) {
  TVekTarget* First = Host.Add(1, 1);
  TVekTarget* Middle = Host.Add(2, 1);
  TVekTarget* Last = Host.Add(3, 1);
  Middle->AutoRemove = true;
  // Four missed polls plus the one added by the walk make five, which frees a target marked
  // AutoRemove. Middle leaves the list during the walk, but First and Last still get exactly one
  // increment each.
  Middle->SetMissedPolls(4);
  Host.List.IncMissedPollsAll();
  ASSERT_EQ(Host.List.Count(), 2);
  EXPECT_EQ(First->MissedPolls(), 1);
  EXPECT_EQ(Last->MissedPolls(), 1);

  for (TVekTarget* T : {First, Last}) T->AutoRemove = true;
  // All three targets are AutoRemove, so each one frees itself inside the walk. Middle's earlier
  // removal brings the host's freed count to 3.
  Host.List.SetAllDisconnected();
  EXPECT_EQ(Host.List.Count(), 0);
  EXPECT_EQ(Host.Forgotten.size(), 3u);
}
