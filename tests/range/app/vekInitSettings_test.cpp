// The set-up dialog's last choices in the settings file, without a window.
#include "vekInitSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "TestEnv.h"

namespace {

TEST(InitLastSession, ReadWhatIsStoredAndDefaultsForTheRest) {
  testenv::TempDir Dir;
  const std::string File = Dir.Path() + "/Krovel.ini";
  testenv::WriteFileBytes(File,
                          "[LastSession]\nUnit=В/ч 1234\nSubUnit=1 рота\nLocality=Kyiv\nStartTargetID=7\n"
                          "ImitationFlags=99\n");
  TInitLastSession Defaults;
  Defaults.Directions = 3;
  Defaults.StartTargetID = 2;
  // Stored keys override the defaults (StartTargetID 7 over 2). Keys absent from the file keep the
  // default's value, such as Directions 3 and an empty Operator.
  TInitLastSession Last = ReadInitLastSession(File, Defaults);
  EXPECT_EQ("В/ч 1234", Last.Unit);
  EXPECT_EQ("1 рота", Last.SubUnit);
  EXPECT_EQ("Kyiv", Last.Locality);
  EXPECT_EQ("", Last.Operator);
  EXPECT_EQ(3, Last.Directions);
  EXPECT_EQ(7, Last.StartTargetID);
  EXPECT_EQ(7, Last.ImitationIndex);  // kept within the list
  // An out-of-range stored value is kept within the list: 99 becomes the last index, 7, and -4
  // becomes 0.
  testenv::WriteFileBytes(File, "[LastSession]\nImitationFlags=-4\n");
  EXPECT_EQ(0, ReadInitLastSession(File, Defaults).ImitationIndex);
}

TEST(InitLastSession, WrittenChoicesReadBackAndAnUnknownLocalityKeepsTheStoredOne) {
  testenv::TempDir Dir;
  const std::string File = Dir.Path() + "/Krovel.ini";
  // The file starts with another section ahead of LastSession, so the end of the test can check
  // that writing keeps it.
  testenv::WriteFileBytes(File, "[Geolocation]\nToken=0123456789abcd\n[LastSession]\nLocality=Lviv\n");
  TInitLastSession Choices;
  Choices.Unit = "В/ч 1234";
  Choices.SubUnit = "1 рота";
  Choices.Locality = "Kyiv";
  Choices.ExerciseName = "Вправа 1";
  Choices.HeadShooting = "Петренко";
  Choices.Operator = "Іваненко";
  Choices.Directions = 4;
  Choices.StartTargetID = 11;
  Choices.ImitationIndex = 2;
  // Written with false, the Locality key is left as stored, so Lviv reads back instead of Kyiv,
  // while the other choices reach the file.
  WriteInitLastSession(File, Choices, false);
  TInitLastSession Last = ReadInitLastSession(File, {});
  EXPECT_EQ("Lviv", Last.Locality);
  Last.Locality = Choices.Locality;
  for (const auto& [Got, Want] : {std::pair{Last.Unit, Choices.Unit}, std::pair{Last.SubUnit, Choices.SubUnit},
                                  std::pair{Last.ExerciseName, Choices.ExerciseName},
                                  std::pair{Last.HeadShooting, Choices.HeadShooting},
                                  std::pair{Last.Operator, Choices.Operator}})
    EXPECT_EQ(Want, Got);
  EXPECT_EQ(4, Last.Directions);
  EXPECT_EQ(11, Last.StartTargetID);
  EXPECT_EQ(2, Last.ImitationIndex);
  // Written with true, the chosen locality replaces the stored one.
  WriteInitLastSession(File, Choices, true);
  EXPECT_EQ("Kyiv", ReadInitLastSession(File, {}).Locality);
  // The Geolocation section's token is still in the file after both writes.
  EXPECT_NE(std::string::npos, testenv::ReadFileBytes(File).find("Token=0123456789abcd"));  // other settings stay
}

}  // namespace
