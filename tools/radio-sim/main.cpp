// krovel-radio-sim: a simulated XBee module with simulated range devices on a
// pseudo-terminal, for demonstrations without radio hardware.
//
//   krovel-radio-sim LINK [--targets N] [--first NUMBER] [--baud 9600|115200]
//                         [--hits MS] [--slot MS] [--made-at-poll]
//                         [--asks-in-slots] [--loss N]
//
// LINK becomes a symbolic link to the pty; start the range program with
// KROVEL_SERIAL_DEVICES=LINK. The devices are N targets numbered from NUMBER
// (every fourth a swivel), one car and one platform after them. With --hits,
// one raised target is hit every MS milliseconds. --slot: the devices answer
// the broadcast poll in slots of MS (number times MS after it); with
// --made-at-poll those answers tell the state when the poll came, with
// --asks-in-slots an ask addressed to one device is answered in its slot
// too; --loss: every Nth status answer is lost. Runs until SIGINT or
// SIGTERM; then it prints the hits each target had counted when its hit
// counters were cleared (the program prepares each relay so) and at the end,
// one line per time.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <thread>

#include "RadioSim.h"

namespace {

volatile std::sig_atomic_t Stop = 0;

void OnSignal(int) { Stop = 1; }

int Usage() {
  std::fprintf(stderr,
               "usage: krovel-radio-sim LINK [--targets N] [--first NUMBER] "
               "[--baud 9600|115200] [--hits MS] [--slot MS] [--made-at-poll] [--asks-in-slots] [--loss N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return Usage();
  std::string Link = argv[1];
  int Targets = 8, First = 1, Baud = 0, HitsMs = 0, SlotMs = 0, Loss = 0;
  bool MadeAtPoll = false, AsksInSlots = false;
  for (int I = 2; I < argc; ++I) {
    auto Value = [&](int& Out) {
      if (I + 1 >= argc) return false;
      char* End = nullptr;
      long V = std::strtol(argv[++I], &End, 10);
      if (*End || V < 0 || V > 1000000) return false;
      Out = static_cast<int>(V);
      return true;
    };
    bool Ok = false;
    if (!std::strcmp(argv[I], "--targets")) Ok = Value(Targets) && Targets <= 252;
    else if (!std::strcmp(argv[I], "--slot")) Ok = Value(SlotMs);
    else if (!std::strcmp(argv[I], "--loss")) Ok = Value(Loss);
    else if (!std::strcmp(argv[I], "--made-at-poll")) Ok = MadeAtPoll = true;
    else if (!std::strcmp(argv[I], "--asks-in-slots")) Ok = AsksInSlots = true;
    else if (!std::strcmp(argv[I], "--first")) Ok = Value(First) && First >= 1;
    else if (!std::strcmp(argv[I], "--baud")) Ok = Value(Baud) && (Baud == 9600 || Baud == 115200);
    else if (!std::strcmp(argv[I], "--hits")) Ok = Value(HitsMs);
    if (!Ok) return Usage();
  }
  if (First + Targets + 1 > 254) return Usage();

  radiosim::TSimModule Module(Link);
  if (Baud) Module.SetAcceptedBauds({Baud});
  Module.SetAnswerSlot(SlotMs);
  Module.SetLatchedAnswers(MadeAtPoll);
  Module.SetAskSlots(AsksInSlots);
  Module.SetAnswerLoss(Loss);
  for (int I = 0; I < Targets + 2; ++I) {
    radiosim::TSimDevice D;
    D.Number = static_cast<uint8_t>(First + I);
    D.Kind = I == Targets ? 'C' : I == Targets + 1 ? 'P' : (I % 4 == 3 ? 'S' : 'T');
    D.Serial = 0x10000 + static_cast<uint32_t>(I);
    D.Address64 = 0x0013A20041000000ull + static_cast<uint64_t>(I + 1);
    D.Address16 = static_cast<uint16_t>(0x1000 + I);
    Module.AddDevice(D);
  }
  std::printf("simulated XBee module on %s -> %s (%d targets from number %d, car %d, platform %d)\n",
              Link.c_str(), Module.SlaveName().c_str(), Targets, First, First + Targets,
              First + Targets + 1);
  std::fflush(stdout);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::mt19937 Random(12345);
  int64_t NextHit = radiosim::SteadyMs() + HitsMs;
  // The targets' hit counts as last seen, and those seen before each
  // clearing of them (a reset of the hits reaches every target at once).
  std::vector<int> Counts(static_cast<size_t>(Targets), 0);
  std::vector<std::string> Cleared;
  size_t Resets = 0;
  auto CountsText = [&] {
    std::string S;
    for (int I = 0; I < Targets; ++I)
      if (Counts[static_cast<size_t>(I)] > 0)
        S += " " + std::to_string(First + I) + ":" + std::to_string(Counts[static_cast<size_t>(I)]);
    return S.empty() ? std::string(" -") : S;
  };
  while (!Stop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (Targets > 0) {
      const radiosim::TSimDevice First0 = Module.Device(0);
      const size_t R = static_cast<size_t>(std::count(First0.CommandLog.begin(), First0.CommandLog.end(), 'R'));
      if (R != Resets) {
        Cleared.push_back(CountsText());
        Resets = R;
      }
      for (int I = 0; I < Targets; ++I) {
        int N = 0;
        for (uint8_t H : Module.Device(static_cast<size_t>(I)).ZoneHits) N += H;
        Counts[static_cast<size_t>(I)] = N;
      }
    }
    if (HitsMs <= 0 || radiosim::SteadyMs() < NextHit || Targets == 0) continue;
    NextHit += HitsMs;
    size_t Index = Random() % static_cast<unsigned>(Targets);
    if (Module.Device(Index).Posture == 1) Module.Hit(Index, 1 + static_cast<int>(Random() % 5));
  }
  for (const std::string& C : Cleared) std::printf("hits counted before a reset:%s\n", C.c_str());
  std::printf("hits counted at the end:%s\n", CountsText().c_str());
  return 0;
}
