#include "Random.h"

#include <chrono>
#include <mutex>
#include <random>

namespace {

std::mutex Lock;
uint32_t (*Hook)() = nullptr;

uint32_t ClockSeed() {
  auto T = std::chrono::steady_clock::now().time_since_epoch().count() ^
           std::chrono::system_clock::now().time_since_epoch().count();
  return static_cast<uint32_t>(T ^ (T >> 32));
}

// The generator, seeded from the clock on first use (as at program start),
// so its first numbers differ from run to run until RandSeed is called.
std::mt19937& Gen() {
  static std::mt19937 G(ClockSeed());
  return G;
}

uint32_t Next32() {
  if (Hook) return Hook();
  std::lock_guard<std::mutex> G(Lock);
  return static_cast<uint32_t>(Gen()());
}

}  // namespace

void Randomize() {
  std::lock_guard<std::mutex> G(Lock);
  Gen().seed(ClockSeed());
}

void RandSeed(uint32_t Seed) {
  std::lock_guard<std::mutex> G(Lock);
  Gen().seed(Seed);
}

int32_t Random(int32_t Range) {
  if (Range <= 0) return 0;
  return static_cast<int32_t>((static_cast<uint64_t>(Next32()) * static_cast<uint64_t>(Range)) >> 32);
}

double RandomFloat() { return Next32() / 4294967296.0; }

void SetRandomHook(uint32_t (*H)()) { Hook = H; }
