/*
 * Converts between the protocol's code letters and its enumerations, encodes requests into byte
 * messages, decodes device answers, and wraps each command as a sender of the gear. A sender fills
 * a request record through MakeRequest, EncodeRequest writes it into a memory stream, and
 * SendRequest rewinds that stream and hands it to Send. Answers go the other way through
 * DecodeAnswer, which reads the whole message into a scratch record and copies it out only on
 * success. The text tables and their converters turn error, imitation and heater-rate values into
 * display strings, indexed by flag bit or enumeration ordinal.
 */
#include "vekNelp2.h"

#include <algorithm>
#include <cmath>

#include "keStrUtils.h"

namespace {

struct TKindInfo {
  TNelpTargetType Type;
  TNelpTargetWeight Weight;
};

// Indexed by TNelpTargetKind ordinal, so the rows must stay in the enum's order; each row gives
// the type and weight of one kind. For example the letter 'F' sits at index 8 of
// NelpTargetKindLetters, which is tkLiftHavy, and row 8 yields ttLift with twHavy.
constexpr std::array<TKindInfo, 12> KindInfo = {{
    {ttUnknown, twLight},   // tkUnknown
    {ttTarget, twMedium},   // tkTarget
    {ttTarget, twLight},    // tkTargetLight
    {ttTarget, twHavy},     // tkTargetHavy
    {ttSwivel, twMedium},   // tkSwivel
    {ttSwivel, twLight},    // tkSwivelLight
    {ttSwivel, twHavy},     // tkSwivelHavy
    {ttLift, twMedium},     // tkLift
    {ttLift, twHavy},       // tkLiftHavy
    {ttCar, twMedium},      // tkCar
    {ttCar, twHavy},        // tkCarHavy
    {ttPlatform, twHavy},   // tkPlatform
}};

// Guards every index into KindInfo; a kind cast from an out-of-range integer reads the tkUnknown
// row instead.
bool ValidKind(TNelpTargetKind Kind) { return Kind >= tkUnknown && Kind <= tkPlatform; }

// The ordinal of Letter in Letters, -1 when absent.
int32_t LetterIndex(std::string_view Letters, char Letter) {
  // Only the first occurrence counts; no letter string here repeats a character, so the index is
  // the enumeration ordinal.
  size_t P = Letters.find(Letter);
  return P == std::string_view::npos ? -1 : static_cast<int32_t>(P);
}

// A bool goes on the wire as one byte, 1 or 0.
void WriteBool(TStream& Stream, bool Value) { WriteByteValue(Stream, Value ? 1 : 0); }

// Reads a one-byte enumeration value; a value above Max makes the message malformed.
template <class TEnum>
TEnum ReadEnumByte(TStream& Stream, TEnum Max) {
  // Max is compared as a byte: for tpsRises (3) the bytes 0 to 3 pass and 4 throws.
  uint8_t B = ReadByteValue(Stream);
  if (B > static_cast<uint8_t>(Max)) throw EReadError("Stream read error");
  return static_cast<TEnum>(B);
}

// The answer from the code letter on; raises EReadError for a short or
// malformed message.
void ReadAnswer(TStream& Stream, TNelpCommandAnswerRec& A) {
  // The first byte must be one of NelpCommandLetters; anything else throws before any other field
  // is read. After it comes the common header: address, kind letter and a four-byte serial.
  if (!CharToCommand(static_cast<char>(ReadByteValue(Stream)), A.Command))
    throw EReadError("Stream read error");
  A.Address = ReadByteValue(Stream);
  // An unknown kind letter gives ttUnknown with twLight, which later makes a status answer read no
  // type block.
  TargetKindToTypeWeight(CharToTargetKind(static_cast<char>(ReadByteValue(Stream))), A.TargetType,
                         A.Weight);
  A.Serial = ReadLongWordBE(Stream);

  // Only the information and status answers have bodies; for any other code letter the message
  // ends after the serial.
  if (A.Command == nelpCmdI) {
    A.Version = ReadWordBE(Stream);
    // Exactly ten capability letters, the size of TNelpSupportedCommandsArray; LettersToCommands
    // turns them into a set.
    Stream.ReadBuffer(A.SupportedCommands.data(), static_cast<int64_t>(A.SupportedCommands.size()));
    A.InfoValue = ReadLongWordBE(Stream);
    // The channel limit may be missing at the end of the message; it then reads as 255.
    A.ChannelLimit = ReadByteDef(Stream, 255);
  } else if (A.Command == nelpCmdP) {
    // The error flags come first in every status answer, before the type block.
    A.Errors = ReadByteValue(Stream);
    // The layout of the type block is chosen by the type decoded from the kind letter; an unknown
    // type reads nothing here.
    switch (A.TargetType) {
      case ttTarget:
      case ttSwivel:
        A.Posture = ReadEnumByte(Stream, tpsRises);
        A.Imitation = ReadByteValue(Stream);
        Stream.ReadBuffer(A.ZoneHits.data(), static_cast<int64_t>(A.ZoneHits.size()));
        A.TimeToLower = ReadWordBE(Stream);
        break;
      case ttLift:
      case ttCar:
        A.Location = ReadEnumByte(Stream, tlcFarAbroad);
        A.Moving = ReadByteValue(Stream) != 0;
        break;
      case ttPlatform:
        A.PlatformTargetCount = ReadByteValue(Stream);
        A.PlatformDisposition = ReadEnumByte(Stream, pdCross);
        A.SideLights = ReadByteValue(Stream);
        A.RaisedMask = ReadWordBE(Stream);
        A.MovingMask = ReadWordBE(Stream);
        A.LitMask = ReadWordBE(Stream);
        break;
      case ttUnknown:
        break;
    }
    // The shared tail, read after the type block for every type.
    A.Uptime = ReadLongWordBE(Stream);
    A.Battery = ReadByteValue(Stream);
    A.Signal = ReadByteValue(Stream);
    // These trailing bytes may be missing: AuxLevel and Temperature then read 255 and
    // SensorSensitivity 0.
    A.AuxLevel = ReadByteDef(Stream, 255);
    A.Temperature = ReadByteDef(Stream, 255);
    // Only targets, swivels and lifts carry a sensor-sensitivity byte; for cars and platforms the
    // field keeps its zero default.
    if (A.TargetType == ttTarget || A.TargetType == ttSwivel || A.TargetType == ttLift)
      A.SensorSensitivity = ReadByteDef(Stream, 0);
  }
}

}  // namespace

// --- Codes and kinds ---

TNelpTargetKind CharToTargetKind(char Letter) {
  // For example 'A' is at index 2, giving tkTargetLight; lower-case 't' is absent, giving
  // tkUnknown.
  int32_t I = LetterIndex(NelpTargetKindLetters, Letter);
  return I < 0 ? tkUnknown : static_cast<TNelpTargetKind>(I);
}

void TargetKindToTypeWeight(TNelpTargetKind Kind, TNelpTargetType& Type, TNelpTargetWeight& Weight) {
  // A kind out of range reads the tkUnknown row, giving ttUnknown with twLight.
  const TKindInfo& Info = KindInfo[ValidKind(Kind) ? Kind : tkUnknown];
  Type = Info.Type;
  Weight = Info.Weight;
}

TNelpTargetType TargetKindToType(TNelpTargetKind Kind) {
  return KindInfo[ValidKind(Kind) ? Kind : tkUnknown].Type;
}

TNelpTargetKind TypeWeightToTargetKind(TNelpTargetType Type, TNelpTargetWeight Weight) {
  // Lifts and cars have no light kind, so twLight maps to their medium kind, and platforms ignore
  // the weight. (ttLift, twLight) gives tkLift, whose table row reads back as twMedium.
  switch (Type) {
    case ttTarget:
      return Weight == twLight ? tkTargetLight : Weight == twHavy ? tkTargetHavy : tkTarget;
    case ttSwivel:
      return Weight == twLight ? tkSwivelLight : Weight == twHavy ? tkSwivelHavy : tkSwivel;
    case ttLift:
      return Weight == twHavy ? tkLiftHavy : tkLift;
    case ttCar:
      return Weight == twHavy ? tkCarHavy : tkCar;
    case ttPlatform:
      return tkPlatform;
    default:
      return tkUnknown;
  }
}

TNelpTargetType CharToTargetType(char Letter, TNelpTargetType Default) {
  // For example 'C' is at index 4, giving ttCar.
  int32_t I = LetterIndex(NelpTargetTypeLetters, Letter);
  return I < 0 ? Default : static_cast<TNelpTargetType>(I);
}

TNelpTargetType StrToTargetType(const std::string& Text, TNelpTargetType Default) {
  // Only the first character is looked at, so "Car" and "C" both give ttCar.
  return Text.empty() ? Default : CharToTargetType(Text[0], Default);
}

bool CharToCommand(char Letter, TNelpCommand& Command) {
  int32_t I = LetterIndex(NelpCommandLetters, Letter);
  if (I < 0) return false;
  Command = static_cast<TNelpCommand>(I);
  return true;
}

TNelpCommands LettersToCommands(const TNelpSupportedCommandsArray& Letters) {
  // Each recognised letter sets the bit of its command's ordinal, and a repeated letter sets the
  // same bit again. Letters "IP" followed by zero characters set bits 2 and 8: 0x104.
  TNelpCommands Result = 0;
  for (char L : Letters) {
    TNelpCommand C;
    if (CharToCommand(L, C)) Result |= NelpCommandSet(C);
  }
  return Result;
}

// --- Messages ---

void EncodeRequest(TStream& Stream, const TNelpCommandRequestRec& R) {
  // Keeps the letter lookup inside the 19 characters of NelpCommandLetters; a command outside that
  // range writes nothing at all.
  if (R.Command < nelpCmd_I || R.Command > nelpCmdA) return;
  WriteByteValue(Stream, static_cast<uint8_t>(NelpCommandLetters[R.Command]));
  // '?' is the letter alone and '#' is the letter plus an eight-byte channel; neither carries an
  // address byte.
  if (R.Command == nelpCmd_I) return;
  if (R.Command == nelpCmd_C) {
    WriteQWordBE(Stream, R.Channel);
    return;
  }
  // Every other command sends letter, address, then its payload. SetTargetNumber, for example,
  // writes 'N', the address, the new number, the four-byte serial and the keep byte: eight bytes.
  WriteByteValue(Stream, R.Address);
  switch (R.Command) {
    case nelpCmdR:
      WriteByteValue(Stream, R.Mode);
      break;
    case nelpCmdT:
      WriteLongWordBE(Stream, R.Value32);
      break;
    case nelpCmdN:
      WriteByteValue(Stream, R.NewNumber);
      WriteLongWordBE(Stream, R.Serial);
      WriteBool(Stream, R.KeepForever);
      break;
    case nelpCmdC:
      WriteQWordBE(Stream, R.Channel);
      break;
    case nelpCmdU:
      WriteWordBE(Stream, R.Duration);
      WriteBool(Stream, R.DownOnHit);
      WriteByteValue(Stream, R.Imitation);
      WriteByteValue(Stream, R.HeaterPower);
      break;
    case nelpCmdS:
      WriteByteValue(Stream, R.Sensitivity);
      break;
    case nelpCmdL:
      WriteByteValue(Stream, static_cast<uint8_t>(R.Location));
      break;
    case nelpCmdG:
      WriteByteValue(Stream, R.Speed);
      WriteBool(Stream, R.DownOnHit);
      WriteByteValue(Stream, R.Imitation);
      WriteByteValue(Stream, R.FirstTarget);
      WriteByteValue(Stream, R.SecondTarget);
      break;
    case nelpCmdW:
      WriteWordBE(Stream, R.Value16);
      break;
    case nelpCmdE:
      WriteWordBE(Stream, R.RaiseMask);
      WriteWordBE(Stream, R.LightMask);
      WriteWordBE(Stream, R.Duration);
      break;
    case nelpCmdF:
      WriteWordBE(Stream, R.LowerMask);
      break;
    case nelpCmdA:
      // All five attribute bytes are sent as they stand.
      Stream.WriteBuffer(R.Attributes.data(), static_cast<int64_t>(R.Attributes.size()));
      break;
    default:  // I, O, P, D, H carry no payload
      break;
  }
}

bool DecodeAnswer(TStream& Stream, TNelpCommandAnswerRec& Answer) {
  // A scratch record, so a failure halfway through leaves no partly filled fields in Answer.
  TNelpCommandAnswerRec A;
  try {
    ReadAnswer(Stream, A);
  } catch (const EStreamError&) {
    // A failed decode resets Answer to its defaults rather than keeping the caller's earlier
    // values.
    Answer = TNelpCommandAnswerRec();
    return false;
  }
  Answer = A;
  return true;
}

// --- TNelpGear ---

namespace {

// A request of the given code to the given target, its other fields zero.
TNelpCommandRequestRec MakeRequest(TNelpCommand Command, uint8_t Address) {
  // Every field the caller does not set keeps the record's zero default, so unused payload fields
  // are encoded as 0.
  TNelpCommandRequestRec R;
  R.Command = Command;
  R.Address = Address;
  return R;
}

}  // namespace

TNelpGear::TNelpGear(TDaxInvoker& Invoker) : TDaxCustomGear(Invoker) {}

bool TNelpGear::SendRequest(const TNelpCommandRequestRec& Request) {
  TNelpMemoryStream Stream;
  EncodeRequest(Stream, Request);
  // EncodeRequest leaves the position at the end of the message; rewinding puts it back at the
  // first byte before Send.
  Stream.SetPosition(0);
  return Send(Stream);
}

// '?' carries no address, so the 0 is never sent.
bool TNelpGear::RequestIdentity() { return SendCommand(nelpCmd_I, 0); }

bool TNelpGear::SetGearChannel(uint64_t Value) {
  // Built without MakeRequest because '#' has no address; EncodeRequest skips the Address field
  // for this command.
  TNelpCommandRequestRec R;
  R.Command = nelpCmd_C;
  R.Channel = Value;
  return SendRequest(R);
}

bool TNelpGear::SendCommand(TNelpCommand Command, uint8_t Address) {
  return SendRequest(MakeRequest(Command, Address));
}

bool TNelpGear::RequestInfo(uint8_t Address) { return SendCommand(nelpCmdI, Address); }
// Address 255 reaches every device.
bool TNelpGear::PollAll() { return SendCommand(nelpCmdP, 255); }
bool TNelpGear::PollTarget(uint8_t Address) { return SendCommand(nelpCmdP, Address); }

bool TNelpGear::ResetTarget(uint8_t Address, uint8_t Mode) {
  TNelpCommandRequestRec R = MakeRequest(nelpCmdR, Address);
  R.Mode = Mode;
  return SendRequest(R);
}

bool TNelpGear::PowerOffTarget(uint8_t Address) { return SendCommand(nelpCmdO, Address); }

bool TNelpGear::SendT(uint8_t Address, uint32_t Value) {
  TNelpCommandRequestRec R = MakeRequest(nelpCmdT, Address);
  R.Value32 = Value;
  return SendRequest(R);
}

bool TNelpGear::SetTargetNumber(uint8_t Address, uint8_t NewNumber, uint32_t Serial,
                                bool KeepForever) {
  TNelpCommandRequestRec R = MakeRequest(nelpCmdN, Address);
  R.NewNumber = NewNumber;
  R.Serial = Serial;
  R.KeepForever = KeepForever;
  return SendRequest(R);
}

bool TNelpGear::SetTargetChannel(uint8_t Address, uint64_t Value) {
  TNelpCommandRequestRec R = MakeRequest(nelpCmdC, Address);
  R.Channel = Value;
  return SendRequest(R);
}

bool TNelpGear::RaiseTarget(uint8_t Address, uint16_t Duration, bool DownOnHit, uint8_t Imitation,
                            uint8_t HeaterLevel, TNelpHeaterRate HeaterRate) {
  TNelpCommandRequestRec R = MakeRequest(nelpCmdU, Address);
  R.Duration = Duration;
  R.DownOnHit = DownOnHit;
  R.Imitation = Imitation;
  // HeaterLevel 200 with irhrHigh gives 200 × 0.75 = 150. Level 10 with irhrLow gives 2.5, which
  // nearbyintf in the default rounding mode rounds to 2.
  float Power = static_cast<float>(HeaterLevel) * HeaterRateFactor(HeaterRate);
  R.HeaterPower = static_cast<uint8_t>(std::clamp(std::nearbyintf(Power), 0.0f, 255.0f));
  return SendRequest(R);
}

bool TNelpGear::LowerTarget(uint8_t Address) { return SendCommand(nelpCmdD, Address); }

bool TNelpGear::SetTargetSensor(uint8_t Address, uint8_t Sensitivity) {
  TNelpCommandRequestRec R = MakeRequest(nelpCmdS, Address);
  R.Sensitivity = Sensitivity;
  return SendRequest(R);
}

bool TNelpGear::SendCarToLocation(uint8_t Address, TVekTargetLocation Location) {
  TNelpCommandRequestRec R = MakeRequest(nelpCmdL, Address);
  R.Location = Location;
  return SendRequest(R);
}

bool TNelpGear::DriveCar(uint8_t Address, uint8_t Speed, bool DownOnHit, uint8_t Imitation,
                         uint8_t FirstTarget, uint8_t SecondTarget) {
  TNelpCommandRequestRec R = MakeRequest(nelpCmdG, Address);
  R.Speed = Speed;
  R.DownOnHit = DownOnHit;
  R.Imitation = Imitation;
  R.FirstTarget = FirstTarget;
  R.SecondTarget = SecondTarget;
  return SendRequest(R);
}

bool TNelpGear::HaltCar(uint8_t Address) { return SendCommand(nelpCmdH, Address); }

bool TNelpGear::SendW(uint8_t Address, uint16_t Value) {
  TNelpCommandRequestRec R = MakeRequest(nelpCmdW, Address);
  R.Value16 = Value;
  return SendRequest(R);
}

bool TNelpGear::RaisePlatformTargets(uint8_t Address, uint16_t RaiseMask, uint16_t LightMask,
                                     uint16_t Duration) {
  TNelpCommandRequestRec R = MakeRequest(nelpCmdE, Address);
  R.RaiseMask = RaiseMask;
  R.LightMask = LightMask;
  R.Duration = Duration;
  return SendRequest(R);
}

bool TNelpGear::LowerPlatformTargets(uint8_t Address, uint16_t LowerMask) {
  TNelpCommandRequestRec R = MakeRequest(nelpCmdF, Address);
  R.LowerMask = LowerMask;
  return SendRequest(R);
}

bool TNelpGear::SetPlatformAttributes(uint8_t Address, uint8_t A1, uint8_t A2, uint8_t A3) {
  TNelpCommandRequestRec R = MakeRequest(nelpCmdA, Address);
  // The attribute message always carries five bytes: A1, A2, A3, then 255 and 0.
  R.Attributes = {A1, A2, A3, 255, 0};
  return SendRequest(R);
}

bool TNelpGear::SetPlatformSideLights(uint8_t Address, bool LightsOn) {
  TNelpCommandRequestRec R = MakeRequest(nelpCmdA, Address);
  // Uses the same message as SetPlatformAttributes, with 255 in slots 1, 2 and 4 and the
  // side-light flag, 1 or 0, in slot 3.
  R.Attributes = {255, 255, static_cast<uint8_t>(LightsOn ? 1 : 0), 255, 0};
  return SendRequest(R);
}

void TNelpGear::DecodeIdentity(TStream& Stream) {
  std::string Name;
  uint16_t Version = 0;
  try {
    // Scratch space for bytes that the gear does not keep.
    uint8_t Skip[8];
    ReadByteValue(Stream);         // where other answers carry the address
    Stream.ReadBuffer(Skip, 8);    // device address
    uint8_t Limit = ReadByteValue(Stream);
    Stream.ReadBuffer(Skip, 4);
    Version = ReadWordBE(Stream);  // major, minor
    Name = ReadShortStr(Stream);
    // Stored only after the name was read, so a short message leaves the earlier limit in place.
    FChannelLimit.store(Limit);
  } catch (const EStreamError&) {
    Name.clear();
  }
  // A read failure clears the name, so a short message and an empty name both take the unknown
  // branch.
  if (Name.empty())
    SetInfo("Vek-Gear Unknown", 0, 0);
  else
    SetInfo(Name, Version);
  // Raised on both branches.
  DoChange();
}

void TNelpGear::GearConnected() {
  // The result of the send is not checked; DoChange runs whether or not the request went out.
  RequestIdentity();
  DoChange();
}

// --- Texts ---

const std::array<std::string_view, 6> NelpTargetTypeTexts = {
    "невідома Ціль (пакет не доставлений)",
    "мішень з нахиляючим механізмом",
    "мішень з повертаючим механізмом",
    "мішень з ліфтовим механізмом",
    "возик для переміщення мішеней",
    "платформа для підняття групи мішеней",
};

const std::array<std::string_view, 12> NelpTargetKindTexts = {
    "unknown",
    "мішень",
    "легка мішень",
    "тяжка мішень",
    "поворотна мішень",
    "легка поворотна мішень",
    "тяжка поворотна мішень",
    "ліфтова мішень",
    "тяжка ліфтова мішень",
    "возик",
    "тяжкий возик",
    "платформа",
};

const std::array<std::string_view, 5> NelpHeaterRateNames = {"auto", "low", "normal", "high",
                                                             "highest"};

const std::array<std::string_view, 5> NelpHeaterRateTexts = {
    "auto", "25% - низький", "50% - середній", "75% - високий", "100% - найвищий",
};

// Auto shares low's factor of 0.25, so an auto rate scales the heater level the same way low does.
const std::array<float, 5> NelpHeaterRateFactors = {0.25f, 0.25f, 0.5f, 0.75f, 1.0f};

const std::array<std::string_view, 8> NelpErrorTexts = {
    "перевантаження двигуна",
    "висока вологість",
    "висока температура",
    "батарея розряджена",
    "батарея несправна (необхідна заміна)",
    "помилка датчика положення",
    "помилка датчика ураження",
    "помилка підсвічування",
};

const std::array<std::string_view, 7> NelpImitationTexts = {
    "ліхтар",
    "імітація гранати",
    "імітація кулемету",
    "інфра-червоний",
    "теплове підсвічування",
    "звукова імітація",
    "пірозапал",
};

const std::array<std::string_view, 7> NelpImitationShortTexts = {
    "ліхтар", "граната", "кулемет", "IR", "тепло", "звук", "пірозапал",
};

namespace {

// Guards every index into the heater-rate tables.
bool ValidRate(TNelpHeaterRate Rate) { return Rate >= irhrAuto && Rate <= irhrHighest; }

}  // namespace

void ErrorsToText(std::string& Text, uint8_t Flags, bool ShowNoError) {
  Text.clear();
  // Checked before the bits because 255 has all eight bits set and would otherwise list every
  // error.
  if (Flags == 255) {
    Text = "помилка передачі";
    return;
  }
  // Flags 5 sets bits 0 and 2, giving the motor-overload and high-temperature texts joined by ",
  // ".
  for (int Bit = 0; Bit < 8; ++Bit) {
    if (!(Flags & (1u << Bit))) continue;
    if (!Text.empty()) Text += ", ";
    Text += NelpErrorTexts[Bit];
  }
  if (Text.empty() && ShowNoError) Text = "немає помилки";
}

void ImitationToText(std::string& Text, uint8_t Flags) {
  Text.clear();
  if (Flags == 0) {
    Text = "вимкнено";
    return;
  }
  // Only bits 0 to 6 have texts; bit 7 is not read and adds nothing.
  for (int Bit = 0; Bit < 7; ++Bit) {
    if (!(Flags & (1u << Bit))) continue;
    if (!Text.empty()) Text += " + ";
    Text += NelpImitationTexts[Bit];
  }
}

void ImitationToShortText(std::string& Text, uint8_t Flags) {
  Text.clear();
  if (Flags == 0) {
    Text = "вимкнено";
    return;
  }
  for (int Bit = 0; Bit < 7; ++Bit) {
    if (!(Flags & (1u << Bit))) continue;
    // The separator depends on the bit being added: bits 1 to 3 join with a bare "+", bits 4 to 6
    // with " + ". Flags 0x13 (bits 0, 1, 4) give "ліхтар+граната + тепло".
    if (!Text.empty()) Text += Bit <= 3 ? "+" : " + ";
    Text += NelpImitationShortTexts[Bit];
  }
}

float HeaterRateFactor(TNelpHeaterRate Rate) {
  // A rate out of range falls back to the auto factor, 0.25.
  return NelpHeaterRateFactors[ValidRate(Rate) ? Rate : irhrAuto];
}

void HeaterRateToStr(std::string& Text, TNelpHeaterRate Rate) {
  // A rate out of range gives an empty text.
  Text = ValidRate(Rate) ? std::string(NelpHeaterRateNames[Rate]) : std::string();
}

void HeaterRateToText(std::string& Text, TNelpHeaterRate Rate) {
  Text = ValidRate(Rate) ? std::string(NelpHeaterRateTexts[Rate]) : std::string();
}

TNelpHeaterRate StrToHeaterRate(const std::string& Text) {
  // Only the last four names are tried, so "auto", an empty text and any unknown text all give
  // irhrLow.
  for (TNelpHeaterRate R : {irhrLow, irhrNormal, irhrHigh, irhrHighest})
    if (SameTextBufAnsi(Text.data(), NelpHeaterRateNames[R].data(), static_cast<int32_t>(Text.size()),
                        static_cast<int32_t>(NelpHeaterRateNames[R].size())))
      return R;
  return irhrLow;
}
