// The serial port layer and the radio link's port, on pseudo-terminals.
// No test opens a real port: each one sets KROVEL_SERIAL_DEVICES.
#include "daxSerial.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "RadioSim.h"
#include "TestEnv.h"

using radiosim::TPseudoTerminal;

namespace {

// A port whose device counts as identified when the port is configured at
// one of the accepted speeds; it records every attempt as "name@baud".
class TProbeSerial : public TDaxSerial {
 public:
  std::vector<std::string> Accepts;  // "name@baud" that identify
  std::vector<std::string> Attempts;

  // Calls the base first so the port really is set to BaudRate(). It then logs the attempt, even a
  // failed one, and identifies only when that configuration succeeded and Accepts lists this
  // device at this speed, or lists "*" at this speed.
  bool ConfigurePort() override {
    TDaxSerial::ConfigurePort();
    std::string A = Device() + "@" + std::to_string(BaudRate());
    Attempts.push_back(A);
    if (LastError() != 0) return false;
    for (const auto& X : Accepts)
      if (X == A || X == "*@" + std::to_string(BaudRate())) {
        // Any nonzero identity marks the device as identified for these tests.
        SetDeviceID(0x1234);
        return true;
      }
    return false;
  }

  // Whether another thread could take the write or the read lock now.
  bool WriteLockFree() { return FreeFromOtherThread(FWriteLock); }
  bool ReadLockFree() { return FreeFromOtherThread(FReadLock); }

 private:
  // The recursive mutex would let the thread that holds it lock it again, so try_lock runs on a
  // separate thread started by std::async and the caller waits for its answer.
  static bool FreeFromOtherThread(std::recursive_mutex& M) {
    return std::async(std::launch::async, [&] {
             if (!M.try_lock()) return false;
             M.unlock();
             return true;
           }).get();
  }
};

// The speed the slave side is set to, as the test's pty end sees it.
int32_t BaudOf(const TPseudoTerminal& Pty) { return Pty.Baud(); }

}  // namespace

// Directory iteration order is unspecified, so the expected list is built from the iterator's own
// order: every ttyS entry first, then every ttyUSB entry, leaving out ttyACM0 and console.
TEST(SerialPort, DeviceCandidatesAreTtySThenTtyUSBInDirectoryOrder) {
  testenv::TempDir Dir;
  for (const char* N : {"ttyUSB1", "ttyS10", "ttyACM0", "ttyS2", "ttyUSB0", "console", "ttyS0"})
    testenv::WriteFileBytes(Dir / N, "");
  std::vector<std::string> InDirOrder;
  for (const auto& E : std::filesystem::directory_iterator(Dir.Path()))
    InDirOrder.push_back(E.path().filename().string());
  std::vector<std::string> Expected;
  for (const char* Prefix : {"ttyS", "ttyUSB"})
    for (const auto& N : InDirOrder)
      if (N.rfind(Prefix, 0) == 0) Expected.push_back(Dir / N);

  EXPECT_EQ(ListSerialDeviceNames(Dir.Path()), Expected);
  // Five names: ttyS10, ttyS2, ttyS0, ttyUSB1 and ttyUSB0.
  ASSERT_EQ(Expected.size(), 5u);
}

TEST(SerialPort, EnumerationTakesTheEnvironmentListAndKeepsOpenableTerminals) {
  testenv::TempDir Dir;
  TPseudoTerminal A, B;
  A.Open(Dir / "ttyA");
  B.Open(Dir / "ttyB");
  testenv::WriteFileBytes(Dir / "plain", "not a terminal");
  // The list is split at colons. Empty entries, a missing path and a plain file drop out, and the
  // listed order is kept, so ttyB comes before ttyA.
  testenv::ScopedEnv L("KROVEL_SERIAL_DEVICES",
                       "::" + Dir / "ttyB" + ":" + Dir / "missing" + ":" + Dir / "plain" + ":" + Dir / "ttyA");
  EXPECT_EQ(TSerialPort::GetSerialPortNames(),
            (std::vector<std::string>{Dir / "ttyB", Dir / "ttyA"}));
  // An empty variable gives no names.
  testenv::ScopedEnv Empty("KROVEL_SERIAL_DEVICES", "");
  EXPECT_TRUE(TSerialPort::GetSerialPortNames().empty());
}

TEST(SerialPort, RawTransferOfAllByteValuesAndReceiveTimeOut) {
  TPseudoTerminal Pty;
  Pty.Open();
  TSerialPort Port;
  Port.OpenDevice(Pty.SlaveName());
  ASSERT_EQ(Port.LastError(), 0);
  Port.Configure(115200, 8, 'N', 1, false, false);
  ASSERT_EQ(Port.LastError(), 0);

  std::string All;
  // Each byte value 0 to 255 appears exactly once, so any translated or swallowed control byte
  // changes the hex.
  for (int I = 0; I < 256; ++I) All += static_cast<char>(I);
  ASSERT_EQ(Port.SendBuffer(All.data(), 256), 256);
  std::string Got;
  // Stops after all 256 bytes or after one second with nothing read.
  while (Got.size() < 256) {
    std::string Part = Pty.Read(1000);
    if (Part.empty()) break;
    Got += Part;
  }
  EXPECT_EQ(testenv::Hex(Got), testenv::Hex(All));

  ASSERT_TRUE(Pty.Write(All));
  // The first byte is value 0, so 0 here is data rather than a failure.
  EXPECT_EQ(Port.RecvByte(1000), 0);
  TMemoryStream S;
  EXPECT_EQ(Port.RecvStream(S, 255, 1000), 255);
  EXPECT_EQ(Port.LastError(), 0);
  EXPECT_EQ(testenv::Hex(std::string(S.Memory(), S.Memory() + S.GetSize())),
            testenv::Hex(All.substr(1)));

  // Nothing is waiting, so after 20 ms the error is ETIMEDOUT.
  Port.RecvByte(20);
  EXPECT_EQ(Port.LastError(), ETIMEDOUT);
  ASSERT_TRUE(Pty.Write("ab"));
  TMemoryStream Short;
  // A short receive returns what it got, 2 of the 3 bytes asked for, and still reports ETIMEDOUT.
  EXPECT_EQ(Port.RecvStream(Short, 3, 50), 2);
  EXPECT_EQ(Port.LastError(), ETIMEDOUT);
}

TEST(SerialPort, ConfigureSetsSpeedAndFramingAndRejectsUnknownSpeeds) {
  TPseudoTerminal Pty;
  Pty.Open();
  TSerialPort Port;
  Port.OpenDevice(Pty.SlaveName());
  Port.Configure(9600, 8, 'N', 1, false, false);
  ASSERT_EQ(Port.LastError(), 0);
  EXPECT_EQ(BaudOf(Pty), 9600);
  termios T{};
  ASSERT_EQ(::tcgetattr(Pty.Master(), &T), 0);
  // Of these bits only CS8 is set: 8 data bits, no parity, one stop bit and no hardware flow
  // control.
  EXPECT_EQ(T.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
  EXPECT_EQ(T.c_iflag & (IXON | IXOFF | ICRNL), 0u);
  // An unsupported speed gives EINVAL and leaves the line at its earlier 9600.
  Port.Configure(12345, 8, 'N', 1, false, false);
  EXPECT_EQ(Port.LastError(), EINVAL);
  EXPECT_EQ(BaudOf(Pty), 9600);
}

TEST(SerialPort, PortStateQueryReportsAVanishedFarEnd) {
  TPseudoTerminal Pty;
  Pty.Open();
  TSerialPort Port;
  // No device has been opened yet, so there is no handle to query.
  Port.QueryPortState();
  EXPECT_EQ(Port.LastError(), EBADF);
  Port.OpenDevice(Pty.SlaveName());
  Port.QueryPortState();
  EXPECT_EQ(Port.LastError(), 0);
  // Closing the master end is what makes the slave's state query fail.
  Pty.Close();
  Port.QueryPortState();
  EXPECT_NE(Port.LastError(), 0);
  Port.RecvByte(1000);
  EXPECT_EQ(Port.LastError(), EIO);  // at once, not after the time-out
}

TEST(DaxSerial, ConnectWithoutOpenableDevicesFails) {
  testenv::TempDir Dir;
  // The only listed device does not exist, so no speed is ever tried and Attempts stays empty.
  testenv::ScopedEnv L("KROVEL_SERIAL_DEVICES", Dir / "ttyUSB0");
  TProbeSerial S;
  EXPECT_EQ(S.BaudRate(), 115200);
  EXPECT_FALSE(S.Connect());
  EXPECT_EQ(S.PortName(), "");
  EXPECT_FALSE(S.IsConnected());
  EXPECT_TRUE(S.Attempts.empty());
}

TEST(DaxSerial, ScanTriesTheListFromItsEndAndFallsBackTo9600) {
  testenv::TempDir Dir;
  TPseudoTerminal A, B, C;
  A.Open(Dir / "ttyS0");
  B.Open(Dir / "ttyUSB0");
  C.Open(Dir / "ttyUSB1");
  testenv::ScopedEnv L("KROVEL_SERIAL_DEVICES",
                       Dir / "ttyS0" + ":" + Dir / "ttyUSB0" + ":" + Dir / "ttyUSB1");
  TProbeSerial S;
  S.Accepts = {Dir / "ttyUSB0" + "@9600"};
  int Connects = 0;
  S.OnConnect = [&](TDaxSerial* Sender) {
    EXPECT_EQ(Sender, &S);
    ++Connects;
  };
  ASSERT_TRUE(S.Connect());
  EXPECT_EQ(S.Attempts, (std::vector<std::string>{Dir / "ttyUSB1" + "@115200", Dir / "ttyUSB1" + "@9600",
                                                  Dir / "ttyUSB0" + "@115200", Dir / "ttyUSB0" + "@9600"}));
  EXPECT_EQ(S.PortName(), Dir / "ttyUSB0");
  EXPECT_EQ(S.BaudRate(), 9600);
  EXPECT_EQ(BaudOf(B), 9600);
  // Ports holds all three listed devices, including the untried ttyS0.
  EXPECT_EQ(S.Ports().size(), 3u);
  EXPECT_EQ(Connects, 1);
  EXPECT_TRUE(S.IsConnected());

  // Connected: Connect asks nothing more of the devices.
  EXPECT_TRUE(S.Connect());
  EXPECT_EQ(S.Attempts.size(), 4u);
}

TEST(DaxSerial, ConnectedStateFollowsIdentityAndPortState) {
  testenv::TempDir Dir;
  TPseudoTerminal Pty;
  Pty.Open(Dir / "ttyUSB0");
  TProbeSerial S;
  ASSERT_FALSE(S.Open(Dir / "ttyUSB0"));  // nothing identifies
  EXPECT_EQ(S.PortName(), "");
  EXPECT_TRUE(S.IsOpen());
  EXPECT_FALSE(S.IsConnected());
  EXPECT_TRUE(S.IsOpen()) << "an unidentified port is not closed by the query";

  EXPECT_EQ(S.BaudRate(), 9600);  // the fallback speed stays
  // The wildcard accepts any device at 9600, the speed the failed Open left behind.
  S.Accepts = {"*@9600"};
  ASSERT_TRUE(S.Open(Dir / "ttyUSB0"));
  EXPECT_TRUE(S.IsConnected());
  Pty.Close();
  // Querying finds the vanished far end; it closes the port and forgets the identity.
  EXPECT_FALSE(S.IsConnected());
  EXPECT_FALSE(S.IsOpen());
  EXPECT_EQ(S.DeviceID(), 0u);
  S.Close();  // on a closed port: only forgets the identity
  EXPECT_EQ(S.DeviceID(), 0u);
}

TEST(DaxSerial, SetBaudRateReopensAnOpenPortAtTheNewSpeed) {
  testenv::TempDir Dir;
  TPseudoTerminal Pty;
  Pty.Open(Dir / "ttyUSB0");
  TProbeSerial S;
  S.SetBaudRate(9600);  // closed: only stored
  EXPECT_TRUE(S.Attempts.empty());
  // Both speeds are accepted so that the reopen at 115200 identifies again.
  S.Accepts = {"*@9600", "*@115200"};
  ASSERT_TRUE(S.Open(Dir / "ttyUSB0"));
  EXPECT_EQ(BaudOf(Pty), 9600);
  S.SetBaudRate(115200);
  EXPECT_EQ(BaudOf(Pty), 115200);
  EXPECT_TRUE(S.IsConnected());
  // The two attempts are the Open at 9600 and the reopen at 115200. The earlier SetBaudRate on a
  // closed port made none.
  EXPECT_EQ(S.Attempts.size(), 2u);
}

TEST(DaxSerial, SplitLocksSeparateReadsFromWrites) {
  TProbeSerial S;
  {
    // With split locks off, one read guard holds both locks.
    TDaxSerial::TReadGuard R(S);
    EXPECT_FALSE(S.WriteLockFree());
    EXPECT_FALSE(S.ReadLockFree());
  }
  S.SetSplitLocks(true);
  EXPECT_TRUE(S.SplitLocks());
  {
    TDaxSerial::TReadGuard R(S);
    EXPECT_TRUE(S.WriteLockFree());
    EXPECT_FALSE(S.ReadLockFree());
  }
  {
    TDaxSerial::TWriteGuard W(S);
    EXPECT_FALSE(S.WriteLockFree());
    EXPECT_TRUE(S.ReadLockFree());
  }
  // A guard releases what it took, also when the mode changed meanwhile.
  {
    // This guard took only the read lock. Leaving the scope after the mode changed must release
    // exactly that lock, and both being free afterwards shows it did.
    TDaxSerial::TReadGuard R(S);
    S.SetSplitLocks(false);
  }
  EXPECT_FALSE(S.SplitLocks());
  EXPECT_TRUE(S.WriteLockFree());
  EXPECT_TRUE(S.ReadLockFree());
}
