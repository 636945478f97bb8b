// Fuzz target of the XBee API frame reader: the bytes arrive on the port (a
// pipe that is its device) all at once. Each read gives what the frame rules
// give - bytes before a start delimiter skipped, a frame whose checksum
// disagrees, or that is cut short, losing its start delimiter only - in
// order, and nothing after the last. Every good frame written by the port
// reads back: as itself, or as the receive packet's or AT response's parts
// where its type says so and it is long enough, else as no packet.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzMaxInput.h"
#include "daxZNet.h"

namespace {

void Check(bool Ok) {
  if (!Ok) std::abort();
}

// What one read of the bytes gives by the frame rules: a frame's data, or
// (Good false) nothing.
struct TOutcome {
  bool Good = false;
  std::string Data;
};

std::vector<TOutcome> ExpectedReads(const std::string& B) {
  std::vector<TOutcome> R;
  size_t Pos = 0;
  for (;;) {
    const size_t S = B.find('\x7E', Pos);
    if (S == std::string::npos) return R;
    Pos = S + 1;
    if (B.size() - S < 3) {
      R.push_back({});
      continue;
    }
    const size_t Count = size_t(uint8_t(B[S + 1])) << 8 | uint8_t(B[S + 2]);
    if (B.size() - S < Count + 4) {
      R.push_back({});
      continue;
    }
    uint8_t Sum = 0;
    for (size_t I = 0; I <= Count; ++I) Sum = static_cast<uint8_t>(Sum + uint8_t(B[S + 3 + I]));
    if (Sum != 0xFF) {
      R.push_back({});
      continue;
    }
    R.push_back({true, B.substr(S + 3, Count)});
    Pos = S + 4 + Count;
  }
}

std::string Content(TNelpMemoryStream& F) {
  return std::string(reinterpret_cast<const char*>(F.Memory()), static_cast<size_t>(F.GetSize()));
}

uint64_t BigEndian(const std::string& B, size_t From, size_t Width) {
  uint64_t V = 0;
  for (size_t I = 0; I < Width; ++I) V = V << 8 | uint8_t(B[From + I]);
  return V;
}

// A frame written by the port and read back by the reader its type calls for.
void CheckRoundTrip(TDaxSerialZNet& Port, const std::string& F) {
  Check(Port.WriteFrame(F.data(), static_cast<uint16_t>(F.size())));
  std::unique_ptr<TNelpMemoryStream> Frame;
  const auto Type = static_cast<uint8_t>(F[0]);
  if (Type == ZNetReceivePacket) {
    uint64_t Source64 = 0;
    uint16_t Source16 = 0;
    uint8_t Options = 0;
    const bool Ok = Port.ReceivePacket(Frame, Source64, Source16, Options);
    Check(Ok == (F.size() >= 12) && Ok == (Frame != nullptr));
    if (Ok)
      Check(Source64 == BigEndian(F, 1, 8) && Source16 == BigEndian(F, 9, 2) && Options == uint8_t(F[11]) &&
            Frame->GetPosition() == 0 && Content(*Frame) == F.substr(12));
  } else if (Type == ZNetATResponse) {
    uint8_t FrameID = 0, Status = 0;
    std::string Command;
    const bool Ok = Port.ReadATResponse(Frame, FrameID, Status, Command);
    Check(Ok == (F.size() >= 5) && Ok == (Frame != nullptr));
    if (Ok)
      Check(FrameID == uint8_t(F[1]) && Command == F.substr(2, 2) && Status == uint8_t(F[4]) &&
            Frame->GetPosition() == 0 && Content(*Frame) == F.substr(5));
  } else {
    uint64_t Source64 = 0;
    uint16_t Source16 = 0;
    uint8_t Options = 0;
    Check(!Port.ReceivePacket(Frame, Source64, Source16, Options) && Frame == nullptr);
  }
}

}  // namespace

KE_FUZZ_MAX_INPUT(1 << 12);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > KeFuzzMaxInput) return 0;  // well within a pipe's buffer
  static int Pipe[2] = {-1, -1};
  if (Pipe[0] < 0) Check(pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) == 0);
  TDaxSerialZNet Port;
  Port.OpenDevice("/proc/self/fd/" + std::to_string(Pipe[0]));
  Check(Port.IsOpen());
  Port.FrameTimeout = 0;  // every byte is there at once: nothing to wait for
  Check(Size == 0 || write(Pipe[1], Data, Size) == static_cast<ssize_t>(Size));

  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  const std::vector<TOutcome> Expected = ExpectedReads(Bytes);
  uint64_t Good = 0;
  for (const TOutcome& E : Expected) {
    std::unique_ptr<TNelpMemoryStream> Frame;
    Check(Port.ReadFrame(Frame) == E.Good && (Frame != nullptr) == E.Good);
    if (!E.Good) continue;
    ++Good;
    Check(Frame->GetPosition() == 0 && Content(*Frame) == E.Data);
  }
  std::unique_ptr<TNelpMemoryStream> Frame;
  Check(!Port.ReadFrame(Frame) && Frame == nullptr && Port.LastError() == ETIMEDOUT);
  Check(Port.FramesRead() == Good);
  int Left = -1;
  Check(ioctl(Pipe[0], FIONREAD, &Left) == 0 && Left == 0);

  for (const TOutcome& E : Expected)
    if (E.Good && !E.Data.empty()) CheckRoundTrip(Port, E.Data);
  Check(ioctl(Pipe[0], FIONREAD, &Left) == 0 && Left == 0);
  return 0;
}
