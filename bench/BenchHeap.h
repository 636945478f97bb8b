// The heap memory that a piece of work holds at most: the program's malloc,
// free and their kin count the bytes of the blocks in use (their usable size
// and the allocator's 8-byte header) while counting is on. Everything that
// allocates goes through them - operator new, the C library, and peers that
// call malloc - so both sides of a comparison are counted alike.
//
// Include it in one source file of a program only: it defines the
// allocation functions.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace benchheap {

inline std::atomic<bool> Counting{false};
inline std::atomic<int64_t> InUse{0}, Peak{0};

inline int64_t Footprint(void* P) { return P ? static_cast<int64_t>(malloc_usable_size(P)) + 8 : 0; }
inline void Taken(void* P) {
  if (!Counting.load(std::memory_order_relaxed) || P == nullptr) return;
  const int64_t Now = InUse.fetch_add(Footprint(P), std::memory_order_relaxed) + Footprint(P);
  int64_t Was = Peak.load(std::memory_order_relaxed);
  while (Now > Was && !Peak.compare_exchange_weak(Was, Now, std::memory_order_relaxed)) {
  }
}
inline void Given(void* P) {
  if (Counting.load(std::memory_order_relaxed) && P != nullptr)
    InUse.fetch_sub(Footprint(P), std::memory_order_relaxed);
}

}  // namespace benchheap

extern "C" {
void* malloc(size_t N) {
  void* P = __libc_malloc(N);
  benchheap::Taken(P);
  return P;
}
void* calloc(size_t N, size_t Size) {
  void* P = __libc_calloc(N, Size);
  benchheap::Taken(P);
  return P;
}
void* realloc(void* Old, size_t N) {
  benchheap::Given(Old);
  void* P = __libc_realloc(Old, N);
  benchheap::Taken(P != nullptr || N == 0 ? P : Old);  // a failed realloc keeps the old block
  return P;
}
void free(void* P) {
  benchheap::Given(P);
  __libc_free(P);
}
void* memalign(size_t Align, size_t N) {
  void* P = __libc_memalign(Align, N);
  benchheap::Taken(P);
  return P;
}
void* aligned_alloc(size_t Align, size_t N) { return memalign(Align, N); }
int posix_memalign(void** Out, size_t Align, size_t N) {
  void* P = memalign(Align, N);
  if (P == nullptr) return ENOMEM;
  *Out = P;
  return 0;
}
}

// The most heap memory in use while Work ran, over what was in use before.
inline int64_t PeakHeapOf(const std::function<void()>& Work) {
  benchheap::InUse = 0;
  benchheap::Peak = 0;
  benchheap::Counting = true;
  Work();
  benchheap::Counting = false;
  return benchheap::Peak;
}
