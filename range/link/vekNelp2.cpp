/*
 * Builds each protocol request of TNelpGear as a TNelpCommandRequestRec, encodes it with
 * EncodeRequest into a fresh memory stream and queues it through Send, whose result each sender
 * returns. Most senders start from MakeRequest and fill only the fields their command uses; the
 * encoder decides which of them reach the wire. The control device's identity comes back through
 * DecodeIdentity, which sets the gear's info and channel limit, and GearConnected asks for that
 * identity when the port connects.
 */
#include "vekNelp2.h"

#include <algorithm>
#include <cmath>

// --- TNelpGear ---

namespace {

// A request of the given code to the given target, its other fields zero.
TNelpCommandRequestRec MakeRequest(TNelpCommand Command, uint8_t Address) {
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
  // Encoding leaves the position at the end of the message; it is set back to 0 so the message is
  // taken from its first byte.
  Stream.SetPosition(0);
  return Send(Stream);
}

// The encoder writes only the letter for nelpCmd_I, so the address 0 never reaches the wire.
bool TNelpGear::RequestIdentity() { return SendCommand(nelpCmd_I, 0); }

// nelpCmd_C is meant for the control device itself: the encoder writes its letter and the 8-byte
// channel, most significant first, with no address byte.
bool TNelpGear::SetGearChannel(uint64_t Value) {
  TNelpCommandRequestRec R;
  R.Command = nelpCmd_C;
  R.Channel = Value;
  return SendRequest(R);
}

bool TNelpGear::SendCommand(TNelpCommand Command, uint8_t Address) {
  return SendRequest(MakeRequest(Command, Address));
}

bool TNelpGear::RequestInfo(uint8_t Address) { return SendCommand(nelpCmdI, Address); }
// Address 255 is the number the radio gear sends as a broadcast.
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
  // The product is taken in single precision and rounded with nearbyintf, which in the default
  // rounding mode takes halves to even, then clamped to a byte: 2.5 gives 2, 3.5 gives 4 and 300
  // gives 255.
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
  // Five attribute bytes: the three given values, then 255 and 0 in the last two places.
  R.Attributes = {A1, A2, A3, 255, 0};
  return SendRequest(R);
}

bool TNelpGear::SetPlatformSideLights(uint8_t Address, bool LightsOn) {
  TNelpCommandRequestRec R = MakeRequest(nelpCmdA, Address);
  // Only the third attribute byte carries the choice, 1 for lights on and 0 for off; the first,
  // second and fourth bytes are 255 and the fifth 0.
  R.Attributes = {255, 255, static_cast<uint8_t>(LightsOn ? 1 : 0), 255, 0};
  return SendRequest(R);
}

void TNelpGear::DecodeIdentity(TStream& Stream) {
  std::string Name;
  uint16_t Version = 0;
  try {
    uint8_t Skip[8];
    // The reads follow the identity layout: one byte skipped, 8 device-address bytes, the channel
    // limit byte, 4 more skipped bytes, the big-endian version word and a short string; any read
    // running past the end throws EStreamError.
    ReadByteValue(Stream);         // where other answers carry the address
    Stream.ReadBuffer(Skip, 8);    // device address
    uint8_t Limit = ReadByteValue(Stream);
    Stream.ReadBuffer(Skip, 4);
    Version = ReadWordBE(Stream);  // major, minor
    Name = ReadShortStr(Stream);
    // The limit is stored only after every read succeeded, so a short answer leaves the previous
    // channel limit in place.
    FChannelLimit.store(Limit);
  } catch (const EStreamError&) {
    // A failed read ends as an empty name, so it takes the same branch as an answer whose name is
    // empty.
    Name.clear();
  }
  if (Name.empty())
    SetInfo("Vek-Gear Unknown", 0, 0);
  else
    SetInfo(Name, Version);
  // DoChange runs after SetInfo in both branches, so listeners see the new name and version.
  DoChange();
}

void TNelpGear::GearConnected() {
  RequestIdentity();
  // DoChange follows the queued request at once, without waiting for the identity answer.
  DoChange();
}
