// daxGear: the hardware link of the range program in the abstract. A gear
// moves whole packets (one protocol message each, in a memory stream) between
// the program and some transport. Two worker threads decouple the callers
// from the transport: the send queue writes queued packets to the transport
// one by one, the receive queue reads packets from it and keeps them for the
// dispatcher; both keep the transport connected.
//
// Threads. Send, SendBuffer, Receive and the pending checks may be called
// from any thread and never wait for the transport. The transport operations
// (IsConnected, Connect, WritePacket, ReadPacket, HasReceivedPackets) run on
// the queue threads: WritePacket on the send thread, ReadPacket and
// HasReceivedPackets on the receive thread, the connection check on both.
//
// Port checks. Each turn of a queue thread begins with a connection check
// (TDaxCustomQueue::CheckConnected). A check that finds the link down first
// lets the receive thread hand on what the transport received before it
// went down (the packets of HasReceivedPackets, read with ReadPacket, which
// then does not wait for the port), so that answers already received when
// a port fails or is closed are not lost; then it connects the transport.
//
// The change event (OnChange) runs
//  - on the main thread after every connect attempt of a queue thread (the
//    thread waits until the invoker has run it), and
//  - on the queue thread itself when a descendant raises it there (the
//    protocol gear does after an identity answer and when the transport has
//    just connected),
// so a handler that touches windows acts only when it runs on the main thread.
// The pause hook of the queue threads (TDaxThread::OnPause) runs on them.
//
// Life. A gear exists only as TDaxGear<T>: its queue threads can start only
// once the whole object is built (AfterConstruction) and they are stopped
// before any part of it is destroyed (BeforeDestruction), whatever class the
// gear is.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "Classes.h"
#include "daxInvoker.h"
#include "vekStream.h"

class TDaxCustomGear;
class TDaxPacketList;

// Notify event of a gear; Sender is the gear.
using TDaxGearEvent = std::function<void(TDaxCustomGear& Sender)>;

// Common base of the gear's two queue threads: a first-in-first-out queue of
// packets, owned by it and guarded by its own lock.
class TDaxCustomQueue : public TDaxThread {
 public:
  // Created suspended; Name names the thread in error reports.
  TDaxCustomQueue(TDaxCustomGear& AGear, TDaxInvoker& Invoker, std::string Name);
  ~TDaxCustomQueue() override;

  TDaxCustomGear& Gear() const { return FGear; }
  // Appends a packet; the queue owns it from now on.
  void Push(std::unique_ptr<TVekMemoryStream> Packet);
  // Removes and returns the oldest packet; null when the queue is empty.
  std::unique_ptr<TVekMemoryStream> Pop();
  // Discards every queued packet.
  void Clear();
  bool HasItems() const;
  // The number of exceptions caught in the thread's turns.
  int64_t ExceptionCount() const { return FExceptionCount.load(); }

 protected:
  // True when the gear is connected. Otherwise runs LinkDown, connects the
  // gear, has the main thread raise the gear's change event, pauses 100 ms
  // when the connect failed, and returns False. The gear's link state
  // follows each answer.
  bool CheckConnected();
  // Runs when a connection check has found the link down, before the
  // connect; nothing here.
  virtual void LinkDown();
  // Counts and reports the exception being handled (call it in a catch
  // block) and pauses 50 ms.
  void TurnFailed();
  // Stops the thread; the concrete queues call it in their destructors.
  void StopThread();

 private:
  TDaxCustomGear& FGear;
  std::unique_ptr<TDaxPacketList> FQueue;
  mutable std::mutex FLock;
  std::atomic<int64_t> FExceptionCount{0};
};

// Send thread: writes the queued packets to the transport.
class TDaxSendQueue final : public TDaxCustomQueue {
 public:
  TDaxSendQueue(TDaxCustomGear& AGear, TDaxInvoker& Invoker);
  ~TDaxSendQueue() override;

 protected:
  void Execute() override;
};

// Receive thread: reads packets from the transport into its queue.
class TDaxRecvQueue final : public TDaxCustomQueue {
 public:
  TDaxRecvQueue(TDaxCustomGear& AGear, TDaxInvoker& Invoker);
  ~TDaxRecvQueue() override;

 protected:
  void Execute() override;
  // Queues every packet the transport still holds (HasReceivedPackets).
  void LinkDown() override;

 private:
  // Queues the packet for Receive, counts it and raises OnReceived.
  void Deliver(std::unique_ptr<TVekMemoryStream> Packet);
};

// A gear. The base class is a gear without transport; a descendant overrides
// the virtual operations, calls ResetInfo in its constructor and starts the
// queues when its transport exists (in AfterConstruction when it has one
// from the start). Gears are made as TDaxGear<T> (constructors are protected).
class TDaxCustomGear {
 public:
  // Stops (when TDaxGear has not already done so) and frees the queues.
  virtual ~TDaxCustomGear();
  TDaxCustomGear(const TDaxCustomGear&) = delete;
  TDaxCustomGear& operator=(const TDaxCustomGear&) = delete;

  // Runs once the whole gear is constructed; nothing here.
  virtual void AfterConstruction();
  // Runs before any part of the gear is destroyed: Stop.
  virtual void BeforeDestruction();

  // Sets the gear's own name and version ("Vek-Gear Custom" 1.0 here).
  virtual void ResetInfo();
  // The transport is open and its device identified. It may wait for the
  // transport (the radio gear's waits for a pending frame read); the queue
  // threads ask it, callers that must not wait use LinkUp.
  virtual bool IsConnected();
  // Name of the port in use.
  virtual std::string GetPortName();
  // Speed of the port.
  virtual int32_t GetBaudRate();
  // Identity of the attached device.
  virtual uint64_t GetDeviceID();
  // Whether reads and writes of the transport lock separately.
  virtual bool GetSplitLocks();
  virtual void SetSplitLocks(bool Value);
  // Writes one packet to the transport (send thread).
  virtual void WritePacket(TVekMemoryStream& Packet);
  // Reads one packet from the transport, null when none arrived (receive thread).
  virtual std::unique_ptr<TVekMemoryStream> ReadPacket();
  // The transport holds received bytes that ReadPacket hands on without
  // waiting for the port, also while the link is down (receive thread);
  // each ReadPacket takes some of them. False here.
  virtual bool HasReceivedPackets();
  // Opens and identifies the transport.
  virtual bool Connect();

  // Stores the name and the version (major in the high byte).
  void SetInfo(const std::string& AName, uint8_t Major, uint8_t Minor);
  void SetInfo(const std::string& AName, uint16_t AVersion);
  std::string Name() const;
  uint16_t Version() const;
  // Name, " - ", major "." minor, both in decimal.
  std::string GetInfoText() const;

  // Sets the change event (it may be set while the queues run).
  void SetOnChange(TDaxGearEvent Handler);
  // Raises the change event on the calling thread.
  void DoChange();
  // Sets the handler the receive thread raises each time it has queued a
  // packet for Receive, so that a reader may sleep until one arrives (it
  // may be set while the queues run; it must not wait for anything).
  void SetOnReceived(TDaxGearEvent Handler);
  // Raises it on the calling thread.
  void DoReceived();

  // Starts both queue threads.
  void Start();
  // Asks both threads to end, discards every queued packet and waits until
  // both threads have ended (serving their synchronous calls meanwhile when
  // called on the main thread). A stopped gear refuses packets and is not
  // started again.
  void Stop();

  // The link's last known state: what the queue threads' last connection
  // check found (a descendant also reports when its transport connects or is
  // closed). Never waits.
  bool LinkUp() const { return FLinkUp.load(); }

  // Queues a copy of Stream's bytes from its position to its end; True when
  // there was at least one byte and the link is up (LinkUp). Never waits
  // for the transport: a command from the main thread costs a copy only.
  bool Send(TStream& Stream);
  // The same for Count bytes of memory.
  bool SendBuffer(const void* Buffer, uint16_t Count);
  // Empties Stream, then moves the oldest received packet into it (position
  // at its end); False when none was waiting.
  bool Receive(TMemoryStream& Stream);
  bool HasPendingSend() const;
  bool HasPendingReceive() const;

  // Counts since the gear was made, so that a test can tell whether every
  // packet given to the gear has been written and every one read has been
  // handed on: packets queued by Send and SendBuffer; packets the send
  // thread is done with (written, or dropped by a failed write); packets
  // the receive thread has queued for Receive.
  uint64_t PacketsQueued() const { return FPacketsQueued.load(); }
  uint64_t PacketsWritten() const { return FPacketsWritten.load(); }
  uint64_t PacketsRead() const { return FPacketsRead.load(); }

  TDaxSendQueue& SendQueue() const { return *FSendQueue; }
  TDaxRecvQueue& RecvQueue() const { return *FRecvQueue; }
  TDaxInvoker& Invoker() const { return FInvoker; }

 protected:
  // ResetInfo; creates both queues suspended. Synchronous calls of the queue
  // threads go to Invoker.
  explicit TDaxCustomGear(TDaxInvoker& Invoker = MainInvoker());
  // Records the link's state (LinkUp).
  void SetLinkUp(bool Value) { FLinkUp.store(Value); }

 private:
  friend class TDaxCustomQueue;
  friend class TDaxSendQueue;
  friend class TDaxRecvQueue;
  // The events are set and read under the info lock; a handler runs outside it.
  void SetEvent(TDaxGearEvent& Event, TDaxGearEvent Handler);
  void RaiseEvent(const TDaxGearEvent& Event);

  TDaxInvoker& FInvoker;
  mutable std::mutex FInfoLock;
  std::string FName;
  uint16_t FVersion = 0;
  TDaxGearEvent FOnChange;
  TDaxGearEvent FOnReceived;
  std::atomic<bool> FStopped{false};
  std::atomic<bool> FLinkUp{false};
  std::atomic<uint64_t> FPacketsQueued{0};
  std::atomic<uint64_t> FPacketsWritten{0};
  std::atomic<uint64_t> FPacketsRead{0};
  std::unique_ptr<TDaxSendQueue> FSendQueue;
  std::unique_ptr<TDaxRecvQueue> FRecvQueue;
};

// A gear of class TGear, created with TGear's constructor arguments. As the
// most derived class it calls AfterConstruction when the whole object exists
// and BeforeDestruction before any part of it goes, so a gear's threads never
// run while it is half built or half destroyed.
template <class TGear>
class TDaxGear final : public TGear {
 public:
  template <class... TArgs>
  explicit TDaxGear(TArgs&&... Args) : TGear(std::forward<TArgs>(Args)...) {
    this->AfterConstruction();
  }
  ~TDaxGear() override { this->BeforeDestruction(); }
};
