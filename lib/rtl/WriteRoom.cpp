/*
 * Reports a failed room check and stops. It prints the file, line and function, the access kind
 * and size, and the offset against the room's size to standard error, then aborts.
 */
#include "WriteRoom.h"

#include <cstdio>
#include <cstdlib>

void RoomOverrun(const char* What, const void* Begin, const void* End, const void* At, size_t Bytes,
                 TRoomPlace Where) {
  const auto* B = static_cast<const char*>(Begin);
  const auto* E = static_cast<const char*>(End);
  const auto* P = static_cast<const char*>(At);
  std::fprintf(stderr, "%s:%u: %s: a %s of %zu byte%s at offset %td of a room of %td bytes\n", Where.File,
               static_cast<unsigned>(Where.Line), Where.Function, What, Bytes, Bytes == 1 ? "" : "s", P - B, E - B);
  std::fflush(stderr);
  std::abort();
}
