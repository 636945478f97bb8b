// The range program's main window (offscreen) at 254 simulated targets
// (the simulated radio module on a pseudo-terminal):
//  - the window just opened, while the targets are first heard: the longest
//    stretch its event loop goes unserved, with and without eight busy
//    processes beside it;
// and while a command waits out the targets' poll window (15.6 s at 254
// targets):
//  - "Підготувати до вправи", given right after a poll (its lowering, the
//    cars and the reset of the hits each wait for the window);
//  - the same on a loaded machine: eight busy processes run beside it;
//  - "Скасувати вправу" in the middle of a poll window, once the run has
//    raised its targets: the time from the click to the lowering on the wire;
//  - the end of a run on nine directions, which falls in the middle of a
//    poll window (its lowering of every target waits for the window).
// For each command that waits, while it runs: the longest gap between
// repaints of the range view (a repaint is asked for every 16 ms, as a
// moving pointer or an animation asks for one), the time until the window
// shows that it waits - the busy cursor, the status text, its commands
// greyed, and all three in one repaint - and the time from the command to
// its frames on the wire. The figures are printed at the end beside those
// measured before.
//
// Needs the private server: D=$(bash tests/support/testdb.sh start);
// set -a; . $D/env; set +a; then build/bench/bench/window_wait_bench. It
// works in a database of its own (TESTDB_NAME + "_window_bench"), made anew
// and dropped at the end, and in a folder of its own under /tmp.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "DBConnection.h"
#include "RadioSim.h"
#include "RangeSession.h"
#include "keDialogs.h"
#include "vekData.h"
#include "vekDispatcher.h"
#include "vekExercise.h"
#include "vekGround.h"
#include "vekGroundWidget.h"
#include "vekMain.h"
#include "vekSession.h"
#include "vekUserFiles.h"

namespace {

constexpr int TargetCount = 254;
constexpr int Directions = 9;
constexpr int EntriesPerDirection = 26;  // 234 placed targets
constexpr int FrameMs = 16;
// The busy processes beside the loaded run of preparing.
constexpr int BusyProcesses = 8;

std::string Env(const char* Name) {
  const char* V = std::getenv(Name);
  return V ? V : "";
}

int64_t SteadyMs() { return radiosim::SteadyMs(); }

// Boxes go to standard output; questions are answered with Yes.
class TPrintingPrompter : public TPrompter {
 public:
  TModalResult MessageDlg(const std::string& Caption, const std::string& Msg, TMsgDlgType, TMsgDlgButtons Buttons,
                          int32_t) override {
    std::printf("[%s] %s\n", Caption.c_str(), Msg.c_str());
    return Buttons == mbOK ? mrOk : mrYes;
  }
  void ShowTextWindow(const std::string& Text, const std::string& Caption, int32_t, int32_t, bool, TColor) override {
    std::printf("[%s] %s\n", Caption.c_str(), Text.c_str());
  }
};

// Each entry is shown once, a second after the start, for 3 s; the run ends
// by its time-out.
std::string ExerciseText() {
  std::string S =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<exercise>\n  <name>Вправа на 254 мішені</name>\n"
      "  <options weapons=\"A\" stopon=\"T\" duration=\"3\"/>\n  <targets>\n";
  for (int I = 0; I < EntriesPerDirection; ++I)
    S += "    <target type=\"T\" milestone=\"" + std::to_string(50 * (1 + I % 4)) +
         "\" rate=\"1\" duration=\"3\" delay=\"1\" count=\"1\"/>\n";
  return S + "  </targets>\n  <ratings>\n    <rating mark=\"low\" valuemin=\"0\" valuemax=\"1000\"/>\n"
             "  </ratings>\n</exercise>\n";
}

// The bench's database, folder, radio module, session and main window.
struct TBench {
  std::string Error;
  std::string Dir, Database;
  TDBConnection Admin;
  TdmoMain Data;
  TPrintingPrompter Prompter;
  std::unique_ptr<radiosim::TSimModule> Module;
  std::unique_ptr<TfrmMain> Form;

  TBench() {
    try {
      Setup();
    } catch (const std::exception& E) {
      Error = E.what();
    }
  }
  ~TBench() {
    Form.reset();
    Module.reset();
    SetPrompter(nullptr);
    dmoMain = nullptr;
    SessionParams.Data = nullptr;
    try {
      Data.DBConnection.Disconnect();
      if (!Database.empty()) Admin.ExecuteDirect("drop database if exists `" + Database + "`");
    } catch (const std::exception& E) {
      std::fprintf(stderr, "%s\n", E.what());
    }
    if (!Dir.empty()) std::filesystem::remove_all(Dir);
  }

  void Setup() {
    if (Env("TESTDB_HOST").empty() || Env("TESTDB_USER").empty()) {
      Error = "no private test server: start tests/support/testdb.sh and export its env";
      return;
    }
    char Template[] = "/tmp/window-wait-bench.XXXXXX";
    if (!mkdtemp(Template)) {
      Error = "mkdtemp failed";
      return;
    }
    Dir = Template;
    setenv("XDG_CONFIG_HOME", (Dir + "/config").c_str(), 1);
    InitUserDataDir();
    SetPrompter(&Prompter);
    MakeDatabase();
    Seed();
    Module = std::make_unique<radiosim::TSimModule>(Dir + "/ttyUSB0");
    for (int N = 1; N <= TargetCount; ++N) {
      radiosim::TSimDevice D;
      D.Number = static_cast<uint8_t>(N);
      D.Kind = 'T';
      D.Serial = 0x10000u + static_cast<uint32_t>(N);
      D.Address64 = 0x0013A20042000000ull + static_cast<uint64_t>(N);
      D.Address16 = static_cast<uint16_t>(0x200 + N);
      Module->AddDevice(D);
    }
    setenv("KROVEL_SERIAL_DEVICES", Module->Link().c_str(), 1);
  }

  // Opens the main window anew (the open one closes first), on the range
  // view's page, and serves its event loop until every target has answered;
  // Opened runs right after the window is shown. An error text, or empty.
  std::string Open(const std::function<void()>& Opened = nullptr) {
    Form.reset();
    Form = std::make_unique<TfrmMain>();
    Form->Dispatcher().PurposeOf = [](uint8_t) { return tpGround; };
    Form->Dispatcher().LinkedTargets = nullptr;
    Form->show();
    Form->ActivatePage("tshtGround");
    if (Opened) Opened();
    if (!Serve([&] { return AllAnswered(); }, 120000)) {
      const std::string Count = std::to_string(Form->Ground().GetTargetCount());
      Form.reset();
      return "the simulated targets did not all answer (" + Count + ")";
    }
    return {};
  }
  // The set-up went well and the window is open with every target heard;
  // else the benchmark is skipped with the reason.
  bool Usable(benchmark::State& State) {
    if (Error.empty() && !Form) Error = Open();
    if (Error.empty()) return true;
    State.SkipWithError(Error.c_str());
    return false;
  }

  void MakeDatabase() {
    Admin.HostName = Env("TESTDB_HOST");
    Admin.Port = static_cast<unsigned>(std::strtoul(Env("TESTDB_PORT").c_str(), nullptr, 10));
    Admin.User = Env("TESTDB_USER");
    Admin.SetPassword(Env("TESTDB_PASSWORD"));
    Admin.Connect();
    Database = Env("TESTDB_NAME") + "_window_bench";
    Admin.ExecuteDirect("drop database if exists `" + Database + "`");
    Admin.ExecuteDirect("create database `" + Database + "` character set utf8 collate utf8_general_ci");
    // The schema as a user loads it, with the command-line client.
    const std::string Cnf = Dir + "/my.cnf";
    {
      std::ofstream F(Cnf);
      F << "[client]\nhost=" << Admin.HostName << "\nport=" << Admin.Port << "\nuser=" << Admin.User
        << "\npassword=" << Env("TESTDB_PASSWORD") << "\n";
    }
    QProcess Client;
    Client.setStandardInputFile(QString::fromStdString(std::string(KROVEL_SOURCE_DIR) + "/db/schema.sql"));
    Client.start("mariadb", {QString::fromStdString("--defaults-file=" + Cnf), QString::fromStdString(Database)});
    if (!Client.waitForFinished(120000) || Client.exitStatus() != QProcess::NormalExit || Client.exitCode() != 0)
      throw std::runtime_error("the schema did not load: " + Client.readAllStandardError().toStdString());
    TDBConnection& C = Data.DBConnection;
    C.HostName = Admin.HostName;
    C.Port = Admin.Port;
    C.User = Admin.User;
    C.SetPassword(Env("TESTDB_PASSWORD"));
    C.Database = Database;
    C.Connect();
    dmoMain = &Data;
  }

  // The units of the window tests, and a session of the platoon over the
  // exercise.
  void Seed() {
    testenv::SeedUnits(Data);
    if (!testenv::NewSession(Data, Directions, false, ExerciseText()))
      throw std::runtime_error("the exercise did not load");
    SessionParams.TimeOfDay = todDay;
  }

  // Runs the window's event loop until Done holds or TimeoutMs passed.
  // (as the program's loop does: the idle handler runs whenever it waits).
  template <class F>
  bool Serve(F Done, int64_t TimeoutMs) {
    const int64_t End = SteadyMs() + TimeoutMs;
    QTimer Tick;
    Tick.start(10);
    while (!Done() && SteadyMs() < End) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return Done();
  }
  // Every target answers and has sent its information.
  bool AllAnswered() {
    TVekGround& G = Form->Ground();
    TVekTargetsLock L(G.Lock());
    const TVekTargetList& T = G.Targets();
    for (int32_t I = 0; I < T.Count(); ++I)
      if (!T.Items(I)->IsConnected() || T.Items(I)->Version() == 0) return false;
    return T.Count() == TargetCount;
  }
  // The times the module took frames whose RF data begins with Code, from
  // frame From on.
  std::vector<int64_t> Sent(size_t From, char Code) {
    std::vector<int64_t> R;
    const std::vector<radiosim::TSimFrame> All = Module->Frames();
    for (size_t I = From; I < All.size(); ++I)
      if (All[I].Data.size() > 15 && All[I].Data[0] == '\x10' && All[I].Data[14] == Code) R.push_back(All[I].At);
    return R;
  }
  // Every simulated device is down.
  bool AllDown() {
    for (int I = 0; I < TargetCount; ++I)
      if (Module->Device(static_cast<size_t>(I)).Posture != 0) return false;
    return true;
  }
};

std::unique_ptr<TBench> Bench;

// Processes that keep a processor busy each while the object lives. Each
// runs in a session of its own, as the machine's other programs do (the
// kernel shares the processors between sessions first when it groups them
// so, as desktop kernels do), and ends with the bench, also when the bench
// is killed.
class TBusyProcesses {
 public:
  explicit TBusyProcesses(int Count) {
    const pid_t Parent = getpid();
    for (int I = 0; I < Count; ++I) {
      const pid_t Pid = fork();
      if (Pid == 0) {
        // Only calls that are safe after a fork of a program with threads.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != Parent) _exit(0);
        setsid();
        volatile uint64_t N = 0;
        for (;;) N = N + 1;
      }
      if (Pid > 0) FPids.push_back(Pid);
    }
  }
  ~TBusyProcesses() {
    for (pid_t Pid : FPids) kill(Pid, SIGKILL);
    for (pid_t Pid : FPids) waitpid(Pid, nullptr, 0);
  }
  TBusyProcesses(const TBusyProcesses&) = delete;
  TBusyProcesses& operator=(const TBusyProcesses&) = delete;

 private:
  std::vector<pid_t> FPids;
};

// What the window showed while a command ran (steady ms).
struct TWatch {
  bool Running = false;
  std::vector<int64_t> Paints;
  int64_t CursorAt = -1, TextAt = -1, GreyedAt = -1, ShownAt = -1;
  std::vector<QAction*> Enabled;  // before the command

  // Paints are recorded from now on.
  void Begin() {
    Paints.clear();
    Enabled.clear();
    CursorAt = TextAt = GreyedAt = ShownAt = -1;
    Running = true;
  }
  // The command starts: its signs of waiting are looked for from now on.
  void Command(TfrmMain& F) {
    for (QAction* A : F.findChildren<QAction*>())
      if (A->isEnabled() && A->isVisible()) Enabled.push_back(A);
  }
  // One repaint of the range view.
  void Painted(TfrmMain& F) {
    if (!Running) return;
    const int64_t T = SteadyMs();
    Paints.push_back(T);
    if (Enabled.empty()) return;
    const QCursor* C = QApplication::overrideCursor();
    const bool Cursor = C && C->shape() == Qt::WaitCursor;
    const auto* Label = F.findChild<QLabel*>("lblWait");
    const bool Text = Label && Label->isVisible() && !Label->text().isEmpty();
    const bool Greyed = std::none_of(Enabled.begin(), Enabled.end(), [](QAction* A) { return A->isEnabled(); });
    auto First = [T](int64_t& At, bool Now) {
      if (Now && At < 0) At = T;
    };
    First(CursorAt, Cursor);
    First(TextAt, Text);
    First(GreyedAt, Greyed);
    First(ShownAt, Cursor && Text && Greyed);
  }
  // The longest time without a repaint from From to To.
  int64_t LongestGap(int64_t From, int64_t To) const {
    int64_t Last = From, Gap = 0;
    for (int64_t P : Paints) {
      if (P < From) continue;
      if (P > To) break;
      Gap = std::max(Gap, P - Last);
      Last = P;
    }
    return std::max(Gap, To - Last);
  }
};

// Asks for a repaint of the range view every FrameMs and records each.
class TPaintWatch : public QObject {
 public:
  TPaintWatch(TfrmMain& F, TWatch& W) : FForm(F), FWatch(W) {
    F.GroundWidget->installEventFilter(this);
    connect(&FFrames, &QTimer::timeout, this, [this] { FForm.GroundWidget->update(); });
    FFrames.start(FrameMs);
  }
  ~TPaintWatch() override { FForm.GroundWidget->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() == QEvent::Paint) FWatch.Painted(FForm);
    return false;
  }

 private:
  TfrmMain& FForm;
  TWatch& FWatch;
  QTimer FFrames;
};

TBenchFigures Figures;
std::string Ms(int64_t V) { return V < 0 ? std::string("never") : std::to_string(V) + " ms"; }

// The figures of a command: it ran from From to To, the frames were on the
// wire as Frames says, and its signs of waiting count from Origin on.
void Report(benchmark::State& State, const std::string& Key, const TWatch& W, int64_t From, int64_t To,
            int64_t Origin, const std::string& Frames) {
  const int64_t Gap = W.LongestGap(From, To);
  auto After = [Origin](int64_t At) { return At < 0 ? At : std::max<int64_t>(At - Origin, 0); };
  State.counters["longest_repaint_gap_ms"] = static_cast<double>(Gap);
  State.counters["shown_ms"] = static_cast<double>(After(W.ShownAt));
  State.counters["cursor_ms"] = static_cast<double>(After(W.CursorAt));
  State.counters["text_ms"] = static_cast<double>(After(W.TextAt));
  State.counters["greyed_ms"] = static_cast<double>(After(W.GreyedAt));
  Figures[Key + "_gap"] = Ms(Gap) + " (over " + Ms(To - From) + ")";
  Figures[Key + "_shown"] = Ms(After(W.ShownAt)) + " (cursor " + Ms(After(W.CursorAt)) + ", text " +
                            Ms(After(W.TextAt)) + ", greyed " + Ms(After(W.GreyedAt)) + ")";
  Figures[Key + "_wire"] = Frames;
}

// The longest stretch the main thread's event loop goes unserved: a precise
// timer asks for a turn every TickMs, and the longest time from one served
// turn to the next is kept, of the stretches that end once Counts holds.
class TLoopWatch : public QObject {
 public:
  static constexpr int TickMs = 2;
  TLoopWatch() {
    FTick.setTimerType(Qt::PreciseTimer);
    connect(&FTick, &QTimer::timeout, this, [this] { Turn(); });
  }
  void Start(std::function<bool()> Counts) {
    FCounts = std::move(Counts);
    FLongest = 0;
    FFrom = FLast = SteadyMs();
    FTick.start(TickMs);
  }
  // The watch ends; how long it ran.
  int64_t Stop() {
    Turn();
    FTick.stop();
    return FLast - FFrom;
  }
  [[nodiscard]] int64_t Longest() const { return FLongest; }

 private:
  void Turn() {
    const int64_t T = SteadyMs();
    if (FCounts()) FLongest = std::max(FLongest, T - FLast);
    FLast = T;
  }
  QTimer FTick;
  std::function<bool()> FCounts;
  int64_t FFrom = 0, FLast = 0, FLongest = 0;
};

// The window opens anew and the 254 targets are first heard (each answers
// a poll, comes onto the range view and the targets page, and sends its
// information), with Busy busy processes beside it: the longest stretch its
// event loop goes unserved from the first target on (the window's own first
// showing before it is left out) until every target has answered, for each
// start; its figure under Key.
void FirstHeard(benchmark::State& State, const std::string& Key, int Busy) {
  if (!Bench->Error.empty()) {
    State.SkipWithError(Bench->Error.c_str());
    return;
  }
  const TBusyProcesses Load(Busy);
  TLoopWatch Watch;
  std::vector<int64_t> Stretches, Lengths;
  for (auto _ : State) {
    const std::string Error =
        Bench->Open([&] { Watch.Start([] { return Bench->Form->Ground().GetTargetCount() > 0; }); });
    const int64_t Ran = Watch.Stop();
    if (!Error.empty()) {
      State.SkipWithError(Error.c_str());
      return;
    }
    State.SetIterationTime(static_cast<double>(Ran) / 1000.0);
    Stretches.push_back(Watch.Longest());
    Lengths.push_back(Ran);
  }
  if (Stretches.empty()) return;
  const int64_t Longest = *std::max_element(Stretches.begin(), Stretches.end());
  State.counters["longest_stretch_ms"] = static_cast<double>(Longest);
  std::string Each;
  for (size_t I = 0; I < Stretches.size(); ++I) Each += (I ? ", " : "") + std::to_string(Stretches[I]);
  Figures[Key] = Ms(Longest) + " (starts: " + Each + " ms; all heard within " +
                 Ms(*std::max_element(Lengths.begin(), Lengths.end())) + ")";
}

constexpr int FirstHeardStarts = 5;

void BM_FirstHeard254(benchmark::State& State) { FirstHeard(State, "first_heard_quiet", 0); }
BENCHMARK(BM_FirstHeard254)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(FirstHeardStarts);

void BM_FirstHeard254Loaded(benchmark::State& State) { FirstHeard(State, "first_heard_loaded", BusyProcesses); }
BENCHMARK(BM_FirstHeard254Loaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(FirstHeardStarts);

// "Підготувати до вправи" right after a poll, on the range view's page,
// with Busy busy processes beside it; its figures under Key.
void Prepare(benchmark::State& State, const std::string& Key, int Busy) {
  if (!Bench->Usable(State)) return;
  const TBusyProcesses Load(Busy);
  TfrmMain& F = *Bench->Form;
  TVekDispatcher& D = F.Dispatcher();
  TWatch W;
  TPaintWatch Paints(F, W);
  for (auto _ : State) {
    F.ActivatePage("tshtGround");
    // The answers of a poll are in: the window is open for most of its length.
    const TDateTime Polled = D.LastPollTime();
    if (!Bench->Serve([&] { return D.LastPollTime() != Polled; }, 60000) ||
        !Bench->Serve([&] { return Bench->AllAnswered(); }, 60000)) {
      State.SkipWithError("no poll");
      return;
    }
    F.AppIdle();
    if (!F.actExercisePrepare->isEnabled()) {
      State.SkipWithError("the range is not ready to be prepared");
      return;
    }
    const size_t From = Bench->Module->Frames().size();
    bool Done = false;
    int64_t Start = 0, End = 0;
    QTimer::singleShot(0, &F, [&] {
      W.Begin();
      W.Command(F);
      Start = SteadyMs();
      F.actExercisePrepare->trigger();
      End = SteadyMs();
      W.Running = false;
      Done = true;
    });
    if (!Bench->Serve([&] { return Done; }, 180000) ||
        !Bench->Serve([&] { return !Bench->Sent(From, 'R').empty(); }, 60000)) {
      State.SkipWithError("preparing did not complete");
      return;
    }
    const std::vector<int64_t> Lower = Bench->Sent(From, 'D'), Reset = Bench->Sent(From, 'R');
    const int64_t LowerMs = Lower.empty() ? -1 : Lower.front() - Start;
    const int64_t ResetMs = Reset.front() - Start;
    State.SetIterationTime(static_cast<double>(End - Start) / 1000.0);
    State.counters["lower_on_wire_ms"] = static_cast<double>(LowerMs);
    State.counters["reset_on_wire_ms"] = static_cast<double>(ResetMs);
    Report(State, Key, W, Start, End, Start, "lowering " + Ms(LowerMs) + ", reset " + Ms(ResetMs));
  }
}

void BM_Prepare254(benchmark::State& State) { Prepare(State, "prepare", 0); }
BENCHMARK(BM_Prepare254)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Prepare254Loaded(benchmark::State& State) { Prepare(State, "prepare_loaded", BusyProcesses); }
BENCHMARK(BM_Prepare254Loaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The range is prepared and the start command can be given (the window's
// idle handler has run), on the range view's page.
bool ReadyToStart(TfrmMain& F) {
  F.ActivatePage("tshtGround");
  return Bench->Serve(
      [&] {
        F.AppIdle();
        return Bench->AllDown() && F.actExerciseStart->isEnabled();
      },
      120000);
}

// The range is ready to start and a poll has just begun; else the
// iteration is skipped with the reason.
bool ReadyAfterAPoll(benchmark::State& State, TfrmMain& F) {
  if (!ReadyToStart(F)) {
    State.SkipWithError("the range is not ready to start");
    return false;
  }
  TVekDispatcher& D = F.Dispatcher();
  const TDateTime Polled = D.LastPollTime();
  if (!Bench->Serve([&] { return D.LastPollTime() != Polled; }, 60000)) {
    State.SkipWithError("no poll");
    return false;
  }
  return true;
}

// "Скасувати вправу" in the middle of a poll window: the run is started
// right after a poll, and stopped once its raises are on the wire. From the
// click to the lowering of every target on the wire, and until the window
// has taken the stop (the same relay is to be started again).
void BM_OperatorStop254(benchmark::State& State) {
  if (!Bench->Usable(State)) return;
  TfrmMain& F = *Bench->Form;
  TVekDispatcher& D = F.Dispatcher();
  const TVekExercise& E = SessionParams.Exercise;
  for (auto _ : State) {
    if (!ReadyAfterAPoll(State, F)) return;
    const int32_t Relay = F.CurrentRelay();
    bool Stopped = false;
    const std::function<void(TVekDispatcher&)> Handler = D.OnOperatorStop;
    D.OnOperatorStop = [&](TVekDispatcher& Sender) {
      Handler(Sender);
      Stopped = true;
    };
    size_t From = Bench->Module->Frames().size();
    F.actExerciseStart->trigger();
    if (!Bench->Serve([&] { return E.Active() && !Bench->Sent(From, 'U').empty(); }, 30000)) {
      D.OnOperatorStop = Handler;
      State.SkipWithError("the run raised no target");
      return;
    }
    // Every raise of the run's first shows is out (they go in one turn).
    Bench->Serve([] { return false; }, 200);
    F.AppIdle();
    if (!F.actExerciseStop->isEnabled()) {
      D.OnOperatorStop = Handler;
      State.SkipWithError("the run cannot be stopped");
      return;
    }
    From = Bench->Module->Frames().size();
    const int64_t Click = SteadyMs();
    F.actExerciseStop->trigger();
    const bool Done = Bench->Serve([&] { return Stopped && !Bench->Sent(From, 'D').empty(); }, 60000);
    const int64_t End = SteadyMs();
    D.OnOperatorStop = Handler;
    if (!Done) {
      State.SkipWithError("the stop did not complete");
      return;
    }
    if (F.CurrentRelay() != Relay) {
      State.SkipWithError("the stop moved on to the next relay");
      return;
    }
    const int64_t LowerMs = Bench->Sent(From, 'D').front() - Click;
    State.SetIterationTime(static_cast<double>(End - Click) / 1000.0);
    State.counters["stop_lower_on_wire_ms"] = static_cast<double>(LowerMs);
    State.counters["stop_taken_ms"] = static_cast<double>(End - Click);
    Figures["stop_wire"] = Ms(LowerMs);
    Figures["stop_taken"] = Ms(End - Click);
  }
}
BENCHMARK(BM_OperatorStop254)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A run of the prepared range to its end, on the range view's page: from
// the moment its stop conditions end it until the window has moved on to
// the next relay; the signs of waiting count from the start of the window's
// end handler on.
void BM_RunEnd254(benchmark::State& State) {
  if (!Bench->Usable(State)) return;
  TfrmMain& F = *Bench->Form;
  TVekDispatcher& D = F.Dispatcher();
  const TVekExercise& E = SessionParams.Exercise;
  TWatch W;
  TPaintWatch Paints(F, W);
  for (auto _ : State) {
    // The run ends in the middle of a poll window, as a run's end does on
    // average: it is started that long after a poll. It lasts its duration
    // and the travel time of its slowest target, less the half second its
    // rounded seconds gain.
    if (!ReadyAfterAPoll(State, F)) return;
    int64_t RunMs;
    {
      TVekTargetsLock L(F.Ground().Lock());
      RunMs = (E.Duration + F.Ground().Targets().MaxTravelTime(true)) * int64_t(1000) - 500;
    }
    const int64_t Period = D.PollPeriod();
    const int64_t StartAt = SteadyMs() + ((Period / 2 - RunMs) % Period + Period) % Period;
    Bench->Serve([&] { return SteadyMs() >= StartAt; }, Period);
    const int32_t Relay = F.CurrentRelay();
    // The end handler's start, as the dispatcher hands it over.
    int64_t HandlerAt = -1;
    const std::function<void(TVekDispatcher&)> Handler = D.OnExerciseEnd;
    D.OnExerciseEnd = [&](TVekDispatcher& Sender) {
      HandlerAt = SteadyMs();
      W.Command(F);
      Handler(Sender);
    };
    W.Begin();
    F.actExerciseStart->trigger();
    if (!Bench->Serve([&] { return E.Active(); }, 10000)) {
      State.SkipWithError("the run did not start");
      return;
    }
    // The run's end: the stop conditions switch the exercise off.
    std::atomic<int64_t> OverAt{-1};
    std::atomic<bool> Stop{false};
    std::thread Watch([&] {
      while (!Stop.load() && E.Active()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      OverAt = SteadyMs();
    });
    const size_t From = Bench->Module->Frames().size();
    // The window shows the end once the stop command is greyed and the
    // countdown no longer counts.
    int64_t EndShownAt = -1;
    const QString Counting = QString::fromUtf8("вправу почато");
    const bool Ended = Bench->Serve(
        [&] {
          if (EndShownAt < 0 && OverAt.load() >= 0 && !F.actExerciseStop->isEnabled() &&
              !(F.lblExerciseCountdown->isVisible() && F.lblExerciseCountdown->text().startsWith(Counting)))
            EndShownAt = SteadyMs();
          return F.CurrentRelay() != Relay;
        },
        120000);
    const int64_t End = SteadyMs();
    W.Running = false;
    Stop = true;
    Watch.join();
    D.OnExerciseEnd = Handler;
    if (!Ended || HandlerAt < 0 || !Bench->Serve([&] { return !Bench->Sent(From, 'D').empty(); }, 60000)) {
      State.SkipWithError("the run did not end");
      return;
    }
    const int64_t Over = OverAt.load();
    int64_t LowerMs = -1;
    for (int64_t At : Bench->Sent(From, 'D'))
      if (At >= Over) {
        LowerMs = At - Over;
        break;
      }
    State.SetIterationTime(static_cast<double>(End - Over) / 1000.0);
    const int64_t HandlerMs = std::max<int64_t>(HandlerAt - Over, 0);
    State.counters["end_handler_ms"] = static_cast<double>(HandlerMs);
    const int64_t EndShownMs = EndShownAt < 0 ? -1 : std::max<int64_t>(EndShownAt - Over, 0);
    State.counters["end_shown_ms"] = static_cast<double>(EndShownMs);
    Figures["run_end_end_shown"] = Ms(EndShownMs);
    State.counters["lower_on_wire_ms"] = static_cast<double>(LowerMs);
    Report(State, "run_end", W, Over, End, HandlerAt,
           "lowering " + Ms(LowerMs) + " (its handler began at " + Ms(HandlerMs) + ")");
  }
}
BENCHMARK(BM_RunEnd254)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Bench = std::make_unique<TBench>();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Bench.reset();
  // The window's starts, quiet and beside the busy processes, in one row.
  std::string FirstHeardRow;
  for (const auto& [Key, Label] : {std::pair<const char*, const char*>{"first_heard_quiet", "quiet "},
                                   {"first_heard_loaded", "8 busy loops "}})
    if (const auto It = Figures.find(Key); It != Figures.end())
      FirstHeardRow += (FirstHeardRow.empty() ? "" : "; ") + std::string(Label) + It->second;
  if (!FirstHeardRow.empty()) Figures["first_heard"] = FirstHeardRow;
  // Measured on the code base before the window showed its waits (the same
  // benchmark on the same machine; user input given meanwhile was applied
  // then, which no figure here shows: the window tests do); those of the
  // loaded machine and of the operator's stop before the stop lowered the
  // targets at once and before a command's wait slept in the window's event
  // loop (on a shared machine of 8 processors at a load of 4 to 28 besides);
  // the targets first heard before the targets page took them once a batch
  // and measured only the cells that came or changed (the longest stretch
  // of each of 15 starts, quiet and beside the busy processes, at a load of
  // 4 besides).
  PrintBeforeAndAfter("what (254 targets)", {
      {"first_heard", "targets first heard (254): longest main-thread stretch",
       "quiet 251-689 ms; 8 busy loops 327-1196 ms"},
      {"prepare_gap", "prepare: longest repaint gap", "27 ms (over 16111 ms)"},
      {"prepare_shown", "prepare: wait shown after", "never (cursor 3 ms, text never, greyed never)"},
      {"prepare_wire", "prepare: command -> frames on the wire", "lowering 15605 ms, reset 15607 ms"},
      {"prepare_loaded_gap", "prepare, 8 busy processes: longest repaint gap", "29-57 ms in 7 runs (over 16100-16119 ms)"},
      {"stop_wire", "operator's stop -> lowering on the wire", "14390-14406 ms in 4 runs"},
      {"stop_taken", "operator's stop -> taken by the window", "14391-14409 ms in 4 runs"},
      {"run_end_gap", "run's end: longest repaint gap", "24 ms (over 7805 ms)"},
      {"run_end_end_shown", "run's end: the end shown after it was reached", "0 ms (the end handler ran at once)"},
      {"run_end_shown", "run's end: wait shown after its handler began", "never (cursor never, text never, greyed never)"},
      {"run_end_wire", "run's end: end -> frames on the wire", "lowering 7807 ms (its handler began at 0 ms)"},
  }, Figures, 54, 48);
  return 0;
}
