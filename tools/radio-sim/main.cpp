// krovel-radio-sim: a simulated XBee module with simulated range devices on a
// pseudo-terminal, for demonstrations without radio hardware.
//
//   krovel-radio-sim LINK [--targets N] [--first NUMBER] [--baud 9600|115200]
//                         [--hits MS]
//
// LINK becomes a symbolic link to the pty; start the range program with
// KROVEL_SERIAL_DEVICES=LINK. The devices are N targets numbered from NUMBER
// (every fourth a swivel), one car and one platform after them. With --hits,
// one raised target is hit every MS milliseconds. Runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "RadioSim.h"

namespace {

volatile std::sig_atomic_t Stop = 0;

void OnSignal(int) { Stop = 1; }

int Usage() {
  std::fprintf(stderr,
               "usage: krovel-radio-sim LINK [--targets N] [--first NUMBER] "
               "[--baud 9600|115200] [--hits MS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return Usage();
  std::string Link = argv[1];
  int Targets = 8, First = 1, Baud = 0, HitsMs = 0;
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
    if (!std::strcmp(argv[I], "--targets")) Ok = Value(Targets) && Targets <= 200;
    else if (!std::strcmp(argv[I], "--first")) Ok = Value(First) && First >= 1;
    else if (!std::strcmp(argv[I], "--baud")) Ok = Value(Baud) && (Baud == 9600 || Baud == 115200);
    else if (!std::strcmp(argv[I], "--hits")) Ok = Value(HitsMs);
    if (!Ok) return Usage();
  }
  if (First + Targets + 1 > 254) return Usage();

  radiosim::TSimModule Module(Link);
  if (Baud) Module.SetAcceptedBauds({Baud});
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
  while (!Stop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (HitsMs <= 0 || radiosim::SteadyMs() < NextHit || Targets == 0) continue;
    NextHit += HitsMs;
    size_t Index = Random() % static_cast<unsigned>(Targets);
    if (Module.Device(Index).Posture == 1) Module.Hit(Index, 1 + static_cast<int>(Random() % 5));
  }
  return 0;
}
