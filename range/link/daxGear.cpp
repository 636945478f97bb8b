/*
 * Runs a gear's two worker threads over their own packet queues. Send and SendBuffer copy the
 * caller's bytes into a new packet and push it on the send queue, whose thread pops each packet
 * and writes it to the transport. The receive thread reads packets from the transport and pushes
 * them on its own queue, where Receive pops them. Every turn of either thread begins with a
 * connection check, which reconnects and raises the change event through the invoker when the link
 * is down. The info lock guards the name, the version and both event handlers, each queue's lock
 * guards its list, and atomic counters track the packets queued, written and read.
 */
#include "daxGear.h"

#include "keLists.h"

// The packets of a queue, oldest first, in a TQueue; the list owns them.
class TDaxPacketList {
 public:
  // The TQueue holds raw pointers, so the list frees whatever packets are still queued.
  ~TDaxPacketList() { Clear(); }
  void Push(std::unique_ptr<TVekMemoryStream> Packet) {
    // The pointer is queued before release, so if the queue's Push throws, the unique_ptr still
    // owns the packet and frees it.
    FQueue.Push(Packet.get());
    Packet.release();
  }
  std::unique_ptr<TVekMemoryStream> Pop() {
    return std::unique_ptr<TVekMemoryStream>(static_cast<TVekMemoryStream*>(FQueue.Pop()));
  }
  void Clear() {
    // Ends at the first null that Pop returns; each packet popped is freed at the end of its own
    // iteration.
    while (Pop()) {
    }
  }
  bool Empty() const { return FQueue.GetCount() == 0; }

 private:
  TQueue FQueue;
};

// --- TDaxCustomQueue ---

TDaxCustomQueue::TDaxCustomQueue(TDaxCustomGear& AGear, TDaxInvoker& Invoker, std::string Name)
    : TDaxThread(Invoker, std::move(Name)),
      FGear(AGear),
      FQueue(std::make_unique<TDaxPacketList>()) {}

// The thread has ended before the list goes, and the lock keeps a Push or Pop from another thread
// off the list while it is reset.
TDaxCustomQueue::~TDaxCustomQueue() {
  StopThread();
  std::lock_guard<std::mutex> L(FLock);
  FQueue.reset();
}

// Terminate only asks the thread to end. Clearing before WaitFor leaves the thread's next Pop
// nothing to work on.
void TDaxCustomQueue::StopThread() {
  Terminate();
  Clear();
  WaitFor();
}

void TDaxCustomQueue::Push(std::unique_ptr<TVekMemoryStream> Packet) {
  if (!Packet) return;
  std::lock_guard<std::mutex> L(FLock);
  FQueue->Push(std::move(Packet));
}

std::unique_ptr<TVekMemoryStream> TDaxCustomQueue::Pop() {
  std::lock_guard<std::mutex> L(FLock);
  return FQueue->Pop();
}

void TDaxCustomQueue::Clear() {
  // A fresh empty list is swapped in under the lock, so Push and Pop never meet a null list; the
  // old list and its packets are freed when Old leaves scope, after the lock is released.
  std::unique_ptr<TDaxPacketList> Old = std::make_unique<TDaxPacketList>();
  {
    std::lock_guard<std::mutex> L(FLock);
    std::swap(Old, FQueue);
  }
  // The packets are freed outside the lock.
}

bool TDaxCustomQueue::HasItems() const {
  std::lock_guard<std::mutex> L(FLock);
  return !FQueue->Empty();
}

// Both threads call this at the start of each turn. It returns false even after a successful
// Connect, so the caller's turn restarts and the link is checked again before any packet moves.
bool TDaxCustomQueue::CheckConnected() {
  bool Up = FGear.IsConnected();
  FGear.SetLinkUp(Up);
  if (Up) return true;
  LinkDown();
  bool Ok = FGear.Connect();
  FGear.SetLinkUp(Ok);
  // Synchronize runs the change event on the invoker's thread while this thread waits, so handlers
  // that touch windows run on the main thread.
  Synchronize([this] { FGear.DoChange(); });
  // Without this pause a port that cannot be opened would be retried in a tight loop.
  if (!Ok) Pause(100);
  return false;
}

void TDaxCustomQueue::LinkDown() {}

void TDaxCustomQueue::TurnFailed() {
  ++FExceptionCount;
  Errors().ReportCurrentException();
  Pause(50);
}

// --- TDaxSendQueue ---

TDaxSendQueue::TDaxSendQueue(TDaxCustomGear& AGear, TDaxInvoker& Invoker)
    : TDaxCustomQueue(AGear, Invoker, "TDaxSendQueue") {}

TDaxSendQueue::~TDaxSendQueue() { StopThread(); }

// Each turn moves at most one packet: a written packet is followed by a 1 ms pause, an empty queue
// by 2 ms.
void TDaxSendQueue::Execute() {
  while (!Terminated()) {
    std::unique_ptr<TVekMemoryStream> Packet;
    try {
      if (!CheckConnected()) continue;
      Packet = Pop();
      if (Packet) {
        Gear().WritePacket(*Packet);
        Packet.reset();
        // Counted only after WritePacket returns, so PacketsWritten never runs ahead of the write.
        ++Gear().FPacketsWritten;
        Pause(1);
      } else {
        Pause(2);
      }
    } catch (...) {
      // The packet is not retried.
      if (Packet) ++Gear().FPacketsWritten;
      Packet.reset();
      TurnFailed();
    }
  }
}

// --- TDaxRecvQueue ---

TDaxRecvQueue::TDaxRecvQueue(TDaxCustomGear& AGear, TDaxInvoker& Invoker)
    : TDaxCustomQueue(AGear, Invoker, "TDaxRecvQueue") {}

TDaxRecvQueue::~TDaxRecvQueue() { StopThread(); }

void TDaxRecvQueue::Execute() {
  // Each turn reads at most one packet; a turn that got none pauses 2 ms.
  while (!Terminated()) {
    try {
      if (!CheckConnected()) continue;
      std::unique_ptr<TVekMemoryStream> Packet = Gear().ReadPacket();
      if (Packet) {
        Deliver(std::move(Packet));
        Pause(1);
      } else {
        Pause(2);
      }
    } catch (...) {
      TurnFailed();
    }
  }
}

void TDaxRecvQueue::LinkDown() {
  // Stops when the thread is asked to end or the transport reports nothing left; a null from
  // ReadPacket is skipped and the transport is asked again.
  while (!Terminated() && Gear().HasReceivedPackets())
    if (std::unique_ptr<TVekMemoryStream> Packet = Gear().ReadPacket()) Deliver(std::move(Packet));
}

void TDaxRecvQueue::Deliver(std::unique_ptr<TVekMemoryStream> Packet) {
  // Pushed before it is counted and before OnReceived, so a reader woken by the event already
  // finds the packet in the queue.
  Push(std::move(Packet));
  ++Gear().FPacketsRead;
  Gear().DoReceived();
}

// --- TDaxCustomGear ---

TDaxCustomGear::TDaxCustomGear(TDaxInvoker& Invoker)
    : FInvoker(Invoker),
      FSendQueue(std::make_unique<TDaxSendQueue>(*this, Invoker)),
      FRecvQueue(std::make_unique<TDaxRecvQueue>(*this, Invoker)) {
  // While the base is being constructed only its own ResetInfo could run; the qualified call says
  // so.
  TDaxCustomGear::ResetInfo();
}

TDaxCustomGear::~TDaxCustomGear() {
  // Stops the threads again for a gear whose BeforeDestruction was not run, then frees the send
  // queue and the receive queue in that order.
  Stop();
  FSendQueue.reset();
  FRecvQueue.reset();
}

void TDaxCustomGear::AfterConstruction() {}

void TDaxCustomGear::BeforeDestruction() { Stop(); }

void TDaxCustomGear::ResetInfo() { SetInfo("Vek-Gear Custom", 1, 0); }
bool TDaxCustomGear::IsConnected() { return false; }
std::string TDaxCustomGear::GetPortName() { return std::string(); }
int32_t TDaxCustomGear::GetBaudRate() { return 0; }
uint64_t TDaxCustomGear::GetDeviceID() { return 0; }
bool TDaxCustomGear::GetSplitLocks() { return false; }
void TDaxCustomGear::SetSplitLocks(bool) {}
void TDaxCustomGear::WritePacket(TVekMemoryStream&) {}
std::unique_ptr<TVekMemoryStream> TDaxCustomGear::ReadPacket() { return nullptr; }
bool TDaxCustomGear::HasReceivedPackets() { return false; }
bool TDaxCustomGear::Connect() { return false; }

void TDaxCustomGear::SetInfo(const std::string& AName, uint8_t Major, uint8_t Minor) {
  // Major goes to the high byte: Major 1, Minor 0 gives 1 << 8 | 0 = 256, and Major 3, Minor 2
  // gives 770.
  SetInfo(AName, static_cast<uint16_t>(Major << 8 | Minor));
}

void TDaxCustomGear::SetInfo(const std::string& AName, uint16_t AVersion) {
  std::lock_guard<std::mutex> L(FInfoLock);
  FName = AName;
  FVersion = AVersion;
}

std::string TDaxCustomGear::Name() const {
  std::lock_guard<std::mutex> L(FInfoLock);
  return FName;
}

uint16_t TDaxCustomGear::Version() const {
  std::lock_guard<std::mutex> L(FInfoLock);
  return FVersion;
}

std::string TDaxCustomGear::GetInfoText() const {
  std::lock_guard<std::mutex> L(FInfoLock);
  // Splits the version back into bytes: 770 gives "3.2", 256 gives "1.0".
  return FName + " - " + std::to_string(FVersion >> 8) + "." + std::to_string(FVersion & 0xFF);
}

void TDaxCustomGear::SetOnChange(TDaxGearEvent Handler) { SetEvent(FOnChange, std::move(Handler)); }

void TDaxCustomGear::DoChange() { RaiseEvent(FOnChange); }

void TDaxCustomGear::SetOnReceived(TDaxGearEvent Handler) { SetEvent(FOnReceived, std::move(Handler)); }

void TDaxCustomGear::DoReceived() { RaiseEvent(FOnReceived); }

void TDaxCustomGear::SetEvent(TDaxGearEvent& Event, TDaxGearEvent Handler) {
  std::lock_guard<std::mutex> L(FInfoLock);
  Event = std::move(Handler);
}

void TDaxCustomGear::RaiseEvent(const TDaxGearEvent& Event) {
  // The handler is copied under the lock and called outside it, so a handler may set either event
  // itself without deadlock.
  TDaxGearEvent Handler;
  {
    std::lock_guard<std::mutex> L(FInfoLock);
    Handler = Event;
  }
  if (Handler) Handler(*this);
}

void TDaxCustomGear::Start() {
  // Once Stop has set FStopped, Start does nothing, so a stopped gear is never restarted.
  if (FStopped.load()) return;
  FSendQueue->Start();
  FRecvQueue->Start();
}

void TDaxCustomGear::Stop() {
  FStopped.store(true);
  // Both threads are asked to end before either is waited for, so they shut down together rather
  // than one after the other.
  FSendQueue->Terminate();
  FRecvQueue->Terminate();
  FSendQueue->Clear();
  FRecvQueue->Clear();
  FSendQueue->WaitFor();
  FRecvQueue->WaitFor();
  // The receive thread may have queued one more packet before it ended.
  FSendQueue->Clear();
  FRecvQueue->Clear();
}

bool TDaxCustomGear::Send(TStream& Stream) {
  // Only the bytes from the current position on are sent; a stream of 10 bytes at position 4
  // yields a 6-byte packet.
  int64_t Count = Stream.GetSize() - Stream.GetPosition();
  if (Count <= 0 || FStopped.load() || !LinkUp()) return false;
  auto Packet = std::make_unique<TVekMemoryStream>();
  Packet->CopyFrom(Stream, Count);
  // Rewound so that the send thread writes the packet from its first byte.
  Packet->SetPosition(0);
  ++FPacketsQueued;  // before it can be written, so that the written never run ahead
  FSendQueue->Push(std::move(Packet));
  return true;
}

bool TDaxCustomGear::SendBuffer(const void* Buffer, uint16_t Count) {
  // Refuses the same cases as Send; Count is at most 65535 by its type.
  if (Count == 0 || Buffer == nullptr || FStopped.load() || !LinkUp()) return false;
  auto Packet = std::make_unique<TVekMemoryStream>();
  Packet->WriteBuffer(Buffer, Count);
  Packet->SetPosition(0);
  ++FPacketsQueued;
  FSendQueue->Push(std::move(Packet));
  return true;
}

bool TDaxCustomGear::Receive(TMemoryStream& Stream) {
  // Stream is emptied even when nothing is waiting, so a False leaves it empty.
  Stream.SetSize(0);
  Stream.SetPosition(0);
  std::unique_ptr<TVekMemoryStream> Packet = FRecvQueue->Pop();
  if (!Packet) return false;
  Packet->SaveToStream(Stream);
  return true;
}

bool TDaxCustomGear::HasPendingSend() const { return FSendQueue->HasItems(); }
bool TDaxCustomGear::HasPendingReceive() const { return FRecvQueue->HasItems(); }
