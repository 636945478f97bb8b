// vekNelp2: the target control protocol that every device on the range and
// the range's control device speak: code letters and enumerations, the
// request and answer records, the encoder and decoder of the messages, the
// protocol level of the gear with one sender per command, and the texts that
// the windows show for protocol values, with the heater-rate vocabulary.
//
// Multi-byte numbers are sent most significant byte first. Decoding is
// bounds-checked: a short or malformed message decodes to a failure.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "daxGear.h"
#include "vekStream.h"

// Commands; the code letter of each is the character at its ordinal in
// NelpCommandLetters.
enum TNelpCommand : int32_t {
  nelpCmd_I,  // "?" identity of the control device
  nelpCmd_C,  // "#" radio channel or network id of the control device
  nelpCmdI,   // information request
  nelpCmdR,   // reset
  nelpCmdO,   // power off
  nelpCmdT,
  nelpCmdN,   // set the target number
  nelpCmdC,   // radio channel or network id of a device
  nelpCmdP,   // status poll
  nelpCmdU,   // raise a target
  nelpCmdD,   // lower a target
  nelpCmdS,   // hit sensor sensitivity
  nelpCmdL,   // send a car to one end of its track
  nelpCmdG,   // drive a car
  nelpCmdH,   // halt a car
  nelpCmdW,
  nelpCmdE,   // raise targets of a platform
  nelpCmdF,   // lower targets of a platform
  nelpCmdA    // platform attributes
};
inline constexpr std::string_view NelpCommandLetters = "?#IROTNCPUDSLGHWEFA";
inline constexpr int32_t NelpCommandCount = 19;

// A set of commands: bit n stands for the command of ordinal n.
using TNelpCommands = uint32_t;
// The set holding only Command.
inline constexpr TNelpCommands NelpCommandSet(TNelpCommand Command) {
  return TNelpCommands(1) << Command;
}

// The capability letters of an information answer.
using TNelpSupportedCommandsArray = std::array<char, 10>;

// Device types; letters "?TSLCP" by ordinal.
enum TNelpTargetType : int32_t { ttUnknown, ttTarget, ttSwivel, ttLift, ttCar, ttPlatform };
inline constexpr std::string_view NelpTargetTypeLetters = "?TSLCP";

enum TNelpTargetWeight : int32_t { twLight, twMedium, twHavy };

// Device kinds (type and weight in one letter); letters "?TAHSVELFCWP" by ordinal.
enum TNelpTargetKind : int32_t {
  tkUnknown,
  tkTarget,
  tkTargetLight,
  tkTargetHavy,
  tkSwivel,
  tkSwivelLight,
  tkSwivelHavy,
  tkLift,
  tkLiftHavy,
  tkCar,
  tkCarHavy,
  tkPlatform
};
inline constexpr std::string_view NelpTargetKindLetters = "?TAHSVELFCWP";

enum TVekTargetPosture : int32_t { tpsDown, tpsUp, tpsDescends, tpsRises };
enum TVekTargetLocation : int32_t { tlcNearAbroad, tlcFarAbroad };
enum TVekPlatformDisposition : int32_t { pdOneRow, pdTwoRows, pdThreeRows, pdCross };

enum TNelpHeaterRate : int32_t { irhrAuto, irhrLow, irhrNormal, irhrHigh, irhrHighest };

// A command prepared for encoding. Each command reads the fields named after it.
struct TNelpCommandRequestRec {
  uint8_t Address = 0;  // target number, 255 = every device; not sent for "?" and "#"
  TNelpCommand Command = nelpCmd_I;
  uint8_t Mode = 0;                                // R: 1 clears the hit counters, 0 restarts
  uint32_t Value32 = 0;                            // T
  uint8_t NewNumber = 0;                           // N
  uint32_t Serial = 0;                             // N
  bool KeepForever = false;                        // N
  uint64_t Channel = 0;                            // C, #: channel or network id
  uint16_t Duration = 0;                           // U, E
  bool DownOnHit = false;                          // U, G
  uint8_t Imitation = 0;                           // U, G
  uint8_t HeaterPower = 0;                         // U
  uint8_t Sensitivity = 0;                         // S
  TVekTargetLocation Location = tlcNearAbroad;     // L
  uint8_t Speed = 0;                               // G
  uint8_t FirstTarget = 0;                         // G
  uint8_t SecondTarget = 0;                        // G: 0 = none
  uint16_t Value16 = 0;                            // W
  uint16_t RaiseMask = 0;                          // E
  uint16_t LightMask = 0;                          // E
  uint16_t LowerMask = 0;                          // F
  std::array<uint8_t, 5> Attributes{};             // A
};

// A decoded device message; every field the message does not carry is 0
// unless a default is named.
struct TNelpCommandAnswerRec {
  uint8_t Address = 0;
  TNelpTargetType TargetType = ttUnknown;
  TNelpTargetWeight Weight = twLight;
  uint32_t Serial = 0;
  TNelpCommand Command = nelpCmd_I;
  // Information answer.
  uint16_t Version = 0;
  TNelpSupportedCommandsArray SupportedCommands{};
  uint32_t InfoValue = 0;
  uint8_t ChannelLimit = 0;  // above 63: the device uses a network id; 255 when not sent
  // Status answer.
  uint8_t Errors = 0;
  uint32_t Uptime = 0;  // seconds
  uint8_t Battery = 0;
  uint8_t Signal = 0;
  uint8_t AuxLevel = 0;     // 255 = not reported
  uint8_t Temperature = 0;  // degrees Celsius plus 80; 255 = not reported
  // Target and swivel.
  TVekTargetPosture Posture = tpsDown;
  uint8_t Imitation = 0;
  std::array<uint8_t, 5> ZoneHits{};
  uint16_t TimeToLower = 0;
  uint8_t SensorSensitivity = 0;  // also of a lift
  // Lift and car.
  TVekTargetLocation Location = tlcNearAbroad;
  bool Moving = false;
  // Platform (bit i of a mask = platform target i).
  uint8_t PlatformTargetCount = 0;
  TVekPlatformDisposition PlatformDisposition = pdOneRow;
  uint8_t SideLights = 0;
  uint16_t RaisedMask = 0;
  uint16_t MovingMask = 0;
  uint16_t LitMask = 0;
};

// The memory stream that holds one protocol message.
class TNelpMemoryStream : public TVekMemoryStream {};

// Appends the request message to Stream at its position; a command outside
// the enumeration writes nothing.
void EncodeRequest(TStream& Stream, const TNelpCommandRequestRec& Request);
// Reads one answer from Stream's position into Answer. False, with Answer
// zero-filled (Command nelpCmd_I), when the message is short, does not start
// with a code letter, or carries a posture, location or disposition outside
// its enumeration.
bool DecodeAnswer(TStream& Stream, TNelpCommandAnswerRec& Answer);

// The kind of a kind letter; tkUnknown for any other character.
TNelpTargetKind CharToTargetKind(char Letter);
void TargetKindToTypeWeight(TNelpTargetKind Kind, TNelpTargetType& Type, TNelpTargetWeight& Weight);
TNelpTargetType TargetKindToType(TNelpTargetKind Kind);
TNelpTargetKind TypeWeightToTargetKind(TNelpTargetType Type, TNelpTargetWeight Weight);
// The type of a type letter (case-sensitive), Default for any other character.
TNelpTargetType CharToTargetType(char Letter, TNelpTargetType Default);
// CharToTargetType of the first character; Default for an empty Text.
TNelpTargetType StrToTargetType(const std::string& Text, TNelpTargetType Default);
// True, with the command, when Letter is one of the code letters.
bool CharToCommand(char Letter, TNelpCommand& Command);
// The commands whose letters occur among the ten; other characters are skipped.
TNelpCommands LettersToCommands(const TNelpSupportedCommandsArray& Letters);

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

// --- Texts of protocol values and heater rates (UTF-8) ---

// Long descriptions of the device types.
extern const std::array<std::string_view, 6> NelpTargetTypeTexts;
// Names of the device kinds.
extern const std::array<std::string_view, 12> NelpTargetKindTexts;
// Heater rates: names in documents, display texts, power factors.
extern const std::array<std::string_view, 5> NelpHeaterRateNames;
extern const std::array<std::string_view, 5> NelpHeaterRateTexts;
extern const std::array<float, 5> NelpHeaterRateFactors;
// Texts of the error flag bits 0 to 7 of a status answer.
extern const std::array<std::string_view, 8> NelpErrorTexts;
// Long and short texts of the imitation flag bits 0 to 6.
extern const std::array<std::string_view, 7> NelpImitationTexts;
extern const std::array<std::string_view, 7> NelpImitationShortTexts;

// The texts of the set error flags joined by ", "; 255 means the answer did
// not arrive; no flag gives "немає помилки" when ShowNoError, else nothing.
void ErrorsToText(std::string& Text, uint8_t Flags, bool ShowNoError);
// The long texts of the set imitation flags joined by " + "; "вимкнено" for 0.
void ImitationToText(std::string& Text, uint8_t Flags);
// The short texts of the set imitation flags; "вимкнено" for 0.
void ImitationToShortText(std::string& Text, uint8_t Flags);
// The power factor of a heater rate.
float HeaterRateFactor(TNelpHeaterRate Rate);
// The name of a heater rate in documents.
void HeaterRateToStr(std::string& Text, TNelpHeaterRate Rate);
// The display text of a heater rate.
void HeaterRateToText(std::string& Text, TNelpHeaterRate Rate);
// The rate named "low", "normal", "high" or "highest" (ASCII letters in any
// case); irhrLow for every other text.
TNelpHeaterRate StrToHeaterRate(const std::string& Text);
