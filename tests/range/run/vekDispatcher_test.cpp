// The dispatcher over an in-memory gear whose queue threads do not run (the
// messages it sends stay queued for the test to read): decoded answers of
// every kind applied to the targets, the poll period, the commands byte for
// byte, the busy count and the poll window, the exercise schedule and the
// stop conditions, all on a hand-driven clock.
#include "vekDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "MemoryGear.h"
#include "RangeTestBytes.h"
#include "TestClock.h"
#include "vekExercise.h"
#include "vekSession.h"

using TDispatcherTestGear = TDaxGear<TMemoryGearOf<TNelpGear>>;

namespace {

class DispatcherUnit : public ::testing::Test {
 protected:
  DispatcherUnit() {
    SavedStart = SessionParams.StartTargetID;
    SessionParams.StartTargetID = 1;
    auto G = std::make_unique<TDispatcherTestGear>(Invoker);
    Gear = G.get();
    Gear->Link();
    Ground.Init(3, &Exercise);
    Ground.Resize(800, 600);
    D = std::make_unique<TVekDispatcher>(Ground, std::move(G), true, Invoker);
    D->PurposeOf = [this](uint8_t A) { return Purposes.count(A) ? Purposes[A] : tpGround; };
    D->LinkedTargets = [this](uint8_t A, TIntList& L, bool Clear) {
      if (Clear) {
        L.Clear();
        L.SetSorted(true);
        L.SetDuplicates(dupIgnore);
      }
      L.Add(A);
      for (uint8_t B : Links[A]) L.Add(B);
    };
    D->OnWaitIdle = [] { TTestClock::Advance(50); };
  }
  ~DispatcherUnit() override {
    D.reset();
    SessionParams.StartTargetID = SavedStart;
  }

  // The messages queued since the last call, as hex.
  std::vector<std::string> Sent() {
    std::vector<std::string> R;
    while (auto P = Gear->SendQueue().Pop()) R.push_back(Hex(StreamBytes(*P)));
    return R;
  }
  // The message of a target's status answer: number N, serial 0x1000 + N,
  // down, no hits, battery 95 %.
  static std::string StatusHex(uint8_t N) {
    const std::string Number = Hex(std::string(1, static_cast<char>(N)));
    return "50 " + Number + " 54 00 00 10 " + Number + " 00 00 00 00 00 00 00 00 00 00 00 00 00 10 5F 50 FF FF 05";
  }
  void Receive(uint8_t N) { ReceiveHex(StatusHex(N)); }
  void ReceiveHex(const std::string& Hex) {
    auto P = std::make_unique<TVekMemoryStream>();
    LoadHex(*P, Hex);
    Gear->RecvQueue().Push(std::move(P));
  }
  // A status answer of a device with serial 0x1000 + its number.
  static TNelpCommandAnswerRec Status(uint8_t Address, TNelpTargetType Type) {
    TNelpCommandAnswerRec A;
    A.Command = nelpCmdP;
    A.Address = Address;
    A.Serial = 0x1000u + Address;
    A.TargetType = Type;
    A.Weight = twMedium;
    A.Battery = 90;
    A.AuxLevel = 255;
    A.Temperature = 255;
    return A;
  }
  // The target of a device that has answered one status poll.
  TVekTarget* Answered(uint8_t Address, TNelpTargetType Type = ttTarget, TNelpTargetWeight Weight = twMedium) {
    TNelpCommandAnswerRec A = Status(Address, Type);
    A.Weight = Weight;
    D->ApplyAnswer(A);
    return Ground.FindTargetByAddress(Address);
  }
  void AddEntry(int32_t Delay, int32_t Interval, int32_t Count, TNelpHeaterRate Heater = irhrAuto) {
    Exercise.Targets.AddTarget(ttTarget, 100, 10, Delay, Interval, Count, 1, false, 0, Heater);
  }
  // Starts the dispatcher's thread and waits for its first poll.
  void StartPolling() {
    D->Start();
    ASSERT_TRUE(PumpUntil(Invoker, [&] { return D->LastPollTime() != 0 && D->Turns() > 0; }));
    Sent();
  }

  int32_t SavedStart;
  TTestClock Clock;
  TDaxInvoker Invoker;
  TVekExercise Exercise;
  TVekGround Ground{Invoker};
  TDispatcherTestGear* Gear = nullptr;
  std::unique_ptr<TVekDispatcher> D;
  std::map<uint8_t, TVekTargetPurpose> Purposes;
  std::map<uint8_t, std::vector<uint8_t>> Links;
};

}  // namespace

TEST_F(DispatcherUnit, AnswersOfEveryKindReachTheirTargets) {
  TNelpCommandAnswerRec A = Status(1, ttTarget);
  A.Weight = twHavy;
  A.Uptime = 77;
  A.Signal = 70;
  A.AuxLevel = 12;
  A.Temperature = 100;
  A.Posture = tpsUp;
  A.Imitation = 1;
  A.ZoneHits = {1, 2, 0, 0, 3};
  A.TimeToLower = 9;
  A.SensorSensitivity = 6;
  D->ApplyAnswer(A);
  TVekTarget* T = Ground.FindTargetByAddress(1);
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->Serial(), 0x1001u);
  EXPECT_EQ(T->Weight(), twHavy);
  EXPECT_EQ(T->Uptime(), 77u);
  EXPECT_EQ(T->Battery(), 90);
  EXPECT_EQ(T->GetSignalText(), "70% (відмінний)");
  EXPECT_EQ(T->GetAuxLevelText(), "12%");
  EXPECT_EQ(T->GetTemperatureText(), "20°C");
  EXPECT_EQ(T->Posture(), tpsUp);
  EXPECT_TRUE(T->IsLit());
  EXPECT_EQ(T->GetHitsText(), "6");
  EXPECT_EQ(T->TimeToLower(), 9);
  EXPECT_EQ(T->SensorSensitivity(), 6);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"49 01"})) << "a new device is asked for its information";
  D->ApplyAnswer(A);
  EXPECT_TRUE(Sent().empty()) << "once";

  TNelpCommandAnswerRec I;
  I.Command = nelpCmdI;
  I.Address = 1;
  I.Serial = 0x1001;
  I.TargetType = ttSwivel;
  I.Version = 0x0103;
  I.SupportedCommands = {'I', 'R', 'O', 'N', 'C', 'P', 'U', 'D', 'S', '-'};
  I.InfoValue = 5;
  I.ChannelLimit = 26;
  T->SetMissedPolls(3);
  D->ApplyAnswer(I);
  EXPECT_EQ(T->TargetType(), ttSwivel);
  EXPECT_EQ(T->Version(), 0x0103);
  EXPECT_NE(T->SupportedCommands() & NelpCommandSet(nelpCmdO), 0u);
  EXPECT_EQ(T->SupportedCommands() & NelpCommandSet(nelpCmdE), 0u);
  EXPECT_EQ(T->InfoValue(), 5u);
  EXPECT_EQ(T->InfoExtra, 26);
  EXPECT_EQ(T->MissedPolls(), 0);
  I.Address = 9;
  D->ApplyAnswer(I);
  EXPECT_EQ(Ground.GetTargetCount(), 1) << "an information answer creates nothing";

  // The stored purpose, but no mounting without a car in the exercise
  // (asked before any car stands on the range).
  Purposes[5] = Purposes[6] = tpOnCar;
  EXPECT_EQ(Answered(5)->Purpose(), tpGround);
  Exercise.Targets.AddCar(100, 50, 0, 0, 0);
  EXPECT_EQ(Answered(6)->Purpose(), tpOnCar);

  TNelpCommandAnswerRec C = Status(2, ttCar);
  C.Location = tlcFarAbroad;
  C.Moving = true;
  D->ApplyAnswer(C);
  TVekTarget* Car = Ground.FindTargetByAddress(2);
  EXPECT_EQ(Car->GetStateText(), "рухається до ближнього рубежу");
  EXPECT_EQ(Car->Height(), 9);

  TNelpCommandAnswerRec P = Status(3, ttPlatform);
  P.PlatformTargetCount = 6;
  P.PlatformDisposition = pdTwoRows;
  P.SideLights = 1;
  P.RaisedMask = 0x21;
  P.MovingMask = 0x02;
  P.LitMask = 0x01;
  D->ApplyAnswer(P);
  TVekTarget* Pl = Ground.FindTargetByAddress(3);
  EXPECT_EQ(Pl->GetStateText(), "піднято мішеней: 2/6");
  EXPECT_EQ(Pl->Width(), 3 * 38 + 20);
  EXPECT_EQ(Pl->GetPlatformTargetPosture(1), tpsRises);
  EXPECT_TRUE(Pl->IsPlatformTargetLit(0));

  D->ApplyAnswer(Status(4, ttUnknown));
  EXPECT_EQ(Ground.FindTargetByAddress(4)->TargetType(), ttUnknown);

  // A renumbered device leaves its old target behind, which goes.
  TVekTarget* Old = Answered(7);
  Old->AutoRemove = true;
  TNelpCommandAnswerRec R = Status(8, ttTarget);
  R.Serial = 0x1007;
  D->ApplyAnswer(R);
  EXPECT_EQ(Ground.FindTargetByAddress(7), nullptr);
  EXPECT_EQ(Ground.FindTargetBySerial(0x1007)->Address(), 8);

  // A device that comes back is asked again.
  Sent();
  T->SetDisconnected();
  D->ApplyAnswer(A);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"49 01"}));
  EXPECT_TRUE(T->IsConnected());
}

TEST_F(DispatcherUnit, ReportedPostureWaitsForTheCommandToTakeEffect) {
  TVekTarget* T = Answered(1);
  ASSERT_EQ(T->Posture(), tpsDown);
  T->SetPosture(tpsRises);
  T->CommandSent();
  TNelpCommandAnswerRec A = Status(1, ttTarget);
  A.Posture = tpsDown;
  TTestClock::Advance(3400);
  D->ApplyAnswer(A);
  EXPECT_EQ(T->Posture(), tpsRises) << "3 s after the raise";
  TTestClock::Advance(200);
  D->ApplyAnswer(A);
  EXPECT_EQ(T->Posture(), tpsDown) << "4 s after it";
  T->SetPosture(tpsRises);
  T->CommandSent();
  A.Posture = tpsUp;
  D->ApplyAnswer(A);
  EXPECT_EQ(T->Posture(), tpsUp) << "the end of the movement at once";
}

TEST_F(DispatcherUnit, PollPeriodFollowsTheHighestNumber) {
  std::vector<std::string> Errors;
  D->Errors().Write = [&](const std::string& Line) { Errors.push_back(Line); };
  EXPECT_FALSE(D->ReceiveAll());
  EXPECT_EQ(D->PollPeriod(), 2000);
  const struct {
    uint8_t Number;
    int64_t Period;
  } Cases[] = {{27, 2000}, {28, 2040}, {50, 3360}};
  for (const auto& C : Cases) {
    ReceiveHex("50");  // too short: reported and skipped
    Receive(C.Number);
    EXPECT_TRUE(D->ReceiveAll());
    ASSERT_NE(Ground.FindTargetByAddress(C.Number), nullptr);
    EXPECT_EQ(D->PollPeriod(), C.Period) << int(C.Number);
  }
  ASSERT_EQ(Errors.size(), 1u) << "one report a second at most";
  EXPECT_EQ(Errors[0], "TVekDispatcher: malformed device message of 1 bytes skipped");
}

TEST_F(DispatcherUnit, CommandsByteForByte) {
  TNelpCommandAnswerRec Up = Status(1, ttTarget);
  Up.Posture = tpsUp;
  D->ApplyAnswer(Up);
  TVekTarget* T = Ground.FindTargetByAddress(1);
  TVekTarget* Car = Answered(12, ttCar);
  TVekTarget* Platform = Answered(13, ttPlatform);
  Sent();
  TVekCustomTargetList L;
  for (TVekTarget* X : {T, Car, Platform}) L.Add(X);
  EXPECT_TRUE(D->LowerTargets(&L));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"44 01", "46 0D FF FF"}));
  EXPECT_EQ(T->Posture(), tpsDescends);

  // The heater rate of the exercise entry, or the automatic one.
  Exercise.Targets.AddTarget(ttTarget, 100, 10, 0, 0, 0, 1, false, 0, irhrHigh);
  TVekTarget* WithEntry = Answered(2);  // direction 2 of 3 (one entry each)
  TVekTarget* Without = Answered(7);    // direction 7: not placed, no entry
  ASSERT_NE(WithEntry->ExerciseTarget(), nullptr);
  ASSERT_EQ(Without->ExerciseTarget(), nullptr);
  Sent();
  L.Clear();
  L.Add(WithEntry);
  L.Add(Without);
  EXPECT_TRUE(D->RaiseTargets(&L, 30, false, 0, 200, irhrAuto));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"55 02 00 1E 00 00 96", "55 07 00 1E 00 00 32"}));
  EXPECT_EQ(WithEntry->Posture(), tpsRises);

  // The broadcast raise reaches targets, not cars: a car keeps its size.
  EXPECT_TRUE(D->RaiseTargets(nullptr, 5, true, 1, 100, irhrNormal));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"55 FF 00 05 01 01 32", "45 FF FF FF FF FF 00 05"}));
  EXPECT_EQ(Car->Height(), 9);
  EXPECT_TRUE(T->DownOnHit());

  // Reset of the hit counters: after the poll window and 500 ms more the
  // program's counters are cleared as well.
  T->SetZoneHits1(3);
  T->SetZoneHits1(0);
  T->SetZoneHits1(2);
  const int64_t Before = TTestClock::Ms();
  EXPECT_TRUE(D->ResetTargets(nullptr, true));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"52 FF 01"}));
  EXPECT_GE(TTestClock::Ms() - Before, 500);
  EXPECT_EQ(T->TotalHits(), 0);

  EXPECT_TRUE(D->StopCars(nullptr));
  EXPECT_TRUE(D->PowerOffTargets(nullptr));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"48 FF", "4F FF"}));
  EXPECT_EQ(T->MissedPolls(), 5);
  EXPECT_EQ(D->BusyCount(), 0);

  // Without the radio link nothing is sent.
  Gear->Unlink();
  L.Clear();
  L.Add(T);
  EXPECT_FALSE(D->LowerTargets(&L));
  EXPECT_FALSE(D->RaiseTargets(nullptr, 5, false, 0, 100, irhrAuto));
  EXPECT_FALSE(D->SetTargetNumber(T, 9, false));
  EXPECT_FALSE(D->StopCars(&L));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(DispatcherUnit, CarsAreDrivenWithTheirOwnMountedTargets) {
  const int32_t CarEntry = Exercise.Targets.AddCar(100, 50, 0, 0, 0);
  Exercise.Targets.AddTargetEx(ttTarget, 100, 0, 0, 0, 0, 1, 1, false, 0, irhrAuto, CarEntry);
  Exercise.Targets.AddTargetEx(ttTarget, 100, 0, 0, 0, 0, 1, 1, false, 0, irhrAuto, Exercise.Targets.Count() - 1);
  Purposes[11] = Purposes[21] = tpOnCar;
  TVekTarget* Car10 = Answered(10, ttCar);
  TVekTarget* Car20 = Answered(20, ttCar);
  TVekTarget* T11 = Answered(11);
  TVekTarget* T21 = Answered(21);
  // Car 20 and target 21 go to direction 2, where 21 mounts car 20.
  const TRect D2 = Ground.DirectionRect(2);
  Car20->MoveTo(D2.Left + 20, Car20->Top());
  T21->MoveTo(D2.Left + 30, T21->Top());
  Ground.PlaceTarget(*T21);
  ASSERT_EQ(T11->Car(), Car10);
  ASSERT_EQ(T21->Car(), Car20);
  uint8_t First, Second;
  EXPECT_FALSE(D->FindCarTargets(Car10, First, Second)) << "one of two";
  EXPECT_EQ(First, 11);
  Sent();

  EXPECT_TRUE(D->DriveCars(nullptr, 40, false, 0, false));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"47 0A 28 00 00 0B 00", "47 14 28 00 00 15 00"}));
  EXPECT_TRUE(Car10->Moving());

  // Linked cars move together, each once.
  Links[10] = {20};
  Links[20] = {10};
  EXPECT_TRUE(D->DriveCars(nullptr, 40, false, 0, false));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"47 0A 28 00 00 0B 00", "47 14 28 00 00 15 00"}));
  TVekCustomTargetList L;
  L.Add(Car10);
  EXPECT_TRUE(D->StopCars(&L));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"48 0A", "48 14"}));
  EXPECT_FALSE(Car20->Moving());
  EXPECT_TRUE(D->ReverseCar(Car10));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"4C 0A 01", "4C 14 01"}));
  EXPECT_EQ(Car20->Location(), tlcFarAbroad);
  // Only cars away from the far line go there.
  Car20->SetLocation(tlcNearAbroad);
  EXPECT_TRUE(D->DriveCarsToFarLine(nullptr));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"47 14 32 00 00 15 00"}));
}

TEST_F(DispatcherUnit, CommandsWaitForThePollWindowServingTheMainThread) {
  TVekTarget* A = Answered(1);
  TVekTarget* B = Answered(2);
  StartPolling();
  const int64_t PollAt = TTestClock::Ms();

  // While the command waits, the dispatcher's hand-overs run (a device's
  // answer creates its target), the target A is freed and a new one with
  // its number and serial is made (most likely where A lived).
  int Idle = 0;
  const uint32_t SerialA = A->Serial();
  D->OnWaitIdle = [&] {
    if (Idle++ == 0) {
      Receive(5);
      D->Wake();  // as the receive thread does for a packet it queued
      TVekTargetsLock L(Ground.Lock());
      delete A;
      Ground.CreateTarget(1, SerialA, tpGround, ttTarget);
    }
    TTestClock::Advance(100);
  };
  TVekCustomTargetList L;
  L.Add(A);
  L.Add(B);
  EXPECT_TRUE(D->RaiseTargets(&L, 30, false, 0, 100, irhrAuto));
  EXPECT_GE(TTestClock::Ms() - PollAt, 2000) << "the window of the last poll has passed";
  EXPECT_GT(Idle, 1);
  EXPECT_NE(Ground.FindTargetByAddress(5), nullptr) << "answers were applied meanwhile";
  std::vector<std::string> Raised;
  for (const std::string& M : Sent())
    if (M.rfind("55", 0) == 0) Raised.push_back(M.substr(0, 5));
  EXPECT_EQ(Raised, (std::vector<std::string>{"55 02"})) << "the freed target and its successor are left alone";
  EXPECT_EQ(D->BusyCount(), 0);

  // The busy count is given back when the wait fails.
  D->OnWaitIdle = [] { throw std::runtime_error("window closed"); };
  TTestClock::Advance(2000);
  D->Wake();
  ASSERT_TRUE(PumpUntil(Invoker, [&] { return TTestClock::Now() - D->LastPollTime() < 1e-9; }));
  L.Clear();
  L.Add(B);
  EXPECT_THROW((void)D->LowerTargets(&L), std::runtime_error);
  EXPECT_EQ(D->BusyCount(), 0);
}

TEST_F(DispatcherUnit, CommandsUnderOneHoldWaitOutOneWindow) {
  TVekTarget* A = Answered(1);
  StartPolling();
  int Waits = 0;
  D->OnWaitBegin = [&]() -> std::shared_ptr<void> {
    ++Waits;
    return nullptr;
  };
  // Driving the cars to the far line has no wait of its own: with no car
  // away it does not wait, though the poll's window is open.
  EXPECT_TRUE(D->DriveCarsToFarLine(nullptr));
  EXPECT_EQ(Waits, 0);

  TVekCustomTargetList L;
  L.Add(A);
  {
    const TVekPollHold Hold(*D);
    EXPECT_TRUE(D->LowerTargets(&L));
    EXPECT_EQ(Waits, 1);
    // A poll would be due now; the thread turns, and sends none.
    TTestClock::Advance(D->PollPeriod());
    const int64_t Turns = D->Turns();
    D->Wake();
    ASSERT_TRUE(PumpUntil(Invoker, [&] {
      D->Wake();
      return D->Turns() >= Turns + 2;
    }));
    EXPECT_TRUE(D->LowerTargets(&L));
    EXPECT_EQ(Waits, 1) << "the second command found the window passed";
    EXPECT_EQ(Sent(), (std::vector<std::string>{"44 01", "44 01"}));
  }
  EXPECT_EQ(D->BusyCount(), 0);
  ASSERT_TRUE(PumpUntil(Invoker, [&] { return TTestClock::Now() - D->LastPollTime() < 1e-9; }))
      << "the poll goes on once the hold is given back";
}

TEST_F(DispatcherUnit, AMainThreadWaitIsShownWhileItLastsOnEveryPath) {
  TVekTarget* A = Answered(1);
  // What the window shows: one mark for each wait under way.
  struct TMark {
    int& Open;
    explicit TMark(int& O) : Open(O) { ++Open; }
    ~TMark() { --Open; }
  };
  int Open = 0, Begun = 0;
  D->OnWaitBegin = [&]() -> std::shared_ptr<void> {
    ++Begun;
    return std::make_shared<TMark>(Open);
  };
  TVekCustomTargetList L;
  L.Add(A);

  // A command that need not wait shows nothing (no poll yet: the thread has
  // not started, so none can open a window meanwhile).
  EXPECT_TRUE(D->LowerTargets(&L));
  EXPECT_EQ(Begun, 0);
  EXPECT_EQ(Open, 0);

  StartPolling();
  // A hand-over served by the wait runs a command of its own, which waits
  // within the first.
  std::vector<int> Rounds;
  int AfterSecond = -1;
  D->OnWaitIdle = [&] {
    Rounds.push_back(Open);
    if (Rounds.size() == 1) {
      EXPECT_TRUE(D->LowerTargets(&L));
      AfterSecond = Open;
    }
    TTestClock::Advance(100);
  };
  EXPECT_TRUE(D->RaiseTargets(&L, 30, false, 0, 100, irhrAuto));
  EXPECT_EQ(Begun, 2);
  ASSERT_FALSE(Rounds.empty());
  EXPECT_EQ(Rounds.front(), 1);
  EXPECT_EQ(*std::max_element(Rounds.begin(), Rounds.end()), 2);
  EXPECT_EQ(AfterSecond, 1) << "the first wait goes on after the second";
  EXPECT_EQ(Open, 0);
  // The thread may poll as soon as the count is given back.
  std::vector<std::string> Messages = Sent();
  std::erase(Messages, "50 FF");
  ASSERT_EQ(Messages.size(), 2u) << testing::PrintToString(Messages);
  EXPECT_EQ(Messages[0], "44 01");
  EXPECT_EQ(Messages[1].substr(0, 5), "55 01");

  // A wait that ends by an exception lets its mark go too.
  Begun = 0;
  ASSERT_TRUE(PumpUntil(Invoker, [&] { return TTestClock::Now() - D->LastPollTime() < 1e-9; }));
  D->OnWaitIdle = [] { throw std::runtime_error("window closed"); };
  EXPECT_THROW((void)D->LowerTargets(&L), std::runtime_error);
  EXPECT_EQ(Begun, 1);
  EXPECT_EQ(Open, 0);
  EXPECT_EQ(D->BusyCount(), 0);
}

TEST_F(DispatcherUnit, ScheduleShowsTargetsAtTheirTimes) {
  // An entry goes before the entries of its milestone: target 1 plays the
  // second one added, target 2 the first.
  AddEntry(0, 0, 0);
  AddEntry(3, 20, 3);
  TVekTarget* Heavy = Answered(1, ttTarget, twHavy);
  TVekTarget* Once = Answered(2);
  TVekTarget* Loose = Answered(9);  // no entry
  Loose->SetDirection(1);
  ASSERT_TRUE(Loose->Placed());
  Sent();
  Exercise.SetActive(true);
  Ground.ResetSchedule();
  std::map<std::string, std::vector<int64_t>> Shows;
  std::vector<int64_t> NoPoll;
  for (int64_t T = 0; T <= 200000; T += 500) {
    D->RunSchedule();
    for (const std::string& M : Sent()) Shows[M.substr(0, 5)].push_back(T);
    if (!D->PollAllowed()) NoPoll.push_back(T);
    TTestClock::Advance(500);
  }
  EXPECT_EQ(Shows["55 01"], (std::vector<int64_t>{3000, 33000, 63000})) << "interval + heavy travel time";
  EXPECT_EQ(Shows["55 02"], (std::vector<int64_t>{0}));
  EXPECT_EQ(Shows.count("55 09"), 0u);
  EXPECT_EQ(Heavy->ShowCount(), 3);
  EXPECT_EQ(Once->ShowCount(), 1);
  // No poll within one poll period (2 s) before a show.
  EXPECT_EQ(NoPoll.front(), 1000);
  EXPECT_EQ(NoPoll[3], 2500);
  EXPECT_EQ(NoPoll[4], 31000);

  // Without a count the show repeats until the run ends.
  Exercise.Targets.GetItem(0)->Count = 0;
  Ground.ResetSchedule();
  Shows.clear();
  for (int64_t T = 0; T <= 100000; T += 1000) {
    D->RunSchedule();
    for (const std::string& M : Sent()) Shows[M.substr(0, 5)].push_back(T);
    TTestClock::Advance(1000);
  }
  EXPECT_EQ(Shows["55 01"], (std::vector<int64_t>{3000, 33000, 63000, 93000}));
}

TEST_F(DispatcherUnit, StopConditions) {
  AddEntry(10, 0, 0);
  TVekTarget* Heavy = Answered(1, ttTarget, twHavy);  // travel time 10 s
  TVekTarget* Loose = Answered(9);
  Loose->SetDirection(2);  // placed, no entry: takes no part
  auto Run = [&](TVekExerciseStopOnSet StopOn, int32_t Duration) {
    Exercise.StopOn = StopOn;
    Exercise.Duration = Duration;
    Exercise.Start();
  };
  auto EndsAt = [&](int64_t Limit) {  // seconds after the start the conditions end the run
    for (int64_t S = 0; S <= Limit; ++S) {
      if (D->CheckStopConditions()) return S;
      TTestClock::Advance(1000);
    }
    return int64_t(-1);
  };

  Run(VekSetOf(esoTimeout), 60);
  EXPECT_EQ(EndsAt(200), 70);
  Run(VekSetOf(esoTimeout, esoHitAll), 60);
  EXPECT_EQ(EndsAt(200), 70) << "the time-out holds beside 'all hit'";
  Run(VekSetOf(esoTimeout, esoHitAll), 600);
  TTestClock::Advance(5000);
  Heavy->SetZoneHits1(1);
  EXPECT_EQ(EndsAt(200), 0) << "all targets with an entry are hit";
  Heavy->ClearHits();

  // All down: not before the largest delay and the travel time have passed.
  Heavy->SetPosture(tpsDown);
  Run(VekSetOf(esoDownAll), 0);
  EXPECT_EQ(EndsAt(200), 21);
  Heavy->SetPosture(tpsUp);
  Run(VekSetOf(esoDownAll), 0);
  EXPECT_EQ(EndsAt(60), -1);

  // The operator's stop is never undone by the conditions.
  Run(0, 0);
  EXPECT_FALSE(D->CheckStopConditions());
  int Ends = 0, Stops = 0;
  D->OnExerciseEnd = [&](TVekDispatcher&) { ++Ends; };
  D->OnOperatorStop = [&](TVekDispatcher&) { ++Stops; };
  D->StopExercise();
  EXPECT_TRUE(D->CheckStopConditions());
  EXPECT_FALSE(Exercise.Active());
  D->ExerciseFinished();
  EXPECT_EQ(Stops, 1);
  EXPECT_FALSE(D->OperatorStop());
  D->ExerciseFinished();
  EXPECT_EQ(Ends, 1);
  D->StopExercise();
  D->StartExercise();
  EXPECT_FALSE(D->OperatorStop()) << "a new run starts without an old stop";
  EXPECT_TRUE(Exercise.Active());
}

// A relay with fewer shooters than directions: the target of a direction
// without a shooter is not shown, and no stop condition waits for it (nor
// its travel time); a relay without shooters leaves every direction in play.
TEST_F(DispatcherUnit, ADirectionWithoutAShooterTakesNoPart) {
  AddEntry(0, 0, 0);
  TVekTarget* Shot = Answered(1);
  TVekTarget* Empty = Answered(3, ttTarget, twHavy);  // travel time 10 s
  ASSERT_EQ(Empty->Direction(), 3);
  ASSERT_TRUE(Empty->Placed());
  auto Shown = [&] {
    Sent();
    Exercise.SetActive(true);
    Ground.ResetSchedule();
    D->RunSchedule();
    std::vector<std::string> Raised;
    for (const std::string& M : Sent()) Raised.push_back(M.substr(0, 5));
    return Raised;
  };
  Ground.SetShooterDirections(2);
  EXPECT_EQ(Shown(), std::vector<std::string>{"55 01"});
  Ground.SetShooterDirections(0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"55 01", "55 03"}));

  const struct {
    int32_t Shooters;
    TVekExerciseStopOnSet StopOn;
    int32_t Duration;
    int64_t EndsAt;  // seconds; -1: not within a minute
  } Cases[] = {
      {2, VekSetOf(esoHitAll), 0, 0},   {0, VekSetOf(esoHitAll), 0, -1},
      {2, VekSetOf(esoTimeout), 30, 35}, {0, VekSetOf(esoTimeout), 30, 40},
      {2, VekSetOf(esoDownAll), 0, 6},  {0, VekSetOf(esoDownAll), 0, -1},
  };
  Shot->SetZoneHits1(1);
  Shot->SetPosture(tpsDown);
  Empty->SetPosture(tpsUp);
  for (const auto& C : Cases) {
    Ground.SetShooterDirections(C.Shooters);
    Exercise.StopOn = C.StopOn;
    Exercise.Duration = C.Duration;
    Exercise.Start();
    int64_t EndsAt = -1;
    for (int64_t S = 0; S <= 60 && EndsAt < 0; ++S, TTestClock::Advance(1000))
      if (D->CheckStopConditions()) EndsAt = S;
    EXPECT_EQ(EndsAt, C.EndsAt) << C.Shooters << " " << C.StopOn;
  }
}

TEST_F(DispatcherUnit, CarStopCondition) {
  Exercise.Targets.AddCar(100, 50, 0, 0, 0);
  TVekTarget* Car = Answered(10, ttCar);
  ASSERT_NE(Car->ExerciseTarget(), nullptr);
  Exercise.StopOn = VekSetOf(esoCarStop);
  Exercise.Start();
  Car->SetMoving(true);
  EXPECT_FALSE(D->CheckStopConditions());
  Car->SetMoving(false);
  EXPECT_TRUE(D->CheckStopConditions());
}
