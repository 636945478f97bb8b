// vekNelp2: the protocol level of the gear that speaks the target control
// protocol with the range's control device - one sender per command, and the
// decoder of the control device's identity. It brings the whole protocol
// with it: its types (vekNelp2Types), the messages' codec (vekNelp2Codec)
// and the texts of its values (vekNelp2Texts).
#pragma once

#include <atomic>
#include <cstdint>

#include "daxGear.h"
#include "vekNelp2Codec.h"
#include "vekNelp2Texts.h"

// The protocol level of the gear: one sender per command (each True when its
// message was queued), and the decoder of the control device's identity.
class TNelpGear : public TDaxCustomGear {
 public:
  // The channel limit the control device reported in its identity.
  uint8_t ChannelLimit() const { return FChannelLimit.load(); }

  // Encodes Request and queues it.
  bool SendRequest(const TNelpCommandRequestRec& Request);
  bool RequestIdentity();
  bool SetGearChannel(uint64_t Value);
  // A message without payload.
  bool SendCommand(TNelpCommand Command, uint8_t Address);
  bool RequestInfo(uint8_t Address);
  bool PollAll();
  bool PollTarget(uint8_t Address);
  bool ResetTarget(uint8_t Address, uint8_t Mode);
  bool PowerOffTarget(uint8_t Address);
  bool SendT(uint8_t Address, uint32_t Value);
  bool SetTargetNumber(uint8_t Address, uint8_t NewNumber, uint32_t Serial, bool KeepForever);
  bool SetTargetChannel(uint8_t Address, uint64_t Value);
  // Heater power: HeaterLevel times the rate's factor in single precision,
  // rounded half to even.
  bool RaiseTarget(uint8_t Address, uint16_t Duration, bool DownOnHit, uint8_t Imitation,
                   uint8_t HeaterLevel, TNelpHeaterRate HeaterRate);
  bool LowerTarget(uint8_t Address);
  bool SetTargetSensor(uint8_t Address, uint8_t Sensitivity);
  bool SendCarToLocation(uint8_t Address, TVekTargetLocation Location);
  bool DriveCar(uint8_t Address, uint8_t Speed, bool DownOnHit, uint8_t Imitation,
                uint8_t FirstTarget, uint8_t SecondTarget);
  bool HaltCar(uint8_t Address);
  bool SendW(uint8_t Address, uint16_t Value);
  bool RaisePlatformTargets(uint8_t Address, uint16_t RaiseMask, uint16_t LightMask,
                            uint16_t Duration);
  bool LowerPlatformTargets(uint8_t Address, uint16_t LowerMask);
  bool SetPlatformAttributes(uint8_t Address, uint8_t A1, uint8_t A2, uint8_t A3);
  bool SetPlatformSideLights(uint8_t Address, bool LightsOn);

  // Reads an identity answer from the byte after its code letter and sets
  // the gear's name, version and channel limit ("Vek-Gear Unknown" 0.0, the
  // channel limit unchanged, when the message is short or the name empty);
  // then raises the change event on the calling thread.
  void DecodeIdentity(TStream& Stream);
  // Handler of the port's connect event: asks for the identity, then raises
  // the change event.
  void GearConnected();

 protected:
  explicit TNelpGear(TDaxInvoker& Invoker = MainInvoker());

 private:
  std::atomic<uint8_t> FChannelLimit{0};
};
