// Simulated XBee radio module (API mode, no escaping) on a pseudo-terminal,
// with simulated range devices behind it: the control device and targets,
// cars, lifts and platforms that speak the target control protocol. A test
// fixture for the radio link tests and the demonstration's program
// (krovel-radio-sim), not part of the system.
//
// The module appears as a symbolic link to the slave side of a pty, so that a
// port closed and reopened by the module keeps its name. It answers the AT
// command "ID" with the 8 bytes of the radio channel (or network id) it is
// on, which the control device sets, hands every transmit request to the devices
// it addresses and sends their answers as receive packets. Its devices may
// answer at once or in time slots, with their state when they answer or
// when they were asked. Faults can be injected: junk bytes, bad checksums,
// frames written in two parts, lost answers, silent devices, a closed port
// and a module that only works at one speed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace radiosim {

// Checksum of API frame data: $FF minus the low byte of the sum of the bytes.
uint8_t FrameChecksum(const std::string& Data);
// The API frame of Data: $7E, the length (2 bytes, MSB first), Data, checksum.
std::string EncodeFrame(const std::string& Data);

// Collects API frames from a byte stream: a byte other than $7E where a frame
// should start is skipped, a frame with a bad checksum is dropped and the
// search goes on at the byte after its $7E.
class TFrameParser {
 public:
  void Feed(const std::string& Bytes) { FBuffer += Bytes; }
  // The next complete good frame: its data, and the whole frame in Raw.
  bool Next(std::string& Data, std::string& Raw);
  int BadFrames() const { return FBadFrames; }
  // A frame has begun but not all of it is here: True, with the bytes its
  // length says the whole frame takes.
  bool Incomplete(size_t& FrameBytes) const;
  // Gives up the incomplete frame: its start byte is skipped and the search
  // goes on at the byte after it.
  void SkipStart();

 private:
  std::string FBuffer;
  int FBadFrames = 0;
};

// A pseudo-terminal in raw mode, 115200 8N1, whose slave is also reachable
// through a symbolic link. The simulator keeps a slave descriptor open, so
// the master never sees a hang-up when the program closes its port.
class TPseudoTerminal {
 public:
  TPseudoTerminal() = default;
  ~TPseudoTerminal() { Close(); }
  TPseudoTerminal(const TPseudoTerminal&) = delete;
  TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

  // Opens a new pair and points Link (when not empty) at its slave.
  void Open(const std::string& Link = "");
  // Closes both sides and removes the link: the program's port then reports
  // a vanished device.
  void Close();
  bool IsOpen() const { return FMaster >= 0; }
  int Master() const { return FMaster; }
  const std::string& SlaveName() const { return FSlaveName; }
  // The speed the program set on its side (termios is shared by both sides).
  int32_t Baud() const;
  // Writes all of Bytes to the master (waits up to a second for room).
  bool Write(const std::string& Bytes);
  // Reads what the master has received within TimeoutMs (at least one
  // byte when anything arrives).
  std::string Read(int32_t TimeoutMs);

 private:
  int FMaster = -1;
  int FSlave = -1;
  std::string FSlaveName;
  std::string FLink;
};

// Milliseconds on some monotonic scale; tests may drive it by hand.
using TSimClock = std::function<int64_t()>;
int64_t SteadyMs();

// One simulated device: its identity, its radio addresses and its state.
struct TSimDevice {
  uint8_t Number = 1;
  char Kind = 'T';  // kind letter: T A H target, S V E swivel, L F lift, C W car, P platform
  uint32_t Serial = 0;
  uint64_t Address64 = 0;
  uint16_t Address16 = 0;
  bool Silent = false;      // out of reach: hears nothing, answers nothing
  bool PoweredOff = false;  // after the power-off command
  uint8_t Errors = 0;
  uint8_t Battery = 95;
  uint8_t Signal = 80;
  uint8_t AuxLevel = 255;     // 255 = not reported
  uint8_t Temperature = 255;  // degrees + 80; 255 = not reported
  uint16_t Version = 0x0103;
  uint32_t InfoValue = 0;
  uint8_t ChannelLimit = 26;
  uint64_t Channel = 0;
  // targets and swivels
  uint8_t Posture = 0;  // 0 down, 1 up, 2 descends, 3 rises
  uint8_t Imitation = 0;
  uint8_t ZoneHits[5] = {};
  bool DownOnHit = false;
  uint8_t HeaterPower = 0;
  uint16_t UpDuration = 0;  // seconds up after a raise; 0 = until lowered
  bool Jammed = false;      // the lifting gear is stuck: raise and lower move nothing
  int64_t TravelMs = 0;     // this device's travel time; 0 = the module's
  uint8_t Sensitivity = 5;
  // cars and lifts
  uint8_t Location = 0;  // 0 near line, 1 far line
  bool Moving = false;
  uint8_t Speed = 0;
  uint8_t MountedTargets[2] = {};
  // platforms
  uint8_t PlatformTargetCount = 4;
  uint8_t Disposition = 0;
  uint8_t SideLights = 0;
  uint16_t RaisedMask = 0;
  uint16_t MovingMask = 0;
  uint16_t LitMask = 0;
  // commands applied, by code letter (for tests)
  std::string CommandLog;

  // internal: end of the running movement (INT64_MAX when none) and what it
  // leads to
  int64_t PhaseEnd = INT64_MAX;
  int64_t UpUntil = INT64_MAX;
  uint8_t GoalLocation = 0;
  uint16_t PendingRaise = 0;
  uint16_t PendingLower = 0;
  int64_t PoweredOnAt = 0;
};

// The control device on the module's own radio node.
struct TSimControl {
  uint64_t Address64 = 0x0013A20040000001ull;
  uint16_t Address16 = 0x0000;
  std::string Name = "Vek-Gear Sim";
  uint8_t Major = 2;
  uint8_t Minor = 5;
  uint8_t ChannelLimit = 26;
  // The radio channel of the network, or its id when ChannelLimit is above
  // 63: the module's answer to "ID"; a "#" message sets it.
  uint64_t Channel = 12;
  bool Silent = false;
};

// One frame the module received from the program.
struct TSimFrame {
  std::string Raw;   // $7E .. checksum
  std::string Data;  // frame data (type byte first)
  bool SpeedOk = true;
  int64_t At = 0;  // when it was complete, on the module's clock
};

// Real milliseconds the module waits for the rest of a frame of that many
// bytes at that speed before it takes its start byte for a false one: the
// frame's time on the wire, but never less than a loaded machine may need
// to hand over one write.
int64_t FrameTimeMs(size_t FrameBytes, int32_t Baud);

class TSimModule {
 public:
  // Opens the pty behind Link and starts the module's thread.
  explicit TSimModule(const std::string& Link);
  ~TSimModule();
  TSimModule(const TSimModule&) = delete;
  TSimModule& operator=(const TSimModule&) = delete;

  const std::string& Link() const { return FLink; }
  std::string SlaveName();

  // Settings (take effect for the next frames).
  void SetClock(TSimClock Clock);
  // The speeds at which the module understands the program (default 115200
  // and 9600); frames at another speed are garbage to it and get no answer.
  void SetAcceptedBauds(std::vector<int32_t> Bauds);
  // The data of the answer to AT "ID" from now on, in place of the 8 bytes
  // of the control device's Channel.
  void SetIdData(const std::string& Data);
  void SetTravelTimes(int64_t TargetMs, int64_t CarMs);
  // Each device answers the broadcast status poll in a time slot of its
  // own, its number times SlotMs after the poll on the module's clock, with
  // its state at that time (a newer poll replaces the answer still due); a
  // poll addressed to it is answered at once (but see SetAskSlots). 0 (the
  // default): every device answers at once.
  void SetAnswerSlot(int64_t SlotMs);
  // With slots: a device's answer in its slot tells its state when the poll
  // arrived (it is made then and sent in the slot), not when it is sent.
  void SetLatchedAnswers(bool Latched);
  // With slots: a poll addressed to one device is answered in its slot too
  // (its number times the slot after the poll; a newer one replaces the
  // answer still due), apart from its answer to a broadcast still due.
  void SetAskSlots(bool InSlots);
  // Every Nth status answer of the devices is lost on the air (0: none).
  void SetAnswerLoss(int32_t EveryNth);

  // Devices.
  TSimControl Control();
  void SetControl(const TSimControl& C);
  // Adds a device and returns its index.
  size_t AddDevice(const TSimDevice& D);
  // The device's state at the clock's current time.
  TSimDevice Device(size_t Index);
  void ModifyDevice(size_t Index, const std::function<void(TSimDevice&)>& Change);
  // A hit in Zone (1..5) on a target that is up or moving.
  void Hit(size_t Index, int Zone);

  // Faults.
  // Writes Bytes to the program now.
  void InjectJunk(const std::string& Bytes);
  // Sends Bytes (any frame or junk) to the program as they are.
  void SendRaw(const std::string& Bytes) { InjectJunk(Bytes); }
  // The next Count frames to the program carry a wrong checksum.
  void CorruptNextFrames(int Count);
  // Writes every frame to the program in two parts, PauseMs apart (0: whole).
  void SetSplitFrames(int32_t PauseMs);
  // Closes the port (the program sees the device vanish) and reopens it at
  // the same link.
  void ClosePort();
  void ReopenPort();
  // Sends Rf from Source as a receive packet, as if a device had spoken.
  void SendReceivePacket(uint64_t Source64, uint16_t Source16, const std::string& Rf);

  // What arrived from the program.
  std::vector<TSimFrame> Frames();
  // RF data of the transmit requests received so far, in order.
  std::vector<std::string> Messages();
  // Waits up to TimeoutMs until Pred holds for the frames received so far.
  bool WaitFor(const std::function<bool(const std::vector<TSimFrame>&)>& Pred,
               int32_t TimeoutMs = 5000);
  // Waits until a transmit request whose RF data begins with Prefix arrived.
  bool WaitForMessage(const std::string& Prefix, int32_t TimeoutMs = 5000);
  void ClearFrames();

  // Counts since the module was made (ClearFrames leaves them), so that a
  // test can tell when the program and the module have nothing more to say
  // to each other. Each frame received is counted once it has been handled
  // (its answers are on their way then); every frame the module writes is
  // counted as sent, and the status and information answers of its devices
  // also as answers.
  uint64_t FramesReceived() const { return FFramesReceived.load(); }
  uint64_t FramesSent() const { return FFramesSent.load(); }
  uint64_t AnswersSent() const { return FAnswersSent.load(); }
  // Answers whose time slot has come on the module's clock but which are
  // not sent yet; the call makes the module's thread look at once.
  size_t DueAnswers();

 private:
  void Run();
  // Runs Job on the module's thread and waits for it.
  void OnThread(std::function<void()> Job);
  void HandleFrame(const TSimFrame& F);
  void HandleTransmit(uint64_t Dest64, const std::string& Rf);
  void HandleDevice(TSimDevice& D, const std::string& Rf, bool Broadcast);
  // Sends the answers whose slot has come; the poll timeout (ms) until the
  // next one is due.
  int32_t SendDueAnswers();
  void SendAnswer(const TSimDevice& D, const std::string& Answer);
  // A status answer, unless the loss takes it.
  void SendStatus(const TSimDevice& D, const std::string& Answer);
  std::string StatusAnswer(TSimDevice& D);
  std::string InfoAnswer(const TSimDevice& D);
  std::string IdentityAnswer(char Code);
  void SendFrame(const std::string& Data);
  // Takes the complete frames out of what arrived; an incomplete one is
  // given up once its time has passed. The poll timeout (ms) until then.
  int32_t TakeFrames(int32_t Baud, bool SpeedOk);
  void Advance(TSimDevice& D, int64_t Now);
  int64_t TravelOf(const TSimDevice& D) const { return D.TravelMs > 0 ? D.TravelMs : FTravelMs; }
  int64_t Now();

  std::string FLink;
  std::mutex FLock;
  std::condition_variable FChanged;
  TPseudoTerminal FPty;
  TFrameParser FParser;
  std::deque<std::function<void()>> FJobs;
  uint64_t FJobsDone = 0;
  uint64_t FJobsQueued = 0;
  int FWake[2] = {-1, -1};
  std::atomic<bool> FStop = false;
  std::thread FThread;

  TSimClock FClock;
  std::vector<int32_t> FBauds = {115200, 9600};
  std::optional<std::string> FIdData;
  int64_t FTravelMs = 400;
  int64_t FCarTravelMs = 2000;
  TSimControl FControl;
  std::vector<TSimDevice> FDevices;
  std::vector<TSimFrame> FFrames;
  int FCorrupt = 0;
  int32_t FSplitPauseMs = 0;
  int64_t FPartialSince = -1;  // real time the incomplete frame began (-1: none)
  std::atomic<uint64_t> FFramesReceived = 0;
  std::atomic<uint64_t> FFramesSent = 0;
  std::atomic<uint64_t> FAnswersSent = 0;
  int64_t FSlotMs = 0;
  bool FLatched = false;
  bool FAskSlots = false;
  int32_t FLossEvery = 0;
  uint64_t FStatusAnswers = 0;
  // Status answers waiting for their slot: when, the device's index, whether
  // they answer the broadcast, and the answer made at the poll (latched).
  struct TDueAnswer {
    int64_t At;
    size_t Device;
    bool Broadcast;
    std::string Answer;
  };
  std::vector<TDueAnswer> FDue;
};

}  // namespace radiosim
