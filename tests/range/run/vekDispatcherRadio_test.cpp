// The main road of the range end to end: dispatcher, radio gear, simulated
// XBee module on a pseudo-terminal, simulated devices, target model and
// range view. The devices and Now() share one hand-driven clock, so shows,
// poll periods and stop conditions are stepped through in seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RadioRange.h"
#include "RangeTestBytes.h"
#include "TestClock.h"
#include "daxZNet.h"
#include "vekDispatcher.h"
#include "vekExercise.h"
#include "vekSession.h"

namespace {

class DispatcherRadio : public ::testing::Test, protected TRadioRange {
 protected:
  DispatcherRadio() : SavedStart(SessionParams.StartTargetID) { SessionParams.StartTargetID = 1; }
  ~DispatcherRadio() override {
    D.reset();
    SessionParams.StartTargetID = SavedStart;
  }

  void AddEntry(int32_t Delay, int32_t Interval, int32_t Count) {
    Exercise.Targets.AddTarget(ttTarget, 100, 10, Delay, Interval, Count, 1, false, 0, irhrAuto);
  }
  void Start(int32_t Directions) {
    MakeDispatcher(Directions);
    D->OnExerciseEnd = [this](TVekDispatcher&) { ++Ends; };
    D->OnOperatorStop = [this](TVekDispatcher&) { ++Stops; };
    D->Start();
  }
  TVekTarget* Target(uint8_t Number) { return Ground.FindTargetByAddress(Number); }
  // An entry up from its first show until it is lowered, never down on hit.
  void AddStayingEntry() { Exercise.Targets.AddTarget(ttTarget, 100, 0, 0, 0, 0, 1, false, 0, irhrAuto); }
  // The dispatcher's targets' hits when the end is reported, by number.
  void RecordEndHits() {
    D->OnExerciseEnd = [this](TVekDispatcher&) {
      ++Ends;
      TVekTargetsLock L(Ground.Lock());
      for (int32_t I = 0; I < Ground.Targets().Count(); ++I)
        EndHits[Ground.Targets().Items(I)->Address()] = Ground.Targets().Items(I)->TotalHits();
    };
  }
  // The hits the simulated device of Index has counted.
  int32_t DeviceHits(size_t Index) {
    int32_t N = 0;
    for (uint8_t H : Module.Device(Index).ZoneHits) N += H;
    return N;
  }
  // When the module received the first lowering of all targets since its
  // frames were cleared (-1: none).
  int64_t LoweringAt() {
    for (const radiosim::TSimFrame& F : Module.Frames())
      if (F.Data.size() > 15 && F.Data[0] == '\x10' && F.Data[14] == 'D' && static_cast<uint8_t>(F.Data[15]) == 255)
        return F.At;
    return -1;
  }

  TTestClock Clock;
  int32_t SavedStart;
  int Ends = 0, Stops = 0;
  std::map<uint8_t, int32_t> EndHits;
};

}  // namespace

TEST_F(DispatcherRadio, TargetsAppearAreAskedOnceAndPollsFollowThePeriod) {
  AddDevice(1, 'T');
  AddDevice(2, 'S');
  AddDevice(3, 'C');
  Start(3);
  ASSERT_TRUE(StepUntil([&] { return Connected(1) && Connected(2) && Connected(3); }));
  EXPECT_EQ(Target(2)->TargetType(), ttSwivel);
  EXPECT_EQ(Target(3)->TargetType(), ttCar);
  ASSERT_TRUE(StepUntil([&] { return Target(1)->Version() == 0x0103; })) << "the information answer arrives";

  // Polls one period apart; every device was asked for its information once.
  auto PollTimes = [&](int Steps) {
    std::vector<TDateTime> Times;
    const size_t Before = Count("50 FF");
    for (int I = 0; I < Steps; ++I) {
      Step(250);
      if (Times.empty() || Times.back() != D->LastPollTime()) Times.push_back(D->LastPollTime());
    }
    EXPECT_TRUE(WaitUntil([&] { return Count("50 FF") >= Before + Times.size() - 1; })) << "the polls went out";
    std::vector<int64_t> Gaps;
    for (size_t I = 1; I < Times.size(); ++I) Gaps.push_back(std::llround((Times[I] - Times[I - 1]) * MSecsPerDay));
    return Gaps;
  };
  // Every gap between two polls is the period (the count depends on where
  // the first step falls in a period).
  auto AllEqual = [](const std::vector<int64_t>& Gaps, int64_t Gap) {
    return Gaps.size() >= 3 && std::count(Gaps.begin(), Gaps.end(), Gap) == static_cast<long>(Gaps.size());
  };
  EXPECT_TRUE(AllEqual(PollTimes(40), 2000));
  for (const char* Info : {"49 01", "49 02", "49 03"}) EXPECT_EQ(Count(Info), 1u) << Info;

  // A device with number 50 makes the period 50 x 60 + 360 ms; with steps of
  // 250 ms the polls go out at the first step after it.
  AddDevice(50, 'T');
  ASSERT_TRUE(StepUntil([&] { return Connected(50); }));
  ASSERT_TRUE(WaitUntil([&] { return D->PollPeriod() == 3360; }));
  EXPECT_TRUE(AllEqual(PollTimes(60), 3500));
}

TEST_F(DispatcherRadio, RaiseReachesTheDeviceAndItsHitIsCounted) {
  const size_t Dev = AddDevice(1, 'T');
  Start(1);
  ASSERT_TRUE(StepUntil([&] { return Connected(1); }));
  TVekCustomTargetList L;
  L.Add(Target(1));
  ASSERT_TRUE(D->RaiseTargets(&L, 30, true, 1, 128, irhrNormal));
  EXPECT_EQ(Target(1)->Posture(), tpsRises);
  ASSERT_TRUE(WaitUntil([&] { return Module.WaitForMessage(Unhex("55 01"), 0); }));
  std::string Frame;
  for (const auto& F : Module.Frames())
    if (F.Data.size() > 14 && F.Data[14] == 'U') Frame = Hex(F.Raw);
  EXPECT_EQ(Frame, "7E 00 15 10 00 00 13 A2 00 41 00 00 01 FF FE 00 00 55 01 00 1E 01 01 40 45");

  ASSERT_TRUE(StepUntil([&] { return Target(1)->Posture() == tpsUp; })) << "up after the next poll";
  Module.Hit(Dev, 2);
  ASSERT_TRUE(StepUntil([&] { return Target(1)->ZoneHits(2) == 1; }));
  EXPECT_EQ(Target(1)->GetHitsText(), "1");
}

TEST_F(DispatcherRadio, ExerciseRunsOnScheduleAndEndsOnItsConditions) {
  // Five minutes; target 1 every 100 s (+ 5 s travel), three times; target
  // 2 once at 3 s. With "all hit" beside the time-out and nothing hit, the
  // time-out ends the run: 300 s + the travel time.
  AddEntry(3, 0, 0);
  AddEntry(0, 100, 3);
  Exercise.Duration = 300;
  Exercise.StopOn = VekSetOf(esoTimeout, esoHitAll);
  AddDevice(1, 'T');
  AddDevice(2, 'T');
  Start(1);
  ASSERT_TRUE(StepUntil([&] { return Connected(1) && Connected(2); }));
  ASSERT_EQ(Target(1)->ExerciseTarget()->Interval, 100);

  Ground.RequestScheduleReset();
  D->StartExercise();
  ASSERT_TRUE(WaitUntil([&] { return D->ExerciseRunning(); }));
  const int64_t Start = TTestClock::Ms();
  // Show and poll times as the dispatcher took them.
  auto Rel = [&](TDateTime T) { return TTestClock::MsOf(T) - Start; };
  std::map<uint8_t, std::vector<int64_t>> Shows;
  std::vector<int64_t> PollsAt;
  std::map<uint8_t, int32_t> Seen;
  TDateTime LastPoll = D->LastPollTime();
  auto Look = [&] {
    TVekTargetsLock L(Ground.Lock());
    for (uint8_t N : {1, 2}) {
      TVekTarget* T = Target(N);
      if (T->ShowCount() != Seen[N]) Shows[N].push_back(Rel(T->LastCommandTime()));
      Seen[N] = T->ShowCount();
    }
    if (D->LastPollTime() != LastPoll) PollsAt.push_back(Rel(LastPoll = D->LastPollTime()));
  };
  Look();
  while (Ends == 0 && TTestClock::Ms() - Start < 320000) {
    Step(TTestClock::Ms() - Start < 6000 ? 500 : 2500);
    Look();
  }
  ASSERT_EQ(Ends, 1);
  EXPECT_EQ(Stops, 0);
  const int64_t End = TTestClock::Ms() - Start;
  EXPECT_GE(End, 305000);
  EXPECT_LE(End, 307500);
  EXPECT_FALSE(D->ExerciseRunning());
  EXPECT_EQ(Shows[1], (std::vector<int64_t>{0, 106000, 211000})) << "100 s + 5 s travel after each show";
  EXPECT_EQ(Shows[2], (std::vector<int64_t>{3000}));
  EXPECT_TRUE(WaitUntil([&] { return Count("55 01") == 3 && Count("55 02") == 1; })) << "the raises reached them";
  ASSERT_FALSE(PollsAt.empty());
  for (int64_t T : PollsAt) EXPECT_FALSE(T >= 1000 && T < 3000) << "a poll at " << T << " just before a show";
}

// 50 targets on five directions, one show each in a run of 30 s (the first
// of a direction 1 s after the start, then every 3 s): every show reaches
// its device after its due time and within one poll window of it, on the
// clock the devices share with the program. No poll goes out in the last
// poll period before the end, and the end waits for the targets' answers.
TEST_F(DispatcherRadio, FiftyTargetsAreEachShownOnTime) {
  for (int I = 0; I < 10; ++I) AddEntry(1 + 3 * I, 0, 1);
  Exercise.Duration = 30;
  Exercise.StopOn = VekSetOf(esoTimeout);
  for (uint8_t N = 1; N <= 50; ++N) AddDevice(N, 'T');
  Start(5);
  ASSERT_TRUE(StepUntil([&] {
    for (uint8_t N = 1; N <= 50; ++N)
      if (!Ready(N)) return false;
    return true;
  }));
  const int64_t Window = D->PollPeriod();
  ASSERT_EQ(Window, 3360);

  Module.ClearFrames();
  Ground.RequestScheduleReset();
  D->StartExercise();
  ASSERT_TRUE(StepUntil([&] { return Ends == 1; }, 250, 60000));
  const int64_t Start = TTestClock::MsOf(Exercise.StartTime());
  std::map<uint8_t, std::vector<int64_t>> Shown;
  int64_t LastPoll = -1, FirstAnswerPoll = -1;
  for (const radiosim::TSimFrame& F : Module.Frames()) {
    if (F.Data.size() < 16 || F.Data[0] != '\x10') continue;
    if (F.Data[14] == 'U') Shown[static_cast<uint8_t>(F.Data[15])].push_back(F.At - Start);
    // The broadcast polls of the run, before the end's own.
    if (F.Data[14] == 'P' && static_cast<uint8_t>(F.Data[15]) == 255 && FirstAnswerPoll < 0) LastPoll = F.At - Start;
    if (F.Data[14] == 'P' && static_cast<uint8_t>(F.Data[15]) != 255 && FirstAnswerPoll < 0)
      FirstAnswerPoll = F.At - Start;
  }
  ASSERT_EQ(Shown.size(), 50u);
  TVekTargetsLock L(Ground.Lock());
  for (const auto& [Number, Times] : Shown) {
    ASSERT_EQ(Times.size(), 1u) << int(Number);
    const int64_t Due = Target(Number)->ExerciseTarget()->Delay * int64_t(1000);
    EXPECT_GE(Times[0], Due) << int(Number) << " early";
    EXPECT_LE(Times[0], Due + Window) << int(Number) << " late";
  }
  // The end at 34.5 s (30 s and the travel time of 5 s, the rounded seconds
  // at 35): the broadcast poll is off for a window before it, then every
  // target is asked.
  EXPECT_LE(LastPoll, 34500 - Window);
  EXPECT_GE(FirstAnswerPoll, 34500);
}

// A full range: 254 targets on ten directions, up from the start until the
// end lowers them, whose devices answer the broadcast poll in slots of 60 ms
// (which the poll period of 15.6 s leaves them). A poll goes out just
// before each run, so that the short run (8 s and the travel time of 5 s)
// ends while the window of that poll is still open, the long one (30 s) a
// while after its last poll. Every target is hit 1.5 s before the end is
// due, every seventh once more 100 ms before it. The lowering reaches the
// devices within 100 ms of the due end (when the rounded seconds of the run
// reach the time-out), the report waits at most for the answers still due
// in the window of that poll, and the program knows every hit the devices
// counted when it reports the end.
TEST_F(DispatcherRadio, AtAFullRangeTheEndLowersOnTimeAndKnowsEveryHit) {
  for (int I = 0; I < 26; ++I) AddStayingEntry();
  Exercise.StopOn = VekSetOf(esoTimeout);
  constexpr int Count = 254;
  for (int N = 1; N <= Count; ++N) AddDevice(static_cast<uint8_t>(N));
  Start(10);
  RecordEndHits();
  ASSERT_TRUE(StepUntil([&] {
    for (int N = 1; N <= Count; ++N)
      if (!Ready(static_cast<uint8_t>(N))) return false;
    return true;
  }));
  ASSERT_EQ(D->PollPeriod(), 15600);
  Module.SetAnswerSlot(60);

  for (const int32_t Duration : {8, 30}) {
    SCOPED_TRACE(Duration);
    ASSERT_TRUE(D->ResetTargets(nullptr, true));
    Exercise.Duration = Duration;
    const TDateTime Polled = D->LastPollTime();
    ASSERT_TRUE(StepUntil([&] { return D->LastPollTime() != Polled; }, 500, 20000));
    Module.ClearFrames();
    const int EndsBefore = Ends;
    Ground.RequestScheduleReset();
    D->StartExercise();
    ASSERT_TRUE(WaitUntil([&] { return D->ExerciseRunning(); }));
    const int64_t Due = TTestClock::MsOf(Exercise.StartTime()) + (Duration + 5) * 1000 - 500;
    ASSERT_TRUE(StepUntil([&] { return TTestClock::Ms() >= Due - 1500; }, 500));
    for (size_t I = 0; I < Count; ++I) {
      ASSERT_EQ(Module.Device(I).Posture, 1) << I;
      Module.Hit(I, 1);
    }
    ASSERT_TRUE(StepUntil([&] { return TTestClock::Ms() >= Due - 100; }, 100));
    for (size_t I = 0; I < Count; I += 7) Module.Hit(I, 2);
    ASSERT_TRUE(StepUntil([&] { return Ends > EndsBefore; }, 100, 10000));
    const int64_t WindowEnd = TTestClock::MsOf(D->LastPollTime()) + D->PollPeriod();
    EXPECT_LE(TTestClock::Ms(), std::max(Due, WindowEnd) + 500) << "the end waited";
    const int64_t Lowered = LoweringAt();
    EXPECT_GE(Lowered, Due);
    EXPECT_LE(Lowered, Due + 100);
    for (size_t I = 0; I < Count; ++I) {
      const auto N = static_cast<uint8_t>(I + 1);
      ASSERT_EQ(DeviceHits(I), I % 7 == 0 ? 2 : 1) << int(N);
      EXPECT_EQ(EndHits[N], DeviceHits(I)) << int(N);
    }
  }
}

// "All hit" ends the run inside a poll window (devices answer in slots of
// 300 ms): target 1 answers with its first hit and is hit again; targets 2
// and 3 answer with theirs later in the window, and the last of them ends
// the run. Every target is asked once more after the lowering, and the hit
// after target 1's answer counts.
TEST_F(DispatcherRadio, AllHitInsideAPollWindowKeepsAHitAfterAnAnswer) {
  for (int I = 0; I < 3; ++I) AddStayingEntry();
  Exercise.StopOn = VekSetOf(esoHitAll);
  for (uint8_t N = 1; N <= 3; ++N) AddDevice(N);
  Module.SetAnswerSlot(300);
  Start(1);
  RecordEndHits();
  ASSERT_TRUE(StepUntil([&] { return Ready(1) && Ready(2) && Ready(3); }));
  Ground.RequestScheduleReset();
  D->StartExercise();
  ASSERT_TRUE(StepUntil([&] { return Module.Device(0).Posture == 1 && Module.Device(2).Posture == 1; }, 100));
  const TDateTime Polled = D->LastPollTime();
  ASSERT_TRUE(StepUntil([&] { return D->LastPollTime() != Polled; }, 100));
  Module.ClearFrames();
  Module.Hit(0, 1);
  Module.Hit(1, 1);
  ASSERT_TRUE(StepUntil([&] { return Target(1)->TotalHits() == 1; }, 100));
  Module.Hit(0, 2);
  Module.Hit(2, 1);
  ASSERT_TRUE(StepUntil([&] { return Ends == 1; }, 100));
  EXPECT_LT(TTestClock::Ms() - TTestClock::MsOf(D->LastPollTime()), D->PollPeriod()) << "inside the window";
  EXPECT_EQ(EndHits, (std::map<uint8_t, int32_t>{{1, 2}, {2, 1}, {3, 1}}));
  // The lowering first, then each one asked.
  const std::vector<std::string> M = Module.Messages();
  const auto Lowering = std::find(M.begin(), M.end(), Unhex("44 FF"));
  ASSERT_NE(Lowering, M.end());
  for (const char* Ask : {"50 01", "50 02", "50 03"})
    EXPECT_EQ(std::count(Lowering, M.end(), Unhex(Ask)), 1) << Ask;
}

// Devices whose answers come otherwise than ours by default, each within the
// protocol: four targets numbered 200 to 203 (a poll period of 12.54 s) in a
// run of 2 s and the travel time of 5 s, so that the end falls inside the
// window of the poll made just before the start. Each target is hit 1.5 s
// before the end is due, every other one once more 100 ms before it (but
// one that has fallen silent); the program knows every hit the devices
// counted when it reports the end.
struct TModuleWay {
  const char* Name;
  int64_t SlotMs;   // the broadcast poll is answered in slots of this (0: at once)
  bool Latched;     // an answer in a slot tells the state at the poll
  bool AskSlots;    // an ask is answered in the device's slot too
  int32_t Loss;     // every Nth status answer is lost (0: none)
  bool Mute;        // one target falls silent before the end
};

TEST_F(DispatcherRadio, EveryHitIsKnownAtTheEndWhateverWayTheDevicesAnswer) {
  const TModuleWay Ways[] = {
      {"at once", 0, false, false, 0, false},
      {"slots", 60, false, false, 0, false},
      {"slots made at the poll", 60, true, false, 0, false},
      {"asks in slots", 60, false, true, 0, false},
      {"asks in slots, slots made at the poll", 60, true, true, 0, false},
      {"every third answer lost", 60, false, false, 3, false},
      {"slots made at the poll, one target silent", 60, true, false, 0, true},
  };
  for (const TModuleWay& W : Ways) {
    SCOPED_TRACE(W.Name);
    TTestClock::Ms() = 0;
    TRadioRange Range;
    SessionParams.StartTargetID = 200;
    for (int I = 0; I < 4; ++I) Range.Exercise.Targets.AddTarget(ttTarget, 100, 0, 0, 0, 0, 1, false, 0, irhrAuto);
    Range.Exercise.StopOn = VekSetOf(esoTimeout);
    Range.Exercise.Duration = 2;
    for (uint8_t N = 200; N <= 203; ++N) Range.AddDevice(N);
    Range.MakeDispatcher(1);
    TVekDispatcher& Dsp = *Range.D;
    std::map<uint8_t, int32_t> Known;
    int RangeEnds = 0;
    Dsp.OnExerciseEnd = [&](TVekDispatcher&) {
      ++RangeEnds;
      TVekTargetsLock L(Range.Ground.Lock());
      for (int32_t I = 0; I < Range.Ground.Targets().Count(); ++I)
        Known[Range.Ground.Targets().Items(I)->Address()] = Range.Ground.Targets().Items(I)->TotalHits();
    };
    Dsp.Start();
    ASSERT_TRUE(Range.StepUntil([&] { return Range.Ready(200) && Range.Ready(201) && Range.Ready(202) && Range.Ready(203); }));
    ASSERT_EQ(Dsp.PollPeriod(), 12540);
    Range.Module.SetAnswerSlot(W.SlotMs);
    Range.Module.SetLatchedAnswers(W.Latched);
    Range.Module.SetAskSlots(W.AskSlots);
    Range.Module.SetAnswerLoss(W.Loss);
    const TDateTime Polled = Dsp.LastPollTime();
    ASSERT_TRUE(Range.StepUntil([&] { return Dsp.LastPollTime() != Polled; }, 500, 20000));
    Range.Ground.RequestScheduleReset();
    Dsp.StartExercise();
    ASSERT_TRUE(Range.WaitUntil([&] { return Dsp.ExerciseRunning(); }));
    const int64_t Due = TTestClock::MsOf(Range.Exercise.StartTime()) + 6500;
    ASSERT_TRUE(Range.StepUntil([&] { return TTestClock::Ms() >= Due - 1500; }, 500));
    // The silent one is hit no more.
    const size_t Hit = W.Mute ? 3 : 4;
    if (W.Mute) Range.Module.ModifyDevice(3, [](radiosim::TSimDevice& Dev) { Dev.Silent = true; });
    for (size_t I = 0; I < Hit; ++I) {
      ASSERT_EQ(Range.Module.Device(I).Posture, 1) << I;
      Range.Module.Hit(I, 1);
    }
    ASSERT_TRUE(Range.StepUntil([&] { return TTestClock::Ms() >= Due - 100; }, 100));
    for (size_t I = 0; I < Hit; I += 2) Range.Module.Hit(I, 2);
    ASSERT_TRUE(Range.StepUntil([&] { return RangeEnds > 0; }, 250, 60000));
    for (size_t I = 0; I < 4; ++I) {
      int32_t Counted = 0;
      for (uint8_t H : Range.Module.Device(I).ZoneHits) Counted += H;
      EXPECT_EQ(Known[static_cast<uint8_t>(200 + I)], Counted) << 200 + I;
    }
    Range.D.reset();
  }
}

// "All hit" ends the run inside a poll window whose answers, made when the
// poll came, arrive after the end's asks (slots of 300 ms): target 4, hit
// again after that poll, answers the end's ask with both hits and the poll
// with one while the end waits for target 5, which has fallen silent. The
// older answer takes no hit away.
TEST_F(DispatcherRadio, AnAnswerMadeBeforeTheEndTakesNoHitAway) {
  for (int I = 0; I < 5; ++I) AddStayingEntry();
  Exercise.StopOn = VekSetOf(esoHitAll);
  for (uint8_t N = 1; N <= 5; ++N) AddDevice(N);
  Module.SetAnswerSlot(300);
  Module.SetLatchedAnswers(true);
  Start(1);
  RecordEndHits();
  ASSERT_TRUE(StepUntil([&] { return Ready(1) && Ready(2) && Ready(3) && Ready(4) && Ready(5); }));
  Ground.RequestScheduleReset();
  D->StartExercise();
  ASSERT_TRUE(StepUntil([&] {
    for (size_t I = 0; I < 5; ++I)
      if (Module.Device(I).Posture != 1) return false;
    return true;
  }, 100));
  for (size_t I : {0, 1, 3, 4}) Module.Hit(I, 1);
  ASSERT_TRUE(StepUntil([&] {
    return Target(1)->TotalHits() == 1 && Target(2)->TotalHits() == 1 && Target(4)->TotalHits() == 1 &&
           Target(5)->TotalHits() == 1;
  }, 100));
  Module.ModifyDevice(4, [](radiosim::TSimDevice& Dev) { Dev.Silent = true; });
  Module.Hit(2, 1);
  const TDateTime Polled = D->LastPollTime();
  ASSERT_TRUE(StepUntil([&] { return D->LastPollTime() != Polled; }, 100));
  Module.Hit(3, 1);
  ASSERT_TRUE(StepUntil([&] { return Ends == 1; }, 100));
  EXPECT_EQ(EndHits, (std::map<uint8_t, int32_t>{{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 1}}));
}

// A target that falls silent before the end is asked again a few times and
// awaited a poll period after the last ask; then the end is reported
// without it. One that answers is asked once.
TEST_F(DispatcherRadio, ASilentTargetHoldsTheEndOnlyForItsAsks) {
  AddStayingEntry();
  AddStayingEntry();
  Exercise.StopOn = VekSetOf(esoTimeout);
  Exercise.Duration = 5;
  AddDevice(1);
  const size_t Mute = AddDevice(2);
  Start(1);
  ASSERT_TRUE(StepUntil([&] { return Ready(1) && Ready(2); }));
  Ground.RequestScheduleReset();
  D->StartExercise();
  ASSERT_TRUE(WaitUntil([&] { return D->ExerciseRunning(); }));
  const int64_t Due = TTestClock::MsOf(Exercise.StartTime()) + 9500;
  ASSERT_TRUE(StepUntil([&] { return TTestClock::Ms() >= Due - 1000; }, 100));
  Module.ModifyDevice(Mute, [](radiosim::TSimDevice& Dev) { Dev.Silent = true; });
  Module.ClearFrames();
  ASSERT_TRUE(StepUntil([&] { return Ends == 1; }, 100));
  EXPECT_EQ(Count("50 01"), 1u);
  EXPECT_EQ(Count("50 02"), static_cast<size_t>(VekEndAsks));
  EXPECT_LE(TTestClock::Ms() - Due, (VekEndAsks - 1) * (VekEndAnswerMs + 200) + D->PollPeriod() + 200);
  EXPECT_TRUE(Connected(1));
}

TEST_F(DispatcherRadio, OperatorStopEndsWithoutResultsAndAllHitEndsTheNextRun) {
  AddEntry(0, 0, 0);
  AddEntry(0, 0, 0);
  Exercise.StopOn = VekSetOf(esoHitAll);
  const size_t A = AddDevice(1, 'T');
  const size_t B = AddDevice(2, 'T');
  Start(1);
  ASSERT_TRUE(StepUntil([&] { return Connected(1) && Connected(2); }));

  Ground.RequestScheduleReset();
  D->StartExercise();
  ASSERT_TRUE(WaitUntil([&] { return D->ExerciseRunning(); }));
  ASSERT_TRUE(StepUntil([&] { return Module.Device(A).Posture == 1 && Module.Device(B).Posture == 1; }));
  Module.ClearFrames();
  // The stop lowers the targets at once and takes their answers after it,
  // with the clock standing still.
  D->StopExercise();
  ASSERT_TRUE(WaitUntil([&] { return Stops == 1; }));
  EXPECT_EQ(Ends, 0);
  EXPECT_TRUE(D->EndLowered());
  EXPECT_EQ(Count("44 FF"), 1u);
  EXPECT_EQ(Count("50 01"), 1u);
  EXPECT_EQ(Count("50 02"), 1u);
  EXPECT_EQ(Module.Device(A).Posture, 2);
  EXPECT_FALSE(D->ExerciseRunning());
  EXPECT_FALSE(D->ExerciseEnding());
  EXPECT_FALSE(D->OperatorStop());

  Ground.RequestScheduleReset();
  D->StartExercise();
  ASSERT_TRUE(StepUntil([&] { return Module.Device(A).Posture == 1 && Module.Device(B).Posture == 1; }));
  Module.Hit(A, 1);
  Module.Hit(B, 3);
  ASSERT_TRUE(StepUntil([&] { return Ends == 1; }));
  EXPECT_EQ(Stops, 1);
}

TEST_F(DispatcherRadio, LosingTheModuleAndFindingItAgain) {
  AddDevice(1, 'T');
  AddDevice(2, 'L');
  Start(1);
  ASSERT_TRUE(StepUntil([&] { return Connected(1) && Connected(2); }));
  ASSERT_TRUE(ClosePort());
  ASSERT_TRUE(WaitUntil([&] { return !Connected(1) && !Connected(2); })) << "every target loses its link";
  EXPECT_EQ(Target(1)->GetStateText(), "немає зв’язку");
  Module.ClearFrames();
  ReopenPort();
  ASSERT_TRUE(StepUntil([&] { return Count("50 FF") >= 2 && Connected(1) && Connected(2); })) << "polling resumes";
  EXPECT_EQ(Count("49 01"), 1u) << "a target that comes back is asked again";
}

TEST_F(DispatcherRadio, ShutdownJoinsEveryThreadWhileHandOversWait) {
  for (uint8_t N = 1; N <= 5; ++N) AddDevice(N, 'T');
  Start(1);
  ASSERT_TRUE(StepUntil([&] { return Connected(5); }));
  // A poll falls due while the main thread does not serve: the dispatcher
  // waits in a hand-over when it is told to end.
  TTestClock::Advance(5000);
  D->Wake();
  const auto Bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitBoundMs);
  while (!Invoker.HasPending() && std::chrono::steady_clock::now() < Bound) std::this_thread::yield();
  ASSERT_TRUE(Invoker.HasPending());
  D.reset();
  EXPECT_EQ(Ground.GetTargetCount(), 5);
  // A dispatcher never started ends as well.
  TVekDispatcher Idle(Ground, true, Invoker);
}
