/*
 * Checks the key state helpers by installing a fake query through SetKeyStateQuery that logs each
 * code asked and answers from a 256-entry table the test fills. SetUp clears the table and the log
 * before installing the fake, and TearDown puts back the query it replaced, so each test starts
 * with every key up. Each test checks both the answer and the exact order of codes asked. Press
 * and Asked are the only ways the tests touch the fake.
 */
#include "keSysUtilsKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A keyboard whose key states the test sets, recording the codes asked.
struct TFakeKeys {
  static inline int16_t States[256] = {};
  static inline std::vector<int32_t> Asked;
  static int16_t Query(int32_t Key) {
    Asked.push_back(Key);
    // Codes outside 0..255 answer 0, meaning up, instead of indexing past the table.
    return Key >= 0 && Key < 256 ? States[Key] : 0;
  }
};

class KeyStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int16_t& S : TFakeKeys::States) S = 0;
    TFakeKeys::Asked.clear();
    // SetKeyStateQuery returns the query it replaces; it is kept so TearDown can restore it.
    FPrevious = SetKeyStateQuery(TFakeKeys::Query);
  }
  void TearDown() override { SetKeyStateQuery(FPrevious); }
  // The default -32768 sets only the sign bit, which is what the helpers read as down.
  static void Press(int32_t Key, int16_t State = -32768) { TFakeKeys::States[Key] = State; }
  // Returns the log and empties it, so each check sees only the codes asked since the previous
  // call.
  static std::vector<int32_t> Asked() {
    std::vector<int32_t> A = TFakeKeys::Asked;
    TFakeKeys::Asked.clear();
    return A;
  }

 private:
  TKeyStateQuery FPrevious = nullptr;
};

struct TKeyTest {
  const char* Name;
  bool (*Test)();
  std::vector<int32_t> Codes;  // asked in this order while none is down
};

const TKeyTest kDownTests[] = {
    {"ShiftPressed", ShiftPressed, {16}},
    {"LeftShiftPressed", LeftShiftPressed, {160}},
    {"RightShiftPressed", RightShiftPressed, {161}},
    {"AltPressed", AltPressed, {18}},
    {"LeftAltPressed", LeftAltPressed, {164}},
    {"RightAltPressed", RightAltPressed, {165}},
    {"CtrlPressed", CtrlPressed, {17}},
    {"LeftCtrlPressed", LeftCtrlPressed, {162}},
    {"RightCtrlPressed", RightCtrlPressed, {163}},
    {"WinPressed", WinPressed, {91, 92}},
    {"LeftWinPressed", LeftWinPressed, {91}},
    {"RightWinPressed", RightWinPressed, {92}},
    {"MouseButtonPressed", MouseButtonPressed, {1, 2, 4, 5, 6}},
    {"LeftButtonPressed", LeftButtonPressed, {1}},
    {"RightButtonPressed", RightButtonPressed, {2}},
    {"MiddleButtonPressed", MiddleButtonPressed, {4}},
    {"XButton1Pressed", XButton1Pressed, {5}},
    {"XButton2Pressed", XButton2Pressed, {6}},
};

}  // namespace

TEST_F(KeyStateTest, EachTestAsksItsCodesInOrderUpToTheFirstOneDown) {
  for (const TKeyTest& T : kDownTests) {
    EXPECT_FALSE(T.Test()) << T.Name;
    // With nothing down, every code is asked in table order, e.g. MouseButtonPressed asks 1, 2, 4,
    // 5, 6.
    EXPECT_EQ(T.Codes, Asked()) << T.Name;
    for (size_t I = 0; I < T.Codes.size(); ++I) {
      // Both values have the sign bit set, and -127 also has the low bit set, so down must be read
      // from the sign bit whatever the toggle bit holds.
      for (int32_t State : {-32768, -127}) {
        Press(T.Codes[I], static_cast<int16_t>(State));
        EXPECT_TRUE(T.Test()) << T.Name << " " << T.Codes[I];
        // Asking stops at the first code that is down: pressing 4 for MouseButtonPressed logs only
        // 1, 2, 4.
        EXPECT_EQ(std::vector<int32_t>(T.Codes.begin(), T.Codes.begin() + I + 1), Asked()) << T.Name;
        Press(T.Codes[I], 1);  // switched on but not down
        EXPECT_FALSE(T.Test()) << T.Name << " " << T.Codes[I];
        Asked();
        // Cleared so the next code in the list is tested with all the earlier ones up.
        Press(T.Codes[I], 0);
      }
    }
  }
}

TEST_F(KeyStateTest, LocksReadTheToggleBitNotTheKey) {
  const TKeyTest Locks[] = {{"NumLockOn", NumLockOn, {144}},
                            {"ScrollLockOn", ScrollLockOn, {145}},
                            {"CapsLockOn", CapsLockOn, {20}}};
  for (const TKeyTest& T : Locks) {
    const int32_t Code = T.Codes[0];
    // The answer follows the low bit alone: -32768 (down, not toggled) gives false, while 1 and
    // -32767 give true.
    const std::pair<int16_t, bool> States[] = {{0, false}, {-32768, false}, {1, true}, {-32767, true}};
    for (const auto& [State, On] : States) {
      Press(Code, State);
      EXPECT_EQ(On, T.Test()) << T.Name << " " << State;
      EXPECT_EQ(T.Codes, Asked()) << T.Name;
    }
    Press(Code, 0);
  }
}

TEST_F(KeyStateTest, AnyKeyAndPressedKeysScanEveryCode) {
  EXPECT_FALSE(AnyKeyPressed());
  std::vector<int32_t> All;
  for (int32_t K = 0; K <= 255; ++K) All.push_back(K);
  EXPECT_EQ(All, Asked());
  EXPECT_EQ(TSetOfByte(), GetPressedKeys());
  EXPECT_EQ(All, Asked());

  Press(37);
  Press(255);
  Press(0);
  Press(20, 1);  // Caps Lock on, not down
  EXPECT_TRUE(AnyKeyPressed());
  // The scan stops at the first key down, so with code 0 down only 0 is asked.
  EXPECT_EQ(std::vector<int32_t>{0}, Asked());
  Press(0, 0);
  EXPECT_TRUE(AnyKeyPressed());
  // With 0 released the scan stops at 37, so codes 0 to 37 are asked (38 of them), and Caps Lock
  // at 20, toggled but not down, is passed over.
  EXPECT_EQ(std::vector<int32_t>(All.begin(), All.begin() + 38), Asked());
  TSetOfByte Want;
  Want.Include(37).Include(255);
  EXPECT_EQ(Want, GetPressedKeys());
  // GetPressedKeys keeps scanning after a hit, so all 256 codes are asked.
  EXPECT_EQ(All, Asked());
}

TEST_F(KeyStateTest, WithoutAQueryEveryKeyIsUp) {
  Press(16);
  // With no query installed, the fake table is ignored and every key reads 0.
  EXPECT_EQ(TFakeKeys::Query, SetKeyStateQuery(nullptr));
  EXPECT_EQ(0, GetKeyState(16));
  EXPECT_FALSE(ShiftPressed());
  EXPECT_FALSE(AnyKeyPressed());
  EXPECT_EQ(nullptr, SetKeyStateQuery(TFakeKeys::Query));
  EXPECT_TRUE(ShiftPressed());
  EXPECT_EQ(-32768, GetKeyState(16));
}
