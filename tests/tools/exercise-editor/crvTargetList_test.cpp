// The editor's target list: its order, its insert rules, ownership, and
// what becomes of mounted targets when their car goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crvTargetList.h"

namespace {

// The entries' types in list order, as letters of "?TSLCP".
std::string TypeOrder(const TCrvTargetList& List) {
  std::string S;
  for (int32_t I = 0; I < List.Count(); ++I) S += NelpTargetTypeLetters[List.GetItem(I)->TargetType];
  return S;
}

TEST(CrvTargetListTest, OrderIsMilestoneUpThenTypeDownNewestFirstAmongEquals) {
  TCrvTargetList List;
  TCrvTargetItem* Car = List.AddCar(100, 50, 0, 0, 0, false, 0);
  List.AddTarget(ttTarget, 100, 0, 0, 0, 0, 1, false, 0, irhrLow);
  List.AddTarget(ttLift, 100, 0, 0, 0, 0, 0, false, 0, irhrLow);
  List.AddTarget(ttPlatform, 300, 0, 0, 0, 0, 0, false, 0, irhrLow);
  List.AddTarget(ttSwivel, 50, 0, 0, 0, 0, 0, false, 0, irhrLow);
  TCrvTargetItem* Later = List.AddTarget(ttTarget, 100, 0, 0, 0, 0, 2, false, 0, irhrLow);
  EXPECT_EQ("SCLTTP", TypeOrder(List));
  EXPECT_EQ(Car, List.GetItem(1));
  // Of the two equal tilting targets the one added later comes first.
  EXPECT_EQ(Later, List.GetItem(3));
  EXPECT_EQ(1, List.GetItem(4)->Rate);

  // A mounted target sorts by its own type after its car (the car's type is higher).
  TCrvTargetItem* Mounted = List.AddTargetOnCar(Car, ttSwivel, 0, 0, 0, 0, 5, 3, true, 0, irhrLow);
  EXPECT_EQ("SCLSTTP", TypeOrder(List));
  EXPECT_EQ(Mounted, List.GetItem(3));
  EXPECT_EQ(100, Mounted->Milestone);

  // Changing an entry in place does not move it.
  Car->Milestone = 1000;
  EXPECT_EQ(Car, List.GetItem(1));
}

TEST(CrvTargetListTest, AddOperationsSetTheirFieldsAndTheCarSpeedRule) {
  TCrvTargetList List;
  TCrvTargetItem* T = List.AddTarget(ttSwivel, 120, 5, 2, 12, 3, 10, true, 17, irhrHigh);
  EXPECT_EQ(ttSwivel, T->TargetType);
  EXPECT_EQ(120, T->Milestone);
  EXPECT_EQ(5, T->Duration);
  EXPECT_EQ(2, T->Delay);
  EXPECT_EQ(12, T->Interval);
  EXPECT_EQ(3, T->Count);
  EXPECT_EQ(10, T->Rate);
  EXPECT_EQ(10, T->BRate);
  EXPECT_TRUE(T->OnHit);
  EXPECT_EQ(17, T->Imitation);
  EXPECT_EQ(irhrHigh, T->Heater);
  EXPECT_EQ(nullptr, T->Car);
  EXPECT_FALSE(T->IsCar());
  EXPECT_FALSE(T->IsTargetOnCar());

  for (const auto& [Given, Stored] : std::vector<std::pair<int32_t, int32_t>>{{0, 50}, {-5, 50}, {75, 75}, {300, 300}}) {
    TCrvTargetItem* Car = List.AddCar(200, Given, 0, 0, 0, true, 0);
    EXPECT_EQ(Stored, Car->Speed) << Given;
    EXPECT_TRUE(Car->IsCar());
    EXPECT_FALSE(Car->IsTargetOnCar());
  }

  TCrvTargetItem* Car = List.AddCar(200, 50, 0, 0, 0, false, 0);
  TCrvTargetItem* Lift = List.AddTargetOnCar(Car, ttLift, 1, 2, 3, 4, 7, 9, false, 1, irhrLow);
  EXPECT_TRUE(Lift->IsTargetOnCar());
  EXPECT_EQ(Car, Lift->Car);
  EXPECT_EQ(7, Lift->Rate);
  EXPECT_EQ(9, Lift->BRate);
  EXPECT_EQ(200, Lift->Milestone);
}

TEST(CrvTargetListTest, DeletingACarFreesItAndLeavesItsTargetsFree) {
  TCrvTargetList List;
  TCrvTargetItem* Car = List.AddCar(100, 50, 0, 0, 0, false, 0);
  TCrvTargetItem* Other = List.AddCar(200, 50, 0, 0, 0, false, 0);
  TCrvTargetItem* A = List.AddTargetOnCar(Car, ttTarget, 0, 0, 0, 0, 1, 1, false, 0, irhrLow);
  TCrvTargetItem* B = List.AddTargetOnCar(Other, ttTarget, 0, 0, 0, 0, 1, 1, false, 0, irhrLow);
  List.Delete(List.IndexOf(Car));
  EXPECT_EQ(3, List.Count());
  EXPECT_EQ(nullptr, A->Car);
  EXPECT_FALSE(A->IsTargetOnCar());
  EXPECT_EQ(100, A->Milestone);
  EXPECT_EQ(Other, B->Car);
  // Clearing frees everything, mounted targets and cars in any order (the
  // sanitizer build sees a use after free or a leak).
  List.Clear();
  EXPECT_EQ(0, List.Count());
}

TEST(CrvTargetListTest, ImitationTextIsTheLongTextOfTheFlags) {
  TCrvTargetItem Item;
  EXPECT_EQ("вимкнено", Item.ImitationText());
  Item.Imitation = 1 | 16;
  EXPECT_EQ("ліхтар + теплове підсвічування", Item.ImitationText());
}

}  // namespace
