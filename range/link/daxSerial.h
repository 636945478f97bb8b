// daxSerial: the serial port of the radio link.
//
// TSerialPort is our small serial-port layer over termios and poll: raw 8N1
// without flow control, receive with a time-out, a port-state query, a
// last-error code and the enumeration of the serial devices that can be
// opened. TDaxSerial builds the radio link's port on it: it finds the port the
// radio module is attached to, opens it at 115200 or 9600 baud, lets a
// descendant identify the device behind it (ConfigurePort) and guards reads
// and writes with two re-entrant locks so that a send and a receive thread can
// share it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Classes.h"

// A serial device opened raw, read and written with time-outs. Every
// operation records its outcome in LastError (0 = no error, else an errno
// value; ETIMEDOUT for a receive time-out, EIO when the far end went away)
// and never raises for it.
class TSerialPort {
 public:
  TSerialPort() = default;
  // Closes the device when it is open.
  virtual ~TSerialPort();
  TSerialPort(const TSerialPort&) = delete;
  TSerialPort& operator=(const TSerialPort&) = delete;

  // Opens Device for reading and writing (closing a device already open).
  void OpenDevice(const std::string& Device);
  // Closes the device; unread input is dropped.
  void CloseDevice();
  bool IsOpen() const { return FHandle >= 0; }
  // The name given to the last OpenDevice.
  const std::string& Device() const { return FDevice; }

  // Configures the open device raw: speed, data bits (5..8), parity
  // ('N', 'E' or 'O'), stop bits (1 or 2), software and hardware flow
  // control; input not read yet is dropped.
  void Configure(int32_t Baud, int32_t DataBits, char Parity, int32_t StopBits, bool SoftFlow,
                 bool HardFlow);
  // Asks the device for its state: LastError is 0 while the port is usable,
  // else the reason (for instance EIO when the device or the far end of a
  // pseudo-terminal has gone).
  void QueryPortState();

  // Sends Count bytes; returns how many were sent (all of them unless
  // LastError says otherwise).
  virtual int32_t SendBuffer(const void* Buffer, int32_t Count);
  // Receives one byte, waiting up to TimeoutMs; 0 and LastError ETIMEDOUT
  // when none arrived in time.
  uint8_t RecvByte(int32_t TimeoutMs);
  // Receives one byte into Byte, waiting up to TimeoutMs; false when none
  // arrived in time. The result is this call's own (LastError may already
  // hold another thread's outcome when reads and writes run side by side).
  [[nodiscard]] bool TryRecvByte(int32_t TimeoutMs, uint8_t& Byte);
  // Receives Count bytes within TimeoutMs and writes them to Stream at its
  // position; returns how many arrived (fewer than Count: LastError tells why).
  int32_t RecvStream(TStream& Stream, int32_t Count, int32_t TimeoutMs);
  // Appends every byte that has arrived to Buffer, without waiting; False
  // only when the port reports an error (LastError tells), not when nothing
  // came.
  bool RecvAvailable(std::string& Buffer);
  // The open device's handle, -1 when none (read it where the port's state
  // cannot change meanwhile).
  int Handle() const { return FHandle; }
  // Waits up to TimeoutMs until Handle has input, holding nothing, so that
  // a reader need not keep the port locked while the line is quiet: 1 when
  // input is there, 0 on time-out, -1 when the device has gone (hang-up, an
  // error, or a handle that is closed by now). The caller reads under its
  // lock afterwards and checks what is there.
  static int32_t WaitReadable(int Handle, int32_t TimeoutMs);

  int32_t LastError() const { return FLastError; }

  // The serial devices that can be opened (each is opened and closed once):
  // the colon-separated paths of KROVEL_SERIAL_DEVICES when that variable is
  // set, else /dev/ttyS* and then /dev/ttyUSB*, each in directory order.
  static std::vector<std::string> GetSerialPortNames();

 protected:
  int FHandle = -1;
  std::atomic<int32_t> FLastError{0};  // set by the reading and the writing thread
  std::string FDevice;

 private:
  // Waits up to the deadline (steady clock, ms) for input; true when bytes
  // are buffered.
  bool FillInput(int64_t DeadlineMs);

  std::vector<uint8_t> FInput;  // received, not yet read
  size_t FInputPos = 0;
};

// The candidate device names in DevDir: those beginning with "ttyS", then
// those beginning with "ttyUSB", each group in the order the directory lists
// them, as full paths. Nothing is opened.
std::vector<std::string> ListSerialDeviceNames(const std::string& DevDir);

// Keeps the names of Names that open as terminal devices (each opened and
// closed once), in their order.
std::vector<std::string> FilterOpenableSerialDevices(const std::vector<std::string>& Names);

class TDaxSerial;
using TDaxSerialEvent = std::function<void(TDaxSerial* Sender)>;

// The radio link's serial port: scan, open at 115200 or 9600 baud,
// identification by the descendant, connected state and the two port locks.
class TDaxSerial : public TSerialPort {
 public:
  TDaxSerial();
  ~TDaxSerial() override;

  // Sends under the write lock.
  int32_t SendBuffer(const void* Buffer, int32_t Count) override;

  // True while the port is open, its device identified and the port-state
  // query reports no error; a port whose state query fails is closed.
  bool IsConnected();
  // IsConnected, or else AutoConnect.
  bool Connect();
  // Scans the openable serial devices from the last to the first and takes
  // the first one that opens and identifies (at 115200, then 9600 baud).
  bool AutoConnect();
  // Opens Name (or PortName when Name is empty) and identifies its device,
  // falling back from 115200 to 9600 baud; raises OnConnect on success.
  bool Open(const std::string& Name);
  // Closes the port when it is open and forgets the device's identity.
  void Close();
  // Configures the open port at BaudRate, 8N1, no flow control. The base
  // port identifies no device and returns false; a descendant identifies its
  // device here.
  virtual bool ConfigurePort();

  // The identity of the attached device; 0 = not identified.
  uint64_t DeviceID() const { return FDeviceID; }
  void SetDeviceID(uint64_t Value);
  // The device in use (empty when none); safe to read from any thread.
  std::string PortName() const;
  int32_t BaudRate() const { return FBaudRate; }
  // Stores the speed; an open port is reopened at it.
  void SetBaudRate(int32_t Value);
  bool SplitLocks() const { return FSplitLocks; }
  // Switches the lock mode. It takes no lock: every guard reads the mode once
  // and gives back exactly what it took, so guards held across a switch stay
  // correct and a switch inside a guard cannot take the locks out of order.
  void SetSplitLocks(bool Value);
  // The candidate devices of the last scan.
  std::vector<std::string> Ports() const;

  // Raises OnConnect.
  void DoConnect();
  // Raised when a port has been opened and identified, on the thread that
  // opened it (in the radio gear a queue thread) while it holds both locks.
  TDaxSerialEvent OnConnect;

  // Both locks: the write lock, then the read lock. Every path takes them in
  // this order; none takes the write lock while it holds the read lock alone.
  void LockBoth();
  void UnlockBoth();

  // Scoped locks: both locks (TBothGuard); the write or the read lock alone
  // when SplitLocks is on as the guard begins, else both (TWriteGuard,
  // TReadGuard). Each releases exactly what it took.
  class TBothGuard {
   public:
    explicit TBothGuard(TDaxSerial& S) : FSerial(S) { S.LockBoth(); }
    ~TBothGuard() { FSerial.UnlockBoth(); }
    TBothGuard(const TBothGuard&) = delete;
    TBothGuard& operator=(const TBothGuard&) = delete;

   private:
    TDaxSerial& FSerial;
  };

 private:
  // Holds the lock Side alone, or both locks when SplitLocks was off as it
  // began (the mode is read once, here).
  class TSideGuard {
   public:
    TSideGuard(TDaxSerial& S, std::recursive_mutex& Side);
    ~TSideGuard();
    TSideGuard(const TSideGuard&) = delete;
    TSideGuard& operator=(const TSideGuard&) = delete;

   private:
    TDaxSerial& FSerial;
    std::recursive_mutex& FSide;
    bool FBoth;
  };
  // Takes (gives back) Side alone, or both locks when Both.
  void LockSide(std::recursive_mutex& Side, bool Both);
  void UnlockSide(std::recursive_mutex& Side, bool Both);

 public:
  class TWriteGuard : public TSideGuard {
   public:
    explicit TWriteGuard(TDaxSerial& S) : TSideGuard(S, S.FWriteLock) {}
  };
  class TReadGuard : public TSideGuard {
   public:
    explicit TReadGuard(TDaxSerial& S) : TSideGuard(S, S.FReadLock) {}
  };

 protected:
  // Opens Port and runs ConfigurePort; true when the device identified.
  bool OpenAndConfigure(const std::string& Port);
  void SetPortName(const std::string& Value);

  std::atomic<uint64_t> FDeviceID = 0;
  std::atomic<int32_t> FBaudRate = 115200;
  std::atomic<bool> FSplitLocks = false;
  std::recursive_mutex FWriteLock;
  std::recursive_mutex FReadLock;

 private:
  // Guards the texts below for readers on other threads; held only for a copy.
  mutable std::mutex FNameLock;
  std::string FPortName;
  std::vector<std::string> FPorts;
};
