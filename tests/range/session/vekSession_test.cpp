/*
 * Checks TVekSessionParams without a database: the default values, the names and idents of weapon
 * types, the caption, the total target count, and how the commander's full name is assembled. It
 * also checks that setting the commander id that is already held runs no query, while the global
 * SessionParams keeps its defaults.
 */
#include "vekSession.h"

#include <gtest/gtest.h>

#include <string>

#include "DBConnection.h"
#include "TestEnv.h"

TEST(VekSession, NewParametersAndPlainReadings) {
  TVekSessionParams P;
  EXPECT_EQ(127, P.HeaterLevel());
  EXPECT_EQ(0, P.CommanderID());
  EXPECT_EQ(0u, P.WeaponTypes());
  EXPECT_EQ("", P.Exercise.Name);
  EXPECT_EQ(0, P.Exercise.Targets.Count());
  EXPECT_EQ(0, P.GetTotalTargetCount());

  P.SetWeaponTypes(VekSetOf(wtPistol, wtAutomat));
  // The names come in this fixed order, not in the order the set was built.
  EXPECT_EQ("Автомат, Пістолет", P.WeaponTypeNames());
  std::string S;
  P.GetWeaponIdents(S);
  EXPECT_EQ("AP", S);
  ASSERT_TRUE(P.Exercise.LoadFromText("<?xml version=\"1.0\"?><exercise><name>Вправа</name><targets>"
                                      "<target milestone=\"1\"/><car milestone=\"2\"><target type=\"T\"/></car></targets>"
                                      "</exercise>",
                                      P.ImitationFlags));
  P.DirectionsCount = 4;
  // Four directions give 12, that is three per direction.
  EXPECT_EQ(12, P.GetTotalTargetCount());
  P.GetCaption(S);
  EXPECT_EQ("Автомат, Пістолет: Вправа", S);

  struct TCase {
    const char *Last, *First, *Middle, *Full;
  } const Cases[] = {{"Петренко", "", "Іванович", "Петренко Іванович"},
                     {" Петренко ", " Іван", "Іванович ", "Петренко Іван Іванович"},
                     {"", "", "", ""},
                     {"", "Іван", " ", "Іван"}};
  for (const auto& C : Cases) {
    P.CommanderLastName = C.Last;
    P.CommanderFirstName = C.First;
    P.CommanderMiddleName = C.Middle;
    P.GetCommanderFullName(S);
    EXPECT_EQ(C.Full, S);
  }
}

TEST(VekSession, SameCommanderRunsNoQuery) {
  TdmoMain Offline;  // never connected: any query would raise
  TVekSessionParams P;
  P.Data = &Offline;
  P.CommanderLastName = "kept";
  // Id 0 equals the default, so nothing is queried and the fields stay as they were.
  P.SetCommanderID(0);
  EXPECT_EQ("kept", P.CommanderLastName);
  EXPECT_THROW(P.SetCommanderID(5), EDatabaseError);
  // The failed call above has already stored id 5, so repeating it runs no query and raises
  // nothing.
  EXPECT_NO_THROW(P.SetCommanderID(5));
}

TEST(VekSession, TheGlobalParameters) {
  EXPECT_EQ(127, SessionParams.HeaterLevel());
  EXPECT_EQ(0, SessionParams.SessionID);
}
