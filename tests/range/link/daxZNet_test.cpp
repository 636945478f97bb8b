// The XBee radio link: API frames byte for byte (with the peer examples), the
// frame reader's recovery, the module's identification, the address table,
// and the radio gear end to end against the simulated module with simulated
// devices on a pseudo-terminal. No test opens a real port.
#include "daxZNet.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "RadioSim.h"
#include "RangeTestBytes.h"
#include "TestEnv.h"


namespace {

// A ZNet port opened raw on the slave of a fresh pty; the test plays the module.
class ZNetFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    Pty.Open();
    Port.OpenDevice(Pty.SlaveName());
    Port.Configure(115200, 8, 'N', 1, false, false);
    ASSERT_EQ(Port.LastError(), 0);
    Port.FrameTimeout = 50;
  }
  // Everything the port has written so far.
  std::string Written() {
    std::string S, Part;
    while (!(Part = Pty.Read(50)).empty()) S += Part;
    return Hex(S);
  }
  // The frame data of every frame the port reads until it gets nothing more
  // (a false length costs one miss per start delimiter it hides).
  std::vector<std::string> ReadAll() {
    std::vector<std::string> Frames;
    for (int Misses = 0; Misses < 5;) {
      std::unique_ptr<TNelpMemoryStream> F;
      if (Port.ReadFrame(F)) {
        EXPECT_EQ(F->GetPosition(), 0);
        Frames.push_back(Hex(std::string(F->Memory(), F->Memory() + F->GetSize())));
      } else {
        EXPECT_EQ(F, nullptr);
        ++Misses;
      }
    }
    return Frames;
  }

  radiosim::TPseudoTerminal Pty;
  TDaxSerialZNet Port;
};

std::string Rest(TNelpMemoryStream& S) {
  return Hex(std::string(S.Memory() + S.GetPosition(), S.Memory() + S.GetSize()));
}

// The frame data of a receive packet from device N whose RF data is the
// head of a status answer, "P" and N.
std::string RxData(int N) {
  const char Number = static_cast<char>(N);
  return Unhex("90 00 13 A2 00 41 00 00") + Number + Unhex("01") + Number + Unhex("01 50") + Number;
}

// The bytes waiting to be read at the handle.
size_t Readable(int Handle) {
  int N = 0;
  return ::ioctl(Handle, FIONREAD, &N) == 0 ? static_cast<size_t>(N) : 0;
}

// name -> hex of the peer suite's XBee example frames.
std::map<std::string, std::string> PeerFrames(const std::string& Dir) {
  std::string Json = testenv::ReadFileBytes(Dir + "/frames.json");
  std::map<std::string, std::string> R;
  std::regex Entry("\"name\":\\s*\"([^\"]+)\",\\s*\"hex\":\\s*\"([0-9A-Fa-f ]+)\"");
  for (std::sregex_iterator I(Json.begin(), Json.end(), Entry), E; I != E; ++I)
    R[(*I)[1]] = (*I)[2];
  return R;
}

}  // namespace

TEST_F(ZNetFrames, WriteFrameOfTheBroadcastPoll) {
  std::string Data = Unhex("10 00 00 00 00 00 00 00 FF FF FF FE 00 00 50 FF");
  EXPECT_FALSE(Port.WriteFrame(Data.data(), 0));
  ASSERT_TRUE(Port.WriteFrame(Data.data(), 16));
  EXPECT_EQ(Written(), "7E 00 10 10 00 00 00 00 00 00 00 FF FF FF FE 00 00 50 FF A5");
}

TEST_F(ZNetFrames, OutgoingFramesMatchThePeerExamples) {
  KROVEL_PEER_DATA_OR_SKIP(Dir, "xbee");
  auto Peer = PeerFrames(Dir);
  struct TCase {
    const char* Name;
    std::function<bool()> Send;
  } Cases[] = {
      {"tx_request_unicast_TxData0A",
       [&] { TStringStream M("TxData0A"); return Port.TransmitRequest(M, 0x0013A200400A0127ull, 1); }},
      {"tx_request_coordinator_Tx2Coord",
       [&] { TStringStream M("Tx2Coord"); return Port.TransmitRequest(M, 0, 1); }},
      {"at_command_MY_frame_id_1", [&] { return Port.SendATCommand("MY", 1); }},
      {"at_command_MY_frame_id_A", [&] { return Port.SendATCommand("MY", 0x41); }},
      {"at_command_query_NJ", [&] { return Port.SendATCommand("NJ", 0x52); }},
      {"at_command_query_NH", [&] { return Port.SendATCommand("NH", 0x52); }},
  };
  for (auto& C : Cases) {
    ASSERT_EQ(Peer.count(C.Name), 1u) << C.Name;
    ASSERT_TRUE(C.Send()) << C.Name;
    EXPECT_EQ(Written(), Peer[C.Name]) << C.Name;
  }
  EXPECT_TRUE(Port.SendATCommand("ID", 1));
  EXPECT_EQ(Written(), "7E 00 04 08 01 49 44 69");
  EXPECT_FALSE(Port.SendATCommand("I", 1));
  EXPECT_EQ(Written(), "");
}

TEST_F(ZNetFrames, TransmitRequestSendsFromThePositionAndAtMost72Bytes) {
  std::string Long(80, '\0');
  for (int I = 0; I < 80; ++I) Long[I] = static_cast<char>(I);
  TStringStream M(Long);
  ASSERT_TRUE(Port.TransmitRequest(M, ZNetBroadcast64, 0));
  std::string Frame = Unhex(Written());
  ASSERT_EQ(Frame.size(), 4u + 14 + 72);
  EXPECT_EQ(Hex(Frame.substr(0, 17)), "7E 00 56 10 00 00 00 00 00 00 00 FF FF FF FE 00 00");
  EXPECT_EQ(Frame.substr(17, 72), Long.substr(0, 72));

  M.SetPosition(78);
  ASSERT_TRUE(Port.TransmitRequest(M, ZNetBroadcast64, 0));
  EXPECT_EQ(Written().substr(51), "4E 4F 57");  // the last two bytes and the checksum
  EXPECT_FALSE(Port.TransmitRequest(M, ZNetBroadcast64, 0));  // nothing left
  EXPECT_EQ(Written(), "");
}

TEST_F(ZNetFrames, IncomingPeerFramesDecode) {
  KROVEL_PEER_DATA_OR_SKIP(Dir, "xbee");
  auto Peer = PeerFrames(Dir);
  struct TRx {
    const char* Name;
    uint64_t Source64;
    uint16_t Source16;
    uint8_t Options;
    const char* Rf;
  } Packets[] = {
      {"rx_packet_RxData", 0x0013A20040522BAAull, 0x7D84, 0x01, "RxData"},
      {"rx_packet_TxData_16bit_5614", 0x0013A20087654321ull, 0x5614, 0x01, "TxData"},
      {"rx_packet_TxData_16bit_FFFE_opts_C1", 0x0013A20041AEB54Eull, 0xFFFE, 0xC1, "TxData"},
  };
  for (const auto& P : Packets) {
    ASSERT_TRUE(Pty.Write(Unhex(Peer.at(P.Name))));
    std::unique_ptr<TNelpMemoryStream> F;
    uint64_t S64 = 0;
    uint16_t S16 = 0;
    uint8_t Opt = 0;
    ASSERT_TRUE(Port.ReceivePacket(F, S64, S16, Opt)) << P.Name;
    EXPECT_EQ(S64, P.Source64) << P.Name;
    EXPECT_EQ(S16, P.Source16) << P.Name;
    EXPECT_EQ(Opt, P.Options) << P.Name;
    EXPECT_EQ(F->GetPosition(), 0);
    EXPECT_EQ(Rest(*F), Hex(P.Rf)) << P.Name;
  }

  struct TAt {
    const char* Name;
    uint8_t FrameID;
    const char* Command;
    uint8_t Status;
    const char* Data;
  } Responses[] = {
      {"at_response_BD_ok", 0x01, "BD", 0, ""},
      {"at_response_TP_with_data", 0x01, "TP", 0, "FF FE"},
      {"at_response_MY_status_1", 0x44, "MY", 1, ""},
      {"at_response_MY_status_1_data_000000", 0x44, "MY", 1, "00 00 00"},
  };
  for (const auto& A : Responses) {
    ASSERT_TRUE(Pty.Write(Unhex(Peer.at(A.Name))));
    std::unique_ptr<TNelpMemoryStream> F;
    uint8_t Id = 0, Status = 0xEE;
    std::string Cmd;
    ASSERT_TRUE(Port.ReadATResponse(F, Id, Status, Cmd)) << A.Name;
    EXPECT_EQ(Id, A.FrameID) << A.Name;
    EXPECT_EQ(Cmd, A.Command) << A.Name;
    EXPECT_EQ(Status, A.Status) << A.Name;
    EXPECT_EQ(Rest(*F), A.Data) << A.Name;
  }

  // Each reader drops the other's frames.
  ASSERT_TRUE(Pty.Write(Unhex(Peer.at("at_response_BD_ok"))));
  std::unique_ptr<TNelpMemoryStream> F;
  uint64_t S64;
  uint16_t S16;
  uint8_t Opt;
  EXPECT_FALSE(Port.ReceivePacket(F, S64, S16, Opt));
  EXPECT_EQ(F, nullptr);
  ASSERT_TRUE(Pty.Write(Unhex(Peer.at("rx_packet_RxData"))));
  uint8_t Id, Status;
  std::string Cmd;
  EXPECT_FALSE(Port.ReadATResponse(F, Id, Status, Cmd));
  EXPECT_EQ(F, nullptr);
}

TEST_F(ZNetFrames, PeerFramingCases) {
  KROVEL_PEER_DATA_OR_SKIP(Dir, "xbee");
  auto Peer = PeerFrames(Dir);
  struct TCase {
    const char* Name;
    std::vector<std::string> Frames;
  } Cases[] = {
      {"framing_single_byte_frame", {"00"}},
      {"framing_bad_checksum", {}},
      {"framing_bad_then_good", {"05"}},
      {"framing_empty_frame_then_at_response", {"", "88 44 4D 59 01"}},
  };
  for (const auto& C : Cases) {
    ASSERT_TRUE(Pty.Write(Unhex(Peer.at(C.Name))));
    EXPECT_EQ(ReadAll(), C.Frames) << C.Name;
  }
}

TEST_F(ZNetFrames, ReaderResynchronisesOnTheNextStartDelimiter) {
  std::string Good = radiosim::EncodeFrame(Unhex("90 00 13 A2 00 40 52 2B AA 7D 84 01 50 01"));
  struct TCase {
    const char* What;
    std::string Bytes;
  } Cases[] = {
      {"junk before the frame", Unhex("00 55 AA 13 11") + Good},
      {"bad checksum", radiosim::EncodeFrame("\x90\x01\x02").substr(0, 6) + "\x01" + Good},
      {"a false start whose length swallows the next frame's start", Unhex("7E 00 05 AA") + Good},
      {"a false length that can never be met", Unhex("7E FF FF 01 02") + Good},
      {"a start delimiter inside the frame data", Unhex("7E 00 03 7E 7E 7E") + Good},
  };
  for (const auto& C : Cases) {
    ASSERT_TRUE(Pty.Write(C.Bytes));
    EXPECT_EQ(ReadAll(), std::vector<std::string>{Hex(Good.substr(3, Good.size() - 4))}) << C.What;
  }
}

TEST_F(ZNetFrames, FrameWrittenInTwoPartsArrivesWhole) {
  Port.FrameTimeout = 1000;
  std::string Good = radiosim::EncodeFrame(Unhex("88 01 49 44 00 01 02 03 04 05 06 07 08"));
  ASSERT_TRUE(Pty.Write(Good.substr(0, 5)));
  std::thread Rest([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Pty.Write(Good.substr(5));
  });
  std::unique_ptr<TNelpMemoryStream> F;
  EXPECT_TRUE(Port.ReadFrame(F));
  Rest.join();
}

// --- identification of the module ---

class ZNetModule : public ::testing::Test {
 protected:
  ZNetModule() : Link(Dir / "ttyUSB0"), Devices("KROVEL_SERIAL_DEVICES", Link), Module(Link) {}
  testenv::TempDir Dir;
  std::string Link;
  testenv::ScopedEnv Devices;
  radiosim::TSimModule Module;
  TDaxSerialZNet Port;
};

TEST_F(ZNetModule, IdentifiesTheModuleWithItsID) {
  int Connects = 0;
  Port.OnConnect = [&](TDaxSerial*) { ++Connects; };
  Module.SetIdData(Unhex("00 13 A2 00 40 A1 B2 C3"));
  ASSERT_TRUE(Port.Connect());
  EXPECT_EQ(Port.DeviceID(), 0x0013A20040A1B2C3ull);
  EXPECT_EQ(Port.PortName(), Link);
  EXPECT_EQ(Port.BaudRate(), 115200);
  EXPECT_EQ(Connects, 1);
  auto Frames = Module.Frames();
  ASSERT_EQ(Frames.size(), 1u);
  EXPECT_EQ(Hex(Frames[0].Raw), "7E 00 04 08 01 49 44 69");
  EXPECT_TRUE(Port.IsConnected());
}

TEST_F(ZNetModule, ModuleAt9600IsFoundAfterThe115200Attempt) {
  Module.SetAcceptedBauds({9600});
  ASSERT_TRUE(Port.Connect());
  EXPECT_EQ(Port.BaudRate(), 9600);
  EXPECT_EQ(Port.DeviceID(), Module.Control().Channel);
  auto Frames = Module.Frames();
  ASSERT_EQ(Frames.size(), 2u);
  EXPECT_FALSE(Frames[0].SpeedOk);
  EXPECT_TRUE(Frames[1].SpeedOk);
  EXPECT_EQ(Frames[0].Raw, Frames[1].Raw);
}

TEST_F(ZNetModule, NoUsableIdentityMeansNotConnected) {
  Port.FrameTimeout = 100;
  for (const char* Data : {"00 13 A2 00", "00 00 00 00 00 00 00 00"}) {
    Module.SetIdData(Unhex(Data));
    EXPECT_FALSE(Port.Connect()) << Data;
    EXPECT_EQ(Port.PortName(), "") << Data;
    EXPECT_FALSE(Port.IsConnected()) << Data;
  }
  Module.SetAcceptedBauds({});  // a module that never answers
  EXPECT_FALSE(Port.Connect());
}

// A start byte of noise claims 382 bytes; the module gives it up once that
// frame's time has passed, instead of waiting for that many bytes, and
// answers the frame that came right after it.
TEST_F(ZNetModule, TheModuleGivesUpAFalseStartByte) {
  ASSERT_TRUE(Port.Connect());
  const uint64_t Before = Module.FramesReceived();
  EXPECT_EQ(Port.SendBuffer(Unhex("7E 01").data(), 2), 2);
  ASSERT_TRUE(Port.SendATCommand("ID", 1));
  EXPECT_TRUE(Module.WaitFor([&](const std::vector<radiosim::TSimFrame>&) { return Module.FramesReceived() > Before; },
                             30000));
  std::unique_ptr<TNelpMemoryStream> F;
  uint8_t FrameID = 0, Status = 0;
  std::string Command;
  Port.FrameTimeout = 30000;  // a bound: the answer is on its way
  ASSERT_TRUE(Port.ReadATResponse(F, FrameID, Status, Command));
  EXPECT_EQ(Command, "ID");
  EXPECT_EQ(Hex(Module.Frames().back().Raw), "7E 00 04 08 01 49 44 69");
}

// Frames that came in one read wait in the port until they are read: a
// port that fails, that is closed, or that is opened and identified again
// meanwhile still hands each of them on, and never the frame only begun
// when the port failed.
TEST_F(ZNetModule, FramesReceivedBeforeThePortFailsOrOpensAgainAreHandedOn) {
  struct TCase {
    const char* What;
    std::function<void()> Fault;
    std::function<void()> Repair;
  } Cases[] = {
      {"the module's port goes", [&] { Module.ClosePort(); }, [&] { Module.ReopenPort(); }},
      {"the port is closed", [&] { Port.Close(); }, [] {}},
      {"the port is closed and identified again", [&] {
         Port.Close();
         ASSERT_TRUE(Port.Connect());
       }, [] {}},
  };
  Port.FrameTimeout = 100;
  const std::string Bytes = radiosim::EncodeFrame(RxData(1)) + radiosim::EncodeFrame(RxData(2)) +
                            radiosim::EncodeFrame(RxData(3)) + radiosim::EncodeFrame(RxData(4)).substr(0, 9);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    ASSERT_TRUE(Port.Connect());
    Module.SendRaw(Bytes);
    ASSERT_TRUE(testenv::WaitUntil([&] { return Readable(Port.Handle()) >= Bytes.size(); }));
    std::unique_ptr<TNelpMemoryStream> F;
    ASSERT_TRUE(Port.ReadFrame(F));  // the read takes in all that came
    EXPECT_EQ(Rest(*F), Hex(RxData(1)));
    C.Fault();
    for (int N : {2, 3}) {
      ASSERT_TRUE(Port.ReadFrame(F)) << N;
      EXPECT_EQ(Rest(*F), Hex(RxData(N)));
    }
    EXPECT_FALSE(Port.ReadFrame(F));
    EXPECT_EQ(F, nullptr);
    EXPECT_FALSE(Port.HoldsReceivedFrames());
    C.Repair();
  }
}

TEST(ZNetIdentify, FramesBeforeTheAnswerAreSkipped) {
  // A device's answer, a damaged frame and another AT response are on the
  // line before the answer to "ID".
  testenv::TempDir Dir;
  radiosim::TPseudoTerminal Pty;
  Pty.Open(Dir / "ttyUSB0");
  std::string Answer = radiosim::EncodeFrame(Unhex("90 00 13 A2 00 40 52 2B AA 7D 84 01 50 01")) +
                       Unhex("7E 00 01 00 00") + radiosim::EncodeFrame(Unhex("88 01 4E 49 00")) +
                       radiosim::EncodeFrame(Unhex("88 01 49 44 00 00 13 A2 00 40 A1 B2 C4"));
  std::thread ModuleSide([&] {
    std::string In;
    for (int I = 0; I < 100 && In.find(Unhex("08 01 49 44")) == std::string::npos; ++I)
      In += Pty.Read(50);
    Pty.Write(Answer);
  });
  TDaxSerialZNet Port;
  EXPECT_TRUE(Port.Open(Dir / "ttyUSB0"));
  ModuleSide.join();
  EXPECT_EQ(Port.DeviceID(), 0x0013A20040A1B2C4ull);
}

// --- address table and radio gear ---

TEST(DaxAddressTable, KeepsTheFirstAddressPerNumberSortedByNumber) {
  TDaxAddressTable T;
  EXPECT_EQ(T.ItemSize(), 11);
  EXPECT_EQ(T.AddEntry(200, 0x200, 2), 0);
  EXPECT_EQ(T.AddEntry(7, 0x7, 1), 0);
  EXPECT_EQ(T.AddEntry(9, 0x9, 3), 1);
  EXPECT_EQ(T.AddEntry(7, 0x77, 4), -1);  // known: the first address stays
  ASSERT_EQ(T.Count(), 3);
  EXPECT_EQ(T.GetItem(0).Number, 7);
  EXPECT_EQ(T.GetItem(2).Number, 200);
  TDaxAddressItem It{};
  T.GetByNumber(7, It);
  EXPECT_EQ(It.Address64, 0x7u);
  EXPECT_EQ(It.Address16, 1);
  EXPECT_EQ(T.IndexOfNumber(9), 1);
  EXPECT_EQ(T.IndexOfNumber(8), -1);
  EXPECT_TRUE(T.HasNumber(200));

  EXPECT_TRUE(T.RemoveNumber(7));
  EXPECT_FALSE(T.RemoveNumber(7));
  EXPECT_FALSE(T.HasNumber(7));
  EXPECT_EQ(T.AddEntry(7, 0x70, 5), 0);  // learned anew after removal

  try {
    T.GetByNumber(31, It);
    FAIL() << "no error";
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message(), "Item not found ($01F)");
  }
  try {
    T.GetItem(3);
    FAIL() << "no error";
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message(), "List index (3) out of bounds");
  }
}

namespace {

constexpr uint64_t Addr(int I) { return 0x0013A20041000000ull + static_cast<uint64_t>(I); }

// A simulated module with devices behind a link in a private folder, the
// device list pointing at it, a hand-driven clock for the devices, and the
// gear with its own invoker (the test thread is its main thread).
class GearZNet : public ::testing::Test {
 protected:
  GearZNet() : Link(Dir / "ttyUSB0"), Module(Link) {
    ::setenv("KROVEL_SERIAL_DEVICES", Link.c_str(), 1);
    Module.SetClock([this] { return Clock.load(); });
    radiosim::TSimControl C;
    C.Name = "Sim Control";
    C.Major = 1;
    C.Minor = 7;
    C.ChannelLimit = 26;
    Module.SetControl(C);
  }
  ~GearZNet() override {
    Gear.reset();
    ::unsetenv("KROVEL_SERIAL_DEVICES");
  }

  size_t AddDevice(uint8_t Number, char Kind, int Index) {
    radiosim::TSimDevice D;
    D.Number = Number;
    D.Kind = Kind;
    D.Serial = 0x1000u + static_cast<uint32_t>(Index);
    D.Address64 = Addr(Index);
    D.Address16 = static_cast<uint16_t>(0x100 + Index);
    return Module.AddDevice(D);
  }

  void StartGear() {
    Gear = std::make_unique<TDaxGear<TDaxGearZNet>>(Invoker);
    // Shorter idle reads: every send waits for the pending read to return.
    Gear->Serial().FrameTimeout = 100;
    Gear->SetOnChange([this](TDaxCustomGear&) { ++Changes; });
  }

  // Serves the gear's calls to the main thread until Done holds (at most
  // a generous bound, so that a fault fails instead of hanging).
  bool WaitUntil(const std::function<bool()>& Done, int64_t TimeoutMs = 10000) {
    int64_t End = radiosim::SteadyMs() + TimeoutMs;
    Invoker.ServeUntil([&] { return Done() || radiosim::SteadyMs() > End; });
    return Done();
  }

  // Waits (serving) until a transmit request whose RF data begins with
  // Prefix reached the module. The test thread never waits without serving:
  // a queue thread may be waiting for it to run the change event.
  bool WaitForMessage(const std::string& Prefix) {
    return WaitUntil([&] { return Module.WaitForMessage(Prefix, 0); });
  }

  // Waits for the identity of the control device.
  bool WaitConnected() {
    return WaitUntil([&] { return Gear->IsConnected() && Gear->Name() == "Sim Control"; });
  }

  // Received answers by address, decoded, collected until Want holds.
  std::map<uint8_t, TNelpCommandAnswerRec> Answers;
  bool Collect(const std::function<bool()>& Want, int64_t TimeoutMs = 10000) {
    return WaitUntil(
        [&] {
          TMemoryStream S;
          while (Gear->Receive(S)) {
            S.SetPosition(0);
            TNelpCommandAnswerRec A;
            if (DecodeAnswer(S, A)) Answers[A.Address] = A;
          }
          return Want();
        },
        TimeoutMs);
  }
  // Polls until every number of Numbers has answered a poll sent after now.
  bool PollUntilAnswered(std::set<uint8_t> Numbers) {
    for (int Round = 0; Round < 20; ++Round) {
      Answers.clear();
      if (!Gear->PollAll()) {
        WaitUntil([&] { return Gear->IsConnected(); }, 500);
        continue;
      }
      if (Collect(
              [&] {
                for (uint8_t N : Numbers)
                  if (!Answers.count(N)) return false;
                return true;
              },
              1000))
        return true;
    }
    return false;
  }
  // Raw transmit request frames (hex) whose RF data begins with Code.
  std::vector<std::string> SentFrames(char Code) {
    std::vector<std::string> R;
    for (const auto& F : Module.Frames())
      if (F.Data.size() > 14 && F.Data[0] == '\x10' && F.Data[14] == Code) R.push_back(Hex(F.Raw));
    return R;
  }
  size_t ATFrames() {
    size_t N = 0;
    for (const auto& F : Module.Frames()) N += F.Data.size() > 0 && F.Data[0] == '\x08';
    return N;
  }

  testenv::TempDir Dir;
  std::string Link;
  std::atomic<int64_t> Clock{1000000};
  radiosim::TSimModule Module;
  TDaxInvoker Invoker;
  std::unique_ptr<TDaxGearZNet> Gear;
  std::atomic<int> Changes{0};
};

}  // namespace

TEST_F(GearZNet, ConnectsIdentifiesPollsRaisesAndDecodesAnswers) {
  size_t T1 = AddDevice(1, 'T', 1);
  AddDevice(2, 'V', 2);
  AddDevice(3, 'C', 3);
  StartGear();
  EXPECT_EQ(Gear->GetInfoText(), "Vek-Gear ZNet - 2.5");
  ASSERT_TRUE(WaitConnected());
  EXPECT_EQ(Gear->GetInfoText(), "Sim Control - 1.7");
  EXPECT_EQ(Gear->ChannelLimit(), 26);
  EXPECT_EQ(Gear->GetPortName(), Link);
  EXPECT_EQ(Gear->GetBaudRate(), 115200);
  EXPECT_EQ(Gear->GetDeviceID(), 12u) << "the channel the module is on";
  EXPECT_GT(Changes.load(), 0);
  EXPECT_FALSE(Gear->HasPendingReceive()) << "identity answers never reach the queue";
  auto Frames = Module.Frames();
  ASSERT_GE(Frames.size(), 2u);
  EXPECT_EQ(Hex(Frames[0].Raw), "7E 00 04 08 01 49 44 69");
  EXPECT_EQ(Hex(Frames[1].Raw), "7E 00 0F 10 00 00 00 00 00 00 00 FF FF FF FE 00 00 3F B5");

  ASSERT_TRUE(PollUntilAnswered({1, 2, 3}));
  EXPECT_EQ(SentFrames('P').back(),
            "7E 00 10 10 00 00 00 00 00 00 00 FF FF FF FE 00 00 50 FF A5");
  EXPECT_EQ(Answers[1].TargetType, ttTarget);
  EXPECT_EQ(Answers[1].Serial, 0x1001u);
  EXPECT_EQ(Answers[1].Posture, tpsDown);
  EXPECT_EQ(Answers[2].TargetType, ttSwivel);
  EXPECT_EQ(Answers[2].Weight, twLight);
  EXPECT_EQ(Answers[3].TargetType, ttCar);
  EXPECT_EQ(Answers[3].AuxLevel, 255);
  ASSERT_EQ(Gear->AddressTable().Count(), 3);
  TDaxAddressItem It{};
  Gear->AddressTable().GetByNumber(3, It);
  EXPECT_EQ(It.Address64, Addr(3));
  EXPECT_EQ(It.Address16, 0x103);

  // A raise goes to the learned address of target 1 only.
  ASSERT_TRUE(Gear->RaiseTarget(1, 30, true, 1, 128, irhrNormal));
  ASSERT_TRUE(WaitForMessage(Unhex("55 01")));
  EXPECT_EQ(SentFrames('U').back(),
            "7E 00 15 10 00 00 13 A2 00 41 00 00 01 FF FE 00 00 55 01 00 1E 01 01 40 45");
  EXPECT_EQ(Module.Device(T1).Posture, 3);  // rises
  Clock += 10000;
  EXPECT_EQ(Module.Device(T1).Posture, 1);
  Module.Hit(T1, 2);

  ASSERT_TRUE(PollUntilAnswered({1}));
  EXPECT_EQ(Answers[1].ZoneHits[1], 1);
  EXPECT_EQ(Answers[1].Posture, tpsDescends);  // down on hit
  EXPECT_EQ(Answers[1].Imitation, 1);
}

TEST_F(GearZNet, SendFromAnotherThreadReturnsWhileAFrameReadHoldsThePort) {
  StartGear();
  ASSERT_TRUE(WaitConnected());
  // A pending frame read holds the port's locks (both of them: split locks
  // are off). Here a thread holds them as long as the test wants.
  std::atomic<bool> Held{false}, Release{false}, Returned{false}, Queued{false};
  std::thread Reader([&] {
    TDaxSerial::TReadGuard G(Gear->Serial());
    Held = true;
    while (!Release) std::this_thread::sleep_for(std::chrono::microseconds(200));
  });
  std::thread Caller([&] {
    while (!Held) std::this_thread::sleep_for(std::chrono::microseconds(200));
    Queued = Gear->PollAll();
    Returned = true;
  });
  // The command is queued while the port is still held.
  bool ReturnedWhileHeld = WaitUntil([&] { return Returned.load(); });
  Release = true;
  Reader.join();
  Caller.join();
  EXPECT_TRUE(ReturnedWhileHeld);
  EXPECT_TRUE(Queued);
  EXPECT_TRUE(WaitForMessage(Unhex("50 FF")));
}

TEST_F(GearZNet, MessagesToUnknownNumbersAreNotSentAndBroadcastNeedsNoEntry) {
  AddDevice(4, 'T', 4);
  StartGear();
  ASSERT_TRUE(WaitConnected());
  TNelpMemoryStream Info;
  Info.WriteBuffer("I\x07", 2);
  try {
    Gear->WritePacket(Info);
    FAIL() << "no error";
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message(), "Item not found ($07)");
  }
  TNelpMemoryStream Poll;
  Poll.WriteBuffer("P\xFF", 2);
  Gear->WritePacket(Poll);
  ASSERT_TRUE(WaitForMessage("P\xFF"));
  EXPECT_TRUE(SentFrames('I').empty());

  // Not a code letter: nothing is sent.
  TNelpMemoryStream Junk;
  Junk.WriteBuffer("Z\x04", 2);
  Gear->WritePacket(Junk);
  Gear->WritePacket(Poll);
  ASSERT_TRUE(WaitUntil([&] { return SentFrames('P').size() >= 2; }));
  for (const auto& M : Module.Messages()) EXPECT_NE(M[0], 'Z');
}

TEST_F(GearZNet, SameNumberTwiceKeepsTheFirstDevice) {
  size_t First = AddDevice(5, 'T', 5);
  size_t Second = AddDevice(5, 'T', 6);
  StartGear();
  ASSERT_TRUE(WaitConnected());
  ASSERT_TRUE(PollUntilAnswered({5}));
  TDaxAddressItem It{};
  Gear->AddressTable().GetByNumber(5, It);
  EXPECT_EQ(It.Address64, Addr(5));
  ASSERT_TRUE(Gear->LowerTarget(5));
  ASSERT_TRUE(WaitForMessage("D\x05"));
  EXPECT_EQ(Module.Device(First).CommandLog.find('D') != std::string::npos, true);
  EXPECT_EQ(Module.Device(Second).CommandLog.find('D'), std::string::npos);
}

TEST_F(GearZNet, RenumberingDropsTheOldNumbersEntry) {
  size_t Dev = AddDevice(4, 'T', 4);
  StartGear();
  ASSERT_TRUE(WaitConnected());
  ASSERT_TRUE(PollUntilAnswered({4}));
  ASSERT_TRUE(Gear->SetTargetNumber(4, 9, 0x1004, false));
  ASSERT_TRUE(WaitForMessage("N\x04\x09"));
  EXPECT_EQ(Module.Device(Dev).Number, 9);
  ASSERT_TRUE(WaitUntil([&] { return !Gear->AddressTable().HasNumber(4); }));

  // Another device taking number 4 later is reached under it, not the old one.
  size_t Other = AddDevice(4, 'T', 7);
  ASSERT_TRUE(PollUntilAnswered({4, 9}));
  TDaxAddressItem It{};
  Gear->AddressTable().GetByNumber(4, It);
  EXPECT_EQ(It.Address64, Addr(7));
  Gear->AddressTable().GetByNumber(9, It);
  EXPECT_EQ(It.Address64, Addr(4));
  ASSERT_TRUE(Gear->PowerOffTarget(4));
  ASSERT_TRUE(WaitForMessage("O\x04"));
  EXPECT_TRUE(Module.Device(Other).PoweredOff);
  EXPECT_FALSE(Module.Device(Dev).PoweredOff);
}

TEST_F(GearZNet, SurvivesJunkBadChecksumsSplitFramesAndSilentDevices) {
  AddDevice(1, 'T', 1);
  AddDevice(2, 'P', 2);
  size_t Quiet = AddDevice(3, 'T', 3);
  Module.ModifyDevice(Quiet, [](radiosim::TSimDevice& D) { D.Silent = true; });
  StartGear();
  ASSERT_TRUE(WaitConnected());
  Module.SetSplitFrames(20);
  Module.InjectJunk(Unhex("00 7E FF FF 11 22 7E 00 03 90 01"));
  Module.CorruptNextFrames(1);
  ASSERT_TRUE(PollUntilAnswered({1, 2}));
  EXPECT_EQ(Answers[2].TargetType, ttPlatform);
  EXPECT_EQ(Answers[2].PlatformTargetCount, 4);
  EXPECT_FALSE(Gear->AddressTable().HasNumber(3));
  // A receive packet that is not a protocol message, and one too short to
  // carry a number, are dropped.
  Module.SendReceivePacket(Addr(8), 8, "Zzz");
  Module.SendReceivePacket(Addr(8), 8, "P");
  ASSERT_TRUE(PollUntilAnswered({1, 2}));
  EXPECT_FALSE(Gear->AddressTable().HasNumber(8));
  EXPECT_EQ(Gear->AddressTable().Count(), 2);
}

TEST_F(GearZNet, ReconnectsAfterTheModuleClosesAndReopens) {
  AddDevice(1, 'T', 1);
  StartGear();
  ASSERT_TRUE(WaitConnected());
  ASSERT_TRUE(PollUntilAnswered({1}));
  Module.ClosePort();
  ASSERT_TRUE(WaitUntil([&] { return !Gear->LinkUp(); }));
  EXPECT_FALSE(Gear->IsConnected());
  EXPECT_FALSE(Gear->PollAll());
  int Before = Changes.load();
  ASSERT_TRUE(WaitUntil([&] { return Changes.load() > Before + 2; })) << "connect attempts go on";
  Module.ClearFrames();
  Module.ReopenPort();
  ASSERT_TRUE(WaitUntil([&] { return Gear->IsConnected(); }));
  ASSERT_TRUE(WaitForMessage("?"));
  EXPECT_GE(ATFrames(), 1u);
  ASSERT_TRUE(PollUntilAnswered({1}));
}

// Packets that came in one read wait in the port until the receive thread
// takes them: when the port fails after the first one, the others still
// reach the queue (the one only begun does not), and the link comes back.
TEST_F(GearZNet, PacketsReceivedBeforeThePortFailsReachTheQueue) {
  StartGear();
  ASSERT_TRUE(WaitConnected());
  auto Failed = std::make_shared<std::atomic<bool>>(false);
  Gear->SetOnReceived([this, Failed](TDaxCustomGear&) {
    if (!Failed->exchange(true)) Module.ClosePort();  // once the first packet is queued
  });
  Module.SendRaw(radiosim::EncodeFrame(RxData(1)) + radiosim::EncodeFrame(RxData(2)) +
                 radiosim::EncodeFrame(RxData(3)) + radiosim::EncodeFrame(RxData(4)).substr(0, 9));
  ASSERT_TRUE(WaitUntil([&] { return Gear->PacketsRead() >= 3 && Failed->load(); }));
  Module.ReopenPort();
  ASSERT_TRUE(WaitUntil([&] { return Gear->IsConnected(); }));
  Module.SendReceivePacket(Addr(5), 5, "P\x05");
  ASSERT_TRUE(WaitUntil([&] { return Gear->PacketsRead() >= 4; }));
  std::vector<std::string> Packets;
  for (TMemoryStream S; Gear->Receive(S);) Packets.push_back(Hex(std::string(S.Memory(), S.Memory() + S.GetSize())));
  EXPECT_EQ(Packets, (std::vector<std::string>{"50 01", "50 02", "50 03", "50 05"}));
  EXPECT_EQ(Gear->PacketsRead(), 4u);
  EXPECT_FALSE(Gear->AddressTable().HasNumber(4));
}

TEST_F(GearZNet, GearChannelChangeClosesThePortWhichIsIdentifiedAgain) {
  StartGear();
  ASSERT_TRUE(WaitConnected());
  Module.ClearFrames();
  ASSERT_TRUE(Gear->SetGearChannel(5));
  ASSERT_TRUE(WaitUntil([&] { return ATFrames() >= 1; }));
  EXPECT_EQ(SentFrames('#').at(0),
            "7E 00 17 10 00 00 00 00 00 00 00 FF FF FF FE 00 00 23 00 00 00 00 00 00 00 05 CC");
  EXPECT_EQ(Module.Control().Channel, 5u);
  ASSERT_TRUE(WaitUntil([&] { return Gear->IsConnected(); }));
  EXPECT_EQ(Gear->GetDeviceID(), 5u);
}

TEST_F(GearZNet, CarsPlatformsAndInformationThroughTheSimulatedDevices) {
  size_t Car = AddDevice(10, 'W', 10);
  size_t Platform = AddDevice(11, 'P', 11);
  size_t Target = AddDevice(12, 'A', 12);
  Module.SetTravelTimes(500, 3000);
  StartGear();
  ASSERT_TRUE(WaitConnected());
  ASSERT_TRUE(PollUntilAnswered({10, 11, 12}));
  EXPECT_EQ(Answers[10].Weight, twHavy);
  EXPECT_EQ(Answers[10].Location, tlcNearAbroad);
  EXPECT_EQ(Answers[12].SensorSensitivity, 5);

  Answers.clear();
  ASSERT_TRUE(Gear->RequestInfo(12));
  ASSERT_TRUE(Collect([&] { return Answers.count(12) > 0; }));
  EXPECT_EQ(Answers[12].Command, nelpCmdI);
  EXPECT_EQ(Answers[12].ChannelLimit, 26);
  EXPECT_NE(LettersToCommands(Answers[12].SupportedCommands) & NelpCommandSet(nelpCmdU), 0u);

  ASSERT_TRUE(Gear->SendCarToLocation(10, tlcFarAbroad));
  ASSERT_TRUE(Gear->RaisePlatformTargets(11, 0x5, 0x1, 0));
  ASSERT_TRUE(Gear->SetPlatformSideLights(11, true));
  ASSERT_TRUE(WaitForMessage(Unhex("41 0B FF FF 01 FF 00")));
  ASSERT_TRUE(PollUntilAnswered({10, 11}));
  EXPECT_TRUE(Answers[10].Moving);
  EXPECT_EQ(Answers[11].MovingMask, 0x5);
  EXPECT_EQ(Answers[11].SideLights, 1);
  Clock += 3000;
  ASSERT_TRUE(PollUntilAnswered({10, 11}));
  EXPECT_FALSE(Answers[10].Moving);
  EXPECT_EQ(Answers[10].Location, tlcFarAbroad);
  EXPECT_EQ(Answers[11].RaisedMask, 0x5);
  EXPECT_EQ(Answers[11].LitMask, 0x1);

  ASSERT_TRUE(Gear->DriveCar(10, 3, false, 0, 12, 0));
  ASSERT_TRUE(Gear->LowerPlatformTargets(11, 0x1));
  ASSERT_TRUE(Gear->HaltCar(10));
  ASSERT_TRUE(WaitForMessage("H\x0A"));
  Clock += 3000;
  ASSERT_TRUE(PollUntilAnswered({10, 11}));
  EXPECT_FALSE(Answers[10].Moving);
  EXPECT_EQ(Answers[10].Location, tlcFarAbroad) << "halted before the other end";
  EXPECT_EQ(Answers[11].RaisedMask, 0x4);
  auto Applied = [&](size_t Index) {  // the commands other than polls
    std::string Log = Module.Device(Index).CommandLog;
    Log.erase(std::remove(Log.begin(), Log.end(), 'P'), Log.end());
    return Log;
  };
  EXPECT_EQ(Applied(Car), "LGH");
  EXPECT_EQ(Applied(Platform), "EAF");

  // A powered-off device answers no more.
  ASSERT_TRUE(Gear->PowerOffTarget(12));
  ASSERT_TRUE(WaitForMessage("O\x0C"));
  EXPECT_TRUE(Module.Device(Target).PoweredOff);
  ASSERT_TRUE(PollUntilAnswered({10, 11}));  // takes in what was on its way
  ASSERT_TRUE(PollUntilAnswered({10, 11}));
  EXPECT_EQ(Answers.count(12), 0u);
}
