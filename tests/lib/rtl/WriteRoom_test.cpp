// The room checks: a store or load past the room made stops the program in a
// checked build, naming the place and the sizes; one within it does nothing.
#include "WriteRoom.h"

#include <gtest/gtest.h>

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

TEST(WriteRoomDeathTest, AStoreOrLoadPastTheRoomStopsTheProgram) {
  if (!TWriteRoom::Checked) GTEST_SKIP() << "a build without the room checks (Release)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char Block[64] = {};
  TWriteRoom Room;
  Room.Make(Block + 8, 32);
  // One byte too many, a store before the room, and a load past the span.
  EXPECT_DEATH(Room.Check(Block + 24, 17), "a write of 17 bytes at offset 16 of a room of 32 bytes");
  EXPECT_DEATH(Room.Check(Block + 7, 1), "a write of 1 byte at offset -1 of a room of 32 bytes");
  const TReadSpan Span(Block, Block + 16);
  EXPECT_DEATH(Span.Check(Block + 1, 16), "WriteRoom_test.cpp:[0-9]+: .*a read of 16 bytes at offset 1 of a room of 16");
}
