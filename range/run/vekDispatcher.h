// vekDispatcher: the thread that keeps the program's picture of the range in
// step with the devices. It owns the radio gear; every turn of its loop it
// checks the radio link, runs the exercise schedule and its stop conditions
// while an exercise runs, broadcasts the status poll once per poll period,
// and has the main thread apply every received answer to the range view's
// targets. Its command methods (raise, lower, cars, platforms, ...) run on
// the caller's thread: the main window's, the device settings', and its own
// scheduler's.
//
// Threads. Fields both threads use are atomic or guarded by the range view's
// lock. The dispatcher hands work to the main thread only through the
// invoker's synchronous calls, never while it holds the range view's lock. A
// command waits for the end of the current poll window (so that it does not
// collide with the answers); on the main thread that wait serves the
// invoker's calls and OnWaitIdle, and sleeps through OnWaitSleep (the
// window program processes its events in both, and shows the wait from
// OnWaitBegin on), so answers are applied meanwhile, and it is bounded. A
// target freed during such a wait is not touched by the command afterwards.
// While a command holds its busy count no poll is sent; the count is given
// back on every path.
//
// Time comes from Now() (DateUtils; tests replace its clock), so that a run
// of minutes can be tested in seconds. The thread never waits busily: while
// no exercise runs it sleeps until the next poll is due, a packet arrives,
// or a command or an exercise start wakes it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "daxInvoker.h"
#include "keListsNumbers.h"
#include "vekGround.h"
#include "vekNelp2.h"

class TVekDispatcher;
class TVekExercise;

using TVekDispatcherEvent = std::function<void(TVekDispatcher& Sender)>;

// The smallest poll period, and its growth with the highest target number.
inline constexpr int64_t VekMinPollPeriod = 2000;
inline constexpr int64_t VekPollPeriodPerTarget = 60;
inline constexpr int64_t VekPollPeriodBase = 360;
// Milliseconds between two turns while an exercise runs, and at most
// between two turns when nothing is due (a received packet, a command or an
// exercise start wakes the thread earlier).
inline constexpr int32_t VekBusyTurnMs = 10;
inline constexpr int32_t VekIdleTurnMs = 250;
// The end of a run asks each target whose hits count for its state, up to
// this many times; it asks again those whose answers it still awaits once
// the asks are out and no awaited answer has come for VekEndAnswerMs, and
// after the last asks it waits for them a poll period, the time a device
// may take to answer. The real time the end waits at most, whatever the
// clock does, beyond two poll periods.
inline constexpr int32_t VekEndAsks = 3;
inline constexpr int64_t VekEndAnswerMs = 500;
inline constexpr int64_t VekEndBoundMs = 20000;

class TVekDispatcher final : public TDaxThread {
 public:
  // Creates the radio gear (its threads start searching the module at once)
  // and starts the thread unless CreateSuspended.
  TVekDispatcher(TVekGround& Ground, bool CreateSuspended, TDaxInvoker& Invoker = MainInvoker());
  // The same over a gear of the caller's (tests).
  TVekDispatcher(TVekGround& Ground, std::unique_ptr<TNelpGear> Gear, bool CreateSuspended,
                 TDaxInvoker& Invoker = MainInvoker());
  // Ends the thread and waits for it (serving its hand-overs), then stops
  // the gear. The caller must not hold the range view's lock.
  ~TVekDispatcher() override;

  [[nodiscard]] TVekGround& Ground() const { return FGround; }
  [[nodiscard]] TNelpGear& Gear() const { return *FGear; }

  // --- State ---
  [[nodiscard]] int64_t PollPeriod() const { return FPollPeriod.load(); }
  [[nodiscard]] TDateTime LastPollTime() const { return FLastPollTime.load(); }
  [[nodiscard]] bool PollAllowed() const { return FPollAllowed.load(); }
  [[nodiscard]] int32_t BusyCount() const { return FBusyCount.load(); }
  // From the run's start until its end has been reported (the end by the
  // stop conditions or by the operator takes the targets' last answers
  // first).
  [[nodiscard]] bool ExerciseRunning() const { return FExerciseRunning.load(); }
  // The run's end by its stop conditions or by the operator has been
  // reached and its last answers are being taken (OnExerciseEnd or
  // OnOperatorStop follows).
  [[nodiscard]] bool ExerciseEnding() const { return FExerciseEnding.load(); }
  // Whether the lowering of the last run's end (by its conditions or by the
  // operator) was sent.
  [[nodiscard]] bool EndLowered() const { return FEndLowered.load(); }
  [[nodiscard]] bool OperatorStop() const { return FOperatorStop.load(); }
  // Turns of the loop completed so far.
  [[nodiscard]] int64_t Turns() const { return FTurns.load(); }
  // Device messages taken from the gear and handed to the main thread
  // (applied, or skipped as malformed), counted once the hand-over is done.
  [[nodiscard]] uint64_t AnswersApplied() const { return FAnswersApplied.load(); }
  // Cuts the thread's current wait between two turns short.
  void Wake();

  // Raised on the main thread when a run ends by its stop conditions, or by
  // the operator. OnExerciseEnding comes first, as soon as the conditions
  // hold or the stop has reached the dispatcher: the targets have been told
  // to go down, and the dispatcher takes their last answers before it
  // raises OnExerciseEnd, or OnOperatorStop (OperatorStop is set from the
  // stop until then).
  TVekDispatcherEvent OnExerciseEnding;
  TVekDispatcherEvent OnExerciseEnd;
  TVekDispatcherEvent OnOperatorStop;

  // The stored purpose of a target number (default: the purpose list).
  std::function<TVekTargetPurpose(uint8_t Address)> PurposeOf;
  // Adds Address and the numbers linked to it to List (sorted, no
  // duplicates; emptied first with Clear). Default: the link list.
  std::function<void(uint8_t Address, TIntList& List, bool Clear)> LinkedTargets;
  // Called over and over while a command waits on the main thread (the
  // window program processes its pending events there).
  std::function<void()> OnWaitIdle;
  // How a command's wait on the main thread sleeps between two rounds, for
  // at most the milliseconds it is given (default: the invoker's own
  // sleep; see TDaxInvoker::ServeUntil): the window program waits for its
  // window's events there and handles each as it comes (a repaint, a
  // timer, a posted call), so that the window is served the whole wait.
  std::function<void(int32_t Ms)> OnWaitSleep;
  // Raised on the main thread when a command begins to wait there; the wait
  // holds what it returns until it is over, on every path (also when it
  // ends by an exception), and then lets it go. The window program shows the
  // wait meanwhile and drops the user's input. A command called during a
  // wait that waits itself raises it again, within the first.
  std::function<std::shared_ptr<void>()> OnWaitBegin;

  // --- Poll window ---
  // Takes a busy count; with Wait, waits until PollPeriod ms have passed
  // since the last poll. A caller of its own gives the count back with
  // ReleaseBusy.
  void WaitPollWindow(bool Wait);
  void ReleaseBusy();

  // --- Exercise run (vekDispatcherSchedule.cpp) ---
  // Main thread: the exercise becomes active (the main window requested the
  // schedule reset just before); a stop left from an earlier run is cleared.
  void StartExercise();
  // Main thread: the operator stops the run. The dispatcher's next turn
  // ends it as its stop conditions do (see BeginEnd), without waiting for
  // the poll window, and raises OnOperatorStop once the targets' answers
  // after the lowering are in.
  void StopExercise();
  // One scheduling pass over the placed targets (dispatcher thread).
  void RunSchedule();
  // Applies the selected stop conditions; True when the exercise is not
  // active afterwards. Several conditions end the run as soon as one holds.
  bool CheckStopConditions();
  // The seconds before the time-out ends the run: the exercise's duration
  // and the travel time of the slowest placed target, less the seconds since
  // the start, counted as the stop conditions count them (so while the run
  // goes on it is 1 or more); none when the time-out is not one of the
  // exercise's stop conditions or it has no duration. Takes the range
  // view's lock.
  [[nodiscard]] std::optional<int64_t> TimeoutSecondsLeft() const;
  // Main thread: raises OnOperatorStop (clearing the stop) or OnExerciseEnd.
  void ExerciseFinished();

  // --- Answers ---
  // Takes every received message, decodes it and has the main thread apply
  // it; then recomputes the poll period and has the main thread free the
  // lost switched-off targets. Whether something was received.
  bool ReceiveAll();
  // Main thread: applies one decoded answer to the range view's targets.
  void ApplyAnswer(const TNelpCommandAnswerRec& Answer);

  // --- Commands (a null list means every device: address 255). Each
  // returns False at once when the radio link is down, unless noted. ---
  // Targets and lifts: the raise; platforms: all their targets; cars nothing.
  // Waits for the poll window only while no exercise runs.
  [[nodiscard]] bool RaiseTargets(TVekCustomTargetList* List, uint16_t Duration, bool DownOnHit,
                                  uint8_t Imitation, uint8_t HeaterLevel, TNelpHeaterRate HeaterRate);
  [[nodiscard]] bool LowerTargets(TVekCustomTargetList* List);
  [[nodiscard]] bool PowerOffTargets(TVekCustomTargetList* List);
  // After sending, waits out the poll window and 500 ms more, then clears
  // the hit counters.
  [[nodiscard]] bool ResetTargets(TVekCustomTargetList* List, bool HitsOnly);
  [[nodiscard]] bool SetTargetsChannel(TVekCustomTargetList* List, uint64_t Channel);
  [[nodiscard]] bool SetTargetsSensor(TVekCustomTargetList* List, uint8_t Sensitivity);
  [[nodiscard]] bool SetTargetNumber(TVekTarget* Target, uint8_t NewNumber, bool KeepForever);
  [[nodiscard]] bool SetTargetNumberBySerial(uint8_t Address, uint8_t NewNumber, uint32_t Serial, bool KeepForever);
  // Each car of List, or each car of the range view, with its own mounted
  // targets (and, unless Single, its linked cars, each driven once).
  [[nodiscard]] bool DriveCars(TVekCustomTargetList* List, uint8_t Speed, bool DownOnHit, uint8_t Imitation,
                               bool Single);
  // No link check and no wait of its own: DriveCarEx with the car's exercise
  // entry (or speed 50, no down on hit, no imitation).
  [[nodiscard]] bool DriveCar(TVekTarget* Car, bool Single);
  // No link check; waits only while no exercise runs.
  [[nodiscard]] bool DriveCarEx(TVekTarget* Car, uint8_t Speed, bool DownOnHit, uint8_t Imitation, bool Single);
  // The numbers of the targets mounted on Car (0 when none); True when it
  // carries its full load (one target for a heavy car, else two).
  [[nodiscard]] bool FindCarTargets(TVekTarget* Car, uint8_t& First, uint8_t& Second);
  [[nodiscard]] bool StopCars(TVekCustomTargetList* List);
  [[nodiscard]] bool SendCarToLocation(TVekTarget* Car, TVekTargetLocation Location);
  [[nodiscard]] bool ReverseCar(TVekTarget* Car);
  // Returns the link state; no wait of its own. Drives the cars (of List and
  // linked to them, or all) that are not at the far line.
  [[nodiscard]] bool DriveCarsToFarLine(TVekCustomTargetList* List);
  [[nodiscard]] bool SetPlatformLights(TVekTarget* Platform, bool LightsOn);
  // Waits for the poll window only while no exercise runs (the scheduler
  // shows platforms with it).
  [[nodiscard]] bool RaisePlatformTargets(TVekTarget* Platform, uint16_t Mask, bool Backlight, uint16_t Duration);
  [[nodiscard]] bool LowerPlatformTargets(TVekTarget* Platform, uint16_t Mask);
  // No link check; waits only while no exercise runs. The raise of the
  // target's exercise entry (no entry: nothing is sent).
  [[nodiscard]] bool RaiseExerciseTarget(TVekTarget* Target);

 protected:
  void Execute() override;

 private:
  class TBusyHold;
  class TTargetRefs;

  void Turn();
  // The wait at the end of a turn: VekBusyTurnMs while an exercise runs or
  // a poll is due, else until the next poll (at most VekIdleTurnMs), cut
  // short by Wake.
  void IdleWait();
  // Waits up to Ms, cut short by Wake.
  void WaitWake(int64_t Ms);
  // The link is up (up to 4 looks, 50 ms apart).
  bool CheckGear();
  void ExerciseWork();
  // The end of a run by its conditions or by the operator's stop, over the
  // turns that follow: every target goes down at once (a broadcast that
  // waits for no poll window), every connected target placed on a
  // direction with a shooter is asked for its state (also while a poll
  // window is open) and the main thread shows the end; no poll goes out
  // until each one asked has answered after the lowering, so that every hit
  // counted before it is known (see VekEndAsks for the bounds); then the
  // end is reported. A target that had not yet answered the last broadcast
  // poll may still send that answer, made before the end: two answers are
  // awaited from it, of which one at least is its answer to an ask.
  // Meanwhile no answer lowers a hit counter.
  void BeginEnd();
  // Asks the awaited targets (again).
  void AskSilent();
  // Whether the end has its answers, or waits for them no longer; asks
  // again when it is time.
  bool LastAnswersIn();
  // ExerciseRunning := False, and the main thread runs ExerciseFinished.
  void ReportEnd();
  // The seconds the time-out gives the run (see TimeoutSecondsLeft), and the
  // run's seconds so far, rounded; the caller holds the range view's lock.
  [[nodiscard]] static std::optional<int64_t> TimeoutSeconds(const TVekExercise& E, const TVekTargetList& Targets);
  [[nodiscard]] static int64_t RunSeconds(const TVekExercise& E);
  void Poll();
  void ApplyAnswers(const std::vector<TNelpCommandAnswerRec>& Answers);
  void ApplyStatus(TVekTarget& T, const TNelpCommandAnswerRec& A);
  // The session's exercise as the range view shows it; null without one.
  [[nodiscard]] TVekExercise* Exercise() const;
  [[nodiscard]] bool ExerciseActive() const;
  // Milliseconds from Time to now.
  [[nodiscard]] static int64_t MsSince(TDateTime Time);
  // Waits until Remaining() <= 0 (see the header), bounded by a steady
  // clock; whether the main thread's calls were served meanwhile.
  bool WaitClock(const std::function<int64_t()>& Remaining);
  // WaitPollWindow(True); whether the main thread's calls were served.
  bool WaitWindow();
  // The frame of a command: the busy count (and the wait) when Wait, an
  // update, the lock, and Work over the given targets still on the view.
  template <class F>
  bool Command(const TTargetRefs& Refs, bool Wait, F&& Work);
  // Command over List (null: Work sends the broadcast); False when the link is down.
  template <class F>
  bool ListCommand(TVekCustomTargetList* List, bool Wait, F&& Work);
  // ListCommand that sends one message to each target (or the broadcast).
  template <class F>
  bool SendEach(TVekCustomTargetList* List, F&& Send);
  // Command over one target; False for none, or one freed meanwhile.
  template <class F>
  bool TargetCommand(TVekTarget* Target, bool Wait, F&& Work);
  // The car and its linked numbers.
  void CarNumbers(uint8_t Address, TIntList& Numbers, bool Clear);
  bool DriveOne(TVekTarget& Car, uint8_t Speed, bool DownOnHit, uint8_t Imitation);
  // The commands with the scheduler's choice of waiting.
  bool DriveCarWith(TVekTarget* Car, uint8_t Speed, bool DownOnHit, uint8_t Imitation, bool Single, bool Wait);
  bool DriveCarOf(TVekTarget* Car, bool Single, bool Wait);
  bool RaisePlatformWith(TVekTarget* Platform, uint16_t Mask, bool Backlight, uint16_t Duration, bool Wait);
  bool LowerTargetsWith(TVekCustomTargetList* List, bool Wait);
  bool RaiseExerciseWith(TVekTarget* Target, bool Wait);

  TVekGround& FGround;
  std::unique_ptr<TNelpGear> FGear;
  std::atomic<bool> FPollAllowed{true};
  std::atomic<int32_t> FBusyCount{0};
  std::atomic<int64_t> FPollPeriod{VekMinPollPeriod};
  std::atomic<TDateTime> FLastPollTime{0};
  std::atomic<bool> FExerciseRunning{false};
  std::atomic<bool> FExerciseEnding{false};
  std::atomic<bool> FEndLowered{false};
  std::atomic<bool> FOperatorStop{false};
  // The end under way was begun by the operator's stop (dispatcher thread).
  bool FEndByStop = false;
  std::atomic<int64_t> FTurns{0};
  std::atomic<uint64_t> FAnswersApplied{0};
  // The targets whose status answers the end of a run waits for, by Id,
  // with the number of answers still awaited from each, and the awaited
  // answers taken (under the range view's lock); the rest of the end's
  // state belongs to the dispatcher thread: the asks made, the packets
  // queued with the last ones and whether they are out, when they went
  // out, since when no awaited answer has come, and the real time the end
  // waits at most.
  std::unordered_map<uint64_t, int32_t> FAwaited;
  uint64_t FEndAnswers = 0;
  int32_t FEndAsks = 0;
  uint64_t FEndAsked = 0;
  bool FEndOut = false;
  TDateTime FEndOutAt = 0;
  TDateTime FEndQuietSince = 0;
  uint64_t FEndAnswersSeen = 0;
  std::chrono::steady_clock::time_point FEndBound;
  std::mutex FWakeLock;
  std::condition_variable FWakeUp;
  bool FWoken = false;
};

// A busy count held for a scope (WaitPollWindow(false) ... ReleaseBusy): no
// poll goes out meanwhile, so that commands sent one after the other wait
// for one poll window at most (a poll between two of them would open a new
// window for the next to wait out).
class TVekPollHold {
 public:
  explicit TVekPollHold(TVekDispatcher& D) : FD(D) { FD.WaitPollWindow(false); }
  ~TVekPollHold() { FD.ReleaseBusy(); }
  TVekPollHold(const TVekPollHold&) = delete;
  TVekPollHold& operator=(const TVekPollHold&) = delete;

 private:
  TVekDispatcher& FD;
};
