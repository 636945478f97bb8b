// The XBee radio link: API frames byte for byte (with the peer examples), the
// frame reader's recovery, and the module's identification, on pseudo-terminals
// and against the simulated module. No test opens a real port.
#include "daxZNet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <thread>

#include "RadioSim.h"
#include "TestEnv.h"

using radiosim::FromHex;
using radiosim::ToHex;

namespace {

// Sets KROVEL_SERIAL_DEVICES for the test's lifetime.
class TDeviceList {
 public:
  // Overwrites any existing value. The destructor removes the variable again so later tests do not
  // see it.
  explicit TDeviceList(const std::string& List) { ::setenv("KROVEL_SERIAL_DEVICES", List.c_str(), 1); }
  ~TDeviceList() { ::unsetenv("KROVEL_SERIAL_DEVICES"); }
};

// A ZNet port opened raw on the slave of a fresh pty; the test plays the module.
class ZNetFrames : public ::testing::Test {
 protected:
  // The pty must be open before its slave name exists. The short FrameTimeout keeps each miss in
  // ReadAll brief.
  void SetUp() override {
    Pty.Open();
    Port.OpenDevice(Pty.SlaveName());
    Port.Configure(115200, 8, 'N', 1, false, false);
    ASSERT_EQ(Port.LastError(), 0);
    Port.FrameTimeout = 50;
  }
  // Everything the port has written so far.
  std::string Written() {
    // Reads in chunks until a read returns nothing, so each call drains the pty and the next call
    // sees only bytes written after it.
    std::string S, Part;
    while (!(Part = Pty.Read(50)).empty()) S += Part;
    return ToHex(S);
  }
  // The frame data of every frame the port reads until it gets nothing more
  // (a false length costs one miss per start delimiter it hides).
  std::vector<std::string> ReadAll() {
    std::vector<std::string> Frames;
    // Misses is never reset, so the loop ends after five failed reads in total. A frame comes back
    // rewound and holds only the frame data, without delimiter, length or checksum.
    for (int Misses = 0; Misses < 5;) {
      std::unique_ptr<TVekMemoryStream> F;
      if (Port.ReadFrame(F)) {
        EXPECT_EQ(F->GetPosition(), 0);
        Frames.push_back(ToHex(std::string(F->Memory(), F->Memory() + F->GetSize())));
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

// Hex of the unread bytes, from the current position to the end.
std::string Rest(TVekMemoryStream& S) {
  return ToHex(std::string(S.Memory() + S.GetPosition(), S.Memory() + S.GetSize()));
}

// name -> hex of the peer suite's XBee example frames.
std::map<std::string, std::string> PeerFrames(const std::string& Dir) {
  // Matches only entries in which "name" is directly followed by "hex"; a later entry with the
  // same name replaces an earlier one.
  std::string Json = testenv::ReadFileBytes(Dir + "/frames.json");
  std::map<std::string, std::string> R;
  std::regex Entry("\"name\":\\s*\"([^\"]+)\",\\s*\"hex\":\\s*\"([0-9A-Fa-f ]+)\"");
  for (std::sregex_iterator I(Json.begin(), Json.end(), Entry), E; I != E; ++I)
    R[(*I)[1]] = (*I)[2];
  return R;
}

}  // namespace

TEST_F(ZNetFrames, WriteFrameOfTheBroadcastPoll) {
  std::string Data = FromHex("10 00 00 00 00 00 00 00 FF FF FF FE 00 00 50 FF");
  // A zero length is refused, and the next check shows nothing was written for it.
  EXPECT_FALSE(Port.WriteFrame(Data.data(), 0));
  ASSERT_TRUE(Port.WriteFrame(Data.data(), 16));
  // The frame is 7E, the length 00 10 (16), the data, and the checksum. The data bytes sum to
  // 1370, whose low byte is 0x5A, and 0xFF - 0x5A = 0xA5.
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
  // The frame is type 08, frame id 01, the command bytes 49 44, and the checksum. Those bytes sum
  // to 150 = 0x96, and 0xFF - 0x96 = 0x69.
  EXPECT_EQ(Written(), "7E 00 04 08 01 49 44 69");
  // A one-letter command is refused, and no byte reaches the line.
  EXPECT_FALSE(Port.SendATCommand("I", 1));
  EXPECT_EQ(Written(), "");
}

TEST_F(ZNetFrames, TransmitRequestSendsFromThePositionAndAtMost72Bytes) {
  std::string Long(80, '\0');
  for (int I = 0; I < 80; ++I) Long[I] = static_cast<char>(I);
  TStringStream M(Long);
  // Only 72 of the 80 bytes are sent. The length 0x56 = 86 is 14 header bytes plus 72, and the
  // whole frame adds 7E, two length bytes and the checksum, making 90.
  ASSERT_TRUE(Port.TransmitRequest(M, ZNetBroadcast64, 0));
  std::string Frame = FromHex(Written());
  ASSERT_EQ(Frame.size(), 4u + 14 + 72);
  EXPECT_EQ(ToHex(Frame.substr(0, 17)), "7E 00 56 10 00 00 00 00 00 00 00 FF FF FF FE 00 00");
  EXPECT_EQ(Frame.substr(17, 72), Long.substr(0, 72));

  // From position 78 only bytes 78 and 79 (4E 4F) are left. The hex from character 51 starts at
  // frame byte 17, just after the 17 bytes of delimiter, length and header.
  M.SetPosition(78);
  ASSERT_TRUE(Port.TransmitRequest(M, ZNetBroadcast64, 0));
  EXPECT_EQ(Written().substr(51), "4E 4F 57");  // the last two bytes and the checksum
  // The previous send moved the position to the end, so there is no data left to send.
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
    ASSERT_TRUE(Pty.Write(FromHex(Peer.at(P.Name))));
    std::unique_ptr<TVekMemoryStream> F;
    uint64_t S64 = 0;
    uint16_t S16 = 0;
    uint8_t Opt = 0;
    ASSERT_TRUE(Port.ReceivePacket(F, S64, S16, Opt)) << P.Name;
    EXPECT_EQ(S64, P.Source64) << P.Name;
    EXPECT_EQ(S16, P.Source16) << P.Name;
    EXPECT_EQ(Opt, P.Options) << P.Name;
    EXPECT_EQ(F->GetPosition(), 0);
    EXPECT_EQ(Rest(*F), ToHex(P.Rf)) << P.Name;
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
    ASSERT_TRUE(Pty.Write(FromHex(Peer.at(A.Name))));
    std::unique_ptr<TVekMemoryStream> F;
    // Status starts at 0xEE so that a status of 0 is known to have been written by the reader.
    uint8_t Id = 0, Status = 0xEE;
    std::string Cmd;
    ASSERT_TRUE(Port.ReadATResponse(F, Id, Status, Cmd)) << A.Name;
    EXPECT_EQ(Id, A.FrameID) << A.Name;
    EXPECT_EQ(Cmd, A.Command) << A.Name;
    EXPECT_EQ(Status, A.Status) << A.Name;
    EXPECT_EQ(Rest(*F), A.Data) << A.Name;
  }

  // Each reader drops the other's frames.
  ASSERT_TRUE(Pty.Write(FromHex(Peer.at("at_response_BD_ok"))));
  std::unique_ptr<TVekMemoryStream> F;
  uint64_t S64;
  uint16_t S16;
  uint8_t Opt;
  EXPECT_FALSE(Port.ReceivePacket(F, S64, S16, Opt));
  EXPECT_EQ(F, nullptr);
  ASSERT_TRUE(Pty.Write(FromHex(Peer.at("rx_packet_RxData"))));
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
  // A one-byte frame and an empty frame are both delivered, the empty one as an empty string. A
  // frame with a bad checksum yields nothing.
  for (const auto& C : Cases) {
    ASSERT_TRUE(Pty.Write(FromHex(Peer.at(C.Name))));
    EXPECT_EQ(ReadAll(), C.Frames) << C.Name;
  }
}

TEST_F(ZNetFrames, ReaderResynchronisesOnTheNextStartDelimiter) {
  // The expected result is Good without 7E, the two length bytes and the checksum, which is
  // substr(3, size - 4).
  std::string Good = radiosim::EncodeFrame(FromHex("90 00 13 A2 00 40 52 2B AA 7D 84 01 50 01"));
  struct TCase {
    const char* What;
    std::string Bytes;
  } Cases[] = {
      {"junk before the frame", FromHex("00 55 AA 13 11") + Good},
      {"bad checksum", radiosim::EncodeFrame("\x90\x01\x02").substr(0, 6) + "\x01" + Good},
      {"a false start whose length swallows the next frame's start", FromHex("7E 00 05 AA") + Good},
      {"a false length that can never be met", FromHex("7E FF FF 01 02") + Good},
      {"a start delimiter inside the frame data", FromHex("7E 00 03 7E 7E 7E") + Good},
  };
  for (const auto& C : Cases) {
    ASSERT_TRUE(Pty.Write(C.Bytes));
    // Whatever comes before it, exactly one frame, Good, must be delivered within ReadAll's miss
    // limit.
    EXPECT_EQ(ReadAll(), std::vector<std::string>{ToHex(Good.substr(3, Good.size() - 4))}) << C.What;
  }
}

TEST_F(ZNetFrames, FrameWrittenInTwoPartsArrivesWhole) {
  // Raised well above the 30 ms gap before the second half is written, so the reader waits for the
  // rest instead of giving up.
  Port.FrameTimeout = 1000;
  std::string Good = radiosim::EncodeFrame(FromHex("88 01 49 44 00 01 02 03 04 05 06 07 08"));
  // The first five bytes are the delimiter, the two length bytes and the first two data bytes.
  ASSERT_TRUE(Pty.Write(Good.substr(0, 5)));
  std::thread Rest([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Pty.Write(Good.substr(5));
  });
  std::unique_ptr<TVekMemoryStream> F;
  EXPECT_TRUE(Port.ReadFrame(F));
  Rest.join();
}

// --- identification of the module ---

class ZNetModule : public ::testing::Test {
 protected:
  // Members are built in declaration order. Dir exists before Link is formed from it, and the
  // device list is set before the simulated module and the port are built.
  ZNetModule() : Link(Dir / "ttyUSB0"), Devices(Link), Module(Link) {}
  testenv::TempDir Dir;
  std::string Link;
  TDeviceList Devices;
  radiosim::TSimModule Module;
  TDaxSerialZNet Port;
};

TEST_F(ZNetModule, IdentifiesTheModuleWithItsID) {
  int Connects = 0;
  Port.OnConnect = [&](TDaxSerial*) { ++Connects; };
  // Connect finds the listed device, asks for ID and takes the module's answer as DeviceID;
  // OnConnect fires once.
  ASSERT_TRUE(Port.Connect());
  EXPECT_EQ(Port.DeviceID(), 0x0013A20040A1B2C3ull);
  EXPECT_EQ(Port.PortName(), Link);
  EXPECT_EQ(Port.BaudRate(), 115200);
  EXPECT_EQ(Connects, 1);
  auto Frames = Module.Frames();
  ASSERT_EQ(Frames.size(), 1u);
  // Identification sent a single frame, the ID query with frame id 1.
  EXPECT_EQ(ToHex(Frames[0].Raw), "7E 00 04 08 01 49 44 69");
  EXPECT_TRUE(Port.IsConnected());
}

TEST_F(ZNetModule, ModuleAt9600IsFoundAfterThe115200Attempt) {
  // The module accepts only 9600. The first query at 115200 is not understood, and the same bytes
  // are then sent at 9600.
  Module.SetAcceptedBauds({9600});
  ASSERT_TRUE(Port.Connect());
  EXPECT_EQ(Port.BaudRate(), 9600);
  EXPECT_EQ(Port.DeviceID(), radiosim::TSimModule::ModuleID);
  auto Frames = Module.Frames();
  ASSERT_EQ(Frames.size(), 2u);
  EXPECT_FALSE(Frames[0].SpeedOk);
  EXPECT_TRUE(Frames[1].SpeedOk);
  EXPECT_EQ(Frames[0].Raw, Frames[1].Raw);
}

TEST_F(ZNetModule, NoUsableIdentityMeansNotConnected) {
  Port.FrameTimeout = 100;
  // Both a 4-byte ID and an ID of zero leave the port unconnected with an empty port name.
  for (const char* Data : {"00 13 A2 00", "00 00 00 00 00 00 00 00"}) {
    Module.SetIdData(FromHex(Data));
    EXPECT_FALSE(Port.Connect()) << Data;
    EXPECT_EQ(Port.PortName(), "") << Data;
    EXPECT_FALSE(Port.IsConnected()) << Data;
  }
  // With no accepted speed the module never answers.
  Module.SetAcceptedBauds({});  // a module that never answers
  EXPECT_FALSE(Port.Connect());
}

TEST(ZNetIdentify, FramesBeforeTheAnswerAreSkipped) {
  // A device's answer, a damaged frame and another AT response are on the
  // line before the answer to "ID".
  testenv::TempDir Dir;
  radiosim::TPseudoTerminal Pty;
  Pty.Open(Dir / "ttyUSB0");
  // The frames before the answer are a received packet, a one-byte frame whose checksum should be
  // 0xFF but is 00, and an AT response to NI. Only the last frame answers ID with frame id 1.
  std::string Answer = radiosim::EncodeFrame(FromHex("90 00 13 A2 00 40 52 2B AA 7D 84 01 50 01")) +
                       FromHex("7E 00 01 00 00") + radiosim::EncodeFrame(FromHex("88 01 4E 49 00")) +
                       radiosim::EncodeFrame(FromHex("88 01 49 44 00 00 13 A2 00 40 A1 B2 C4"));
  std::thread ModuleSide([&] {
    std::string In;
    // The answer waits until the ID request has arrived (at most 100 reads) so that it is not sent
    // before Open asks.
    for (int I = 0; I < 100 && In.find(FromHex("08 01 49 44")) == std::string::npos; ++I)
      In += Pty.Read(50);
    Pty.Write(Answer);
  });
  TDaxSerialZNet Port;
  EXPECT_TRUE(Port.Open(Dir / "ttyUSB0"));
  ModuleSide.join();
  // The eight bytes after status 00 are read big-endian as the device ID.
  EXPECT_EQ(Port.DeviceID(), 0x0013A20040A1B2C4ull);
}
