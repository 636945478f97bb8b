#include "Random.h"

#include <chrono>
#include <mutex>
#include <random>

namespace {

std::mutex Lock;
std::mt19937 Gen(5489u);
uint32_t (*Hook)() = nullptr;

uint32_t Next32() {
  if (Hook) return Hook();
  std::lock_guard<std::mutex> G(Lock);
  return static_cast<uint32_t>(Gen());
}

}  // namespace

void Randomize() {
  auto T = std::chrono::steady_clock::now().time_since_epoch().count() ^
           std::chrono::system_clock::now().time_since_epoch().count();
  std::lock_guard<std::mutex> G(Lock);
  Gen.seed(static_cast<uint32_t>(T ^ (T >> 32)));
}

void RandSeed(uint32_t Seed) {
  std::lock_guard<std::mutex> G(Lock);
  Gen.seed(Seed);
}

int32_t Random(int32_t Range) {
  if (Range <= 0) return 0;
  return static_cast<int32_t>((static_cast<uint64_t>(Next32()) * static_cast<uint64_t>(Range)) >> 32);
}

double RandomFloat() { return Next32() / 4294967296.0; }

void SetRandomHook(uint32_t (*H)()) { Hook = H; }
