// An in-memory gear for the range tests: a port stand-in that records every
// packet written to it, feeds the packets a test gives it to the reader, and
// connects after a scripted number of failed attempts.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "daxGear.h"

// Pumps Invoker on the calling (main) thread until Done is true; False when
// it was not reached within TimeoutMs (a safety net, not a measured time).
template <class TDone>
bool PumpUntil(TDaxInvoker& Invoker, TDone Done, int TimeoutMs = 10000) {
  auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    Invoker.ProcessPending();
    if (Done()) return true;
    if (std::chrono::steady_clock::now() > Deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Byte that makes the stand-in's WritePacket or ReadPacket raise.
inline constexpr char MemoryGearFailByte = '\xEE';

// Made as TDaxGear<TMemoryGearOf<...>>, like every gear.
template <class TBase>
class TMemoryGearOf : public TBase {
 public:
  // The link is up; Connect brings it up after FailConnects failed attempts.
  std::atomic<bool> Linked{false};
  std::atomic<int> FailConnects{0};
  std::atomic<int> ConnectCalls{0};
  std::atomic<int> FailedConnects{0};
  std::atomic<int> WriteCalls{0};

  bool IsConnected() override { return Linked.load(); }
  bool Connect() override {
    ++ConnectCalls;
    // Both queue threads may try at once: each scripted failure is taken
    // by exactly one attempt.
    int Left = FailConnects.load();
    while (Left > 0)
      if (FailConnects.compare_exchange_weak(Left, Left - 1)) {
        ++FailedConnects;
        return false;
      }
    Linked.store(true);
    return true;
  }

  // The link is up, and the gear knows it as if a connection check had
  // found it so (for gears whose threads do not run).
  void Link() {
    Linked.store(true);
    this->SetLinkUp(true);
  }
  // Drops the link as if a connection check had found it down (for gears
  // whose threads do not run).
  void Unlink() {
    Linked.store(false);
    this->SetLinkUp(false);
  }
  // Drops the link; the next FailCount attempts to connect fail.
  void LoseLink(int FailCount) {
    FailConnects.store(FailCount);
    Linked.store(false);
  }

  void WritePacket(TVekMemoryStream& Packet) override {
    ++WriteCalls;
    Packet.SetPosition(0);
    std::string Bytes(static_cast<size_t>(Packet.GetSize()), '\0');
    if (!Bytes.empty()) Packet.ReadBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    if (!Bytes.empty() && Bytes[0] == MemoryGearFailByte) throw EWriteError("Stream write error");
    std::lock_guard<std::mutex> L(FLock);
    FWritten.push_back(Bytes);
  }

  std::unique_ptr<TVekMemoryStream> ReadPacket() override {
    std::string Bytes;
    {
      std::lock_guard<std::mutex> L(FLock);
      if (FFeed.empty()) return nullptr;
      Bytes = FFeed.front();
      FFeed.pop_front();
    }
    if (!Bytes.empty() && Bytes[0] == MemoryGearFailByte) throw EReadError("Stream read error");
    auto Packet = std::make_unique<TVekMemoryStream>();
    Packet->WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    Packet->SetPosition(0);
    return Packet;
  }

  // Makes the transport deliver Bytes as one packet.
  void Feed(const std::string& Bytes) {
    std::lock_guard<std::mutex> L(FLock);
    FFeed.push_back(Bytes);
  }
  bool FeedEmpty() {
    std::lock_guard<std::mutex> L(FLock);
    return FFeed.empty();
  }
  std::vector<std::string> Written() {
    std::lock_guard<std::mutex> L(FLock);
    return FWritten;
  }

 protected:
  explicit TMemoryGearOf(TDaxInvoker& Invoker) : TBase(Invoker) {}

 private:
  std::mutex FLock;
  std::deque<std::string> FFeed;
  std::vector<std::string> FWritten;
};

// Records the pauses of a queue thread instead of waiting them out.
class TPauseLog {
 public:
  void Attach(TDaxThread& Thread) {
    Thread.OnPause = [this](int32_t Ms) {
      {
        std::lock_guard<std::mutex> L(FLock);
        if (FPauses.size() < 100000) FPauses.push_back(Ms);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    };
  }
  int Count(int32_t Ms) {
    std::lock_guard<std::mutex> L(FLock);
    int N = 0;
    for (int32_t P : FPauses) N += P == Ms;
    return N;
  }

 private:
  std::mutex FLock;
  std::vector<int32_t> FPauses;
};

// Collects the error lines of threads in place of standard error.
class TLineLog {
 public:
  void Attach(TDaxThread& Thread) {
    Thread.Errors().Write = [this](const std::string& Line) {
      std::lock_guard<std::mutex> L(FLock);
      FLines.push_back(Line);
    };
  }
  std::vector<std::string> Get() {
    std::lock_guard<std::mutex> L(FLock);
    return FLines;
  }

 private:
  std::mutex FLock;
  std::vector<std::string> FLines;
};
