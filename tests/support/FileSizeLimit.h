// A full disk for tests, as root and without root, on any file system: the
// soft file-size limit (RLIMIT_FSIZE) makes every write that would take a
// file past Bytes fail with EFBIG, as a full disk makes it fail with ENOSPC.
// SIGXFSZ, which such a write raises, is ignored meanwhile (an ignored
// signal stays ignored across exec, so a child started in the scope inherits
// both). With IgnoreSignal false it keeps its default action instead, as
// under a shell's ulimit -f, where it ends a program that does not ignore it
// itself: the test's own process then must write nothing past the limit in
// the scope.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>

namespace testenv {

class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(uint64_t Bytes, bool IgnoreSignal = true) {
    getrlimit(RLIMIT_FSIZE, &FOld);
    rlimit New = FOld;
    New.rlim_cur = FOld.rlim_max == RLIM_INFINITY || Bytes < FOld.rlim_max ? Bytes : FOld.rlim_max;
    FSet = setrlimit(RLIMIT_FSIZE, &New) == 0;
    FOldSignal = signal(SIGXFSZ, IgnoreSignal ? SIG_IGN : SIG_DFL);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    signal(SIGXFSZ, FOldSignal);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  // The limit is in force.
  [[nodiscard]] bool Set() const { return FSet; }

 private:
  rlimit FOld{};
  bool FSet = false;
  sighandler_t FOldSignal = SIG_DFL;
};

}  // namespace testenv
