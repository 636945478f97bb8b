// The files' permissions in force for tests that run as root: for the
// scope's life the calling thread has no capability that passes over them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER) or gives files away
// (CAP_CHOWN), and a program it starts gets no capability at all
// (SECBIT_NOROOT), so that both meet a read-only file as an ordinary user
// does. For a test run by an ordinary
// user it changes nothing: the permissions are in force anyway.
#pragma once

#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testenv {

class TFilePermissionsInForce {
 public:
  TFilePermissionsInForce() {
    if (::geteuid() != 0) {
      FSet = true;
      return;
    }
    if (::syscall(SYS_capget, &FHeader, FOld) != 0) return;
    __user_cap_data_struct New[2] = {FOld[0], FOld[1]};
    for (const int Cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER, CAP_CHOWN})
      New[Cap / 32].effective &= ~(1u << (Cap % 32));
    FOldBits = ::prctl(PR_GET_SECUREBITS);
    if (FOldBits < 0 || ::prctl(PR_SET_SECUREBITS, FOldBits | SECBIT_NOROOT) != 0) return;
    FBitsSet = true;
    FCapsSet = ::syscall(SYS_capset, &FHeader, New) == 0;
    FSet = FCapsSet;
  }
  ~TFilePermissionsInForce() {
    if (FCapsSet) ::syscall(SYS_capset, &FHeader, FOld);
    if (FBitsSet) ::prctl(PR_SET_SECUREBITS, FOldBits);
  }
  TFilePermissionsInForce(const TFilePermissionsInForce&) = delete;
  TFilePermissionsInForce& operator=(const TFilePermissionsInForce&) = delete;

  // The permissions are in force (false: root's capabilities could not be
  // set aside here).
  [[nodiscard]] bool Set() const { return FSet; }

 private:
  __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct FOld[2]{};
  int FOldBits = 0;
  bool FBitsSet = false, FCapsSet = false, FSet = false;
};

}  // namespace testenv
