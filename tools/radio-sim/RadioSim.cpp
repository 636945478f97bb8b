/*
 * Simulates a radio module, and the devices behind it, on a pseudo-terminal. A background thread
 * polls the master side, splits the input into 0x7E-delimited frames, records each one, and
 * answers AT and transmit requests on behalf of the configured devices. Other threads drive it
 * through setters that take FLock, through OnThread, which queues a job for the thread and waits
 * until it has run, and through WaitFor on the condition variable that the thread signals after
 * each pass. Device state is lazy: Advance brings postures and positions up to the clock whenever
 * a device is read or addressed. Delayed answers wait in FDue until their slot time.
 */
#include "RadioSim.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <stdexcept>


namespace radiosim {

namespace {

// The destination that every device and the module accept, besides their own address.
constexpr uint64_t Broadcast64 = 0x000000000000FFFFull;

// Appends the low Bytes bytes of V, most significant first; e.g. V 0x1234 with 2 appends 0x12 then
// 0x34.
void PutBE(std::string& S, uint64_t V, int Bytes) {
  for (int I = Bytes - 1; I >= 0; --I) S += static_cast<char>((V >> (8 * I)) & 0xFF);
}

// Reads Bytes bytes from Pos as a big-endian number; the caller keeps Pos + Bytes within S.
uint64_t GetBE(const std::string& S, size_t Pos, int Bytes) {
  uint64_t V = 0;
  for (int I = 0; I < Bytes; ++I) V = (V << 8) | static_cast<uint8_t>(S[Pos + I]);
  return V;
}

enum class TType { Unknown, Target, Swivel, Lift, Car, Platform };

TType TypeOf(char Kind) {
  switch (Kind) {
    case 'T': case 'A': case 'H': return TType::Target;
    case 'S': case 'V': case 'E': return TType::Swivel;
    case 'L': case 'F': return TType::Lift;
    case 'C': case 'W': return TType::Car;
    case 'P': return TType::Platform;
    default: return TType::Unknown;
  }
}

// Payload bytes after the code letter and the address byte, by command.
int PayloadSize(char Code) {
  // -1 marks a code that devices ignore; HandleTransmit also drops a frame shorter than 2 plus
  // this size.
  switch (Code) {
    case 'R': case 'S': case 'L': return 1;
    case 'T': return 4;
    case 'N': return 6;
    case 'C': return 8;
    case 'U': return 5;
    case 'G': return 5;
    case 'W': return 2;
    case 'E': return 6;
    case 'F': return 2;
    case 'A': return 5;
    case 'I': case 'O': case 'P': case 'D': case 'H': return 0;
    default: return -1;
  }
}

// The capability letters of the info answer, always ten characters, with '-' where a letter is
// absent.
std::string SupportedLetters(TType T) {
  switch (T) {
    case TType::Target:
    case TType::Swivel: return "IRONCPUDS-";
    case TType::Lift: return "IRONCPLGHS";
    case TType::Car: return "IRONCPLGH-";
    case TType::Platform: return "IRONCPEFA-";
    default: return "IRONCP----";
  }
}

}  // namespace

// The byte sum modulo 256 is subtracted from 0xFF; e.g. data 01 02 sums to 3 and gives 0xFC.
uint8_t FrameChecksum(const std::string& Data) {
  uint8_t Sum = 0;
  for (unsigned char C : Data) Sum = static_cast<uint8_t>(Sum + C);
  return static_cast<uint8_t>(0xFF - Sum);
}

// The frame is the start byte, a two-byte big-endian data length, the data, and the checksum of
// the data alone.
std::string EncodeFrame(const std::string& Data) {
  std::string F = "\x7E";
  PutBE(F, Data.size(), 2);
  F += Data;
  F += static_cast<char>(FrameChecksum(Data));
  return F;
}

// --- TFrameParser ---

bool TFrameParser::Next(std::string& Data, std::string& Raw) {
  // Bytes before the next start byte are discarded. The first complete frame with a matching
  // checksum is returned; an incomplete frame keeps its bytes for the next Feed.
  for (;;) {
    size_t Start = FBuffer.find('\x7E');
    if (Start == std::string::npos) {
      FBuffer.clear();
      return false;
    }
    FBuffer.erase(0, Start);
    if (FBuffer.size() < 3) return false;
    size_t Len = GetBE(FBuffer, 1, 2);
    // A frame takes the start byte, two length bytes, the data and the checksum, which is Len + 4
    // bytes.
    if (FBuffer.size() < Len + 4) return false;
    std::string D = FBuffer.substr(3, Len);
    if (static_cast<uint8_t>(FBuffer[3 + Len]) != FrameChecksum(D)) {
      // A bad checksum drops only the start byte, so a real frame beginning inside the rejected
      // one can still be found.
      ++FBadFrames;
      FBuffer.erase(0, 1);
      continue;
    }
    Raw = FBuffer.substr(0, Len + 4);
    Data = D;
    FBuffer.erase(0, Len + 4);
    return true;
  }
}

bool TFrameParser::Incomplete(size_t& FrameBytes) const {
  if (FBuffer.empty() || FBuffer[0] != '\x7E') return false;
  // Until its length has come, the frame is taken for the shortest one.
  FrameBytes = FBuffer.size() < 3 ? 4 : GetBE(FBuffer, 1, 2) + 4;
  return true;
}

// Drops one byte so the next search starts past a false start byte.
void TFrameParser::SkipStart() {
  if (!FBuffer.empty()) FBuffer.erase(0, 1);
}

int64_t FrameTimeMs(size_t FrameBytes, int32_t Baud) {
  const int64_t Bits = static_cast<int64_t>(FrameBytes) * 10;  // 8N1: a start and a stop bit
  const int64_t Speed = Baud > 0 ? Baud : 9600;
  // Rounds up and never returns less than 20 ms. E.g. a 4-byte frame at 9600 baud is 40 bits, and
  // 40 000 / 9600 rounds up to 5, so 20 is returned. A baud of 0 or below counts as 9600.
  return std::max<int64_t>((Bits * 1000 + Speed - 1) / Speed, 20);
}

// --- TPseudoTerminal ---

void TPseudoTerminal::Open(const std::string& Link) {
  // Reopening first closes any earlier pair and link.
  Close();
  char Name[128] = {};
  if (::openpty(&FMaster, &FSlave, Name, nullptr, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  FSlaveName = Name;
  termios T{};
  ::tcgetattr(FSlave, &T);
  ::cfmakeraw(&T);
  T.c_cflag |= CLOCAL | CREAD;
  T.c_cc[VMIN] = 0;
  T.c_cc[VTIME] = 0;
  ::cfsetispeed(&T, B115200);
  ::cfsetospeed(&T, B115200);
  ::tcsetattr(FSlave, TCSANOW, &T);
  ::fcntl(FMaster, F_SETFL, ::fcntl(FMaster, F_GETFL) | O_NONBLOCK);
  ::fcntl(FMaster, F_SETFD, FD_CLOEXEC);
  ::fcntl(FSlave, F_SETFD, FD_CLOEXEC);
  FLink = Link;
  if (!FLink.empty()) {
    // The link is replaced by renaming a fresh symlink over it, so Link is never missing while it
    // is swapped.
    std::string Tmp = FLink + ".new";
    ::unlink(Tmp.c_str());
    if (::symlink(FSlaveName.c_str(), Tmp.c_str()) != 0 || ::rename(Tmp.c_str(), FLink.c_str()) != 0)
      throw std::runtime_error("cannot link " + FLink + " to " + FSlaveName);
  }
}

void TPseudoTerminal::Close() {
  if (!FLink.empty()) ::unlink(FLink.c_str());
  if (FMaster >= 0) ::close(FMaster);
  if (FSlave >= 0) ::close(FSlave);
  // Resetting both descriptors to -1 makes a later Close skip them.
  FMaster = FSlave = -1;
}

int32_t TPseudoTerminal::Baud() const {
  termios T{};
  if (FSlave < 0 || ::tcgetattr(FSlave, &T) != 0) return 0;
  // Returns 0 when the slave is closed or unreadable, and -1 for a speed not listed here.
  switch (::cfgetospeed(&T)) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return -1;
  }
}

// Waits on POLLOUT while the pty buffer is full and gives up after one second in all, or on a
// write error. Returns whether every byte went out.
bool TPseudoTerminal::Write(const std::string& Bytes) {
  size_t Done = 0;
  int64_t Deadline = SteadyMs() + 1000;
  while (Done < Bytes.size() && FMaster >= 0) {
    ssize_t W = ::write(FMaster, Bytes.data() + Done, Bytes.size() - Done);
    if (W > 0) {
      Done += static_cast<size_t>(W);
      continue;
    }
    if (W < 0 && errno != EAGAIN && errno != EINTR) return false;
    int64_t Left = Deadline - SteadyMs();
    if (Left <= 0) return false;
    pollfd P{FMaster, POLLOUT, 0};
    ::poll(&P, 1, static_cast<int>(Left));
  }
  return Done == Bytes.size();
}

std::string TPseudoTerminal::Read(int32_t TimeoutMs) {
  std::string R;
  if (FMaster < 0) return R;
  pollfd P{FMaster, POLLIN, 0};
  if (::poll(&P, 1, TimeoutMs) <= 0) return R;
  char Buf[4096];
  // The master is non-blocking, so this drains everything available and stops when read finds
  // nothing more.
  for (;;) {
    ssize_t N = ::read(FMaster, Buf, sizeof Buf);
    if (N <= 0) break;
    R.append(Buf, static_cast<size_t>(N));
  }
  return R;
}

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// --- TSimModule ---

TSimModule::TSimModule(const std::string& Link) : FLink(Link), FClock(SteadyMs) {
  // The pty is opened before the thread starts, so Run sees a master on its first pass. The pipe
  // lets other threads cut Run's poll short.
  FPty.Open(FLink);
  if (::pipe2(FWake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2 failed");
  FThread = std::thread([this] { Run(); });
}

TSimModule::~TSimModule() {
  FStop = true;
  (void)!::write(FWake[1], "x", 1);
  FThread.join();
  FPty.Close();
  ::close(FWake[0]);
  ::close(FWake[1]);
}

std::string TSimModule::SlaveName() {
  std::lock_guard<std::mutex> L(FLock);
  return FPty.SlaveName();
}

// Every caller shown here holds FLock, which also guards SetClock's replacement of the clock.
int64_t TSimModule::Now() { return FClock(); }

void TSimModule::SetClock(TSimClock Clock) {
  std::lock_guard<std::mutex> L(FLock);
  FClock = std::move(Clock);
}

void TSimModule::SetAcceptedBauds(std::vector<int32_t> Bauds) {
  std::lock_guard<std::mutex> L(FLock);
  FBauds = std::move(Bauds);
}

void TSimModule::SetIdData(const std::string& Data) {
  std::lock_guard<std::mutex> L(FLock);
  FIdData = Data;
}

void TSimModule::SetTravelTimes(int64_t TargetMs, int64_t CarMs) {
  std::lock_guard<std::mutex> L(FLock);
  FTravelMs = TargetMs;
  FCarTravelMs = CarMs;
}

void TSimModule::SetAnswerSlot(int64_t SlotMs) {
  std::lock_guard<std::mutex> L(FLock);
  FSlotMs = std::max<int64_t>(SlotMs, 0);
}

void TSimModule::SetLatchedAnswers(bool Latched) {
  std::lock_guard<std::mutex> L(FLock);
  FLatched = Latched;
}

void TSimModule::SetAskSlots(bool InSlots) {
  std::lock_guard<std::mutex> L(FLock);
  FAskSlots = InSlots;
}

void TSimModule::SetAnswerLoss(int32_t EveryNth) {
  std::lock_guard<std::mutex> L(FLock);
  // 0 turns losses off; N drops every Nth status answer.
  FLossEvery = std::max(EveryNth, 0);
}

size_t TSimModule::DueAnswers() {
  size_t N = 0;
  {
    std::lock_guard<std::mutex> L(FLock);
    const int64_t T = Now();
    for (const TDueAnswer& A : FDue) N += A.At <= T;
  }
  // When answers are due, the thread is woken to send them without waiting for its poll timeout.
  if (N > 0) (void)!::write(FWake[1], "a", 1);
  return N;
}

TSimControl TSimModule::Control() {
  std::lock_guard<std::mutex> L(FLock);
  return FControl;
}

void TSimModule::SetControl(const TSimControl& C) {
  std::lock_guard<std::mutex> L(FLock);
  FControl = C;
}

size_t TSimModule::AddDevice(const TSimDevice& D) {
  std::lock_guard<std::mutex> L(FLock);
  FDevices.push_back(D);
  // The status uptime counts from the clock at insertion; devices are later addressed by their
  // index.
  FDevices.back().PoweredOnAt = Now();
  return FDevices.size() - 1;
}

TSimDevice TSimModule::Device(size_t Index) {
  std::lock_guard<std::mutex> L(FLock);
  TSimDevice& D = FDevices.at(Index);
  // at throws std::out_of_range on a bad index. The copy is advanced to now before it is returned.
  Advance(D, Now());
  return D;
}

void TSimModule::ModifyDevice(size_t Index, const std::function<void(TSimDevice&)>& Change) {
  std::lock_guard<std::mutex> L(FLock);
  Change(FDevices.at(Index));
}

void TSimModule::Hit(size_t Index, int Zone) {
  std::lock_guard<std::mutex> L(FLock);
  TSimDevice& D = FDevices.at(Index);
  int64_t T = Now();
  Advance(D, T);
  // Only zones 1 to 5 count, and only in postures 1 and 3. A zone counter stops at 255.
  if (Zone < 1 || Zone > 5 || (D.Posture != 1 && D.Posture != 3)) return;
  if (D.ZoneHits[Zone - 1] < 255) ++D.ZoneHits[Zone - 1];
  // A hit that lowers the device starts posture 2 for one travel time.
  if (D.DownOnHit) {
    D.Posture = 2;
    D.PhaseEnd = T + TravelOf(D);
    D.UpUntil = INT64_MAX;
  }
}

void TSimModule::OnThread(std::function<void()> Job) {
  std::unique_lock<std::mutex> L(FLock);
  FJobs.push_back(std::move(Job));
  uint64_t Ticket = ++FJobsQueued;
  (void)!::write(FWake[1], "j", 1);
  // Run raises FJobsDone after each job, so the ticket shows when this one has run. A stop also
  // ends the wait, possibly before the job ran.
  FChanged.wait(L, [&] { return FJobsDone >= Ticket || FStop; });
}

void TSimModule::InjectJunk(const std::string& Bytes) {
  // The bytes go out raw, without framing or checksum.
  OnThread([this, Bytes] { FPty.Write(Bytes); });
}

void TSimModule::CorruptNextFrames(int Count) {
  std::lock_guard<std::mutex> L(FLock);
  FCorrupt = Count;
}

void TSimModule::SetSplitFrames(int32_t PauseMs) {
  std::lock_guard<std::mutex> L(FLock);
  FSplitPauseMs = PauseMs;
}

void TSimModule::ClosePort() {
  OnThread([this] {
    FPty.Close();
    FDue.clear();  // their devices go on without the module
  });
}

void TSimModule::ReopenPort() {
  OnThread([this] {
    FPty.Open(FLink);
    // A fresh parser drops any frame left half read when the port closed.
    FParser = TFrameParser();
    FPartialSince = -1;
  });
}

void TSimModule::SendReceivePacket(uint64_t Source64, uint16_t Source16, const std::string& Rf) {
  // The frame carries Rf from Source64/Source16, in the layout that SendAnswer uses.
  OnThread([=, this] {
    std::string D = "\x90";
    PutBE(D, Source64, 8);
    PutBE(D, Source16, 2);
    D += '\x01';
    D += Rf;
    SendFrame(D);
  });
}

std::vector<TSimFrame> TSimModule::Frames() {
  std::lock_guard<std::mutex> L(FLock);
  return FFrames;
}

std::vector<std::string> TSimModule::Messages() {
  std::vector<std::string> R;
  for (const auto& F : Frames())
    if (F.Data.size() > 14 && F.Data[0] == '\x10') R.push_back(F.Data.substr(14));
  return R;
}

bool TSimModule::WaitFor(const std::function<bool(const std::vector<TSimFrame>&)>& Pred,
                         int32_t TimeoutMs) {
  std::unique_lock<std::mutex> L(FLock);
  // Pred is checked under FLock each time Run signals after a pass. The result is false when the
  // time runs out with Pred still false.
  return FChanged.wait_for(L, std::chrono::milliseconds(TimeoutMs), [&] { return Pred(FFrames); });
}

bool TSimModule::WaitForMessage(const std::string& Prefix, int32_t TimeoutMs) {
  return WaitFor(
      [&](const std::vector<TSimFrame>& Fs) {
        for (const auto& F : Fs)
          if (F.Data.size() >= 14 + Prefix.size() && F.Data[0] == '\x10' &&
              F.Data.compare(14, Prefix.size(), Prefix) == 0)
            return true;
        return false;
      },
      TimeoutMs);
}

void TSimModule::ClearFrames() {
  std::lock_guard<std::mutex> L(FLock);
  FFrames.clear();
}

void TSimModule::Run() {
  int32_t Timeout = 50;
  while (!FStop) {
    int M;
    {
      std::lock_guard<std::mutex> L(FLock);
      M = FPty.Master();
    }
    // The pipe is always polled; the master is polled only while open, since poll then counts only
    // the first entry.
    pollfd P[2] = {{FWake[0], POLLIN, 0}, {M, POLLIN, 0}};
    ::poll(P, M >= 0 ? 2 : 1, Timeout);
    if (P[0].revents & POLLIN) {
      char Buf[64];
      while (::read(FWake[0], Buf, sizeof Buf) > 0) {
      }
    }
    // A master that reports hang-up without input would return at once; the short sleep keeps the
    // loop from spinning.
    if (M >= 0 && (P[1].revents & POLLHUP) && !(P[1].revents & POLLIN))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Jobs run under FLock before any frame is read, so a ClosePort or ReopenPort takes effect in
    // this very pass.
    std::unique_lock<std::mutex> L(FLock);
    while (!FJobs.empty()) {
      auto Job = std::move(FJobs.front());
      FJobs.pop_front();
      Job();
      ++FJobsDone;
    }
    Timeout = 50;
    // M is checked again because a job may have closed or reopened the port, which would make the
    // polled descriptor stale.
    if (M >= 0 && M == FPty.Master()) {
      if (P[1].revents & POLLIN) FParser.Feed(FPty.Read(0));
      const int32_t Baud = FPty.Baud();
      bool SpeedOk = false;
      // A frame counts as sent at the right speed only if the slave's current speed is in FBauds;
      // an empty list accepts none.
      for (int32_t B : FBauds) SpeedOk = SpeedOk || B == Baud;
      Timeout = TakeFrames(Baud, SpeedOk);
    }
    // The next poll waits for the nearest of 50 ms, the partial-frame deadline and the next
    // delayed answer.
    Timeout = std::min(Timeout, SendDueAnswers());
    L.unlock();
    FChanged.notify_all();
  }
  FChanged.notify_all();
}

int32_t TSimModule::TakeFrames(int32_t Baud, bool SpeedOk) {
  for (;;) {
    TSimFrame F;
    while (FParser.Next(F.Data, F.Raw)) {
      FPartialSince = -1;
      // Frames at a wrong speed are still recorded but never answered.
      F.SpeedOk = SpeedOk;
      F.At = Now();
      FFrames.push_back(F);
      if (SpeedOk) HandleFrame(F);
      ++FFramesReceived;
    }
    size_t Bytes = 0;
    if (!FParser.Incomplete(Bytes)) {
      FPartialSince = -1;
      return 50;
    }
    // A false start byte (noise, or a byte of a frame that was lost) would
    // take the frames after it for its own: once the time the frame needs
    // has passed, the search goes on after it.
    const int64_t T = SteadyMs();
    // Timing starts when the partial frame is first seen. E.g. a 100-byte data length at 9600 baud
    // means 104 bytes and 1040 bits, about 109 ms, after which the start byte is skipped.
    if (FPartialSince < 0) FPartialSince = T;
    const int64_t Left = FPartialSince + FrameTimeMs(Bytes, Baud) - T;
    if (Left > 0) return static_cast<int32_t>(std::min<int64_t>(Left, 50));
    FParser.SkipStart();
    FPartialSince = -1;
  }
}

void TSimModule::SendFrame(const std::string& Data) {
  std::string F = EncodeFrame(Data);
  // Changing the last byte spoils the checksum of this frame.
  if (FCorrupt > 0) {
    F.back() = static_cast<char>(F.back() ^ 0x5A);
    --FCorrupt;
  }
  if (FSplitPauseMs > 0 && F.size() > 1) {
    size_t Half = F.size() / 2;
    FPty.Write(F.substr(0, Half));
    std::this_thread::sleep_for(std::chrono::milliseconds(FSplitPauseMs));
    FPty.Write(F.substr(Half));
  } else {
    FPty.Write(F);
  }
  ++FFramesSent;
}

void TSimModule::HandleFrame(const TSimFrame& F) {
  const std::string& D = F.Data;
  if (D.empty()) return;
  switch (static_cast<uint8_t>(D[0])) {
    case 0x08: {  // AT command: frame id, two letters, parameter
      if (D.size() < 4) return;
      std::string R = "\x88";
      R += D.substr(1, 3);
      // Only the ID parameter gets status 0, followed by either the set ID data or the channel as
      // 8 bytes; any other command gets status 2. The frame id and the two letters are echoed.
      if (D.compare(2, 2, "ID") == 0) {
        R += '\0';
        if (FIdData)
          R += *FIdData;
        else
          PutBE(R, FControl.Channel, 8);
      } else {
        R += '\x02';  // invalid command
      }
      SendFrame(R);
      break;
    }
    case 0x10: {  // transmit request
      if (D.size() < 15) return;
      HandleTransmit(GetBE(D, 2, 8), D.substr(14));
      break;
    }
    default: break;
  }
}

void TSimModule::HandleTransmit(uint64_t Dest64, const std::string& Rf) {
  // Rf has at least one byte here, since HandleFrame required more than 14.
  char Code = Rf[0];
  // These two codes are answered by the module itself, unless it is silent or the address is
  // neither the broadcast one nor its own. '#' first sets the module's channel from 8 bytes.
  if (Code == '?' || Code == '#') {
    if (FControl.Silent || (Dest64 != Broadcast64 && Dest64 != FControl.Address64)) return;
    if (Code == '#') {
      if (Rf.size() < 9) return;
      FControl.Channel = GetBE(Rf, 1, 8);
    }
    std::string D = "\x90";
    PutBE(D, FControl.Address64, 8);
    PutBE(D, FControl.Address16, 2);
    D += '\x01';
    D += IdentityAnswer(Code);
    SendFrame(D);
    return;
  }
  if (Rf.size() < 2) return;
  int Size = PayloadSize(Code);
  // A request is dropped for an unknown code or a payload too short, e.g. 'T' needs 2 + 4 = 6
  // bytes.
  if (Size < 0 || Rf.size() < static_cast<size_t>(2 + Size)) return;
  uint8_t Address = static_cast<uint8_t>(Rf[1]);
  for (TSimDevice& Dev : FDevices) {
    if (Dev.Silent || Dev.PoweredOff) continue;
    if (Dest64 != Broadcast64 && Dest64 != Dev.Address64) continue;
    // Address 255 reaches every device that passes the 64-bit check and is handled as a broadcast.
    if (Address != 255 && Address != Dev.Number) continue;
    HandleDevice(Dev, Rf, Address == 255);
  }
}

int32_t TSimModule::SendDueAnswers() {
  const int64_t T = Now();
  int64_t Next = INT64_MAX;
  std::vector<TDueAnswer> Waiting;
  // Answers that are due go out, except for devices now silent or off; the rest are kept. The
  // return is the wait until the next answer, clamped to 1..50 ms, or 50 when none waits.
  for (const TDueAnswer& A : FDue) {
    if (A.At > T) {
      Next = std::min(Next, A.At);
      Waiting.push_back(A);
      continue;
    }
    TSimDevice& D = FDevices[A.Device];
    if (D.Silent || D.PoweredOff) continue;
    Advance(D, T);
    // An empty stored answer is built now from the advanced state, while a latched one keeps the
    // state from when the poll arrived.
    SendStatus(D, A.Answer.empty() ? StatusAnswer(D) : A.Answer);
  }
  FDue = std::move(Waiting);
  return Next == INT64_MAX ? 50 : static_cast<int32_t>(std::clamp<int64_t>(Next - T, 1, 50));
}

void TSimModule::SendStatus(const TSimDevice& D, const std::string& Answer) {
  // E.g. with FLossEvery 3, the 3rd, 6th and later multiples are counted but not sent.
  if (FLossEvery > 0 && ++FStatusAnswers % static_cast<uint64_t>(FLossEvery) == 0) return;  // lost on the air
  SendAnswer(D, Answer);
}

void TSimModule::SendAnswer(const TSimDevice& D, const std::string& Answer) {
  std::string F = "\x90";
  PutBE(F, D.Address64, 8);
  PutBE(F, D.Address16, 2);
  F += '\x01';
  F += Answer;
  SendFrame(F);
  ++FAnswersSent;
}

void TSimModule::HandleDevice(TSimDevice& D, const std::string& Rf, bool Broadcast) {
  int64_t T = Now();
  Advance(D, T);
  char Code = Rf[0];
  TType Type = TypeOf(D.Kind);
  // Byte and Word read the payload after the code and address bytes; PayloadSize has already
  // checked that they lie within Rf.
  auto Byte = [&](size_t I) { return static_cast<uint8_t>(Rf[2 + I]); };
  auto Word = [&](size_t I) { return static_cast<uint16_t>(GetBE(Rf, 2 + I, 2)); };
  std::string Answer;
  switch (Code) {
    case 'I': Answer = InfoAnswer(D); break;
    case 'P':
      if (FSlotMs > 0 && (Broadcast || FAskSlots)) {
        const size_t Index = static_cast<size_t>(&D - FDevices.data());
        std::erase_if(FDue, [&](const TDueAnswer& A) { return A.Device == Index && A.Broadcast == Broadcast; });
        // The answer is sent Number slots later, e.g. Number 3 with 40 ms slots gives 120 ms. A
        // repeated poll of the same kind replaces the device's pending answer.
        FDue.push_back({T + D.Number * FSlotMs, Index, Broadcast, FLatched ? StatusAnswer(D) : std::string()});
      } else {
        SendStatus(D, StatusAnswer(D));
      }
      break;
    case 'R':
      for (auto& H : D.ZoneHits) H = 0;
      // Every R clears the hits; only a 0 byte also restarts the device and resets its uptime.
      if (Byte(0) == 0) {  // restart
        D.Posture = 0;
        D.Moving = false;
        D.RaisedMask = D.MovingMask = D.LitMask = 0;
        D.PhaseEnd = D.UpUntil = INT64_MAX;
        D.PoweredOnAt = T;
      }
      break;
    case 'O':
      // The device is then skipped by HandleTransmit and SendDueAnswers until PoweredOff is
      // cleared through ModifyDevice.
      D.PoweredOff = true;
      D.Posture = 0;
      D.Moving = false;
      D.PhaseEnd = D.UpUntil = INT64_MAX;
      break;
    case 'N':
      // The number changes only when the serial at payload offset 1 matches, so a broadcast
      // renumbers a single device.
      if (GetBE(Rf, 3, 4) == D.Serial) D.Number = Byte(0);
      break;
    case 'C': D.Channel = GetBE(Rf, 2, 8); break;
    case 'S': D.Sensitivity = Byte(0); break;
    case 'U':
      if (Type != TType::Target && Type != TType::Swivel) break;
      if (D.Jammed) break;
      D.UpDuration = Word(0);
      D.DownOnHit = Byte(2) != 0;
      D.Imitation = Byte(3);
      D.HeaterPower = Byte(4);
      // A device in posture 1 only restarts its up time. Otherwise it starts posture 3 for one
      // travel time, and Advance sets UpUntil when that ends. UpDuration is in seconds, and 0
      // keeps the device up.
      if (D.Posture == 1) {
        D.UpUntil = D.UpDuration ? T + D.UpDuration * 1000LL : INT64_MAX;
      } else {
        D.Posture = 3;
        D.PhaseEnd = T + TravelOf(D);
        D.UpUntil = INT64_MAX;
      }
      break;
    case 'D':
      if (!D.Jammed && (D.Posture == 1 || D.Posture == 3)) {
        D.Posture = 2;
        D.PhaseEnd = T + TravelOf(D);
        D.UpUntil = INT64_MAX;
      }
      D.Imitation = 0;
      break;
    case 'L':
      if (Type != TType::Car && Type != TType::Lift) break;
      // Only locations 0 and 1 exist. A request for the place where a standing device already is
      // has no effect.
      if (Byte(0) > 1 || (Byte(0) == D.Location && !D.Moving)) break;
      D.GoalLocation = Byte(0);
      D.Moving = true;
      D.PhaseEnd = T + FCarTravelMs;
      break;
    case 'G':
      if (Type != TType::Car && Type != TType::Lift) break;
      D.Speed = Byte(0);
      D.DownOnHit = Byte(1) != 0;
      D.Imitation = Byte(2);
      D.MountedTargets[0] = Byte(3);
      D.MountedTargets[1] = Byte(4);
      D.GoalLocation = D.Location ? 0 : 1;
      D.Moving = true;
      D.PhaseEnd = T + FCarTravelMs;
      break;
    case 'H':
      D.Moving = false;
      D.PhaseEnd = INT64_MAX;
      break;
    case 'E': {
      if (Type != TType::Platform) break;
      // All has one bit per target, e.g. 5 targets give 0x1F. The masks are cut to it and only
      // unraised targets move. Word(4) seconds after the travel, they all go down.
      uint16_t All = static_cast<uint16_t>((1u << D.PlatformTargetCount) - 1);
      D.PendingRaise = Word(0) & All;
      D.PendingLower = 0;
      D.MovingMask = D.PendingRaise & ~D.RaisedMask;
      D.LitMask = Word(2) & All;
      D.PhaseEnd = T + TravelOf(D);
      D.UpUntil = Word(4) ? T + TravelOf(D) + Word(4) * 1000LL : INT64_MAX;
      break;
    }
    case 'F':
      if (Type != TType::Platform) break;
      D.PendingLower = Word(0);
      D.PendingRaise = 0;
      D.MovingMask = D.RaisedMask & Word(0);
      D.LitMask &= static_cast<uint16_t>(~Word(0));
      D.PhaseEnd = T + TravelOf(D);
      break;
    case 'A':
      if (Byte(2) != 255) D.SideLights = Byte(2);
      break;
    default: break;  // T and W: accepted, no effect
  }
  D.CommandLog += Code;
  // Only 'I' fills Answer; 'P' answers through SendStatus or FDue above.
  if (!Answer.empty()) SendAnswer(D, Answer);
}

void TSimModule::Advance(TSimDevice& D, int64_t Now) {
  TType Type = TypeOf(D.Kind);
  for (;;) {
    // Transitions use the recorded phase times rather than Now, so chained phases fall on exact
    // times. Each branch moves PhaseEnd or UpUntil past Now or to INT64_MAX.
    if (Now < D.PhaseEnd && Now < D.UpUntil) return;
    if (Type == TType::Target || Type == TType::Swivel) {
      if (D.Posture == 3 && Now >= D.PhaseEnd) {
        D.Posture = 1;
        // E.g. arrival at 10 000 ms with UpDuration 5 gives UpUntil 15 000.
        D.UpUntil = D.UpDuration ? D.PhaseEnd + D.UpDuration * 1000LL : INT64_MAX;
        D.PhaseEnd = INT64_MAX;
      } else if (D.Posture == 2 && Now >= D.PhaseEnd) {
        D.Posture = 0;
        D.Imitation = 0;
        D.PhaseEnd = INT64_MAX;
      } else if (D.Posture == 1 && Now >= D.UpUntil) {
        D.Posture = 2;
        D.PhaseEnd = D.UpUntil + TravelOf(D);
        D.UpUntil = INT64_MAX;
      } else {
        D.PhaseEnd = D.UpUntil = INT64_MAX;
      }
    } else if (Type == TType::Car || Type == TType::Lift) {
      if (D.Moving && Now >= D.PhaseEnd) {
        D.Location = D.GoalLocation;
        D.Moving = false;
      }
      D.PhaseEnd = D.UpUntil = INT64_MAX;
    } else if (Type == TType::Platform) {
      if (Now >= D.PhaseEnd) {
        // Finished travel adds the pending raises and removes the pending lowers.
        D.RaisedMask = static_cast<uint16_t>((D.RaisedMask | D.PendingRaise) & ~D.PendingLower);
        D.MovingMask = D.PendingRaise = D.PendingLower = 0;
        D.PhaseEnd = INT64_MAX;
      } else if (Now >= D.UpUntil) {
        int64_t At = D.UpUntil;
        D.UpUntil = INT64_MAX;
        D.PendingLower = D.RaisedMask;
        D.MovingMask = D.RaisedMask;
        D.LitMask = 0;
        D.PhaseEnd = At + TravelOf(D);
      }
    } else {
      D.PhaseEnd = D.UpUntil = INT64_MAX;
    }
  }
}

std::string TSimModule::StatusAnswer(TSimDevice& D) {
  TType Type = TypeOf(D.Kind);
  int64_t T = Now();
  // Layout: 'P', number, kind, 4-byte serial, errors, the fields of the kind, uptime in seconds,
  // battery, signal, aux level, temperature, and sensitivity for targets, swivels and lifts.
  std::string A = "P";
  A += static_cast<char>(D.Number);
  A += D.Kind;
  PutBE(A, D.Serial, 4);
  A += static_cast<char>(D.Errors);
  switch (Type) {
    case TType::Target:
    case TType::Swivel: {
      A += static_cast<char>(D.Posture);
      A += static_cast<char>(D.Imitation);
      for (uint8_t H : D.ZoneHits) A += static_cast<char>(H);
      uint16_t Left = 0;
      if (D.Posture == 1 && D.UpUntil != INT64_MAX)
        Left = static_cast<uint16_t>((D.UpUntil - T + 999) / 1000);
      PutBE(A, Left, 2);
      break;
    }
    case TType::Lift:
    case TType::Car:
      A += static_cast<char>(D.Location);
      A += static_cast<char>(D.Moving ? 1 : 0);
      break;
    case TType::Platform:
      A += static_cast<char>(D.PlatformTargetCount);
      A += static_cast<char>(D.Disposition);
      A += static_cast<char>(D.SideLights);
      PutBE(A, D.RaisedMask, 2);
      PutBE(A, D.MovingMask, 2);
      PutBE(A, D.LitMask, 2);
      break;
    case TType::Unknown: break;
  }
  PutBE(A, static_cast<uint64_t>((T - D.PoweredOnAt) / 1000), 4);
  A += static_cast<char>(D.Battery);
  A += static_cast<char>(D.Signal);
  A += static_cast<char>(D.AuxLevel);
  A += static_cast<char>(D.Temperature);
  if (Type == TType::Target || Type == TType::Swivel || Type == TType::Lift)
    A += static_cast<char>(D.Sensitivity);
  return A;
}

std::string TSimModule::InfoAnswer(const TSimDevice& D) {
  // Layout: 'I', number, kind, 4-byte serial, 2-byte version, the ten capability letters, a 4-byte
  // value and the channel limit.
  std::string A = "I";
  A += static_cast<char>(D.Number);
  A += D.Kind;
  PutBE(A, D.Serial, 4);
  PutBE(A, D.Version, 2);
  A += SupportedLetters(TypeOf(D.Kind));
  PutBE(A, D.InfoValue, 4);
  A += static_cast<char>(D.ChannelLimit);
  return A;
}

std::string TSimModule::IdentityAnswer(char Code) {
  std::string A(1, Code);
  A += '\0';
  PutBE(A, FControl.Address64, 8);
  A += static_cast<char>(FControl.ChannelLimit);
  PutBE(A, 0, 4);
  A += static_cast<char>(FControl.Major);
  A += static_cast<char>(FControl.Minor);
  // The name is cut to 255 bytes so that its length fits the single byte before it.
  std::string Name = FControl.Name.substr(0, 255);
  A += static_cast<char>(Name.size());
  A += Name;
  return A;
}

}  // namespace radiosim
