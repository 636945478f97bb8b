// The room checks: a store or load past the room made stops the program in a
// checked build, naming the place and the sizes; one within it does nothing.
#include "WriteRoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

TEST(WriteRoom, StoresAndLoadsWithinTheRoomPass) {
  char Block[64] = {};
  TWriteRoom Room;
  Room.Make(Block + 8, 32);
  Room.Check(Block + 8, 32);
  Room.Check(Block + 39, 1);
  Room.Check(Block + 40, 0);
  const TReadSpan Span(Block, Block + 16);
  Span.Check(Block, 16);
  Span.Check(Block + 15, 1);
}

// Every byte of a store must lie in the room: a start before it, past its end
// or far past its end (where the bytes left would be negative) is outside.
TEST(WriteRoom, RoomHoldsOnlyStoresWhoseEveryByteIsInside) {
  char Block[64] = {};
  const char* B = Block + 8;
  const char* E = Block + 40;
  struct TCase {
    int Offset;
    size_t Bytes;
    bool Inside;
  };
  const TCase Cases[] = {
      {0, 32, true},  {31, 1, true},  {32, 0, true},   {0, 0, true},   {0, 33, false},  {31, 2, false},
      {32, 1, false}, {33, 0, false}, {33, 1, false},  {40, 2, false}, {-1, 1, false},  {-1, 0, false},
      {-8, 40, false}, {0, SIZE_MAX, false}, {16, SIZE_MAX - 8, false},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(RoomHolds(B, E, Block + 8 + C.Offset, C.Bytes), C.Inside) << "offset " << C.Offset << ", " << C.Bytes
                                                                         << " bytes";
}

// The checks are on in every build type but Release (CMake sets them from the
// build type alone), so that the death test below cannot skip in a build whose
// tests rely on it.
// CMake matches a build type without regard to case, so "release" and
// "RELEASE" are Release too.
TEST(WriteRoom, TheChecksAreOnInEveryBuildTypeButRelease) {
  const std::string_view Type = KROVEL_BUILD_TYPE;
  const std::string_view Release = "release";
  const bool IsRelease = std::equal(Type.begin(), Type.end(), Release.begin(), Release.end(),
                                    [](char A, char B) { return std::tolower(static_cast<unsigned char>(A)) == B; });
  EXPECT_EQ(TWriteRoom::Checked, !IsRelease) << "build type \"" << Type << "\"";
}

TEST(WriteRoomDeathTest, AStoreOrLoadPastTheRoomStopsTheProgram) {
  if (!TWriteRoom::Checked) GTEST_SKIP() << "a build without the room checks (Release)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char Block[64] = {};
  TWriteRoom Room;
  Room.Make(Block + 8, 32);
  // One byte too many, a store before the room, and a load past the span.
  EXPECT_DEATH(Room.Check(Block + 24, 17), "a write of 17 bytes at offset 16 of a room of 32 bytes");
  EXPECT_DEATH(Room.Check(Block + 7, 1), "a write of 1 byte at offset -1 of a room of 32 bytes");
  // Stores that begin past the room's end, just past it and further on.
  EXPECT_DEATH(Room.Check(Block + 41, 1), "a write of 1 byte at offset 33 of a room of 32 bytes");
  EXPECT_DEATH(Room.Check(Block + 48, 2), "a write of 2 bytes at offset 40 of a room of 32 bytes");
  EXPECT_DEATH(Room.Check(Block + 41, 0), "a write of 0 bytes at offset 33 of a room of 32 bytes");
  const TReadSpan Span(Block, Block + 16);
  EXPECT_DEATH(Span.Check(Block + 1, 16), "WriteRoom_test.cpp:[0-9]+: .*a read of 16 bytes at offset 1 of a room of 16");
  EXPECT_DEATH(Span.Check(Block + 20, 1), "a read of 1 byte at offset 20 of a room of 16 bytes");
  EXPECT_DEATH(Span.Check(Block + 17, 0), "a read of 0 bytes at offset 17 of a room of 16 bytes");
}
