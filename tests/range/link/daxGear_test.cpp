/*
 * Tests the gear's transport with two queue threads, the invoker that runs calls on the main
 * thread, the error log's throttling and the stack given to the threads. TMemoryGear is the gear
 * over an in-memory transport: the tests feed it received bytes, read the packets it wrote, make
 * connects fail and count its calls. A worker thread that calls Synchronize waits until the main
 * thread serves the call, and an exception thrown by the call comes back to the worker. Tests
 * therefore pump the invoker on the main thread with PumpUntil while the queue threads work. Stop
 * must finish both queues and serve any call that is still queued.
 */
#include "daxGear.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MemoryGear.h"
#include "RangeTestBytes.h"

using TMemoryGear = TDaxGear<TMemoryGearOf<TDaxCustomGear>>;

namespace {

// Counts change events and notes whether each ran on the main thread.
struct TChangeLog {
  // The counters are atomic because the handler's thread is exactly what is being checked.
  std::atomic<int> Count{0};
  std::atomic<int> OffMain{0};
  void Attach(TDaxCustomGear& Gear, TDaxInvoker& Invoker) {
    // The invoker is captured by reference, so it must outlive the gear's change handler.
    Gear.SetOnChange([this, &Invoker](TDaxCustomGear&) {
      ++Count;
      if (!Invoker.IsMainThread()) ++OffMain;
    });
  }
};

}  // namespace

TEST(DaxInvoker, RunsCallsOnTheMainThreadAndPassesExceptionsBack) {
  TDaxInvoker Invoker;
  int Direct = 0;
  // Called on the main thread, Synchronize runs the call at once, so Direct is already 1 on the
  // next line.
  Invoker.Synchronize([&] { ++Direct; });
  EXPECT_EQ(Direct, 1);

  std::thread::id RanOn;
  std::atomic<bool> Caught{false}, Done{false};
  std::thread Worker([&] {
    Invoker.Synchronize([&] { RanOn = std::this_thread::get_id(); });
    // ProcessPending serves nothing when called off the main thread.
    EXPECT_EQ(Invoker.ProcessPending(), 0);  // not the main thread
    try {
      // The exception thrown on the main thread comes back to the worker as an EListError with its
      // message intact.
      Invoker.Synchronize([] { throw EListError("boom"); });
    } catch (const EListError& E) {
      Caught.store(E.Message() == "boom");
    }
    Done.store(true);
  });
  // The main thread serves the queued calls until the worker is done. Only then can join return.
  ASSERT_TRUE(PumpUntil(Invoker, [&] { return Done.load(); }));
  Worker.join();
  EXPECT_EQ(RanOn, std::this_thread::get_id());
  EXPECT_TRUE(Caught);
}

TEST(DaxInvoker, PendingHandlerIsRaisedForEveryQueuedCall) {
  TDaxInvoker Invoker;
  std::atomic<int> Pending{0};
  Invoker.SetOnPending([&] { ++Pending; });
  std::thread Worker([&] {
    Invoker.Synchronize([] {});
    Invoker.Synchronize([] {});
  });
  // The wait also requires that nothing is still pending, so both calls have been served before
  // the count is checked.
  ASSERT_TRUE(PumpUntil(Invoker, [&] { return Pending.load() == 2 && !Invoker.HasPending(); }));
  Worker.join();
  EXPECT_EQ(Pending.load(), 2);
}

// A main thread that serves its window while it waits sleeps through the
// window's sleep between two looks at its condition, a slice at most each;
// the sleep ends when a worker queues a call (as a window's event loop gets
// the posted event), which is served. Another thread keeps to the
// invoker's own sleep.
TEST(DaxInvoker, TheMainThreadSleepsThroughTheWindowsSleepWhileItServes) {
  TDaxInvoker Invoker;
  std::vector<int32_t> Sleeps;
  std::atomic<bool> Sleeping{false}, Ran{false};
  // The worker queues its call only once the main thread is inside the sleep function, and the
  // sleep function returns as soon as a call is pending. So exactly one sleep, of DaxServeSliceMs,
  // is recorded.
  std::thread Worker([&] {
    while (!Sleeping.load()) std::this_thread::yield();
    Invoker.Synchronize([&] { Ran = true; });
  });
  Invoker.ServeUntil([&] { return Ran.load(); },
                     [&](int32_t Ms) {
                       Sleeps.push_back(Ms);
                       Sleeping = true;
                       while (!Invoker.HasPending()) std::this_thread::yield();
                     });
  Worker.join();
  EXPECT_EQ(Sleeps, std::vector<int32_t>{DaxServeSliceMs});

  int Looks = 0;
  bool Slept = false;
  // On a thread other than the main thread, ServeUntil looks at its condition three times without
  // calling the given sleep function.
  std::thread Other([&] { Invoker.ServeUntil([&] { return ++Looks == 3; }, [&](int32_t) { Slept = true; }); });
  Other.join();
  EXPECT_FALSE(Slept);
}

TEST(DaxCustomGear, InfoTextAndBaseTransport) {
  TDaxInvoker Invoker;
  TDaxGear<TDaxCustomGear> Gear(Invoker);
  // The info text is the name, then " - ", then the version as major.minor.
  EXPECT_EQ(Gear.GetInfoText(), "Vek-Gear Custom - 1.0");
  EXPECT_FALSE(Gear.IsConnected());
  EXPECT_FALSE(Gear.Connect());
  EXPECT_EQ(Gear.GetPortName(), "");
  EXPECT_EQ(Gear.ReadPacket(), nullptr);
  Gear.SetInfo("Vek-Gear ZNet", 0x0205);
  // SetInfo with 0x0205 gives "2.5". With the parts 10 and 11 it gives "10.11", and Version packs
  // them as 10 << 8 | 11 = 0x0A0B.
  EXPECT_EQ(Gear.GetInfoText(), "Vek-Gear ZNet - 2.5");
  Gear.SetInfo("X", 10, 11);
  EXPECT_EQ(Gear.GetInfoText(), "X - 10.11");
  EXPECT_EQ(Gear.Version(), 0x0A0B);
}

TEST(DaxCustomGear, SendQueuesCopiesOnlyWhenConnectedAndNotEmpty) {
  TDaxInvoker Invoker;
  // Before Link the gear is not connected, so Send refuses the stream and nothing is queued.
  TMemoryGear Gear(Invoker);  // not started: packets stay queued
  TVekMemoryStream S;
  LoadHex(S, "50 FF");
  EXPECT_FALSE(Gear.Send(S));
  EXPECT_FALSE(Gear.SendBuffer("\x50\xFF", 2));
  EXPECT_FALSE(Gear.HasPendingSend());

  Gear.Link();
  TVekMemoryStream Empty;
  EXPECT_FALSE(Gear.Send(Empty));
  S.SetPosition(2);
  // Sending takes only the bytes after the stream position. Position 2 of the two bytes "50 FF"
  // leaves nothing to send, so the send is refused.
  EXPECT_FALSE(Gear.Send(S));  // nothing after the position
  EXPECT_FALSE(Gear.SendBuffer("x", 0));
  EXPECT_FALSE(Gear.HasPendingSend());

  S.SetPosition(1);
  // From position 1, only "FF" is copied. The queued copy starts at position 0, and the queue
  // hands packets out in the order they were sent.
  EXPECT_TRUE(Gear.Send(S));
  EXPECT_TRUE(Gear.SendBuffer("\x49\x07", 2));
  ASSERT_TRUE(Gear.HasPendingSend());
  auto P1 = Gear.SendQueue().Pop();
  auto P2 = Gear.SendQueue().Pop();
  EXPECT_EQ(Hex(StreamBytes(*P1)), "FF");
  EXPECT_EQ(P1->GetPosition(), 0);
  EXPECT_EQ(Hex(StreamBytes(*P2)), "49 07");
  EXPECT_EQ(Gear.SendQueue().Pop(), nullptr);
}

TEST(DaxCustomGear, ReceiveEmptiesTheStreamAndTakesTheOldestPacket) {
  TDaxInvoker Invoker;
  TMemoryGear Gear(Invoker);
  TVekMemoryStream S;
  LoadHex(S, "01 02 03");
  // Receiving with nothing queued still empties the stream: its size and position both drop to 0.
  EXPECT_FALSE(Gear.Receive(S));
  EXPECT_EQ(S.GetSize(), 0);
  EXPECT_EQ(S.GetPosition(), 0);

  for (const char* Hex : {"50 01", "50 02 03"}) {
    auto P = std::make_unique<TVekMemoryStream>();
    LoadHex(*P, Hex);
    Gear.RecvQueue().Push(std::move(P));
  }
  EXPECT_TRUE(Gear.HasPendingReceive());
  LoadHex(S, "AA BB CC DD");
  // The oldest packet replaces the whole stream, so the earlier "AA BB CC DD" is gone. The
  // position is left at the end, here 2.
  ASSERT_TRUE(Gear.Receive(S));
  EXPECT_EQ(Hex(StreamBytes(S)), "50 01");
  EXPECT_EQ(S.GetPosition(), 2);
  ASSERT_TRUE(Gear.Receive(S));
  EXPECT_EQ(Hex(StreamBytes(S)), "50 02 03");
  EXPECT_FALSE(Gear.HasPendingReceive());
}

TEST(DaxCustomGear, QueueThreadsMovePacketsBothWays) {
  TDaxInvoker Invoker;
  TMemoryGear Gear(Invoker);
  TChangeLog Changes;
  Changes.Attach(Gear, Invoker);
  Gear.Start();
  // The first turns connect the transport.
  ASSERT_TRUE(PumpUntil(Invoker, [&] { return Gear.LinkUp(); }));

  for (const char* Hex : {"50 FF", "49 07", "55 0C 00 1E 01 01 20"}) {
    TVekMemoryStream S;
    LoadHex(S, Hex);
    ASSERT_TRUE(Gear.Send(S));
  }
  Gear.Feed(Unhex("50 03 54 00 00 00 01"));
  Gear.Feed(Unhex("49 04 43"));
  // The pump waits until all three packets are written and all fed bytes are taken. The packets
  // are written in the order they were sent.
  ASSERT_TRUE(PumpUntil(Invoker, [&] { return Gear.Written().size() == 3 && Gear.FeedEmpty(); }));
  std::vector<std::string> W = Gear.Written();
  EXPECT_EQ(Hex(W[0]), "50 FF");
  EXPECT_EQ(Hex(W[1]), "49 07");
  EXPECT_EQ(Hex(W[2]), "55 0C 00 1E 01 01 20");

  TVekMemoryStream R;
  // Each received packet becomes one Receive, in the order the bytes were fed.
  ASSERT_TRUE(PumpUntil(Invoker, [&] { return Gear.Receive(R); }));
  EXPECT_EQ(Hex(StreamBytes(R)), "50 03 54 00 00 00 01");
  ASSERT_TRUE(PumpUntil(Invoker, [&] { return Gear.Receive(R); }));
  EXPECT_EQ(Hex(StreamBytes(R)), "49 04 43");

  Gear.Stop();
  EXPECT_TRUE(Gear.SendQueue().Finished());
  EXPECT_TRUE(Gear.RecvQueue().Finished());
  // One change event per connect attempt, each on the main thread.
  EXPECT_EQ(Changes.Count.load(), Gear.ConnectCalls.load());
  EXPECT_EQ(Changes.OffMain.load(), 0);
}

TEST(DaxCustomGear, ReconnectsAfterALostLinkPausingAfterEachFailedAttempt) {
  TDaxInvoker Invoker;
  TMemoryGear Gear(Invoker);
  TChangeLog Changes;
  Changes.Attach(Gear, Invoker);
  TPauseLog SendPauses, RecvPauses;
  SendPauses.Attach(Gear.SendQueue());
  RecvPauses.Attach(Gear.RecvQueue());
  // The first four connect attempts fail. Each failure pauses for 100 ms in whichever queue thread
  // made the attempt.
  Gear.FailConnects = 4;
  Gear.Start();
  // Each failed attempt is followed by a pause of 100 ms in its thread.
  ASSERT_TRUE(PumpUntil(Invoker, [&] {
    return Gear.IsConnected() && SendPauses.Count(100) + RecvPauses.Count(100) == 4;
  }));

  // Refused once a connection check has found the link down, until the
  // link is back.
  Gear.LoseLink(1000000);
  // The wait lasts for at least 10 failed connects while the link is down, and Send is refused
  // during that time.
  ASSERT_TRUE(PumpUntil(Invoker, [&] { return !Gear.LinkUp() && Gear.FailedConnects >= 10; }));
  TVekMemoryStream S;
  LoadHex(S, "50 FF");
  EXPECT_FALSE(Gear.Send(S));
  // Once connects stop failing, the link comes back and a packet sent now is written.
  Gear.FailConnects = 0;
  ASSERT_TRUE(PumpUntil(Invoker, [&] { return Gear.LinkUp(); }));
  ASSERT_TRUE(Gear.Send(S));
  ASSERT_TRUE(PumpUntil(Invoker, [&] { return Gear.Written().size() == 1; }));

  Gear.Stop();
  // Every failed connect gave exactly one 100 ms pause. The connect calls are at least the
  // failures plus two successes, the first connect and the reconnect. No 50 ms pause occurs
  // because no turn threw an exception.
  EXPECT_EQ(SendPauses.Count(100) + RecvPauses.Count(100), Gear.FailedConnects.load());
  EXPECT_GE(Gear.ConnectCalls.load(), Gear.FailedConnects.load() + 2);
  EXPECT_EQ(Changes.Count.load(), Gear.ConnectCalls.load());
  EXPECT_EQ(Changes.OffMain.load(), 0);
  EXPECT_EQ(SendPauses.Count(50) + RecvPauses.Count(50), 0);
}

TEST(DaxCustomGear, ExceptionInATurnIsCountedPausedAndNotRetried) {
  TDaxInvoker Invoker;
  TMemoryGear Gear(Invoker);
  TPauseLog SendPauses, RecvPauses;
  SendPauses.Attach(Gear.SendQueue());
  RecvPauses.Attach(Gear.RecvQueue());
  TLineLog Lines;
  Lines.Attach(Gear.SendQueue());
  Lines.Attach(Gear.RecvQueue());
  Gear.Link();
  // The first packet's write fails and the fail byte makes a read fail, so each queue thread meets
  // exactly one exception.
  ASSERT_TRUE(Gear.SendBuffer("\xEE\x01", 2));
  ASSERT_TRUE(Gear.SendBuffer("\x50\xFF", 2));
  Gear.Feed(std::string(1, MemoryGearFailByte));
  Gear.Feed(Unhex("50 01"));
  Gear.Start();

  TVekMemoryStream R;
  ASSERT_TRUE(PumpUntil(Invoker, [&] { return Gear.Written().size() == 1 && Gear.Receive(R); }));
  EXPECT_EQ(Hex(Gear.Written()[0]), "50 FF");
  EXPECT_EQ(Hex(StreamBytes(R)), "50 01");
  Gear.Stop();
  // Two write calls were made, the failed one and "50 FF". The failed packet was not written a
  // second time.
  EXPECT_EQ(Gear.WriteCalls.load(), 2);  // the failed packet was dropped
  // Both packets count as done with, the failed one as well; the read that
  // failed queued nothing.
  EXPECT_EQ(Gear.PacketsQueued(), 2u);
  EXPECT_EQ(Gear.PacketsWritten(), 2u);
  EXPECT_EQ(Gear.PacketsRead(), 1u);
  EXPECT_EQ(Gear.SendQueue().ExceptionCount(), 1);
  EXPECT_EQ(Gear.RecvQueue().ExceptionCount(), 1);
  EXPECT_EQ(SendPauses.Count(50), 1);
  EXPECT_EQ(RecvPauses.Count(50), 1);
  // Each swallowed exception leaves one line naming its thread.
  EXPECT_THAT(Lines.Get(), ::testing::UnorderedElementsAre("TDaxSendQueue: Stream write error",
                                                           "TDaxRecvQueue: Stream read error"));
}

// The clock and the writer are replaced so that time is driven by Now and the lines are collected.
TEST(DaxErrorLog, WritesNameAndMessageAtMostOnceASecond) {
  TDaxErrorLog Log("TDaxRecvQueue");
  int64_t Now = 5000;
  std::vector<std::string> Lines;
  Log.Clock = [&] { return Now; };
  Log.Write = [&](const std::string& Line) { Lines.push_back(Line); };

  EXPECT_TRUE(Log.Report("first"));
  Now += 999;
  // 999 ms after a written line, reports are dropped and counted as suppressed.
  EXPECT_FALSE(Log.Report("second"));
  EXPECT_FALSE(Log.Report("third"));
  EXPECT_EQ(Log.Suppressed(), 2);
  Now += 1;
  try {
    throw EListError("List index (7) out of bounds");
  } catch (...) {
    // At 1000 ms after the first line, the report is written again and the suppressed count goes
    // back to 0. An exception's message becomes the line's text.
    EXPECT_TRUE(Log.ReportCurrentException());
  }
  EXPECT_EQ(Log.Suppressed(), 0);
  Now += 1000;
  try {
    throw 42;
  } catch (...) {
    // An exception of a type with no message, here an int, is written as "unknown exception".
    EXPECT_TRUE(Log.ReportCurrentException());
  }
  EXPECT_THAT(Lines, ::testing::ElementsAre("TDaxRecvQueue: first",
                                            "TDaxRecvQueue: List index (7) out of bounds",
                                            "TDaxRecvQueue: unknown exception"));
}

TEST(DaxThread, AnExceptionThatEndsTheBodyIsReported) {
  struct TFailing final : TDaxThread {
    using TDaxThread::TDaxThread;
    // The destructor ends the thread and waits for it, so the body never runs after the object is
    // gone.
    ~TFailing() override {
      Terminate();
      WaitFor();
    }
    void Execute() override { throw EInvalidOperation("no transport"); }
  };
  TDaxInvoker Invoker;
  TFailing Thread(Invoker, "TFailing");
  TLineLog Lines;
  Lines.Attach(Thread);
  Thread.Start();
  // The exception that ends the body is reported once, as the thread's name followed by the
  // message, and the thread is still marked finished.
  Thread.WaitFor();
  EXPECT_TRUE(Thread.Finished());
  EXPECT_THAT(Lines.Get(), ::testing::ElementsAre("TFailing: no transport"));
}

// The gear's queue threads and the dispatcher are such threads: the body
// runs on the 4 MiB stack it was given (the system's default is larger or
// smaller, depending on its limits).
TEST(DaxThread, TheBodyRunsOnTheStackItWasGiven) {
  struct TStackProbe final : TDaxThread {
    using TDaxThread::TDaxThread;
    ~TStackProbe() override {
      Terminate();
      WaitFor();
    }
    void Execute() override {
      pthread_attr_t A;
      // If the attributes cannot be read, Seen stays 0 and the size checks below fail.
      if (pthread_getattr_np(pthread_self(), &A) != 0) return;
      size_t Size = 0;
      pthread_attr_getstacksize(&A, &Size);
      pthread_attr_destroy(&A);
      Seen = Size;
    }
    std::atomic<size_t> Seen{0};
  };
  TDaxInvoker Invoker;
  TStackProbe Default(Invoker, "TStackProbe");
  TStackProbe Small(Invoker, "TStackProbe", 256 * 1024);
  for (TStackProbe* T : {&Default, &Small}) {
    T->Start();
    T->WaitFor();
  }
  // Without a size, the thread gets 4 MiB, which is 4 << 20 bytes.
  EXPECT_EQ(Default.Seen.load(), size_t{4} << 20);
  // The thread sanitizer adds room of its own to a small stack.
  EXPECT_GE(Small.Seen.load(), size_t{256} << 10);
  EXPECT_LT(Small.Seen.load(), size_t{4} << 20);
}

TEST(DaxCustomGear, StopServesAPendingSynchronousCall) {
  TDaxInvoker Invoker;
  TMemoryGear Gear(Invoker);
  TChangeLog Changes;
  Changes.Attach(Gear, Invoker);
  // Connects keep failing, so each attempt raises a change event that waits for the main thread.
  Gear.FailConnects = 1000000;
  Gear.Start();
  // Without pumping, a thread soon waits for the main thread to raise the
  // change event after its connect attempt.
  auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The main thread does not pump here. It waits up to 10 seconds for a queued call, so Stop has
  // one to serve.
  while (!Invoker.HasPending() && std::chrono::steady_clock::now() < Deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  ASSERT_TRUE(Invoker.HasPending());
  // Stop serves the queued call, so no call is left pending and the queue threads can finish. The
  // change event still runs on the main thread.
  Gear.Stop();
  EXPECT_TRUE(Gear.SendQueue().Finished());
  EXPECT_TRUE(Gear.RecvQueue().Finished());
  EXPECT_FALSE(Invoker.HasPending());
  EXPECT_GE(Changes.Count.load(), 1);
  EXPECT_EQ(Changes.OffMain.load(), 0);
}

TEST(DaxCustomGear, StopDiscardsQueuedPacketsAndTheGearStaysStopped) {
  TDaxInvoker Invoker;
  TMemoryGear Gear(Invoker);
  Gear.Link();
  ASSERT_TRUE(Gear.SendBuffer("\x50\xFF", 2));
  Gear.RecvQueue().Push(std::make_unique<TVekMemoryStream>());
  // Stop discards the packets still queued in both directions.
  Gear.Stop();
  EXPECT_FALSE(Gear.HasPendingSend());
  EXPECT_FALSE(Gear.HasPendingReceive());
  // After Stop, sends are refused, a later Start does not start the queue threads, and nothing is
  // written.
  EXPECT_FALSE(Gear.SendBuffer("\x50\xFF", 2));
  Gear.Start();
  EXPECT_FALSE(Gear.SendQueue().Started());
  EXPECT_FALSE(Gear.RecvQueue().Started());
  EXPECT_TRUE(Gear.Written().empty());
}
