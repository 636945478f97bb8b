/*
 * Keeps the state of one range target as reported by the gear: hit counters, posture, platform bit
 * masks, battery, signal and temperature. It also derives the target's size, texts and place on
 * the range view from that state. The setters that change what is shown call Repaint, and most
 * then call State, and they return early when the value is unchanged. Placement goes through the
 * host: LinkToExercise, SetLine and SetDirection increase FPlacements and call PlaceTarget, while
 * SetBounds reads the direction and line back from the host unless the host holds places.
 */
#include "vekGroundTarget.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <string>

#include "keRectUtilsBase.h"
#include "keUtilsBits.h"
#include "vekCommon.h"
#include "vekExercise.h"
#include "vekNelp2Texts.h"

namespace {

std::string Num(int64_t V) { return std::to_string(V); }

// Round to nearest, ties to even.
int32_t RoundEven(double V) { return static_cast<int32_t>(std::nearbyint(V)); }

// Indexes outside 0..15 read as false.
bool BitOf(uint16_t Mask, int32_t I) { return I >= 0 && I < 16 && (Mask >> I) & 1u; }

}  // namespace

namespace {

// Identities are counted from 1 over the whole process and never given twice.
uint64_t NewTargetId() {
  static std::atomic<uint64_t> Last{0};
  return ++Last;
}

}  // namespace

// Type ttUnknown becomes ttCar for address 0 and ttTarget otherwise. A car starts down. The size
// is set before LinkToExercise, which may place the target.
TVekTarget::TVekTarget(TVekTargetHost& Ground, uint8_t Address, uint32_t Serial, TVekTargetPurpose Purpose,
                       TNelpTargetType Type)
    : FGround(Ground), FId(NewTargetId()), FAddress(Address), FSerial(Serial), FPurpose(Purpose) {
  FTargetType = Type != ttUnknown ? Type : Address == 0 ? ttCar : ttTarget;
  if (FTargetType == ttCar) FPosture = tpsDown;
  UpdateSize();
  LinkToExercise();
}

// The flag is set before the host is told, and the target is forgotten before it is removed.
TVekTarget::~TVekTarget() {
  FDestroying = true;
  FGround.ForgetTarget(this);
  FGround.RemoveTarget(this);
}

// --- Derived values ---

int32_t TVekTarget::ZoneHits(int32_t Zone) const {
  // Zones 1..5 map to slots 0..4; any other zone reads 0.
  return Zone >= 1 && Zone <= 5 ? FZoneHits[static_cast<size_t>(Zone - 1)] : 0;
}

// Sums in 64 bits, then narrows the result to 32 bits.
int32_t TVekTarget::ZoneHitsSum() const {
  int64_t Sum = 0;
  for (int32_t H : FZoneHits) Sum += H;
  return static_cast<int32_t>(Sum);
}

bool TVekTarget::IsLit() const {
  switch (FTargetType) {
    case ttTarget:
    case ttSwivel:
    case ttLift: return (FImitation & 1u) != 0;
    case ttPlatform: return FSideLights == 1;
    default: return false;
  }
}

// The raw value holds Celsius + 80, so raw 100 reads 20 °C. Raw 255 means no reading and gives
// INT32_MAX.
int32_t TVekTarget::GetTemperature() const { return FTemperature < 255 ? FTemperature - 80 : INT32_MAX; }

TVekSignalType TVekTarget::GetSignalLevel() const { return SignalLevelToType(FSignal); }

// Heavy targets and lifts take 10 and the others 5. A swivel takes 1 and any other type takes 0.
int32_t TVekTarget::TravelTime() const {
  switch (FTargetType) {
    case ttTarget:
    case ttLift: return FWeight == twHavy ? 10 : 5;
    case ttSwivel: return 1;
    case ttPlatform: return 5;
    default: return 0;
  }
}

bool TVekTarget::IsPlatformTargetRaised(int32_t I) const { return BitOf(FRaisedMask, I); }
bool TVekTarget::IsPlatformTargetMoving(int32_t I) const { return BitOf(FMovingMask, I); }
bool TVekTarget::IsPlatformTargetLit(int32_t I) const { return BitOf(FLitMask, I); }

// The raised and moving bits pick the posture: raised and moving is descending, not raised and
// moving is rising.
TVekTargetPosture TVekTarget::GetPlatformTargetPosture(int32_t I) const {
  const bool Raised = IsPlatformTargetRaised(I), Moving = IsPlatformTargetMoving(I);
  if (Raised) return Moving ? tpsDescends : tpsUp;
  return Moving ? tpsRises : tpsDown;
}

int32_t TVekTarget::RaisedCount() const { return CountBits16(FRaisedMask); }
int32_t TVekTarget::LitCount() const { return CountBits16(FLitMask); }

// Indexes outside 0..15 are ignored. Unlike SetLitMask, this neither repaints nor calls State.
void TVekTarget::SetPlatformTargetLit(int32_t I, bool Value) {
  if (I < 0 || I > 15) return;
  const uint16_t Bit = static_cast<uint16_t>(1u << I);
  FLitMask = static_cast<uint16_t>(Value ? FLitMask | Bit : FLitMask & ~Bit);
}

// --- Geometry ---

bool TVekTarget::ContainsPoint(const TPoint& P) const {
  // Half-open: the right and bottom edges lie outside.
  return P.X >= FLeft && P.X < Right() && P.Y >= FTop && P.Y < Bottom();
}

// Both rectangles are normalized, so corners may come in either order. Rectangles that only touch
// do not intersect.
bool TVekTarget::IntersectsRect(const TRect& R) const {
  const TRect A = NormalizedRect(BoundsRect()), B = NormalizedRect(R);
  return A.Left < B.Right && A.Right > B.Left && A.Top < B.Bottom && A.Bottom > B.Top;
}

bool TVekTarget::IntersectsRect(const TPoint& TL, const TPoint& BR) const {
  return IntersectsRect(Rect(TL.X, TL.Y, BR.X, BR.Y));
}

// A car is a fixed 76×9. A platform's cells follow its disposition, and a frame is added on each
// side. Two rows with N=5 round 2.5 to 2 columns (ties to even), three rows with N=7 give 2
// columns, and a cross with N=5 gives 3 columns. Other targets are sized by shape, and an unlisted
// shape gets 0×0.
void TVekTarget::UpdateSize() {
  constexpr int32_t C = VekTargetCellSize;
  int32_t W = 0, H = 0;
  if (FTargetType == ttCar) {
    W = 76;
    H = 9;
  } else if (FTargetType == ttPlatform) {
    const int32_t N = FPlatformTargetCount;
    switch (FPlatformDisposition) {
      case pdOneRow: W = N * C, H = C; break;
      case pdTwoRows: W = RoundEven(N * 0.5) * C, H = 2 * C; break;
      case pdThreeRows: W = RoundEven(N / 3.0) * C, H = 3 * C; break;
      case pdCross: W = (N - 2) * C, H = 3 * C; break;
    }
    const int32_t F = 2 * FGround.GetPlatformFrameWidth();
    W += F;
    H += F;
  } else {
    switch (FShape) {
      case tshHuman: W = 19, H = 38; break;
      case tshGunner: W = 28, H = 28; break;
      case tshPanzer: W = 38, H = 28; break;
    }
  }
  FWidth = W;
  FHeight = H;
}

// --- Texts ---

std::string TVekTarget::GetKindName() const {
  return std::string(NelpTargetKindTexts[TypeWeightToTargetKind(FTargetType, FWeight)]);
}

// Errors come first, then a lost connection. After that, a car reports motion and line: moving
// away from the near line is shown as heading to the far one. A platform shows raised/total, and
// other types show their posture. A posture outside the four listed returns the empty S.
std::string TVekTarget::GetStateText() const {
  std::string S;
  if (FErrors != 0) {
    ErrorsToText(S, FErrors, false);
    return S;
  }
  if (!IsConnected()) return "немає зв’язку";
  switch (FTargetType) {
    case ttCar:
      if (FMoving)
        return std::string("рухається") +
               (FLocation == tlcNearAbroad ? " до дальнього рубежу" : " до ближнього рубежу");
      return std::string("стоїть") + (FLocation == tlcNearAbroad ? " на ближньому рубежі" : " на дальньому рубежі");
    case ttPlatform: return "піднято мішеней: " + Num(RaisedCount()) + "/" + Num(FPlatformTargetCount);
    default:
      switch (FPosture) {
        case tpsDown: return "опущена";
        case tpsUp: return "піднята";
        case tpsDescends: return "опускається";
        case tpsRises: return "піднімається";
      }
  }
  return S;
}

// 0 is discharged, 1..99 is shown as a percent, and 100 or more is charged.
std::string TVekTarget::GetBatteryText() const {
  if (FBattery == 0) return "розряджена";
  if (FBattery < 100) return Num(FBattery) + "%";
  return "заряджена";
}

std::string TVekTarget::GetSignalText() const {
  std::string Class;
  SignalTypeText(Class, GetSignalLevel());
  return Num(FSignal) + "% (" + Class + ")";
}

std::string TVekTarget::GetAuxLevelText() const { return Num(FAuxLevel) + "%"; }

std::string TVekTarget::GetTemperatureText() const { return Num(GetTemperature()) + "°C"; }

// Shows the zone sum, and when hits were carried over from reset zones, adds "/" and TotalHits.
std::string TVekTarget::GetHitsText() const {
  std::string S = Num(ZoneHitsSum());
  if (FCarriedHits > 0) {
    S += '/';
    S += Num(TotalHits());
  }
  return S;
}

// 0 is off, 1 is on, and any other value is not available.
std::string TVekTarget::GetSideLightsText() const {
  switch (FSideLights) {
    case 0: return "габаритні вогні виключено";
    case 1: return "габаритні вогні включено";
    default: return "габаритні вогні недоступні";
  }
}

std::string TVekTarget::GetImitationText() const {
  std::string S;
  ImitationToText(S, FImitation);
  return S;
}

std::string TVekTarget::GetImitationShortText() const {
  std::string S;
  ImitationToShortText(S, FImitation);
  return S;
}

// --- Setters ---

void TVekTarget::SetSerial(uint32_t Value) {
  // Like the setters below, an unchanged value returns before any repaint or State call.
  if (Value == FSerial) return;
  FSerial = Value;
  Repaint();
}

void TVekTarget::SetVersion(uint16_t Value) {
  if (Value == FVersion) return;
  FVersion = Value;
  Repaint();
}

void TVekTarget::SetSupportedCommands(TNelpCommands Value) {
  if (Value == FSupportedCommands) return;
  FSupportedCommands = Value;
  Repaint();
}

void TVekTarget::SetInfoValue(uint32_t Value) {
  if (Value == FInfoValue) return;
  FInfoValue = Value;
  Repaint();
}

// A type change recomputes the size, and a car is forced down.
void TVekTarget::SetTargetType(TNelpTargetType Value) {
  if (Value == FTargetType) return;
  FTargetType = Value;
  if (Value == ttCar) FPosture = tpsDown;
  UpdateSize();
  Repaint();
  State();
}

void TVekTarget::SetWeight(TNelpTargetWeight Value) {
  if (Value == FWeight) return;
  FWeight = Value;
  State();
}

// Becoming an on-car target makes the host place the on-car targets again.
void TVekTarget::SetPurpose(TVekTargetPurpose Value) {
  if (Value == FPurpose) return;
  FPurpose = Value;
  if (Value == tpOnCar) FGround.PlaceOnCarTargets();
  Repaint();
  State();
}

// Any change of car while the target is on the ground turns it into an on-car target through
// SetPurpose.
void TVekTarget::SetCar(TVekTarget* Value) {
  if (Value == FCar) return;
  FCar = Value;
  if (FPurpose == tpGround) SetPurpose(tpOnCar);
}

void TVekTarget::SetShape(TVekTargetShape Value) {
  if (Value == FShape) return;
  FShape = Value;
  UpdateSize();
  Repaint();
}

// Motion sets the posture directly (up while moving, down when stopped), so the bounds adjustment
// of SetPosture does not happen here.
void TVekTarget::SetMoving(bool Value) {
  if (Value == FMoving) return;
  FMoving = Value;
  FPosture = Value ? tpsUp : tpsDown;
  Repaint();
  State();
}

void TVekTarget::SetLocation(TVekTargetLocation Value) {
  if (Value == FLocation) return;
  FLocation = Value;
  Repaint();
  State();
}

void TVekTarget::SetPlaced(bool Value) {
  if (Value == FPlaced) return;
  FPlaced = Value;
  Repaint();
}

// Only a placed target can be selected. The host hears of the focus change after the repaint.
void TVekTarget::SetSelected(bool Value) {
  Value = Value && FPlaced;
  if (Value == FSelected) return;
  FSelected = Value;
  Repaint();
  FGround.DoChangeFocus(this);
}

void TVekTarget::SetPosture(TVekTargetPosture Value) {
  const TVekTargetPosture Old = FPosture;
  // Rising while up and descending while down are ignored. Leaving down doubles the height upward:
  // top 100, height 19 becomes top 81, height 38. Going down halves it back: top 81, height 38
  // becomes top 100, height 19. Moves between up, rising and descending keep the bounds.
  if (Value == Old || (Value == tpsRises && Old == tpsUp) || (Value == tpsDescends && Old == tpsDown)) return;
  if (Old == tpsDown)
    SetBounds(FLeft, FTop - FHeight, FWidth, FHeight * 2);
  else if (Value == tpsDown)
    SetBounds(FLeft, FTop + FHeight / 2, FWidth, FHeight / 2);
  FPosture = Value;
  Repaint();
  State();
}

void TVekTarget::SetErrors(uint8_t Value) {
  if (Value == FErrors) return;
  FErrors = Value;
  Repaint();
  State();
}

void TVekTarget::SetPoweredOff(bool Value) {
  if (Value == FPoweredOff) return;
  FPoweredOff = Value;
  // The field is written directly, so the AutoRemove check of SetMissedPolls does not run here.
  if (Value) FMissedPolls = VekMissedPollsLimit;
  Repaint();
  State();
}

void TVekTarget::SetMissedPolls(int32_t Value) {
  if (Value == FMissedPolls) return;
  FMissedPolls = Value;
  if (AutoRemove && !IsConnected()) {
    delete this;  // leaves the view; nothing may touch the target from here on
    return;
  }
  Repaint();
  State();
}

void TVekTarget::SetZoneHitsValue(int32_t Zone, int32_t Value) {
  // Changes are ignored for a zone outside 1..5, for a negative or unchanged value, and while
  // errors are set. Resetting a zone to 0 moves its old count into the carried hits. When not
  // every hit counts, any positive value is stored as 1: with an entry that goes down on a hit,
  // zone 2 set to 4 stores 1. State is called only when the counter crosses zero.
  if (Zone < 1 || Zone > 5) return;
  int32_t& Counter = FZoneHits[static_cast<size_t>(Zone - 1)];
  const int32_t Old = Counter;
  if (Value == Old || Value < 0 || FErrors != 0) return;
  if (Value == 0) FCarriedHits += Old;
  // An entry counts every hit unless it is a car or goes down on a hit; for
  // zone 1 the target's own setting counts first.
  const TVekExerciseTarget* E = FExerciseTarget;
  const bool EntryCountsEvery = E && E->TargetType != ttCar && !E->DownOnHit;
  const bool Every = Zone == 1 ? CountsEveryHit() || EntryCountsEvery : !E || EntryCountsEvery;
  Counter = Value > 0 && !Every ? 1 : Value;
  if ((Old == 0) != (Counter == 0)) State();
}

void TVekTarget::SetDownOnHit(bool Value) {
  if (Value == FDownOnHit) return;
  FDownOnHit = Value;
  State();
}

void TVekTarget::SetImitation(uint8_t Value) {
  if (Value == FImitation) return;
  FImitation = Value;
  State();
}

void TVekTarget::SetSignal(uint8_t Value) {
  if (Value == FSignal) return;
  FSignal = Value;
  State();
}

void TVekTarget::SetAuxLevel(uint8_t Value) {
  if (Value == FAuxLevel) return;
  FAuxLevel = Value;
  State();
}

void TVekTarget::SetTemperatureRaw(uint8_t Value) {
  if (Value == FTemperature) return;
  FTemperature = Value;
  State();
}

void TVekTarget::SetTemperature(int32_t Celsius) {
  // -80..174 °C maps to raw 0..254, and anything outside becomes raw 255 (no reading); 20 °C is
  // stored as 100.
  SetTemperatureRaw(Celsius < -80 || Celsius > 174 ? 255 : static_cast<uint8_t>(Celsius + 80));
}

void TVekTarget::SetTimeToLower(uint16_t Value) {
  if (Value == FTimeToLower) return;
  FTimeToLower = Value;
  State();
}

void TVekTarget::SetUptime(uint32_t Value) {
  if (Value == FUptime) return;
  FUptime = Value;
  State();
}

// Stored without repaint or State.
void TVekTarget::SetSensorSensitivity(uint8_t Value) { FSensorSensitivity = Value; }

void TVekTarget::SetPlatformTargetCount(uint8_t Value) {
  if (Value == FPlatformTargetCount) return;
  FPlatformTargetCount = Value;
  UpdateSize();
  Repaint();
  State();
}

void TVekTarget::SetPlatformDisposition(TVekPlatformDisposition Value) {
  if (Value == FPlatformDisposition) return;
  FPlatformDisposition = Value;
  UpdateSize();
  Repaint();
  State();
}

void TVekTarget::SetSideLights(uint8_t Value) {
  if (Value == FSideLights) return;
  FSideLights = Value;
  Repaint();
  State();
}

void TVekTarget::SetRaisedMask(uint16_t Value) {
  if (Value == FRaisedMask) return;
  FRaisedMask = Value;
  Repaint();
  State();
}

void TVekTarget::SetMovingMask(uint16_t Value) {
  if (Value == FMovingMask) return;
  FMovingMask = Value;
  Repaint();
  State();
}

void TVekTarget::SetLitMask(uint16_t Value) {
  if (Value == FLitMask) return;
  FLitMask = Value;
  Repaint();
  State();
}

// A new entry sets the line from its milestone; a null entry keeps the current line.
void TVekTarget::SetExerciseTarget(TVekExerciseTarget* Value) {
  if (Value == FExerciseTarget) return;
  FExerciseTarget = Value;
  if (Value) SetLine(Value->Milestone);
}

// Only milestones of the current exercise are accepted, and nothing changes without an exercise.
// An accepted line increases FPlacements, which LinkToExercise checks.
void TVekTarget::SetLine(int32_t Metres) {
  if (Metres == FLine) return;
  TVekExercise* E = FGround.GetExercise();
  if (!E || !E->Milestones.Contains(Metres)) return;
  FLine = Metres;
  ++FPlacements;
  FGround.PlaceTarget(*this);
}

void TVekTarget::SetDirection(int32_t Value) {
  // A direction outside 1..count unplaces the target and sets the direction to 0.
  const bool Placed = Value >= 1 && Value <= FGround.GetDirectionsCount();
  // An unplaced target may stand over a direction already (its bounds give
  // it one): the direction alone does not make the call a repetition.
  if (Value == FDirection && Placed == FPlaced) return;
  SetPlaced(Placed);
  if (Placed) {
    FDirection = Value;
    ++FPlacements;
    FGround.PlaceTarget(*this);
  } else {
    FDirection = 0;
  }
}

// --- Position and size ---

void TVekTarget::SetBounds(int32_t L, int32_t T, int32_t W, int32_t H) {
  // When the host does not hold places, a move (not a mere resize) makes the host derive the
  // direction and line again.
  if (L == FLeft && T == FTop && W == FWidth && H == FHeight) return;
  const bool Moved = L != FLeft || T != FTop;
  FLeft = L;
  FTop = T;
  FWidth = W;
  FHeight = H;
  if (Moved && !FGround.HoldsPlaces()) {
    FDirection = FGround.DirectionOf(*this);
    FLine = FGround.LineOf(*this);
  }
}

// Keeps the size. Moving a car makes the host place its on-car targets again.
void TVekTarget::SetPosition(const TPoint& P) {
  SetBounds(P.X, P.Y, FWidth, FHeight);
  if (FTargetType == ttCar) FGround.PlaceOnCarTargets();
  Repaint();
}

void TVekTarget::MoveBy(int32_t DX, int32_t DY) {
  if (DX != 0 || DY != 0) SetPosition(Point(FLeft + DX, FTop + DY));
}

// --- Whole-target operations ---

void TVekTarget::ClearHits() {
  // State is called only if there were hits to clear.
  const bool Had = TotalHits() > 0;
  FCarriedHits = 0;
  FZoneHits.fill(0);
  if (Had) State();
}

// Each command sent is counted as a show; ResetShows restarts the count.
void TVekTarget::CommandSent() {
  FLastCommandTime = Now();
  ++FShowCount;
}

void TVekTarget::ResetShows(TDateTime Time) {
  FShowCount = 0;
  FLastCommandTime = Time;
}

// The samples go into a ring of 20 slots. The mean covers slots 0..FBatteryCount and stops at the
// first zero: 80 and then 90 give means 80 and 85. FBatteryCount stops growing at 19.
void TVekTarget::AddBatterySample(uint8_t Value) {
  FBatteryLevels[static_cast<size_t>(FBatteryIndex)] = Value;
  FBatteryIndex = FBatteryIndex == 19 ? 0 : FBatteryIndex + 1;
  int32_t Sum = 0, Count = 0;
  for (int32_t I = 0; I <= FBatteryCount; ++I) {
    const uint8_t Level = FBatteryLevels[static_cast<size_t>(I)];
    if (Level == 0) break;
    Sum += Level;
    ++Count;
  }
  const uint8_t Mean = static_cast<uint8_t>(Count > 0 ? Sum / Count : 0);
  if (FBatteryCount < 19) ++FBatteryCount;
  if (Mean == FBattery) return;
  FBattery = Mean;
  State();
}

void TVekTarget::LinkToExercise() {
  TVekExercise* E = FGround.GetExercise();
  const int32_t N = FAddress - FGround.GetStartTargetID() + 1;
  const int32_t K = E ? E->Targets.CountByPurpose(tpGround) : 0;
  const int32_t D = K > 0 ? (N - 1) / K + 1 : 1;
  const bool CarKind = FTargetType == ttCar || FPurpose == tpOnCar;
  const bool Placed = (D <= FGround.GetDirectionsCount() && N > 0) || (CarKind && E && E->Targets.HasType(ttCar));
  SetPlaced(Placed);
  if (!Placed) {
    FDirection = 0;
    FLine = 0;
    return;
  }
  FDirection = CarKind ? 1 : D;
  TVekExerciseTarget* Entry = nullptr;
  if (E) {
    if (FTargetType == ttCar || FTargetType == ttLift) {
      Entry = E->Targets.FindByType(FTargetType);
    } else if (FPurpose == tpOnCar) {
      Entry = E->Targets.FindNthByPurpose(tpOnCar, FGround.CountOnCarTargets());
    } else {
      // The I-th free entry: the list also holds the entries mounted on cars,
      // which K does not count.
      const int32_t I = N - (FDirection - 1) * K - 1;
      if (I >= 0) Entry = E->Targets.FindNthByPurpose(tpGround, I);
    }
  }
  const int32_t Before = FPlacements;
  SetExerciseTarget(Entry);
  // A placed target the exercise gives no line stands at its stripe's foot.
  if (FPlacements == Before) {
    ++FPlacements;
    FGround.PlaceTarget(*this);
  }
}
