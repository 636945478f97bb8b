/*
 * Turns protocol requests into bytes and device answers back into records. EncodeRequest writes
 * the command letter, then for most commands the target address and a payload fixed per command.
 * ReadAnswer reads a common header (letter, address, target kind, serial) and then the fields of
 * identity or status answers, which vary with the target type. Every read failure comes out as an
 * EStreamError, which DecodeAnswer turns into a False result with a default record, so callers
 * never see a half-filled answer.
 */
#include "vekNelp2Codec.h"

namespace {

void WriteBool(TStream& Stream, bool Value) { WriteByteValue(Stream, Value ? 1 : 0); }

// Reads a one-byte enumeration value; a value above Max makes the message malformed.
template <class TEnum>
TEnum ReadEnumByte(TStream& Stream, TEnum Max) {
  uint8_t B = ReadByteValue(Stream);
  // Relies on the enumeration running from 0 to Max: a byte above Max fails the whole message
  // instead of yielding an out-of-range enumerator.
  if (B > static_cast<uint8_t>(Max)) throw EReadError("Stream read error");
  return static_cast<TEnum>(B);
}

// The answer from the code letter on; raises EReadError for a short or
// malformed message.
void ReadAnswer(TStream& Stream, TNelpCommandAnswerRec& A) {
  // A first byte that is no command letter makes the message malformed at once.
  if (!CharToCommand(static_cast<char>(ReadByteValue(Stream)), A.Command))
    throw EReadError("Stream read error");
  A.Address = ReadByteValue(Stream);
  // The kind letter is split into the record's TargetType and Weight; the status branch below
  // switches on that type.
  TargetKindToTypeWeight(CharToTargetKind(static_cast<char>(ReadByteValue(Stream))), A.TargetType,
                         A.Weight);
  A.Serial = ReadLongWordBE(Stream);

  if (A.Command == nelpCmdI) {
    A.Version = ReadWordBE(Stream);
    Stream.ReadBuffer(A.SupportedCommands.data(), static_cast<int64_t>(A.SupportedCommands.size()));
    A.InfoValue = ReadLongWordBE(Stream);
    // ChannelLimit, AuxLevel, Temperature and SensorSensitivity are read with ReadByteDef and the
    // default given (255 or 0) instead of a plain byte read.
    A.ChannelLimit = ReadByteDef(Stream, 255);
  } else if (A.Command == nelpCmdP) {
    A.Errors = ReadByteValue(Stream);
    // The layout after the error byte depends on the target type just decoded; ttUnknown carries
    // no type-specific fields and goes straight to the common tail.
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
    A.Uptime = ReadLongWordBE(Stream);
    A.Battery = ReadByteValue(Stream);
    A.Signal = ReadByteValue(Stream);
    A.AuxLevel = ReadByteDef(Stream, 255);
    A.Temperature = ReadByteDef(Stream, 255);
    // Lifts read the sensitivity byte like targets and swivels, though no posture fields were read
    // for them.
    if (A.TargetType == ttTarget || A.TargetType == ttSwivel || A.TargetType == ttLift)
      A.SensorSensitivity = ReadByteDef(Stream, 0);
  }
}

}  // namespace

// --- Messages ---

void EncodeRequest(TStream& Stream, const TNelpCommandRequestRec& R) {
  // A command outside nelpCmd_I..nelpCmdA writes nothing, not even a letter, so the stream is left
  // unchanged.
  if (R.Command < nelpCmd_I || R.Command > nelpCmdA) return;
  WriteByteValue(Stream, static_cast<uint8_t>(NelpCommandLetters[R.Command]));
  if (R.Command == nelpCmd_I) return;
  // The gear channel request carries no address: the letter plus 8 channel bytes, 9 bytes in all.
  if (R.Command == nelpCmd_C) {
    WriteQWordBE(Stream, R.Channel);
    return;
  }
  // Every other command has the address right after the letter: ResetTarget to 5 with mode 1 gives
  // letter, 5, 1 (three bytes), and a raise gives letter, address, 2 duration bytes, on-hit flag,
  // imitation and heater power (seven bytes).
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
      Stream.WriteBuffer(R.Attributes.data(), static_cast<int64_t>(R.Attributes.size()));
      break;
    default:  // I, O, P, D, H carry no payload
      break;
  }
}

bool DecodeAnswer(TStream& Stream, TNelpCommandAnswerRec& Answer) {
  // Decoding goes into a local record, so a failure midway cannot leave Answer partly overwritten.
  TNelpCommandAnswerRec A;
  try {
    ReadAnswer(Stream, A);
  } catch (const EStreamError&) {
    Answer = TNelpCommandAnswerRec();
    return false;
  }
  Answer = A;
  return true;
}
