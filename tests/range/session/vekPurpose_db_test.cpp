// Target purposes against the private test server: loaded from their table,
// changed together with it, and left as they were when a statement fails.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RangeDbTest.h"
#include "vekPurpose.h"

namespace {

using testenv::MessageOf;

// Fixture comparing TVekTargetPurposeList with its TargetPurpose table and recording its change
// events as "id/purpose/action".
class PurposeTest : public TRangeDbTest {
 protected:
  // The list as "number letter" items and the table likewise, to compare.
  static std::string ListText(TVekTargetPurposeList& L) {
    std::string R;
    for (int32_t I = 0; I < L.Count(); ++I)
      R +=
          std::to_string(L.GetItem(I)->TargetID) + (L.GetItem(I)->Purpose == tpOnCar ? "C " : "G ");
    return R;
  }
  // Unlike ListText, it shows each stored letter raw, so an empty letter appears as the bare id.
  std::string TableText() {
    auto Q = Data.NewReadOnlyQuery();
    Q->SQL.Add("select TargetID, Purpose from TargetPurpose order by TargetID");
    Q->Open();
    std::string R;
    for (; !Q->Eof(); Q->Next()) R += Q->Field(0).AsString() + Q->Field(1).AsString() + " ";
    return R;
  }

  std::vector<std::string> Events;
  TVekTargetPurposeChangeEvent Recorder() {
    return [this](uint8_t Id, TVekTargetPurpose P, TVekTargetPurposeAction A) {
      Events.push_back(std::to_string(Id) + "/" + std::to_string(P) + "/" + std::to_string(A));
    };
  }
};

TEST(PurposeTexts, LettersAndNames) {
  // Letters are matched without regard to case; the second argument is returned only for a letter
  // that is neither g nor c, as with 'X'.
  EXPECT_EQ(tpGround, PurposeFromLetter('g', tpOnCar));
  EXPECT_EQ(tpOnCar, PurposeFromLetter('c', tpGround));
  EXPECT_EQ(tpOnCar, PurposeFromLetter('X', tpOnCar));
  EXPECT_EQ(tpOnCar, PurposeFromText("Car", tpGround));
  // Empty text falls back to the given default.
  EXPECT_EQ(tpOnCar, PurposeFromText("", tpOnCar));
  std::string S;
  PurposeName(S, tpGround);
  EXPECT_EQ("наземна", S);
  PurposeName(S, tpOnCar);
  EXPECT_EQ("на возику", S);
}

TEST_F(PurposeTest, LoadsChangesAndReportsTogetherWithTheTable) {
  Data.ExecSQL(
      "insert into TargetPurpose (TargetID, Purpose) values (9, 'c'), (3, ''), (5, 'X'), (7, 'C')");
  TVekTargetPurposeList L(Data);
  // The rows come back sorted by id; the empty letter and 'X' load as ground, and both 'c' and 'C'
  // load as on car.
  EXPECT_EQ("3G 5G 7C 9C ", ListText(L));
  L.OnChange = Recorder();
  EXPECT_EQ(tpOnCar, L.GetPurpose(9));
  // An id with no row reads as ground through GetPurpose, and as the caller's default through
  // GetPurposeDef.
  EXPECT_EQ(tpGround, L.GetPurpose(4));
  EXPECT_EQ(tpOnCar, L.GetPurposeDef(4, tpOnCar));
  EXPECT_EQ(nullptr, L.FindItem(4));
  // The index is the position in the id-sorted list: 3, 5, 7 puts 7 at 2.
  EXPECT_EQ(2, L.IndexOf(7));

  int32_t Index = -1;
  EXPECT_TRUE(L.Add(4, tpOnCar, Index));
  // 4 is inserted between 3 and 5, at index 1.
  EXPECT_EQ(1, Index);
  EXPECT_FALSE(L.Add(3, tpOnCar, Index));  // has a purpose already: nothing written
  EXPECT_EQ(0, Index);
  EXPECT_TRUE(L.Change(3, tpGround, Index));  // the same purpose: nothing written
  // Of the three changes, only this one alters a purpose; Change returns false only for an id that
  // is not in the list, as with 200.
  EXPECT_TRUE(L.Change(5, tpOnCar, Index));
  EXPECT_FALSE(L.Change(200, tpOnCar, Index));
  L.Delete(9);
  // Deleting an absent id does nothing and raises no event.
  L.Delete(200);
  // Only the add of 4, the change of 5 and the delete of 9 raise events; the refused Add and the
  // no-op Change of 3 raise none.
  EXPECT_EQ((std::vector<std::string>{"4/1/0", "5/1/1", "9/0/2"}), Events);
  EXPECT_EQ("3G 4C 5C 7C ", ListText(L));
  EXPECT_EQ("3 4C 5C 7C ", TableText());  // row 3 still holds its empty letter
  // A list loaded fresh from the table agrees with the changed one, so every change was written,
  // and row 3's empty letter still loads as ground.
  EXPECT_EQ("3G 4C 5C 7C ", ListText(*std::make_unique<TVekTargetPurposeList>(Data)));
}

TEST_F(PurposeTest, AFailingStatementLeavesTheListAsItWas) {
  TVekTargetPurposeList L(Data);
  L.OnChange = Recorder();
  int32_t Index;
  ASSERT_TRUE(L.Add(1, tpGround, Index));
  ASSERT_TRUE(L.Add(2, tpOnCar, Index));
  Events.clear();
  Data.ExecSQL("drop table TargetPurpose");
  // Each change fails on the missing table with EDatabaseError, and the list and its event stay
  // untouched.
  for (const auto& Change : std::vector<std::function<void()>>{
           [&] { L.Add(3, tpOnCar, Index); },
           [&] { L.Change(1, tpOnCar, Index); },
           [&] { L.Delete(2); },
       })
    EXPECT_NE(std::string::npos,
              MessageOf<EDatabaseError>(Change).find("TargetPurpose' doesn't exist"));
  EXPECT_EQ("1G 2C ", ListText(L));
  EXPECT_TRUE(Events.empty());
}

TEST_F(PurposeTest, TheProcessListLoadsOnceThroughTheDataModule) {
  // The process-wide list depends on the global dmoMain, which must start null here and is reset
  // at the end.
  ASSERT_EQ(nullptr, dmoMain);
  EXPECT_EQ("The data module has not been created",
            MessageOf<Exception>([] { (void)GetTargetPurposeList(); }));
  Data.ExecSQL("insert into TargetPurpose set TargetID=12, Purpose=\"C\"");
  dmoMain = &Data;
  TVekTargetPurposeList& L = GetTargetPurposeList();
  EXPECT_EQ(&L, &GetTargetPurposeList());
  // Id 13 has no row yet, so the default passed in comes back.
  EXPECT_EQ(tpOnCar, TargetPurposeOf(12, tpGround));
  EXPECT_EQ(tpOnCar, TargetPurposeOf(13, tpOnCar));
  // Another data module in its place loads the same list again, from
  // itself; the list keeps its change event.
  std::vector<int> Events;
  L.OnChange = [&Events](uint8_t ID, TVekTargetPurpose, TVekTargetPurposeAction) { Events.push_back(ID); };
  {
    TdmoMain Other;
    Configure(Other.DBConnection);
    Other.DBConnection.Connect();
    Other.ExecSQL("insert into TargetPurpose set TargetID=13, Purpose=\"C\"");
    dmoMain = &Other;
    // The swap of module reloads the same list object from the new module, which is why 13 now
    // reads as on car.
    EXPECT_EQ(tpOnCar, TargetPurposeOf(13, tpGround));
    EXPECT_EQ(&L, &GetTargetPurposeList());
    GetTargetPurposeList().Delete(13);
    EXPECT_EQ("0", Value("select count(*) from TargetPurpose where TargetID=13")) << "written through the new one";
  }
  EXPECT_EQ((std::vector<int>{13}), Events);
  // The event captures the local Events by reference, and the list is process-wide, so the event
  // is cleared before that vector goes away.
  L.OnChange = nullptr;
  dmoMain = nullptr;
}

}  // namespace
