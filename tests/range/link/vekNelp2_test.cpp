/*
 * Tests the vekNelp2 protocol layer: how the gear's senders encode requests, how DecodeAnswer
 * fills TNelpCommandAnswerRec, how identity messages are handled, the code and letter conversions,
 * and the text tables. Most gear tests build a TMemoryNelpGear on a TDaxInvoker and call Link
 * without Start, so every accepted message stays in SendQueue and Queued pops it for a hex
 * comparison. Decoding tests load hex into a TNelpMemoryStream and check either the decoded fields
 * or, on failure, that IsZeroFilled sees a reset record. One test starts the gear and pumps the
 * invoker so that a poll goes out and a fed answer comes back.
 */
#include "vekNelp2.h"

#include <gtest/gtest.h>

#include <functional>

#include "MemoryGear.h"
#include "RangeTestBytes.h"

using TMemoryNelpGear = TDaxGear<TMemoryGearOf<TNelpGear>>;

namespace {

// The bytes the sender queued (the gear is not started, so they stay queued).
std::string Queued(TNelpGear& Gear) {
  // Each Pop takes the oldest message, so one call checks exactly one sender's output; an empty
  // queue shows as "<nothing>" in the failure text.
  std::unique_ptr<TVekMemoryStream> P = Gear.SendQueue().Pop();
  return P ? Hex(StreamBytes(*P)) : "<nothing>";
}

// Returns DecodeAnswer's success flag; A is written even when decoding fails, which the failure
// tests inspect through IsZeroFilled.
bool Decode(const std::string& Hex, TNelpCommandAnswerRec& A) {
  TNelpMemoryStream S;
  LoadHex(S, Hex);
  return DecodeAnswer(S, A);
}

// The array fields are compared against a default-constructed record, and Command must be
// nelpCmd_I, so values the caller planted before decoding (Address 99, Command nelpCmdP) must have
// been overwritten.
bool IsZeroFilled(const TNelpCommandAnswerRec& A) {
  TNelpCommandAnswerRec Z;
  return A.Command == nelpCmd_I && A.Address == 0 && A.Serial == 0 && A.TargetType == ttUnknown &&
         A.Errors == 0 && A.Battery == 0 && A.AuxLevel == 0 && A.ChannelLimit == 0 &&
         A.ZoneHits == Z.ZoneHits && A.SupportedCommands == Z.SupportedCommands;
}

// Header of a status answer: P, address, kind letter, serial 1.
std::string StatusHeader(const char* Kind) { return std::string("50 0C ") + Kind + " 00 00 00 01 "; }

}  // namespace

// Every case must return true and leave one message with the expected bytes; the final
// HasPendingSend check shows that no sender queued extra messages.
TEST(NelpGear, EveryRequestIsEncodedToItsBytes) {
  TDaxInvoker Invoker;
  TMemoryNelpGear Gear(Invoker);
  Gear.Link();
  struct TCase {
    const char* Name;
    std::function<bool()> Send;
    const char* Hex;
  };
  // Multi-byte values go big-endian: 0x01020304 becomes 01 02 03 04 and a time of 30 becomes 00
  // 1E. The last byte of a raise is heater power, level times rate factor: 64 at irhrNormal (0.5)
  // gives 32, which is 0x20. Side lights use the same 41 code as attributes, with FF FF in the
  // first two value bytes.
  const TCase Cases[] = {
      {"identity", [&] { return Gear.RequestIdentity(); }, "3F"},
      {"gear channel", [&] { return Gear.SetGearChannel(5); }, "23 00 00 00 00 00 00 00 05"},
      {"poll all", [&] { return Gear.PollAll(); }, "50 FF"},
      {"poll one", [&] { return Gear.PollTarget(3); }, "50 03"},
      {"info", [&] { return Gear.RequestInfo(7); }, "49 07"},
      {"reset hits", [&] { return Gear.ResetTarget(255, 1); }, "52 FF 01"},
      {"power off", [&] { return Gear.PowerOffTarget(4); }, "4F 04"},
      {"T", [&] { return Gear.SendT(1, 0x01020304); }, "54 01 01 02 03 04"},
      {"number", [&] { return Gear.SetTargetNumber(3, 9, 0x01020304, true); },
       "4E 03 09 01 02 03 04 01"},
      {"number once", [&] { return Gear.SetTargetNumber(3, 9, 0xA0B0C0D0, false); },
       "4E 03 09 A0 B0 C0 D0 00"},
      {"target channel", [&] { return Gear.SetTargetChannel(2, 0x0013A20040A1B2C3ull); },
       "43 02 00 13 A2 00 40 A1 B2 C3"},
      {"raise", [&] { return Gear.RaiseTarget(12, 30, true, 1, 64, irhrNormal); },
       "55 0C 00 1E 01 01 20"},
      {"raise all", [&] { return Gear.RaiseTarget(255, 0x1234, false, 0x41, 255, irhrHighest); },
       "55 FF 12 34 00 41 FF"},
      {"lower", [&] { return Gear.LowerTarget(255); }, "44 FF"},
      {"sensor", [&] { return Gear.SetTargetSensor(5, 7); }, "53 05 07"},
      {"car far", [&] { return Gear.SendCarToLocation(6, tlcFarAbroad); }, "4C 06 01"},
      {"car near", [&] { return Gear.SendCarToLocation(6, tlcNearAbroad); }, "4C 06 00"},
      {"drive", [&] { return Gear.DriveCar(6, 50, true, 4, 7, 0); }, "47 06 32 01 04 07 00"},
      {"halt", [&] { return Gear.HaltCar(255); }, "48 FF"},
      {"W", [&] { return Gear.SendW(1, 0xBEEF); }, "57 01 BE EF"},
      {"platform raise", [&] { return Gear.RaisePlatformTargets(20, 0xFFFF, 0x0001, 0x0102); },
       "45 14 FF FF 00 01 01 02"},
      {"platform lower", [&] { return Gear.LowerPlatformTargets(20, 0xFFFF); }, "46 14 FF FF"},
      {"attributes", [&] { return Gear.SetPlatformAttributes(20, 1, 2, 3); },
       "41 14 01 02 03 FF 00"},
      {"lights on", [&] { return Gear.SetPlatformSideLights(20, true); }, "41 14 FF FF 01 FF 00"},
      {"lights off", [&] { return Gear.SetPlatformSideLights(20, false); }, "41 14 FF FF 00 FF 00"},
  };
  for (const TCase& C : Cases) {
    EXPECT_TRUE(C.Send()) << C.Name;
    // Queued pops the message, so the queue is empty again before the next case.
    EXPECT_EQ(Queued(Gear), C.Hex) << C.Name;
  }
  EXPECT_FALSE(Gear.HasPendingSend());
}

TEST(NelpGear, HeaterPowerIsRoundedHalfToEvenInSinglePrecision) {
  TDaxInvoker Invoker;
  TMemoryNelpGear Gear(Invoker);
  Gear.Link();
  struct TCase {
    uint8_t Level;
    TNelpHeaterRate Rate;
    uint8_t Power;
  };
  // Power is Level times HeaterRateFactor, rounded half to even: 127 times 0.5 is 63.5, giving 64;
  // 253 times 0.5 is 126.5, giving 126; 5 times 0.5 is 2.5, giving 2. irhrAuto uses the same 0.25
  // factor as irhrLow, so 255 times 0.25 is 63.75, giving 64.
  const TCase Cases[] = {
      {127, irhrNormal, 64},   // 63.5
      {253, irhrNormal, 126},  // 126.5
      {5, irhrNormal, 2},      // 2.5
      {3, irhrNormal, 2},      // 1.5
      {255, irhrAuto, 64},     // 63.75
      {255, irhrLow, 64},
      {255, irhrHigh, 191},    // 191.25
      {10, irhrHigh, 8},       // 7.5
      {255, irhrHighest, 255},
      {0, irhrHighest, 0},
  };
  for (const TCase& C : Cases) {
    ASSERT_TRUE(Gear.RaiseTarget(1, 0, false, 0, C.Level, C.Rate));
    std::unique_ptr<TVekMemoryStream> P = Gear.SendQueue().Pop();
    // A raise message is seven bytes and the power is the last one, at index 6.
    ASSERT_EQ(P->GetSize(), 7);
    EXPECT_EQ(P->Memory()[6], C.Power) << int(C.Level) << " at rate " << C.Rate;
  }
}

TEST(NelpGear, SendersReportARefusedMessage) {
  TDaxInvoker Invoker;
  TMemoryNelpGear Gear(Invoker);
  // Link has not been called yet, so every sender returns false and nothing is queued.
  EXPECT_FALSE(Gear.PollAll());
  EXPECT_FALSE(Gear.RaiseTarget(1, 30, true, 1, 64, irhrNormal));
  EXPECT_FALSE(Gear.HasPendingSend());
  // A command outside the enumeration encodes to nothing and is refused.
  Gear.Link();
  TNelpCommandRequestRec R;
  R.Command = static_cast<TNelpCommand>(19);
  EXPECT_FALSE(Gear.SendRequest(R));
  EXPECT_FALSE(Gear.HasPendingSend());
}

TEST(NelpEncode, RequestsWithoutAddressByte) {
  TNelpMemoryStream S;
  TNelpCommandRequestRec R;
  R.Address = 9;  // not sent for ? and #
  EncodeRequest(S, R);
  EXPECT_EQ(Hex(StreamBytes(S)), "3F");
  // After the 23 code byte, the channel follows as eight big-endian bytes.
  R.Command = nelpCmd_C;
  R.Channel = 0x1122334455667788ull;
  EncodeRequest(S, R);  // appended at the position
  EXPECT_EQ(Hex(StreamBytes(S)), "3F 23 11 22 33 44 55 66 77 88");
}

// A status answer is a 7-byte header, an errors byte, a type-specific section, a four-byte uptime,
// battery and signal, and then optional aux level, temperature and sensitivity. In the first case,
// 01 is the posture, 02 the imitation, 01 to 05 the zone hits, 00 1E gives TimeToLower 30, and 00
// 00 0E 10 gives Uptime 3600.
TEST(NelpDecode, StatusAnswersByType) {
  TNelpCommandAnswerRec A;
  // Target with every optional byte.
  ASSERT_TRUE(Decode(StatusHeader("54") +
                         "05  01 02 01 02 03 04 05 00 1E  00 00 0E 10 5A 40  32 6E 07",
                     A));
  // The kind letter 54 yields both TargetType and Weight.
  EXPECT_EQ(A.Command, nelpCmdP);
  EXPECT_EQ(A.Address, 12);
  EXPECT_EQ(A.TargetType, ttTarget);
  EXPECT_EQ(A.Weight, twMedium);
  EXPECT_EQ(A.Serial, 1u);
  EXPECT_EQ(A.Errors, 5);
  EXPECT_EQ(A.Posture, tpsUp);
  EXPECT_EQ(A.Imitation, 2);
  EXPECT_EQ(A.ZoneHits, (std::array<uint8_t, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(A.TimeToLower, 30);
  EXPECT_EQ(A.Uptime, 3600u);
  EXPECT_EQ(A.Battery, 90);
  EXPECT_EQ(A.Signal, 64);
  EXPECT_EQ(A.AuxLevel, 50);
  EXPECT_EQ(A.Temperature, 110);
  EXPECT_EQ(A.SensorSensitivity, 7);

  // Swivel (light) ending right after Signal: defaults for the optional bytes.
  ASSERT_TRUE(Decode(StatusHeader("56") + "00  03 00 00 00 00 00 00 00 00  00 00 00 01 10 20", A));
  EXPECT_EQ(A.TargetType, ttSwivel);
  EXPECT_EQ(A.Weight, twLight);
  EXPECT_EQ(A.Posture, tpsRises);
  EXPECT_EQ(A.AuxLevel, 255);
  EXPECT_EQ(A.Temperature, 255);
  EXPECT_EQ(A.SensorSensitivity, 0);

  // Heavy car: no sensitivity byte; one trailing byte is the aux level, more are
  // aux level and temperature.
  ASSERT_TRUE(Decode(StatusHeader("57") + "00  01 01  00 00 00 10 50 40  33", A));
  EXPECT_EQ(A.TargetType, ttCar);
  EXPECT_EQ(A.Weight, twHavy);
  EXPECT_EQ(A.Location, tlcFarAbroad);
  EXPECT_TRUE(A.Moving);
  EXPECT_EQ(A.AuxLevel, 0x33);
  EXPECT_EQ(A.Temperature, 255);
  ASSERT_TRUE(Decode(StatusHeader("43") + "00  00 00  00 00 00 10 50 40  33 44 55", A));
  EXPECT_EQ(A.Location, tlcNearAbroad);
  EXPECT_FALSE(A.Moving);
  EXPECT_EQ(A.Temperature, 0x44);
  EXPECT_EQ(A.SensorSensitivity, 0);

  // Heavy lift reads the sensitivity.
  ASSERT_TRUE(Decode(StatusHeader("46") + "00  01 00  00 00 00 10 50 40  33 44 09", A));
  EXPECT_EQ(A.TargetType, ttLift);
  EXPECT_EQ(A.Weight, twHavy);
  EXPECT_EQ(A.SensorSensitivity, 9);

  // Platform.
  ASSERT_TRUE(Decode(StatusHeader("50") +
                         "80  08 03 01 00 FF 00 0F 00 F0  00 00 00 02 03 04  05 06 07",
                     A));
  EXPECT_EQ(A.TargetType, ttPlatform);
  EXPECT_EQ(A.Errors, 0x80);
  EXPECT_EQ(A.PlatformTargetCount, 8);
  EXPECT_EQ(A.PlatformDisposition, pdCross);
  EXPECT_EQ(A.SideLights, 1);
  EXPECT_EQ(A.RaisedMask, 0x00FF);
  EXPECT_EQ(A.MovingMask, 0x000F);
  EXPECT_EQ(A.LitMask, 0x00F0);
  EXPECT_EQ(A.Uptime, 2u);
  EXPECT_EQ(A.AuxLevel, 5);
  EXPECT_EQ(A.Temperature, 6);
  EXPECT_EQ(A.SensorSensitivity, 0);

  // Unknown kind letter: unknown light device, no type-specific fields.
  ASSERT_TRUE(Decode(StatusHeader("51") + "03  00 00 00 01 02 03", A));
  EXPECT_EQ(A.TargetType, ttUnknown);
  EXPECT_EQ(A.Weight, twLight);
  EXPECT_EQ(A.Errors, 3);
  EXPECT_EQ(A.Uptime, 1u);
  EXPECT_EQ(A.Battery, 2);
  EXPECT_EQ(A.Signal, 3);
  EXPECT_EQ(A.AuxLevel, 255);
}

// An information answer is the header, a two-byte version, ten command letters, a four-byte
// InfoValue and an optional channel limit that becomes 255 when absent. Only known letters add to
// the set returned by LettersToCommands, so 'x' adds nothing.
TEST(NelpDecode, InformationAndOtherAnswers) {
  TNelpCommandAnswerRec A;
  const std::string Info = "49 07 54 00 00 00 05  01 02  49 50 3F 78 78 78 78 78 78 78  00 00 00 2A";
  ASSERT_TRUE(Decode(Info + " 3F", A));
  EXPECT_EQ(A.Command, nelpCmdI);
  EXPECT_EQ(A.Address, 7);
  EXPECT_EQ(A.Serial, 5u);
  EXPECT_EQ(A.Version, 0x0102);
  EXPECT_EQ(std::string(A.SupportedCommands.begin(), A.SupportedCommands.end()), "IP?xxxxxxx");
  EXPECT_EQ(A.InfoValue, 42u);
  EXPECT_EQ(A.ChannelLimit, 63);
  EXPECT_EQ(LettersToCommands(A.SupportedCommands),
            NelpCommandSet(nelpCmdI) | NelpCommandSet(nelpCmdP) | NelpCommandSet(nelpCmd_I));
  ASSERT_TRUE(Decode(Info, A));
  EXPECT_EQ(A.ChannelLimit, 255);

  // Any other code carries the header only; further bytes are not read.
  TNelpMemoryStream S;
  // Decoding stops after the four serial bytes at position 7, and the trailing 99 99 are left
  // unread.
  LoadHex(S, "55 03 48 0A 0B 0C 0D 99 99");
  ASSERT_TRUE(DecodeAnswer(S, A));
  EXPECT_EQ(A.Command, nelpCmdU);
  EXPECT_EQ(A.TargetType, ttTarget);
  EXPECT_EQ(A.Weight, twHavy);
  EXPECT_EQ(A.Serial, 0x0A0B0C0Du);
  EXPECT_EQ(S.GetPosition(), 7);
}

TEST(NelpDecode, ShortOrMalformedAnswersDecodeToAFailure) {
  // The full answer is 23 bytes, so the loop tries every prefix from 0 to 22 bytes.
  const std::string Full =
      StatusHeader("54") + "05 01 02 01 02 03 04 05 00 1E 00 00 0E 10 5A 40";
  const std::string FullBytes = Unhex(Full);
  TNelpCommandAnswerRec A;
  // Every prefix that lacks a mandatory byte.
  for (size_t Len = 0; Len < FullBytes.size(); ++Len) {
    // These planted values let IsZeroFilled prove that even a failed decode resets the record.
    A.Command = nelpCmdP;
    A.Address = 99;
    EXPECT_FALSE(Decode(Hex(FullBytes.substr(0, Len)), A)) << Len;
    EXPECT_TRUE(IsZeroFilled(A)) << Len;
  }
  ASSERT_TRUE(Decode(Full, A));

  // 5A is not a command letter; the second message ends inside the ten command letters.
  for (const char* Hex : {"5A 0C 54 00 00 00 01", "49 07 54 00 00 00 05 01 02 49 50 3F"}) {
    A.Address = 99;
    EXPECT_FALSE(Decode(Hex, A)) << Hex;  // not a code letter; information cut short
    EXPECT_TRUE(IsZeroFilled(A)) << Hex;
  }

  // A posture, location or disposition byte outside its enumeration makes an
  // otherwise complete answer malformed.
  struct TCase {
    std::string Hex;
    size_t Index;
    uint8_t Last, Bad;
  };
  // Index counts from the start of the message: the header takes 0 to 6 and errors takes 7, so 8
  // is the posture or location byte. For a platform, 8 is the target count and 9 the disposition.
  // Last still decodes and Bad, one above it, fails.
  const TCase Cases[] = {
      {Full, 8, 3, 4},                                                          // posture
      {StatusHeader("43") + "00 01 00 00 00 00 01 02 03", 8, 1, 2},             // location
      {StatusHeader("50") + "00 08 03 00 00 00 00 00 00 00 00 00 00 01 02 03", 9, 3, 4},  // disposition
  };
  for (const TCase& C : Cases) {
    std::string B = Unhex(C.Hex);
    B[C.Index] = static_cast<char>(C.Last);
    EXPECT_TRUE(Decode(Hex(B), A)) << C.Hex;
    B[C.Index] = static_cast<char>(C.Bad);
    A.Address = 99;
    EXPECT_FALSE(Decode(Hex(B), A)) << C.Hex;
    EXPECT_TRUE(IsZeroFilled(A)) << C.Hex;
  }
}

// The stream holds a byte, an eight-byte channel, the channel limit, four bytes, a major and minor
// version, and a length-prefixed name; the info text is "name - major.minor". In the first case,
// 3F gives limit 63, 02 05 gives "2.5" and the name has length 2. An empty name gives the unknown
// text with 0.0 even though the version bytes are 03 01.
TEST(NelpGear, DecodeIdentitySetsNameVersionAndChannelLimit) {
  TDaxInvoker Invoker;
  TMemoryNelpGear Gear(Invoker);
  int Changes = 0;
  // Each DecodeIdentity call raises exactly one change event, whether or not the message was
  // complete.
  Gear.SetOnChange([&](TDaxCustomGear&) { ++Changes; });
  const std::string Body = "00  00 13 A2 00 40 A1 B2 C3  3F  00 00 00 00  02 05";

  TNelpMemoryStream S;
  LoadHex(S, "3F " + Body + " 02 41 42");
  S.SetPosition(1);  // after the code letter
  Gear.DecodeIdentity(S);
  EXPECT_EQ(Gear.GetInfoText(), "AB - 2.5");
  EXPECT_EQ(Gear.ChannelLimit(), 63);
  EXPECT_EQ(Changes, 1);

  LoadHex(S, "00  00 00 00 00 00 00 00 00  FF  00 00 00 00  03 01  00");
  Gear.DecodeIdentity(S);
  EXPECT_EQ(Gear.GetInfoText(), "Vek-Gear Unknown - 0.0");
  EXPECT_EQ(Gear.ChannelLimit(), 255);
  EXPECT_EQ(Changes, 2);

  // A message cut short: unknown gear, channel limit kept, change event still raised.
  LoadHex(S, "00  00 13 A2 00 40 A1 B2 C3  10  00 00 00 00  02 05  05 41");
  Gear.DecodeIdentity(S);
  EXPECT_EQ(Gear.GetInfoText(), "Vek-Gear Unknown - 0.0");
  EXPECT_EQ(Gear.ChannelLimit(), 255);
  EXPECT_EQ(Changes, 3);
}

TEST(NelpGear, GearConnectedAsksForTheIdentity) {
  TDaxInvoker Invoker;
  TMemoryNelpGear Gear(Invoker);
  int Changes = 0;
  Gear.SetOnChange([&](TDaxCustomGear&) { ++Changes; });
  Gear.Link();
  // The gear is linked but not started, so the identity request stays queued for Queued to read.
  Gear.GearConnected();
  EXPECT_EQ(Queued(Gear), "3F");
  EXPECT_EQ(Changes, 1);
}

TEST(NelpGear, AnswersTravelThroughTheRunningGear) {
  TDaxInvoker Invoker;
  TMemoryNelpGear Gear(Invoker);
  Gear.Start();
  // Start runs the gear's work on the invoker, so nothing happens until PumpUntil drives the
  // invoker and the predicate becomes true.
  ASSERT_TRUE(PumpUntil(Invoker, [&] { return Gear.LinkUp(); }));
  ASSERT_TRUE(Gear.PollAll());
  // Feed supplies incoming bytes; this status answer is for address 12 and ends with battery 2 and
  // signal 3.
  Gear.Feed(Unhex(StatusHeader("54") + "00 00 00 00 00 00 00 00 00 00 00 00 00 01 02 03"));
  TNelpMemoryStream R;
  ASSERT_TRUE(PumpUntil(Invoker, [&] { return Gear.Receive(R); }));
  ASSERT_TRUE(PumpUntil(Invoker, [&] { return Gear.Written().size() == 1; }));
  EXPECT_EQ(Hex(Gear.Written()[0]), "50 FF");
  // Rewinds R so that DecodeAnswer reads from the first byte.
  R.SetPosition(0);
  TNelpCommandAnswerRec A;
  ASSERT_TRUE(DecodeAnswer(R, A));
  EXPECT_EQ(A.Address, 12);
  EXPECT_EQ(A.Signal, 3);
  Gear.Stop();
}

TEST(NelpCodes, KindsTypesAndCommandLetters) {
  // The position of each letter equals the TNelpTargetKind value, so K converts straight to a
  // kind. Every kind except tkUnknown must survive the round trip through type and weight.
  const std::string Letters = "?TAHSVELFCWP";
  for (size_t K = 0; K < Letters.size(); ++K) {
    auto Kind = static_cast<TNelpTargetKind>(K);
    EXPECT_EQ(CharToTargetKind(Letters[K]), Kind);
    TNelpTargetType T;
    TNelpTargetWeight W;
    TargetKindToTypeWeight(Kind, T, W);
    EXPECT_EQ(TargetKindToType(Kind), T);
    if (Kind != tkUnknown) {
      EXPECT_EQ(TypeWeightToTargetKind(T, W), Kind) << Letters[K];
    }
  }
  EXPECT_EQ(CharToTargetKind('Q'), tkUnknown);
  // Lookup is case-sensitive, so a lowercase letter gives tkUnknown.
  EXPECT_EQ(CharToTargetKind('t'), tkUnknown);
  EXPECT_EQ(CharToTargetKind('\0'), tkUnknown);
  // For lift, car and platform, a light weight still maps to the base kind.
  EXPECT_EQ(TypeWeightToTargetKind(ttLift, twLight), tkLift);
  EXPECT_EQ(TypeWeightToTargetKind(ttCar, twLight), tkCar);
  EXPECT_EQ(TypeWeightToTargetKind(ttPlatform, twLight), tkPlatform);
  EXPECT_EQ(TypeWeightToTargetKind(ttUnknown, twHavy), tkUnknown);
  EXPECT_EQ(TargetKindToType(static_cast<TNelpTargetKind>(40)), ttUnknown);

  EXPECT_EQ(CharToTargetType('C', ttUnknown), ttCar);
  // An unrecognised letter returns the supplied default type.
  EXPECT_EQ(CharToTargetType('c', ttTarget), ttTarget);
  EXPECT_EQ(StrToTargetType("Lift", ttUnknown), ttLift);
  EXPECT_EQ(StrToTargetType("", ttSwivel), ttSwivel);

  TNelpCommand C;
  ASSERT_TRUE(CharToCommand('?', C));
  EXPECT_EQ(C, nelpCmd_I);
  ASSERT_TRUE(CharToCommand('A', C));
  EXPECT_EQ(C, nelpCmdA);
  // CharToCommand returns false for a letter outside the command set.
  EXPECT_FALSE(CharToCommand('a', C));
  EXPECT_FALSE(CharToCommand('\0', C));
  TNelpSupportedCommandsArray None;
  None.fill('\0');
  EXPECT_EQ(LettersToCommands(None), 0u);
}

TEST(NelpTexts, TablesOfTypesKindsAndRates) {
  EXPECT_EQ(NelpTargetTypeTexts[ttUnknown], "невідома Ціль (пакет не доставлений)");
  EXPECT_EQ(NelpTargetTypeTexts[ttTarget], "мішень з нахиляючим механізмом");
  EXPECT_EQ(NelpTargetTypeTexts[ttSwivel], "мішень з повертаючим механізмом");
  EXPECT_EQ(NelpTargetTypeTexts[ttLift], "мішень з ліфтовим механізмом");
  EXPECT_EQ(NelpTargetTypeTexts[ttCar], "возик для переміщення мішеней");
  EXPECT_EQ(NelpTargetTypeTexts[ttPlatform], "платформа для підняття групи мішеней");

  const char* Kinds[] = {"unknown",        "мішень",
                         "легка мішень",   "тяжка мішень",
                         "поворотна мішень", "легка поворотна мішень",
                         "тяжка поворотна мішень", "ліфтова мішень",
                         "тяжка ліфтова мішень", "возик",
                         "тяжкий возик",   "платформа"};
  // The twelve entries follow the same order as the kind letters.
  for (int K = 0; K < 12; ++K) EXPECT_EQ(NelpTargetKindTexts[K], Kinds[K]) << K;

  const char* Names[] = {"auto", "low", "normal", "high", "highest"};
  const char* Texts[] = {"auto", "25% - низький", "50% - середній", "75% - високий",
                         "100% - найвищий"};
  // Auto shares the 0.25 factor with low, which is why the heater test expects equal power for the
  // two rates.
  const float Factors[] = {0.25f, 0.25f, 0.5f, 0.75f, 1.0f};
  for (int R = 0; R < 5; ++R) {
    auto Rate = static_cast<TNelpHeaterRate>(R);
    std::string S;
    HeaterRateToStr(S, Rate);
    EXPECT_EQ(S, Names[R]);
    HeaterRateToText(S, Rate);
    EXPECT_EQ(S, Texts[R]);
    EXPECT_EQ(HeaterRateFactor(Rate), Factors[R]);
  }
}

TEST(NelpTexts, StrToHeaterRate) {
  // Matching ignores case but needs the exact word; anything else, including "auto", an empty
  // string or a trailing space, gives irhrLow.
  EXPECT_EQ(StrToHeaterRate("HIGH"), irhrHigh);
  EXPECT_EQ(StrToHeaterRate("Highest"), irhrHighest);
  EXPECT_EQ(StrToHeaterRate("normal"), irhrNormal);
  EXPECT_EQ(StrToHeaterRate("low"), irhrLow);
  EXPECT_EQ(StrToHeaterRate("auto"), irhrLow);
  EXPECT_EQ(StrToHeaterRate(""), irhrLow);
  EXPECT_EQ(StrToHeaterRate("high "), irhrLow);
}

TEST(NelpTexts, ErrorFlags) {
  struct TCase {
    uint8_t Flags;
    bool ShowNoError;
    const char* Text;
  };
  // Each set bit adds its text, in bit order and joined by ", ": 0x05 is bits 0 and 2, and 0xFE
  // lists bits 1 to 7. The whole value 0xFF is read as a transfer error. Zero gives an empty
  // string unless ShowNoError is set.
  const TCase Cases[] = {
      {0x05, false, "перевантаження двигуна, висока температура"},
      {0x00, false, ""},
      {0x00, true, "немає помилки"},
      {0xFF, false, "помилка передачі"},
      {0xFF, true, "помилка передачі"},
      {0x02, true, "висока вологість"},
      {0x08, false, "батарея розряджена"},
      {0x10, false, "батарея несправна (необхідна заміна)"},
      {0x60, false, "помилка датчика положення, помилка датчика ураження"},
      {0x80, false, "помилка підсвічування"},
      {0xFE, false,
       "висока вологість, висока температура, батарея розряджена, батарея несправна "
       "(необхідна заміна), помилка датчика положення, помилка датчика ураження, помилка "
       "підсвічування"},
  };
  for (const TCase& C : Cases) {
    // Starting from "old" shows that the functions replace the string rather than append to it.
    std::string Text = "old";
    ErrorsToText(Text, C.Flags, C.ShowNoError);
    EXPECT_EQ(Text, C.Text) << int(C.Flags);
  }
}

TEST(NelpTexts, ImitationFlags) {
  struct TCase {
    uint8_t Flags;
    const char* Long;
    const char* Short;
  };
  // Bits 0 to 6 each name an imitation and bit 7 alone gives an empty text. The long form joins
  // with " + ". The short form joins bits 0 to 3 with "+" and the rest with " + ", so 0x13 reads
  // "ліхтар+граната + тепло".
  const TCase Cases[] = {
      {0x00, "вимкнено", "вимкнено"},
      {0x11, "ліхтар + теплове підсвічування", "ліхтар + тепло"},
      {0x80, "", ""},
      {0x0E, "імітація гранати + імітація кулемету + інфра-червоний", "граната+кулемет+IR"},
      {0x30, "теплове підсвічування + звукова імітація", "тепло + звук"},
      {0x13, "ліхтар + імітація гранати + теплове підсвічування", "ліхтар+граната + тепло"},
      {0x7F,
       "ліхтар + імітація гранати + імітація кулемету + інфра-червоний + теплове "
       "підсвічування + звукова імітація + пірозапал",
       "ліхтар+граната+кулемет+IR + тепло + звук + пірозапал"},
  };
  for (const TCase& C : Cases) {
    std::string Text = "old";
    ImitationToText(Text, C.Flags);
    EXPECT_EQ(Text, C.Long) << int(C.Flags);
    ImitationToShortText(Text, C.Flags);
    EXPECT_EQ(Text, C.Short) << int(C.Flags);
  }
}
