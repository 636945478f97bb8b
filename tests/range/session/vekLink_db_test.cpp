// Target links against the private test server: loaded from their table,
// changed together with it, left as they were when a statement fails, and
// read whole by another thread while they change.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "RangeDbTest.h"
#include "vekLink.h"

namespace {

using testenv::MessageOf;

// Fixture that turns a TVekTargetLinkList and the Link table into comparable strings, so each test
// can check that list and table moved together.
class LinkTest : public TRangeDbTest {
 protected:
  // Lists links in list order as "ID1-ID2", with an "x" after a disconnected one; for example a
  // disconnected link from 3 to 9 gives "3-9x ".
  static std::string ListText(TVekTargetLinkList& L) {
    std::string R;
    for (int32_t I = 0; I < L.Count(); ++I) {
      const TVekTargetLinkRec* K = L.GetItem(I);
      R += std::to_string(K->TargetID1) + "-" + std::to_string(K->TargetID2) +
           (K->Disconnected ? "x " : " ");
    }
    return R;
  }
  // Uses the same format as ListText, ordered by both ids, so an equal string means the table
  // holds exactly the list's links and flags.
  std::string TableText() {
    auto Q = Data.NewReadOnlyQuery();
    Q->SQL.Add(
        "select concat(TargetID1, '-', TargetID2, if(Disconnected, 'x', '')) from Link order by "
        "TargetID1, TargetID2");
    Q->Open();
    std::string R;
    for (; !Q->Eof(); Q->Next()) R += Q->Field(0).AsString() + " ";
    return R;
  }
  // Returns the range text of List after GetLinkedTargets, so accumulation across calls shows when
  // Clear is false.
  static std::string Linked(TVekTargetLinkList& L, uint8_t Id, TIntList& List, bool Clear) {
    L.GetLinkedTargets(Id, List, Clear);
    return List.GetRangeText();
  }
};

TEST_F(LinkTest, LinkedTargetsFollowConnectedLinksOneStep) {
  Data.ExecSQL(
      "insert into Link (TargetID1, TargetID2, Disconnected) values (3,5,0),(7,3,0),(3,9,1),"
      "(5,11,0),(5,3,0)");
  TVekTargetLinkList L(Data);
  // The list comes back sorted by ID1, then ID2, numerically: "5-3" precedes "5-11".
  EXPECT_EQ("3-5 3-9x 5-3 5-11 7-3 ", ListText(L));
  TIntList List(iltInt32);
  // Target 3 is reached from 5 through both 3-5 and 5-3, and from 7 through 7-3. Target 9 is left
  // out because 3-9 is disconnected, and 11 because it lies two steps away; the target itself is
  // in the result.
  EXPECT_EQ("3,5,7", Linked(L, 3, List, true));
  // Clear is false, so 11 and its partner 5 join the earlier 3,5,7, and 5 is not repeated.
  EXPECT_EQ("3,5,7,11", Linked(L, 11, List, false));
  // Target 9's only link is disconnected, so the result holds just 9 itself.
  EXPECT_EQ("9", Linked(L, 9, List, true));
}

TEST_F(LinkTest, ChangesReachTheTableAndFailuresLeaveTheListAsItWas) {
  TVekTargetLinkList L(Data);
  std::vector<std::string> Events;
  L.OnChange = [&](uint8_t A, uint8_t B, TVekTargetLinkAction Act) {
    Events.push_back(std::to_string(A) + "-" + std::to_string(B) + "/" + std::to_string(Act));
  };
  int32_t Index = -1;
  // The third argument is the disconnected flag: 3-5 is added disconnected and shows without "x"
  // only after the Connect below.
  EXPECT_TRUE(L.Add(5, 3, false, Index));
  EXPECT_TRUE(L.Add(3, 5, true, Index));
  EXPECT_EQ(0, Index);
  // Adding an existing pair returns false and gives its index (5-3 sorts after 3-5), raises no
  // event, and leaves its flag as it was.
  EXPECT_FALSE(L.Add(5, 3, true, Index));
  EXPECT_EQ(1, Index);
  EXPECT_TRUE(L.Add(8, 9, false, Index));
  L.Connect(*L.GetItem(0));
  L.Disconnect(TVekTargetLinkRec{8, 9, false});
  L.DeleteLink(*L.GetItem(1));
  // Deleting a pair that does not exist raises no event and no error.
  L.Delete(1, 2);
  // The action printed is 0 for each add, 2 for both Connect and Disconnect, and 1 for the
  // deletion of 5-3.
  EXPECT_EQ((std::vector<std::string>{"5-3/0", "3-5/0", "8-9/0", "3-5/2", "8-9/2", "5-3/1"}),
            Events);
  EXPECT_EQ("3-5 8-9x ", ListText(L));
  EXPECT_EQ("3-5 8-9x ", TableText());

  Events.clear();
  Data.ExecSQL("drop table Link");
  // Each change would alter the list: Disconnect acts on the connected 3-5 and Connect on the
  // disconnected 8-9. Each must fail on the missing table before touching the list or raising its
  // event.
  for (const auto& Change : std::vector<std::function<void()>>{
           [&] { L.Add(1, 2, false, Index); },
           [&] { L.Disconnect(*L.GetItem(0)); },
           [&] { L.Connect(*L.GetItem(1)); },
           [&] { L.Delete(3, 5); },
       })
    EXPECT_NE(std::string::npos, MessageOf<EDatabaseError>(Change).find("Link' doesn't exist"));
  EXPECT_EQ("3-5 8-9x ", ListText(L));
  EXPECT_TRUE(Events.empty());
}

// Checks that a reader on another thread never sees a half-applied change to the list.
TEST_F(LinkTest, ReadersOnAnotherThreadSeeWholeChanges) {
  TVekTargetLinkList L(Data);
  std::atomic<bool> Stop{false};
  std::atomic<int> Rounds{0};
  std::thread Reader([&] {
    TIntList List(iltInt32);
    // Adds run 2 up to 29 and deletes run 29 down to 2, so every consistent state is 1 plus the
    // prefix 2..k. A gap or a wrong value means the reader saw a partial change.
    while (!Stop) {
      L.GetLinkedTargets(1, List, true);
      // Every link of target 1 is added with its partner: 1 and 2..N.
      for (int32_t I = 0; I < List.Count(); ++I)
        if (List.GetItem(I) != I + 1) ADD_FAILURE() << List.GetRangeText();
      ++Rounds;
    }
  });
  int32_t Index;
  for (int Round = 0; Round < 3; ++Round) {
    for (uint8_t Id = 2; Id < 30; ++Id) L.Add(1, Id, false, Index);
    for (uint8_t Id = 29; Id >= 2; --Id) L.Delete(1, Id);
  }
  Stop = true;
  Reader.join();
  // Proves that the reader ran at least once during the changes.
  EXPECT_GT(Rounds, 0);
  EXPECT_EQ(0, L.Count());
}

}  // namespace
