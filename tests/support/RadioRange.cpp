#include "RadioRange.h"

#include <chrono>
#include <utility>

#include "TestClock.h"
#include "daxZNet.h"

namespace {

using TSteady = std::chrono::steady_clock;

// Frames the gear's port has written whole.
int64_t PortFramesWritten(TNelpGear& Gear) {
  auto* Z = dynamic_cast<TDaxGearZNet*>(&Gear);
  return Z ? static_cast<int64_t>(Z->Serial().FramesWritten()) : 0;
}

}  // namespace

void SetUpTestDispatcher(TVekDispatcher& D) {
  D.PurposeOf = [](uint8_t) { return tpGround; };
  D.LinkedTargets = nullptr;
}

TRadioRange::TRadioRange()
    : Link(Dir / "ttyUSB0"), Module(Link), FDevices("KROVEL_SERIAL_DEVICES", Link) {
  Module.SetClock([] { return TTestClock::Ms().load(); });
}

TRadioRange::~TRadioRange() {
  // Its threads end before the range view and the module go.
  D.reset();
}

void TRadioRange::MakeDispatcher(int32_t Directions) {
  Ground.Init(Directions, &Exercise);
  Ground.Resize(800, 600);
  D = std::make_unique<TVekDispatcher>(Ground, true, Invoker);
  SetUpTestDispatcher(*D);
  Attach(*D, Invoker);
}

radiosim::TSimDevice TRadioRange::NewDevice(uint8_t Number, char Kind, uint32_t SerialBase) {
  radiosim::TSimDevice Dev;
  Dev.Number = Number;
  Dev.Kind = Kind;
  Dev.Serial = SerialBase + Number;
  Dev.Address64 = 0x0013A20041000000ull + Number;
  Dev.Address16 = static_cast<uint16_t>(0x100 + Number);
  return Dev;
}

size_t TRadioRange::AddDevice(uint8_t Number, char Kind) { return Module.AddDevice(NewDevice(Number, Kind)); }

void TRadioRange::Attach(TVekDispatcher& D, TDaxInvoker& Invoker, std::function<void()> Pump) {
  FDispatcher = &D;
  FInvoker = &Invoker;
  FPump = std::move(Pump);
  if (auto* Z = dynamic_cast<TDaxGearZNet*>(&D.Gear())) Z->Serial().FrameTimeout = 100;
  // A command's wait for the poll window lets the answers of the last poll
  // come in: the clock moves on only once they are applied.
  D.OnWaitIdle = [this] {
    if (FPump) FPump();
    if (Settled()) TTestClock::Advance(100);
  };
}

void TRadioRange::Detach() {
  FDispatcher = nullptr;
  FInvoker = nullptr;
  FPump = nullptr;
}

bool TRadioRange::WaitUntil(const std::function<bool()>& Done, int64_t TimeoutMs) {
  TDaxInvoker& I = FInvoker ? *FInvoker : MainInvoker();
  const TSteady::time_point End = TSteady::now() + std::chrono::milliseconds(TimeoutMs);
  auto Over = [&] { return TSteady::now() >= End; };
  // What Done said when the wait ended: asked once more, it may already say
  // otherwise (a settled range is unsettled by the next poll the moment it
  // is queued).
  bool Held = false;
  auto Check = [&] { return Held = Done(); };
  if (!FPump) {
    I.ServeUntil([&] { return Check() || Over(); });
    return Held;
  }
  // The window's events between slices of serving.
  while (!Check() && !Over()) {
    FPump();
    const TSteady::time_point Slice = TSteady::now() + std::chrono::milliseconds(10);
    I.ServeUntil([&] { return Check() || TSteady::now() >= Slice; });
  }
  return Held;
}

bool TRadioRange::Settled() {
  if (!FDispatcher) return true;
  TNelpGear& G = FDispatcher->Gear();
  if (!G.LinkUp()) return !FInvoker->HasPending();
  // Read along the way things go, so that one on its way between two
  // counters read is always seen at one of them and the other not.
  const uint64_t Queued = G.PacketsQueued();
  const uint64_t Written = G.PacketsWritten();
  const int64_t FramesOut = PortFramesWritten(G);
  const auto FramesIn = static_cast<int64_t>(Module.FramesReceived());
  const size_t Due = Module.DueAnswers();
  const auto Answers = static_cast<int64_t>(Module.AnswersSent());
  const uint64_t Read = G.PacketsRead();
  const uint64_t Applied = FDispatcher->AnswersApplied();
  return Queued == Written && FramesOut - FramesIn == FLostFrames && Due == 0 &&
         Answers - static_cast<int64_t>(Read) == FLostAnswers && Read == Applied && !FInvoker->HasPending();
}

bool TRadioRange::Settle() { return WaitUntil([this] { return Settled(); }); }

bool TRadioRange::Step(int64_t Ms) {
  TTestClock::Advance(Ms);
  // Two turns: the one under way may have read the clock before it moved.
  const int64_t Turns = FDispatcher->Turns();
  const bool Turned = WaitUntil([&] {
    FDispatcher->Wake();  // its wait between turns follows the real clock
    return FDispatcher->Turns() >= Turns + 2;
  });
  return Turned && Settle();
}

bool TRadioRange::StepUntil(const std::function<bool()>& Done, int64_t StepMs, int64_t LimitMs) {
  if (!Settle()) return false;
  for (int64_t T = 0; !Done(); T += StepMs)
    if (T >= LimitMs || !Step(StepMs)) return false;
  return true;
}

bool TRadioRange::ClosePort() {
  Module.ClosePort();
  return !FDispatcher || WaitUntil([this] { return !FDispatcher->Gear().LinkUp(); });
}

void TRadioRange::ReopenPort() {
  if (FDispatcher) {
    // The program's port is closed: nothing more goes over the old line.
    TNelpGear& G = FDispatcher->Gear();
    FLostFrames = PortFramesWritten(G) - static_cast<int64_t>(Module.FramesReceived());
    FLostAnswers = static_cast<int64_t>(Module.AnswersSent()) - static_cast<int64_t>(G.PacketsRead());
  }
  Module.ReopenPort();
}

bool TRadioRange::Connected(uint8_t Number) {
  TVekGround& G = FDispatcher->Ground();
  TVekTargetsLock L(G.Lock());
  const TVekTarget* T = G.FindTargetByAddress(Number);
  return T && T->IsConnected();
}

bool TRadioRange::Ready(uint8_t Number) {
  TVekGround& G = FDispatcher->Ground();
  TVekTargetsLock L(G.Lock());
  const TVekTarget* T = G.FindTargetByAddress(Number);
  return T && T->IsConnected() && T->Version() != 0;
}

std::vector<std::string> TRadioRange::Messages(const std::string& Prefix) {
  const std::string P = testenv::Unhex(Prefix);
  std::vector<std::string> R;
  for (const std::string& M : Module.Messages())
    if (M.compare(0, P.size(), P) == 0) R.push_back(testenv::Hex(M));
  return R;
}
