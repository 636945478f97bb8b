// vekGroundTarget: the program's picture of one device on the range - a
// lifting, swivel or lift target, a target car or a target platform: what
// the device last reported (type, posture, hits per zone, battery, signal,
// platform state), what the program decided about it (its place on the range
// view, its selection, the exercise entry it plays) and the bookkeeping of
// the exercise scheduler.
//
// A target belongs to the range view that owns it (TVekGround, vekGround.h)
// and reaches it only through TVekTargetHost, so it can be tested with a
// fake host. A target changes only through its setters: a setter given the
// value already held does nothing; otherwise it stores the value and tells
// the host (repaint, state or focus change), which defers or, off the main
// thread, only records those notifications.
//
// Threads: whoever reads or changes a target holds the range view's target
// lock; the target itself takes none.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "DateUtils.h"
#include "Graphics.h"
#include "Types.h"
#include "vekCanvas.h"
#include "vekGroundInput.h"
#include "vekMenu.h"
#include "vekNelp2Types.h"
#include "vekTargetPurpose.h"
#include "vekTypes.h"

class TVekExercise;
class TVekExerciseTarget;
class TVekGround;
class TVekTarget;

// The last 20 battery samples, in percent.
using TVekBatteryLevels = std::array<uint8_t, 20>;

// Connection is lost after this many unanswered polls in a row.
inline constexpr int32_t VekMissedPollsLimit = 5;
// Drawn size of one cell (and of the tallest silhouette), in pixels.
inline constexpr int32_t VekTargetCellSize = 38;

// The range view's colours ($BBGGRR) and widths, with their defaults.
struct TVekGroundColors {
  TColor MainColor = 0xE9FFE9;                 // even-numbered directions
  TColor AlterColor = 0xF5FFF5;                // odd-numbered directions
  TColor GridColor = 0xA4A0A0;                 // direction borders and line marks
  TColor TargetsColor = 0x008000;              // a normal target's body
  TColor TargetsLightColor = 0x00FFFF;         // a lit target
  TColor TargetsHitColor = 0x00A090;           // a target with hits
  TColor TargetsBrokenColor = 0xFF00FF;        // a target reporting errors
  TColor TargetsBatteryLowColor = 0x0000FF;    // battery below 5 %
  TColor TargetsDisconnectedColor = 0x808080;  // no link, or switched off
  TColor TargetsPenColor = 0;                  // a target's outline
  int32_t TargetsPenWidth = 1;                 // also the direction borders
  TColor TargetsFocusedColor = 0xFF0000;       // a selected target's outline, the rubber band
  int32_t PlatformFrameWidth = 10;
  TColor PlatformColor = 0xFFFFFF;              // frame of a connected platform
  TColor PlatformDisconnectedColor = 0xC0C0C0;  // frame of a platform without link
};

// What a target needs of the range view that owns it.
class TVekTargetHost {
 public:
  virtual ~TVekTargetHost() = default;

  // Repaints the view (suppressed during an update, deferred off the main thread).
  virtual void Invalidate() = 0;
  // A target's state (its selection) changed.
  virtual void DoChangeState(TVekTarget* Sender) = 0;
  virtual void DoChangeFocus(TVekTarget* Sender) = 0;
  // Puts the target on its direction and line.
  virtual void PlaceTarget(TVekTarget& Target) = 0;
  // Re-places every target riding on a car.
  virtual void PlaceOnCarTargets() = 0;
  // Direction (0 = none) and line (metres, 0 = none) under the target's centre.
  [[nodiscard]] virtual int32_t DirectionOf(const TVekTarget& Target) = 0;
  [[nodiscard]] virtual int32_t LineOf(const TVekTarget& Target) = 0;
  // While true a moved target keeps its direction and line (the view is
  // laying its targets out anew on a new size).
  [[nodiscard]] virtual bool HoldsPlaces() const { return false; }
  [[nodiscard]] virtual int32_t GetDirectionsCount() const = 0;
  // Whether the direction has a shooter in the current relay (by default
  // every one has).
  [[nodiscard]] virtual bool DirectionInPlay(int32_t /*Direction*/) const { return true; }
  // Targets on the view whose purpose is tpOnCar.
  [[nodiscard]] virtual int32_t CountOnCarTargets() = 0;
  [[nodiscard]] virtual int32_t GetPlatformFrameWidth() const = 0;
  // The session's exercise; null before there is one.
  [[nodiscard]] virtual TVekExercise* GetExercise() const = 0;
  // The session's first target number.
  [[nodiscard]] virtual int32_t GetStartTargetID() const = 0;
  // Takes the target out of the view's list without freeing it; its index or -1.
  virtual int32_t RemoveTarget(TVekTarget* Target) = 0;
  // Drops every reference the view keeps to a target that is going away.
  virtual void ForgetTarget(TVekTarget* Target) = 0;
  // The colours and widths the target is drawn with.
  [[nodiscard]] virtual const TVekGroundColors& GetColors() const = 0;
  // The range view itself, for the mouse and the menu; null for a host that
  // is none (a target then ignores the mouse and offers no menu).
  [[nodiscard]] virtual TVekGround* AsGround() { return nullptr; }
};

class TVekTarget {
 public:
  // Stores the three values; the type is Type, or by the address when Type
  // is ttUnknown (a car for address 0, else ttTarget); shape human, posture
  // up (a car down), connected; every other field zero. Then UpdateSize and
  // LinkToExercise, which uses Purpose. The target is not added to the view.
  TVekTarget(TVekTargetHost& Ground, uint8_t Address, uint32_t Serial, TVekTargetPurpose Purpose = tpGround,
             TNelpTargetType Type = ttUnknown);
  // Destroying := True; the view forgets the target and takes it out of its
  // list (which then does not free it again).
  virtual ~TVekTarget();
  TVekTarget(const TVekTarget&) = delete;
  TVekTarget& operator=(const TVekTarget&) = delete;

  // --- Fields ---
  [[nodiscard]] TVekTargetHost& Ground() const { return FGround; }
  // The target's identity: given when it is made, and never the same for
  // two targets of the process (not even after one of them was freed).
  [[nodiscard]] uint64_t Id() const { return FId; }
  [[nodiscard]] uint8_t Address() const { return FAddress; }
  [[nodiscard]] uint32_t Serial() const { return FSerial; }
  [[nodiscard]] uint16_t Version() const { return FVersion; }
  [[nodiscard]] TNelpCommands SupportedCommands() const { return FSupportedCommands; }
  [[nodiscard]] TNelpTargetType TargetType() const { return FTargetType; }
  [[nodiscard]] TNelpTargetWeight Weight() const { return FWeight; }
  [[nodiscard]] TVekTargetPurpose Purpose() const { return FPurpose; }
  [[nodiscard]] TVekTarget* Car() const { return FCar; }
  [[nodiscard]] TVekTargetShape Shape() const { return FShape; }
  [[nodiscard]] int32_t Left() const { return FLeft; }
  [[nodiscard]] int32_t Top() const { return FTop; }
  [[nodiscard]] int32_t Width() const { return FWidth; }
  [[nodiscard]] int32_t Height() const { return FHeight; }
  [[nodiscard]] int32_t Direction() const { return FDirection; }
  [[nodiscard]] int32_t Line() const { return FLine; }
  [[nodiscard]] bool Placed() const { return FPlaced; }
  // Placed on a direction that has a shooter, with an exercise entry: the
  // target plays its entry in a run, and the stop conditions count it.
  [[nodiscard]] bool TakesPart() const {
    return FPlaced && FExerciseTarget && FGround.DirectionInPlay(FDirection);
  }
  [[nodiscard]] bool Selected() const { return FSelected; }
  [[nodiscard]] bool Destroying() const { return FDestroying; }
  [[nodiscard]] TVekTargetPosture Posture() const { return FPosture; }
  [[nodiscard]] bool Moving() const { return FMoving; }
  [[nodiscard]] TVekTargetLocation Location() const { return FLocation; }
  [[nodiscard]] uint8_t Errors() const { return FErrors; }
  [[nodiscard]] bool PoweredOff() const { return FPoweredOff; }
  [[nodiscard]] int32_t MissedPolls() const { return FMissedPolls; }
  [[nodiscard]] int32_t CarriedHits() const { return FCarriedHits; }
  // Zone 1..5; 0 outside.
  [[nodiscard]] int32_t ZoneHits(int32_t Zone) const;
  [[nodiscard]] bool DownOnHit() const { return FDownOnHit; }
  [[nodiscard]] uint8_t Imitation() const { return FImitation; }
  [[nodiscard]] const TVekBatteryLevels& BatteryLevels() const { return FBatteryLevels; }
  [[nodiscard]] int32_t BatteryIndex() const { return FBatteryIndex; }
  [[nodiscard]] int32_t BatteryCount() const { return FBatteryCount; }
  [[nodiscard]] uint8_t Battery() const { return FBattery; }
  [[nodiscard]] uint8_t Signal() const { return FSignal; }
  [[nodiscard]] uint8_t AuxLevel() const { return FAuxLevel; }
  [[nodiscard]] uint8_t Temperature() const { return FTemperature; }
  [[nodiscard]] uint16_t TimeToLower() const { return FTimeToLower; }
  [[nodiscard]] uint32_t Uptime() const { return FUptime; }
  [[nodiscard]] uint32_t InfoValue() const { return FInfoValue; }
  [[nodiscard]] uint8_t SensorSensitivity() const { return FSensorSensitivity; }
  [[nodiscard]] uint8_t PlatformTargetCount() const { return FPlatformTargetCount; }
  [[nodiscard]] TVekPlatformDisposition PlatformDisposition() const { return FPlatformDisposition; }
  [[nodiscard]] uint8_t SideLights() const { return FSideLights; }
  [[nodiscard]] uint16_t RaisedMask() const { return FRaisedMask; }
  [[nodiscard]] uint16_t MovingMask() const { return FMovingMask; }
  [[nodiscard]] uint16_t LitMask() const { return FLitMask; }
  [[nodiscard]] TDateTime LastCommandTime() const { return FLastCommandTime; }
  [[nodiscard]] TVekExerciseTarget* ExerciseTarget() const { return FExerciseTarget; }
  [[nodiscard]] int32_t ShowCount() const { return FShowCount; }

  // Fields without notification.
  // The optional byte of the information answer (the device settings read it).
  uint8_t InfoExtra = 0;
  // Selected as it was at the last mouse press.
  bool WasSelected = false;
  // The mouse pointer is over the target.
  bool Hot = false;
  // Free the target as soon as it stops answering.
  bool AutoRemove = false;

  // --- Derived values ---
  [[nodiscard]] bool IsConnected() const { return FMissedPolls < VekMissedPollsLimit; }
  [[nodiscard]] int32_t ZoneHitsSum() const;
  [[nodiscard]] int32_t TotalHits() const { return ZoneHitsSum() + FCarriedHits; }
  [[nodiscard]] bool HasHits() const { return ZoneHitsSum() > 0 || FCarriedHits > 0; }
  // Not a car and not going down on a hit.
  [[nodiscard]] bool CountsEveryHit() const { return FTargetType != ttCar && !FDownOnHit; }
  // A target with its lamp on, or a platform with side lights on.
  [[nodiscard]] bool IsLit() const;
  // Degrees Celsius; the largest 32-bit value when not reported.
  [[nodiscard]] int32_t GetTemperature() const;
  [[nodiscard]] bool HasTemperature() const { return FTemperature < 255; }
  [[nodiscard]] bool HasAuxLevel() const { return FAuxLevel < 255; }
  [[nodiscard]] TVekSignalType GetSignalLevel() const;
  // Whole seconds the target needs to rise or fall: targets 5 (heavy 10),
  // swivels 1, lifts 5 (heavy 10), platforms 5, cars and unknown devices 0.
  [[nodiscard]] int32_t TravelTime() const;

  // Platform target I (0..15); False outside that range.
  [[nodiscard]] bool IsPlatformTargetRaised(int32_t I) const;
  [[nodiscard]] bool IsPlatformTargetMoving(int32_t I) const;
  [[nodiscard]] bool IsPlatformTargetLit(int32_t I) const;
  // Raised and moving: descends; raised: up; moving: rises; else down.
  [[nodiscard]] TVekTargetPosture GetPlatformTargetPosture(int32_t I) const;
  [[nodiscard]] int32_t RaisedCount() const;
  [[nodiscard]] int32_t LitCount() const;
  // Sets or clears bit I of LitMask without notification; other I are ignored.
  void SetPlatformTargetLit(int32_t I, bool Value);

  // --- Geometry ---
  [[nodiscard]] TRect BoundsRect() const { return Rect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
  [[nodiscard]] int32_t Right() const { return FLeft + FWidth; }
  [[nodiscard]] int32_t Bottom() const { return FTop + FHeight; }
  [[nodiscard]] TPoint TopLeft() const { return Point(FLeft, FTop); }
  [[nodiscard]] TPoint Center() const { return Point(FLeft + FWidth / 2, FTop + FHeight / 2); }
  // P relative to the target's top left corner.
  [[nodiscard]] TPoint RelativePoint(const TPoint& P) const { return Point(P.X - FLeft, P.Y - FTop); }
  // P lies in the bounds, right and bottom edges excluded.
  [[nodiscard]] virtual bool ContainsPoint(const TPoint& P) const;
  // The normalised bounds and R overlap (touching edges do not).
  [[nodiscard]] virtual bool IntersectsRect(const TRect& R) const;
  [[nodiscard]] virtual bool IntersectsRect(const TPoint& TopLeft, const TPoint& BottomRight) const;
  // Sets Width and Height to the drawn size of a raised target of this type
  // (platforms by count and disposition), without moving it.
  void UpdateSize();

  // --- Texts (UTF-8) ---
  // "мішень", "тяжка мішень", "возик", ... by type and weight.
  [[nodiscard]] std::string GetKindName() const;
  // Errors, "немає зв’язку", the car's movement, the platform's raised
  // targets or the posture.
  [[nodiscard]] std::string GetStateText() const;
  // "розряджена", "NN%" or "заряджена".
  [[nodiscard]] std::string GetBatteryText() const;
  // "NN% (" + signal class + ")".
  [[nodiscard]] std::string GetSignalText() const;
  [[nodiscard]] std::string GetAuxLevelText() const;
  [[nodiscard]] std::string GetTemperatureText() const;
  // The zone hits; with carried hits also "/" and the total.
  [[nodiscard]] std::string GetHitsText() const;
  // Side lights off, on, or not available (also for any other value).
  [[nodiscard]] std::string GetSideLightsText() const;
  [[nodiscard]] std::string GetImitationText() const;
  [[nodiscard]] std::string GetImitationShortText() const;

  // --- Setters ---
  void SetSerial(uint32_t Value);
  void SetVersion(uint16_t Value);
  void SetSupportedCommands(TNelpCommands Value);
  void SetInfoValue(uint32_t Value);
  // A car is shown down; the size follows the type.
  void SetTargetType(TNelpTargetType Value);
  void SetWeight(TNelpTargetWeight Value);
  // Becoming tpOnCar re-places the targets on cars.
  void SetPurpose(TVekTargetPurpose Value);
  // The car the target rides on; a ground target becomes an on-car target.
  void SetCar(TVekTarget* Value);
  void SetShape(TVekTargetShape Value);
  // A driving car is shown up, a standing one down.
  void SetMoving(bool Value);
  void SetLocation(TVekTargetLocation Value);
  void SetPlaced(bool Value);
  // Only a placed target can be selected.
  void SetSelected(bool Value);
  // Grows upward from down, shrinks to the lower half when going down; a late
  // report of a movement (rises while up, descends while down) is ignored.
  void SetPosture(TVekTargetPosture Value);
  void SetErrors(uint8_t Value);
  // True also makes the target disconnected at once (it is not freed).
  void SetPoweredOff(bool Value);
  // With AutoRemove, a target no longer connected frees itself: do not
  // touch it after this call.
  void SetMissedPolls(int32_t Value);
  // Zone 1..5. Negative counts, and all counts while Errors is set, are
  // ignored; a reset to 0 carries the old count; a target counting a single
  // hit stores 1 for any count above 0.
  void SetZoneHits(int32_t Zone, int32_t Value) { SetZoneHitsValue(Zone, Value); }
  void SetZoneHits1(int32_t Value) { SetZoneHitsValue(1, Value); }
  void SetZoneHits2(int32_t Value) { SetZoneHitsValue(2, Value); }
  void SetZoneHits3(int32_t Value) { SetZoneHitsValue(3, Value); }
  void SetZoneHits4(int32_t Value) { SetZoneHitsValue(4, Value); }
  void SetZoneHits5(int32_t Value) { SetZoneHitsValue(5, Value); }
  void SetDownOnHit(bool Value);
  void SetImitation(uint8_t Value);
  void SetSignal(uint8_t Value);
  void SetAuxLevel(uint8_t Value);
  void SetTemperatureRaw(uint8_t Value);
  // Degrees Celsius; below -80 or above 174 stores "not reported".
  void SetTemperature(int32_t Celsius);
  void SetTimeToLower(uint16_t Value);
  void SetUptime(uint32_t Value);
  void SetSensorSensitivity(uint8_t Value);
  void SetPlatformTargetCount(uint8_t Value);
  void SetPlatformDisposition(TVekPlatformDisposition Value);
  void SetSideLights(uint8_t Value);
  void SetRaisedMask(uint16_t Value);
  void SetMovingMask(uint16_t Value);
  void SetLitMask(uint16_t Value);
  // Also moves the target onto the entry's line.
  void SetExerciseTarget(TVekExerciseTarget* Value);
  // Ignored unless Metres is a milestone of the exercise; places the target.
  void SetLine(int32_t Metres);
  // Placed on 1..DirectionsCount (and then put in place), else unplaced.
  void SetDirection(int32_t Value);
  // Stores the line without placing the target (the view places it).
  void AssignLine(int32_t Metres) { FLine = Metres; }
  // Drops the reference to Car, which is going away, when riding on it.
  void ForgetCar(const TVekTarget* Car) {
    if (FCar == Car) FCar = nullptr;
  }

  // --- Position and size (none of these raises events itself) ---
  // A moved target takes its direction and line from its new centre
  // (unless the view holds them).
  void SetBounds(int32_t L, int32_t T, int32_t W, int32_t H);
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); }
  // A car also re-places the targets riding on cars; repaints.
  void SetPosition(const TPoint& P);
  void SetLeft(int32_t X) { SetPosition(Point(X, FTop)); }
  void SetTop(int32_t Y) { SetPosition(Point(FLeft, Y)); }
  void MoveBy(int32_t DX, int32_t DY);
  void MoveTo(int32_t X, int32_t Y) { MoveBy(X - FLeft, Y - FTop); }
  void MoveTo(const TPoint& P) { MoveTo(P.X, P.Y); }

  // --- Whole-target operations ---
  // All hit counters and the carried hits to 0.
  void ClearHits();
  void IncMissedPolls() { SetMissedPolls(FMissedPolls + 1); }
  void SetDisconnected() { SetMissedPolls(VekMissedPollsLimit); }
  // The scheduler showed the target now (no events).
  void CommandSent();
  // A new run: no shows yet, the last command at Time (no events).
  void ResetShows(TDateTime Time);
  // Writes a battery sample into the ring; the shown charge is the mean of
  // the samples up to the first empty (0) slot.
  void AddBatterySample(uint8_t Value);
  // Places a new target by its number counted from the session's start
  // target and by the exercise's entries (run by the constructor).
  void LinkToExercise();

  // --- Drawing, hint, mouse and menu (vekGroundTargetDraw.cpp) ---
  // Sets the pen, brush and font colours of the target's state (selection,
  // link, errors, battery, hits, light) on Canvas, then Paint.
  void PrepareCanvas(TVekCanvas& Canvas);
  // Draws the figure of the type (a car, a platform, else a target) with
  // the pen and brush the canvas has.
  virtual void Paint(TVekCanvas& Canvas);
  // The range view's details event for this target.
  virtual void DblClick();
  [[nodiscard]] virtual TVekCursor GetCursor(const TPoint& MousePos) const;
  // Number and serial, line, direction, hits, and either the device's
  // readings or "Відсутній зв’язок!"; lines separated by CR.
  virtual void GetHint(std::string& Text, const TPoint& MousePos);
  // Any button selects (alone, unless shift is held or it was selected);
  // the left one also arms a drag.
  virtual void MouseDown(TVekMouseButton Button, TVekShiftState Shift, int32_t X, int32_t Y);
  // A shift-click with the left button on a target that was selected
  // deselects it.
  virtual void MouseUp(TVekMouseButton Button, TVekShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TVekShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  // The target's commands in a fresh menu of the range view; null while the
  // view is read-only.
  virtual TVekMenu* BuildPopupMenu(const TPoint& MousePos);

 protected:
  void DrawTarget(TVekCanvas& Canvas);
  void DrawCar(TVekCanvas& Canvas);
  void DrawPlatform(TVekCanvas& Canvas);
  // Platform target I in its 38 x 38 cell.
  void DrawPlatformTarget(TVekCanvas& Canvas, int32_t I, const TRect& Cell);

 private:
  void SetZoneHitsValue(int32_t Zone, int32_t Value);
  void Repaint() { FGround.Invalidate(); }
  void State() { FGround.DoChangeState(this); }

  TVekTargetHost& FGround;
  const uint64_t FId;
  uint8_t FAddress;
  uint32_t FSerial;
  uint16_t FVersion = 0;
  TNelpCommands FSupportedCommands = 0;
  TNelpTargetType FTargetType = ttTarget;
  TNelpTargetWeight FWeight = twLight;
  TVekTargetPurpose FPurpose = tpGround;
  TVekTarget* FCar = nullptr;
  TVekTargetShape FShape = tshHuman;
  int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  int32_t FDirection = 0;
  int32_t FLine = 0;
  bool FPlaced = false;
  bool FSelected = false;
  bool FDestroying = false;
  TVekTargetPosture FPosture = tpsUp;
  bool FMoving = false;
  TVekTargetLocation FLocation = tlcNearAbroad;
  uint8_t FErrors = 0;
  bool FPoweredOff = false;
  int32_t FMissedPolls = 0;
  int32_t FCarriedHits = 0;
  std::array<int32_t, 5> FZoneHits{};
  bool FDownOnHit = false;
  uint8_t FImitation = 0;
  TVekBatteryLevels FBatteryLevels{};
  int32_t FBatteryIndex = 0;
  int32_t FBatteryCount = 0;
  uint8_t FBattery = 0;
  uint8_t FSignal = 0;
  uint8_t FAuxLevel = 0;
  uint8_t FTemperature = 0;
  uint16_t FTimeToLower = 0;
  uint32_t FUptime = 0;
  uint32_t FInfoValue = 0;
  uint8_t FSensorSensitivity = 0;
  uint8_t FPlatformTargetCount = 0;
  TVekPlatformDisposition FPlatformDisposition = pdOneRow;
  uint8_t FSideLights = 0;
  uint16_t FRaisedMask = 0, FMovingMask = 0, FLitMask = 0;
  TDateTime FLastCommandTime = 0;
  TVekExerciseTarget* FExerciseTarget = nullptr;
  int32_t FShowCount = 0;
  // Bumped whenever the target is put in place (for LinkToExercise).
  int32_t FPlacements = 0;
};

// A target held across a wait - a command's wait for the poll window, a
// dialog, the rounds of the lifter test - where it may be freed: it stands
// for the one target it was taken from, by that target's identity, and
// keeps the number and serial the target had then. The range view finds the
// target again while it still holds it (TVekGround::FindTarget); a target
// made later is another one, even at the same place in memory with the same
// number and serial.
struct TVekTargetRef {
  uint64_t Id = 0;  // 0: no target
  uint8_t Address = 0;
  uint32_t Serial = 0;

  TVekTargetRef() = default;
  explicit TVekTargetRef(const TVekTarget& Target)
      : Id(Target.Id()), Address(Target.Address()), Serial(Target.Serial()) {}
};
