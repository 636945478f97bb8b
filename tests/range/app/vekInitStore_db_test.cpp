// The set-up dialog's database part without a window: the Session row of a
// new session, stored again when it is set up again, and read back.
#include "vekInitStore.h"

#include <gtest/gtest.h>

#include "AppDbTest.h"

namespace {

class InitStoreTest : public TAppDbTest {};

TEST_F(InitStoreTest, TheSessionRowIsStoredUpdatedAndReadBack) {
  TVekSessionParams P;
  P.StartTime = EncodeDateTime(2025, 3, 19, 21, 30, 0, 0);
  P.ImitationFlags = 20;
  P.DirectionsCount = 6;
  P.StartTargetID = 30;
  P.HeadShootingName = "Коваленко 'О'";
  P.OperatorName = "Антонюк";
  P.ExpertMode = true;
  P.SetHeaterLevel(90);
  TInitSessionNames Names{2, "В/ч А0001", "1 взвод", "Нічна", "Kyiv"};
  P.SessionID = InsertInitSession(Data.DBConnection, P, Names);
  ASSERT_GT(P.SessionID, 0);

  // Set up again: new choices, the heater level stays as stored.
  P.SetHeaterLevel(5);
  P.DirectionsCount = 4;
  Names.ExerciseCaption = "Денна";
  UpdateInitSession(Data.DBConnection, P, Names);
  EXPECT_EQ(1, Count("Session"));

  auto Q = Data.NewReadOnlyQuery();
  Q->SQL.SetText("select * from `Session` where idSession=:ID");
  Q->ParamByName("ID").Value = P.SessionID;
  Q->Open();
  const TInitStoredSession S = ReadInitStoredSession(*Q);
  EXPECT_EQ(P.SessionID, S.SessionID);
  EXPECT_EQ(90, S.HeaterLevel);
  EXPECT_DOUBLE_EQ(P.StartTime, S.StartTime);
  EXPECT_EQ("Kyiv", S.LocalityName);
  EXPECT_EQ("В/ч А0001", S.UnitName);
  EXPECT_EQ("1 взвод", S.SubUnitName);
  EXPECT_EQ("Денна", S.ExerciseCaption);
  EXPECT_EQ(20u, S.ImitationFlags);
  EXPECT_EQ(4, S.DirectionsCount);
  EXPECT_EQ(30, S.StartTargetID);
  EXPECT_EQ("Коваленко 'О'", S.HeadShootingName);
  EXPECT_EQ("Антонюк", S.OperatorName);
  EXPECT_TRUE(S.ExpertMode);
}

}  // namespace
