#include "keSysUtilsInstances.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>

#include "CommandLine.h"
#include "keStopwatch.h"
#include "keStrUtils.h"

// ---- Instance counter ----
//
// The segment holds one signed 64-bit count in host byte order. Every change
// is an atomic operation on that word, so two copies that start at the same
// moment cannot both count themselves first. The kernel's attachment count
// (shm_nattch) bounds it: every copy that has counted itself in is attached
// until it has counted itself out, so a count above the attachments holds
// copies that died without counting out, and is lowered to the attachments.
// A segment left by crashed copies thus starts again at 1. The last copy
// swaps its 1 for kRemoving before it removes the segment; a copy that finds
// that mark finishes the removal and starts over with a new segment.

namespace {

constexpr int64_t kRemoving = INT64_MIN;
constexpr int kMaxTries = 100;

static_assert(std::atomic_ref<int64_t>::is_always_lock_free,
              "the shared count must be lock-free to be shared between processes");

struct TCounterState {
  std::string KeyPath;         // "" = the running executable
  int SegmentId = -1;
  int64_t* Counter = nullptr;  // the attached segment
  int32_t CachedCount = 0;
  bool Tried = false;          // InstanceCount has attached (or failed to)
  pid_t Owner = 0;             // the process that counted itself in
};

TCounterState& State() {
  static TCounterState S;
  return S;
}

// Gives the count back when the program ends (not in a forked child that
// ends without starting another program: the count is its parent's).
struct TCounterShutdown {
  ~TCounterShutdown() {
    if (State().Owner == getpid()) ReleaseInstanceCounter();
  }
};

int32_t LowCount(int64_t V) { return static_cast<int32_t>(static_cast<uint32_t>(V)); }

// Lowers the count to the number of attached processes when it is higher,
// and returns it.
int64_t SettleCount(int Id, int64_t* Counter) {
  std::atomic_ref<int64_t> C(*Counter);
  for (;;) {
    int64_t V = C.load();
    shmid_ds Ds{};
    if (shmctl(Id, IPC_STAT, &Ds) != 0) return V;
    const auto Attached = static_cast<int64_t>(Ds.shm_nattch);
    if (V <= Attached) return V;
    if (C.compare_exchange_weak(V, Attached)) return Attached;
  }
}

}  // namespace

int32_t AttachInstanceCounter() {
  TCounterState& S = State();
  if (S.Counter) return LowCount(SettleCount(S.SegmentId, S.Counter));

  const std::string Path = S.KeyPath.empty() ? ExecutablePath() : S.KeyPath;
  if (Path.empty()) return -ENOENT;
  const key_t Key = ftok(Path.c_str(), 'S');
  if (Key == -1) return -errno;

  for (int Try = 0; Try < kMaxTries; ++Try) {
    int Id = shmget(Key, sizeof(int64_t), IPC_CREAT | IPC_EXCL | 0600);
    if (Id < 0) {
      if (errno != EEXIST) return -errno;
      Id = shmget(Key, sizeof(int64_t), 0);
      if (Id < 0) {
        if (errno == ENOENT) continue;  // removed in the meantime
        return -errno;
      }
    }
    void* P = shmat(Id, nullptr, 0);
    if (P == reinterpret_cast<void*>(-1)) {
      if (errno == EINVAL || errno == EIDRM) continue;  // removed in the meantime
      return -errno;
    }
    auto* Counter = static_cast<int64_t*>(P);
    std::atomic_ref<int64_t> C(*Counter);
    int64_t V = C.load();
    while (V != kRemoving && !C.compare_exchange_weak(V, V + 1)) {
    }
    if (V == kRemoving) {
      shmctl(Id, IPC_RMID, nullptr);
      shmdt(P);
      continue;
    }
    const int64_t Mine = V + 1;
    const int64_t Now = SettleCount(Id, Counter);
    S.SegmentId = Id;
    S.Counter = Counter;
    S.Owner = getpid();
    static TCounterShutdown Shutdown;  // destroyed before State()
    return LowCount(std::min(Mine, Now));
  }
  return -EAGAIN;
}

int32_t ReleaseInstanceCounter() {
  TCounterState& S = State();
  if (!S.Counter) return -1;
  SettleCount(S.SegmentId, S.Counter);
  std::atomic_ref<int64_t> C(*S.Counter);
  int64_t V = C.load();
  int64_t Result = -1;
  bool Remove = false;
  while (V != kRemoving) {
    if (V <= 1) {
      if (C.compare_exchange_weak(V, kRemoving)) {
        Result = V - 1;
        Remove = true;
        break;
      }
    } else if (C.compare_exchange_weak(V, V - 1)) {
      Result = V - 1;
      break;
    }
  }
  // Removed while still attached, so that no other copy can finish the
  // removal first and make this call fail.
  if (Remove && shmctl(S.SegmentId, IPC_RMID, nullptr) == -1) Result = -1;
  shmdt(S.Counter);
  S.Counter = nullptr;
  S.SegmentId = -1;
  S.CachedCount = 0;
  S.Tried = false;
  return LowCount(Result);
}

int32_t InstanceCount() {
  TCounterState& S = State();
  if (!S.Tried) {
    S.Tried = true;
    const int32_t N = AttachInstanceCounter();
    S.CachedCount = N > 0 ? N : 0;
  }
  return S.CachedCount;
}

int32_t CurrentInstanceCount() {
  TCounterState& S = State();
  return S.Counter ? LowCount(SettleCount(S.SegmentId, S.Counter)) : 0;
}

bool IsFirstInstance() {
  const TCounterState& S = State();
  if (!S.Tried && !S.Counter) return InstanceCount() == 1;
  return CurrentInstanceCount() == 1;
}

bool WaitForSingleInstance(int32_t TimeoutMs) {
  if (InstanceCount() == 1) return true;
  TStopwatch Watch = TStopwatch::StartNew();
  for (;;) {
    if (TimeoutMs >= 0 && Watch.GetElapsedMilliseconds() >= TimeoutMs) return false;
    if (CurrentInstanceCount() == 1) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void SetInstanceCounterKeyPath(const std::string& Path) { State().KeyPath = Path; }

void GetProgramName(std::string& Name) {
  const std::string Path = ExecutablePath();
  Name = Path.substr(Path.rfind('/') + 1);  // npos + 1 = 0: no folder
  const size_t Dot = Name.rfind('.');
  if (Dot != std::string::npos && Dot > 0) Name.resize(Dot);
}

// ---- Command line ----

bool ParamExists(const std::string& Name) {
  for (int32_t I = 1, N = ParamCount(); I <= N; ++I)
    if (SameTextAnsi(ParamStr(I), Name)) return true;
  return false;
}

bool GetParamValue(const std::string& Name, std::string& Value) {
  Value.clear();
  for (int32_t I = 1, N = ParamCount(); I <= N; ++I) {
    if (!SameTextAnsi(ParamStr(I), Name)) continue;
    if (I < N) {
      std::string Next = ParamStr(I + 1);
      if (Next.empty() || Next[0] != '/') Value = std::move(Next);
    }
    return true;
  }
  return false;
}
