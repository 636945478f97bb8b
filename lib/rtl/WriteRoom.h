// TWriteRoom, TReadSpan: the room a fast path makes before it writes through
// a raw pointer, and the bytes it may read, checked where they are used.
//
// A fast path that stores whole vectors (sixteen or thirty-two bytes at a
// time, often more than it keeps) makes room ahead for a pass: it asks for
// as many bytes as the pass may write at most, its budget, and hands the
// room it got to TWriteRoom::Make. Every store of the pass then names the
// bytes it writes (Check), every load of a vector the bytes it reads
// (TReadSpan::Check). In a checked build (KROVEL_ROOM_CHECKS, which CMake
// sets in every build type but Release, and so in the build the tests run)
// a store past the room or a load outside the span stops the program at
// once with the place and the sizes: a wrong budget fails the first test
// that takes the pass over it, wherever the memory's real end happens to
// lie. Without the checks both classes are empty and their calls no code.
//
// One rule for the writers: the room made is the budget of the pass, not
// all the memory behind it, so a pass that writes more than it asked for is
// found even where a block has slack after it.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(KROVEL_ROOM_CHECKS) && KROVEL_ROOM_CHECKS
#define KROVEL_ROOM_CHECKED 1
#else
#define KROVEL_ROOM_CHECKED 0
#endif

// Where a check stands in the code (the caller's place, as a default argument).
struct TRoomPlace {
  const char* File;
  unsigned Line;
  const char* Function;
  static constexpr TRoomPlace Here(const char* File = __builtin_FILE(), unsigned Line = __builtin_LINE(),
                                   const char* Function = __builtin_FUNCTION()) {
    return {File, Line, Function};
  }
};

// Stops the program with a message on standard error (not inlined: the
// checks' own cost stays one compare and a branch never taken).
[[noreturn, gnu::cold, gnu::noinline]] void RoomOverrun(const char* What, const void* Begin, const void* End,
                                                         const void* At, size_t Bytes, TRoomPlace Where);

// Whether Bytes bytes from At on lie within [Begin, End): At at or after
// Begin, at or before End, and no more bytes after it than End leaves. The
// addresses are compared as numbers, so a place far outside the room (before
// it, or past its end, where End - At would be negative) is outside it too.
[[nodiscard]] inline bool RoomHolds(const char* Begin, const char* End, const void* At, size_t Bytes) {
  const auto B = reinterpret_cast<uintptr_t>(Begin), E = reinterpret_cast<uintptr_t>(End),
             P = reinterpret_cast<uintptr_t>(At);
  return P >= B && P <= E && E - P >= Bytes;
}

class TWriteRoom {
 public:
  // True in a build whose checks are on (for the tests of the checks).
  static constexpr bool Checked = KROVEL_ROOM_CHECKED != 0;

#if KROVEL_ROOM_CHECKED
  // Room made for Bytes bytes from At on; a store before At is outside it too.
  void Make(const void* At, size_t Bytes) {
    FBegin = static_cast<const char*>(At);
    FEnd = FBegin + Bytes;
  }
  // A store of Bytes bytes at At.
  void Check(const void* At, size_t Bytes, TRoomPlace Where = TRoomPlace::Here()) const {
    if (!RoomHolds(FBegin, FEnd, At, Bytes)) RoomOverrun("write", FBegin, FEnd, At, Bytes, Where);
  }

 private:
  const char* FBegin = nullptr;
  const char* FEnd = nullptr;
#else
  void Make(const void*, size_t) {}
  void Check(const void*, size_t, TRoomPlace = TRoomPlace::Here()) const {}
#endif
};

// The bytes from Begin up to End that a fast path may read (a text and the
// zero byte that ends it, say).
class TReadSpan {
 public:
#if KROVEL_ROOM_CHECKED
  TReadSpan() = default;
  TReadSpan(const void* Begin, const void* End)
      : FBegin(static_cast<const char*>(Begin)), FEnd(static_cast<const char*>(End)) {}
  // A load of Bytes bytes at At.
  void Check(const void* At, size_t Bytes, TRoomPlace Where = TRoomPlace::Here()) const {
    if (!RoomHolds(FBegin, FEnd, At, Bytes)) RoomOverrun("read", FBegin, FEnd, At, Bytes, Where);
  }

 private:
  const char* FBegin = nullptr;
  const char* FEnd = nullptr;
#else
  TReadSpan() = default;
  TReadSpan(const void*, const void*) {}
  void Check(const void*, size_t, TRoomPlace = TRoomPlace::Here()) const {}
#endif
};
