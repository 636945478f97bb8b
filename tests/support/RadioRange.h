// The radio range of the tests: the simulated radio module behind a link in
// a private folder, which the serial scan finds alone (KROVEL_SERIAL_DEVICES
// points at it while the range exists), its devices on the hand-driven test
// clock (TestClock.h; the test owns the clock), and the dispatcher that
// drives it - a test's own, or the main window's - with the waits of the
// radio tests.
//
// Waits go by counts, never by silence. The range has settled when every
// packet given to the gear has been written, every frame written has been
// received and handled by the module (its answers are on their way then),
// no answer waits for a time slot that has come on the clock, every answer
// of its devices has been read, taken and applied by the dispatcher, and no hand-over to the main thread waits; while the radio
// link is down nothing can move, and only the hand-overs count. A test moves
// the clock only on a settled range. Real time only bounds a wait (at least
// 30 s), so that a fault fails instead of hanging; a passing test never
// waits for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RadioSim.h"
#include "TestEnv.h"
#include "vekDispatcher.h"
#include "vekExercise.h"

// The settings every test dispatcher gets: every target on the ground, no
// links between targets.
void SetUpTestDispatcher(TVekDispatcher& D);

class TRadioRange {
 public:
  // The bound of every wait, in real milliseconds.
  static constexpr int64_t WaitBoundMs = 30000;

  TRadioRange();
  ~TRadioRange();
  TRadioRange(const TRadioRange&) = delete;
  TRadioRange& operator=(const TRadioRange&) = delete;

  // A device of that number and kind letter with serial SerialBase + Number
  // and radio addresses of its own.
  static radiosim::TSimDevice NewDevice(uint8_t Number, char Kind = 'T', uint32_t SerialBase = 0x1000);
  // Adds NewDevice(Number, Kind); its index at the module.
  size_t AddDevice(uint8_t Number, char Kind = 'T');

  // The dispatcher that drives the range and the invoker whose main thread
  // the test runs on; Pump is what that thread must also do while it waits
  // (a window test's events). Shortens the gear's frame time-out, so that a
  // lost module is noticed soon, and makes a command's wait for the poll
  // window move the clock on by 100 ms a round, but only while the range
  // has settled (the answers of the last poll come in first). A dispatcher
  // of the test's own must go before the range.
  void Attach(TVekDispatcher& D, TDaxInvoker& Invoker, std::function<void()> Pump = nullptr);
  // Forgets the dispatcher (leaving it alone).
  void Detach();
  // A range view of the range's own on that many directions over Exercise,
  // and its dispatcher (D, not started), set up and attached.
  void MakeDispatcher(int32_t Directions);

  // Serves the main thread's calls (and Pump) until Done holds; False when
  // TimeoutMs passed first.
  bool WaitUntil(const std::function<bool()>& Done, int64_t TimeoutMs = WaitBoundMs);
  // The range has settled (see above).
  [[nodiscard]] bool Settled();
  // Waits until it has.
  bool Settle();
  // Moves the clock on by Ms, lets the dispatcher take two turns at the new
  // time and settles; False when that did not come about.
  bool Step(int64_t Ms);
  // Settles, then steps until Done holds on a settled range, at most LimitMs
  // of the clock.
  bool StepUntil(const std::function<bool()>& Done, int64_t StepMs = 250, int64_t LimitMs = 60000);

  // The module goes away: the program sees its device vanish. Returns once
  // the radio link is down.
  bool ClosePort();
  // The module comes back at the same link. What the old line lost (frames
  // on their way when it went) no longer counts.
  void ReopenPort();

  // The target of that number is on the range view and answers.
  [[nodiscard]] bool Connected(uint8_t Number);
  // ... and has sent its information.
  [[nodiscard]] bool Ready(uint8_t Number);
  // The RF data the module received that begin with Prefix (hex), as hex;
  // how many there were.
  [[nodiscard]] std::vector<std::string> Messages(const std::string& Prefix);
  [[nodiscard]] size_t Count(const std::string& Prefix) { return Messages(Prefix).size(); }

  TVekDispatcher& Dispatcher() const { return *FDispatcher; }

  testenv::TempDir Dir;
  const std::string Link;
  radiosim::TSimModule Module;
  // The range's own range view and dispatcher (MakeDispatcher).
  TDaxInvoker Invoker;
  TVekExercise Exercise;
  TVekGround Ground{Invoker};
  std::unique_ptr<TVekDispatcher> D;

 private:
  testenv::ScopedEnv FDevices;
  TVekDispatcher* FDispatcher = nullptr;
  TDaxInvoker* FInvoker = nullptr;
  std::function<void()> FPump;
  // Frames and answers the lines before the last reopening lost.
  int64_t FLostFrames = 0;
  int64_t FLostAnswers = 0;
};
