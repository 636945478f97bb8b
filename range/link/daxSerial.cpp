/*
 * Drives a POSIX serial device with non-blocking reads and writes that wait in poll against
 * deadlines, and builds the serial gear on top of it. TSerialPort keeps one file descriptor, a
 * read buffer (FInput, unread from FInputPos on) that FillInput refills with one read at a time,
 * and FLastError, an errno value that most calls set and that is 0 on success. TDaxSerial adds a
 * read lock and a write lock, taken together unless split locks are on, a device identity that
 * IsConnected requires to be nonzero, and AutoConnect's search, which lists candidate devices and
 * tries them from the last to the first.
 */
#include "daxSerial.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

int64_t NowMs() {
  using namespace std::chrono;
  // A steady clock, so the deadlines are not moved by changes of the wall clock.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The termios speed constant of Baud, or B0 when there is none.
speed_t SpeedOf(int32_t Baud) {
  // A rate not listed gives B0, which Configure turns away with EINVAL.
  switch (Baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return B0;
  }
}

// Time allowed for a send to leave: a second plus a millisecond per byte
// (one byte takes about 1 ms at 9600 baud).
int64_t SendTimeoutMs(int32_t Count) { return 1000 + Count; }

bool OpensAsTerminal(const std::string& Name) {
  // Non-blocking, so the probe does not wait on the device; O_NOCTTY keeps it from becoming the
  // process's controlling terminal.
  int Fd = ::open(Name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) return false;
  bool Tty = ::isatty(Fd) == 1;
  ::close(Fd);
  return Tty;
}

}  // namespace

// --- TSerialPort ---

TSerialPort::~TSerialPort() { CloseDevice(); }

void TSerialPort::OpenDevice(const std::string& Device) {
  CloseDevice();
  FDevice = Device;
  // O_NONBLOCK makes read and write return EAGAIN instead of waiting; the reading and writing
  // methods do their waiting in poll.
  FHandle = ::open(Device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  FLastError = FHandle < 0 ? errno : 0;
}

void TSerialPort::CloseDevice() {
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
  // Buffered bytes of a closed device are dropped, so none of them is handed out after a reopen.
  FInput.clear();
  FInputPos = 0;
}

void TSerialPort::Configure(int32_t Baud, int32_t DataBits, char Parity, int32_t StopBits,
                            bool SoftFlow, bool HardFlow) {
  if (!IsOpen()) {
    FLastError = EBADF;
    return;
  }
  speed_t Speed = SpeedOf(Baud);
  // All values are checked before the device is touched; a rejected call leaves its settings as
  // they were.
  if (Speed == B0 || DataBits < 5 || DataBits > 8 || (StopBits != 1 && StopBits != 2) ||
      (Parity != 'N' && Parity != 'E' && Parity != 'O')) {
    FLastError = EINVAL;
    return;
  }
  termios T{};
  if (::tcgetattr(FHandle, &T) != 0) {
    FLastError = errno;
    return;
  }
  ::cfmakeraw(&T);
  // The fields set below are cleared first, so none of the device's earlier settings is left
  // behind.
  T.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  // CLOCAL ignores the modem control lines and CREAD turns the receiver on.
  T.c_cflag |= CLOCAL | CREAD;
  T.c_cflag |= DataBits == 5 ? CS5 : DataBits == 6 ? CS6 : DataBits == 7 ? CS7 : CS8;
  if (Parity != 'N') T.c_cflag |= PARENB;
  if (Parity == 'O') T.c_cflag |= PARODD;
  if (StopBits == 2) T.c_cflag |= CSTOPB;
  if (HardFlow) T.c_cflag |= CRTSCTS;
  T.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (SoftFlow) T.c_iflag |= IXON | IXOFF;
  T.c_cc[VMIN] = 0;  // poll does the waiting
  T.c_cc[VTIME] = 0;
  ::cfsetispeed(&T, Speed);
  ::cfsetospeed(&T, Speed);
  if (::tcsetattr(FHandle, TCSANOW, &T) != 0) {
    FLastError = errno;
    return;
  }
  ::tcflush(FHandle, TCIFLUSH);  // output still on its way (a last message before a reopen) stays
  FInput.clear();
  FInputPos = 0;
  FLastError = 0;
}

void TSerialPort::QueryPortState() {
  if (!IsOpen()) {
    FLastError = EBADF;
    return;
  }
  // The line state of the modem lines (TIOCMGET) is not available on a
  // pseudo-terminal; the terminal attributes are, on both kinds of port, and
  // reading them fails once the device or the far end has gone.
  termios T{};
  if (::tcgetattr(FHandle, &T) != 0) {
    FLastError = errno;
    return;
  }
  // A timeout of 0 only looks at the descriptor's state; a port that is merely idle gives R == 0
  // and counts as healthy.
  pollfd P{FHandle, POLLIN, 0};
  int R = ::poll(&P, 1, 0);
  if (R > 0 && (P.revents & POLLNVAL)) {
    FLastError = EBADF;
  } else if (R > 0 && (P.revents & (POLLHUP | POLLERR))) {
    FLastError = EIO;
  } else {
    FLastError = 0;
  }
}

// Returns the number of bytes written, which is short of Count only when FLastError says why. One
// deadline covers the whole buffer: 200 bytes get 1000 + 200 = 1200 ms.
int32_t TSerialPort::SendBuffer(const void* Buffer, int32_t Count) {
  if (!IsOpen()) {
    FLastError = EBADF;
    return 0;
  }
  FLastError = 0;
  const auto* P = static_cast<const uint8_t*>(Buffer);
  int32_t Done = 0;
  int64_t Deadline = NowMs() + SendTimeoutMs(Count);
  while (Done < Count) {
    ssize_t W = ::write(FHandle, P + Done, static_cast<size_t>(Count - Done));
    if (W > 0) {
      Done += static_cast<int32_t>(W);
      continue;
    }
    // A write stopped by EINTR is retried at once; EAGAIN, or a write of 0, goes on to wait in
    // poll for room.
    if (W < 0 && errno == EINTR) continue;
    if (W < 0 && errno != EAGAIN) {
      FLastError = errno;
      break;
    }
    int64_t Left = Deadline - NowMs();
    if (Left <= 0) {
      FLastError = ETIMEDOUT;
      break;
    }
    pollfd Pf{FHandle, POLLOUT, 0};
    int R = ::poll(&Pf, 1, static_cast<int>(Left));
    // An interrupted poll, a timeout or room to write all go round to the next write, where the
    // deadline check ends a wait that took too long.
    if (R < 0 && errno != EINTR) {
      FLastError = errno;
      break;
    }
    if (R > 0 && (Pf.revents & (POLLERR | POLLHUP | POLLNVAL))) {
      FLastError = (Pf.revents & POLLNVAL) ? EBADF : EIO;
      break;
    }
  }
  return Done;
}

bool TSerialPort::FillInput(int64_t DeadlineMs) {
  // Unread buffered bytes are used first; the device is read only once the buffer is used up.
  if (FInputPos < FInput.size()) return true;
  FInput.clear();
  FInputPos = 0;
  if (!IsOpen()) {
    FLastError = EBADF;
    return false;
  }
  for (;;) {
    int64_t Left = DeadlineMs - NowMs();
    pollfd P{FHandle, POLLIN, 0};
    // A deadline already past becomes a 0 ms poll, so one check of the device still happens.
    int R = ::poll(&P, 1, static_cast<int>(Left > 0 ? Left : 0));
    if (R < 0) {
      if (errno == EINTR) continue;
      FLastError = errno;
      return false;
    }
    if (R == 0) {
      FLastError = ETIMEDOUT;
      return false;
    }
    if (P.revents & POLLNVAL) {
      FLastError = EBADF;
      return false;
    }
    uint8_t Buf[4096];
    ssize_t N = ::read(FHandle, Buf, sizeof Buf);
    if (N > 0) {
      // One read of up to 4096 bytes replaces the buffer, so FillInput never holds more than that.
      FInput.assign(Buf, Buf + N);
      return true;
    }
    if (N == 0) {  // the far end has gone
      FLastError = EIO;
      return false;
    }
    if (errno == EINTR || errno == EAGAIN) {
      // A deadline already past, as with RecvAvailable's, ends the loop here, which would
      // otherwise retry EAGAIN without waiting.
      if (Left <= 0) {
        FLastError = ETIMEDOUT;
        return false;
      }
      continue;
    }
    FLastError = errno;
    return false;
  }
}

// A 0 here is also the answer when no byte came in time; TryRecvByte or LastError tells the two
// apart.
uint8_t TSerialPort::RecvByte(int32_t TimeoutMs) {
  uint8_t Byte = 0;
  static_cast<void>(TryRecvByte(TimeoutMs, Byte));  // none in time: 0
  return Byte;
}

bool TSerialPort::TryRecvByte(int32_t TimeoutMs, uint8_t& Byte) {
  Byte = 0;
  if (!FillInput(NowMs() + TimeoutMs)) return false;
  FLastError = 0;
  Byte = FInput[FInputPos++];
  return true;
}

int32_t TSerialPort::RecvStream(TStream& Stream, int32_t Count, int32_t TimeoutMs) {
  // One deadline covers all Count bytes; with 4 of 10 already buffered, those 4 are taken first
  // and the other 6 must arrive before it passes.
  int64_t Deadline = NowMs() + TimeoutMs;
  int32_t Done = 0;
  FLastError = 0;
  while (Done < Count) {
    if (!FillInput(Deadline)) break;
    size_t N = std::min<size_t>(FInput.size() - FInputPos, static_cast<size_t>(Count - Done));
    Stream.WriteBuffer(FInput.data() + FInputPos, static_cast<int64_t>(N));
    FInputPos += N;
    Done += static_cast<int32_t>(N);
    FLastError = 0;
  }
  return Done;
}

bool TSerialPort::RecvAvailable(std::string& Buffer) {
  bool Any = false;
  // A deadline of now takes only bytes that are already there and never waits.
  while (FillInput(NowMs())) {
    Buffer.append(reinterpret_cast<const char*>(FInput.data()) + FInputPos, FInput.size() - FInputPos);
    FInputPos = FInput.size();
    Any = true;
  }
  // A timeout only means no more bytes now, so it counts as success, and so does any gathered
  // byte, whatever error followed it.
  if (FLastError == ETIMEDOUT || Any) {
    FLastError = 0;  // nothing more now is no error
    return true;
  }
  return FLastError == 0;
}

// 1 when Handle is readable, 0 on timeout, -1 on a poll error, a negative handle, or a hang-up or
// error state without input; a negative timeout counts as 0.
int32_t TSerialPort::WaitReadable(int Handle, int32_t TimeoutMs) {
  if (Handle < 0) return -1;
  const int64_t Deadline = NowMs() + std::max<int32_t>(TimeoutMs, 0);
  for (;;) {
    pollfd P{Handle, POLLIN, 0};
    const int64_t Left = std::max<int64_t>(Deadline - NowMs(), 0);
    const int R = ::poll(&P, 1, static_cast<int>(Left));
    if (R < 0 && errno == EINTR) continue;
    if (R < 0) return -1;
    if (R == 0) return 0;
    if (P.revents & POLLIN) return 1;
    // A negative timeout has been raised to 0 above.
    return -1;  // POLLHUP, POLLERR or POLLNVAL without input
  }
}

std::vector<std::string> TSerialPort::GetSerialPortNames() {
  std::vector<std::string> Names;
  // The environment variable lists device paths separated by colons, with empty fields skipped:
  // "a::b:" gives "a" and "b".
  if (const char* List = std::getenv("KROVEL_SERIAL_DEVICES")) {
    std::string S = List;
    size_t Start = 0;
    while (Start <= S.size()) {
      size_t End = S.find(':', Start);
      if (End == std::string::npos) End = S.size();
      if (End > Start) Names.push_back(S.substr(Start, End - Start));
      Start = End + 1;
    }
  } else {
    Names = ListSerialDeviceNames("/dev");
  }
  // Both sources are reduced to the devices that open as terminals.
  return FilterOpenableSerialDevices(Names);
}

// Returns an empty list when DevDir cannot be opened.
std::vector<std::string> ListSerialDeviceNames(const std::string& DevDir) {
  std::vector<std::string> Result;
  std::string Dir = DevDir;
  // Adds the trailing slash, so "/dev" gives names such as "/dev/ttyS0".
  if (Dir.empty() || Dir.back() != '/') Dir += '/';
  // The directory is read once per prefix, so every ttyS name comes before every ttyUSB name;
  // "ttyS" does not match "ttyUSB", so no name is listed twice.
  for (const char* Prefix : {"ttyS", "ttyUSB"}) {
    DIR* D = ::opendir(Dir.c_str());
    if (!D) break;
    size_t Len = std::strlen(Prefix);
    while (dirent* E = ::readdir(D)) {
      if (std::strncmp(E->d_name, Prefix, Len) == 0) Result.push_back(Dir + E->d_name);
    }
    ::closedir(D);
  }
  return Result;
}

std::vector<std::string> FilterOpenableSerialDevices(const std::vector<std::string>& Names) {
  std::vector<std::string> Result;
  for (const auto& N : Names)
    if (OpensAsTerminal(N)) Result.push_back(N);
  return Result;
}

// --- TDaxSerial ---

TDaxSerial::TDaxSerial() = default;

TDaxSerial::~TDaxSerial() = default;

// Every caller takes the write lock first and the read lock second, and UnlockBoth releases them
// in reverse order, so two callers of LockBoth cannot deadlock each other.
void TDaxSerial::LockBoth() {
  FWriteLock.lock();
  FReadLock.lock();
}

void TDaxSerial::UnlockBoth() {
  FReadLock.unlock();
  FWriteLock.unlock();
}

void TDaxSerial::LockSide(std::recursive_mutex& Side, bool Both) {
  if (Both)
    LockBoth();
  else
    Side.lock();
}

void TDaxSerial::UnlockSide(std::recursive_mutex& Side, bool Both) {
  if (Both)
    UnlockBoth();
  else
    Side.unlock();
}

TDaxSerial::TSideGuard::TSideGuard(TDaxSerial& S, std::recursive_mutex& Side)
    : FSerial(S), FSide(Side), FBoth(!S.FSplitLocks) {
  S.LockSide(Side, FBoth);
}

TDaxSerial::TSideGuard::~TSideGuard() { FSerial.UnlockSide(FSide, FBoth); }

int32_t TDaxSerial::SendBuffer(const void* Buffer, int32_t Count) {
  TWriteGuard G(*this);
  return TSerialPort::SendBuffer(Buffer, Count);
}

bool TDaxSerial::IsConnected() {
  TBothGuard G(*this);
  // The port must be open and a device identified; the state query runs only then.
  if (!IsOpen() || FDeviceID == 0) return false;
  QueryPortState();
  if (LastError() == 0) return true;
  // A failed state query closes the port and clears the identity, so the next connection check
  // reconnects.
  Close();
  return false;
}

// Both locks are recursive, so the guards taken again inside IsConnected and AutoConnect do not
// block.
bool TDaxSerial::Connect() {
  TBothGuard G(*this);
  return IsConnected() || AutoConnect();
}

bool TDaxSerial::AutoConnect() {
  TBothGuard G(*this);
  if (IsOpen() && FDeviceID != 0) return true;
  // The old port name is cleared first, so a failed search leaves none.
  SetPortName("");
  Close();
  std::vector<std::string> List = GetSerialPortNames();
  {
    std::lock_guard<std::mutex> L(FNameLock);
    // The list is kept under the name lock so that Ports can be read from another thread.
    FPorts = List;
  }
  // Counts down from the last name; the test before the decrement also ends at once on an empty
  // list, where an unsigned index cannot go below zero.
  for (size_t I = List.size(); I-- > 0;) {
    // Reset before each try, because Open may have fallen back to 9600 on the previous device.
    FBaudRate = 115200;
    if (Open(List[I])) return true;
    Close();
  }
  return false;
}

bool TDaxSerial::OpenAndConfigure(const std::string& Port) {
  OpenDevice(Port);
  return LastError() == 0 && ConfigurePort();
}

bool TDaxSerial::Open(const std::string& Name) {
  TBothGuard G(*this);
  FDeviceID = 0;
  // An empty Name keeps the current port name.
  if (!Name.empty()) SetPortName(Name);
  std::string Port = PortName();
  if (Port.empty()) return false;
  bool Ok = OpenAndConfigure(Port);
  // Falls back to 9600 only when the first try was at 115200.
  if (!Ok && FBaudRate == 115200) {
    Close();
    FBaudRate = 9600;
    Ok = OpenAndConfigure(Port);
  }
  if (Ok)
    DoConnect();
  else
    SetPortName("");
  return Ok;
}

void TDaxSerial::Close() {
  TBothGuard G(*this);
  if (IsOpen()) CloseDevice();
  FDeviceID = 0;
}

bool TDaxSerial::ConfigurePort() {
  TBothGuard G(*this);
  // 8 data bits, no parity, one stop bit and no flow control, at the current rate.
  Configure(FBaudRate, 8, 'N', 1, false, false);
  return false;
}

void TDaxSerial::SetDeviceID(uint64_t Value) {
  if (Value == FDeviceID) return;
  TBothGuard G(*this);
  FDeviceID = Value;
}

std::string TDaxSerial::PortName() const {
  std::lock_guard<std::mutex> L(FNameLock);
  return FPortName;
}

void TDaxSerial::SetPortName(const std::string& Value) {
  std::lock_guard<std::mutex> L(FNameLock);
  FPortName = Value;
}

std::vector<std::string> TDaxSerial::Ports() const {
  std::lock_guard<std::mutex> L(FNameLock);
  return FPorts;
}

void TDaxSerial::SetBaudRate(int32_t Value) {
  TBothGuard G(*this);
  // An open port is reopened under its name at the new rate; a closed port keeps the rate for its
  // next Open.
  if (Value == FBaudRate) return;
  FBaudRate = Value;
  if (IsOpen()) {
    Close();
    Open(PortName());
  }
}

// Guards made before the change keep the locking they chose.
void TDaxSerial::SetSplitLocks(bool Value) { FSplitLocks = Value; }

void TDaxSerial::DoConnect() {
  // A null OnConnect is allowed and is simply skipped.
  if (OnConnect) OnConnect(this);
}
