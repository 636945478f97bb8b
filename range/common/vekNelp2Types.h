// vekNelp2Types: the types of the target control protocol that every device
// on the range and the range's control device speak - code letters and
// enumerations, the request and answer records - and the conversions
// between letters, kinds, types and weights. The messages' codec is
// vekNelp2Codec, the gear's protocol level vekNelp2, the texts the windows
// show for protocol values vekNelp2Texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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
