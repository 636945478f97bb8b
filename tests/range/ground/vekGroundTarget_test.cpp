// The target model against a fake range view: creation, the setters and
// their notifications, posture geometry, hit counting, the battery ring, the
// texts, platform sizes, connection and self-removal, and the placing of a
// new target from the exercise.
#include "vekGroundTarget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FakeTargetHost.h"
#include "vekExercise.h"

namespace {

class GroundTarget : public ::testing::Test {
 protected:
  // Each test gets a fresh host, so its list starts empty and its notification counters start at
  // zero.
  TFakeTargetHost Host;
};

}  // namespace

TEST_F(GroundTarget, NewTargetsStartByTheirNumber) {
  // Number 0 makes a car, 76 x 9 pixels. Any other number makes a raised, connected human-shaped
  // plain target, 19 x 38.
  TVekTarget* Car = Host.Add(0, 1);
  EXPECT_EQ(Car->TargetType(), ttCar);
  EXPECT_EQ(Car->Width(), 76);
  EXPECT_EQ(Car->Height(), 9);
  TVekTarget* T = Host.Add(5, 2);
  EXPECT_EQ(T->TargetType(), ttTarget);
  EXPECT_EQ(T->Shape(), tshHuman);
  EXPECT_EQ(T->Width(), 19);
  EXPECT_EQ(T->Height(), 38);
  EXPECT_EQ(T->Posture(), tpsUp);
  EXPECT_TRUE(T->IsConnected());
  // A type known at creation decides over the number.
  EXPECT_EQ(Host.Add(0, 3, ttPlatform)->TargetType(), ttPlatform);
}

TEST_F(GroundTarget, SettersNotifyOnlyOnChange) {
  struct TCase {
    const char* Name;
    std::function<void(TVekTarget&)> Set;
    // These are the numbers of repaint and state notifications the host must receive on the first
    // change. Some setters send only one kind, and SensorSensitivity sends neither.
    int Repaints, States;
  } Cases[] = {
      {"Serial", [](TVekTarget& T) { T.SetSerial(7); }, 1, 0},
      {"Version", [](TVekTarget& T) { T.SetVersion(2); }, 1, 0},
      {"SupportedCommands", [](TVekTarget& T) { T.SetSupportedCommands(3); }, 1, 0},
      {"InfoValue", [](TVekTarget& T) { T.SetInfoValue(9); }, 1, 0},
      {"TargetType", [](TVekTarget& T) { T.SetTargetType(ttSwivel); }, 1, 1},
      {"Weight", [](TVekTarget& T) { T.SetWeight(twHavy); }, 0, 1},
      {"Purpose", [](TVekTarget& T) { T.SetPurpose(tpOnCar); }, 1, 1},
      {"Shape", [](TVekTarget& T) { T.SetShape(tshGunner); }, 1, 0},
      {"Moving", [](TVekTarget& T) { T.SetMoving(true); }, 1, 1},
      {"Location", [](TVekTarget& T) { T.SetLocation(tlcFarAbroad); }, 1, 1},
      {"Placed", [](TVekTarget& T) { T.SetPlaced(false); }, 1, 0},
      {"Errors", [](TVekTarget& T) { T.SetErrors(1); }, 1, 1},
      {"PoweredOff", [](TVekTarget& T) { T.SetPoweredOff(true); }, 1, 1},
      {"MissedPolls", [](TVekTarget& T) { T.SetMissedPolls(2); }, 1, 1},
      {"DownOnHit", [](TVekTarget& T) { T.SetDownOnHit(true); }, 0, 1},
      {"Imitation", [](TVekTarget& T) { T.SetImitation(1); }, 0, 1},
      {"Signal", [](TVekTarget& T) { T.SetSignal(50); }, 0, 1},
      {"AuxLevel", [](TVekTarget& T) { T.SetAuxLevel(20); }, 0, 1},
      {"TemperatureRaw", [](TVekTarget& T) { T.SetTemperatureRaw(100); }, 0, 1},
      {"TimeToLower", [](TVekTarget& T) { T.SetTimeToLower(5); }, 0, 1},
      {"Uptime", [](TVekTarget& T) { T.SetUptime(9); }, 0, 1},
      {"SensorSensitivity", [](TVekTarget& T) { T.SetSensorSensitivity(4); }, 0, 0},
      {"PlatformTargetCount", [](TVekTarget& T) { T.SetPlatformTargetCount(4); }, 1, 1},
      {"PlatformDisposition", [](TVekTarget& T) { T.SetPlatformDisposition(pdTwoRows); }, 1, 1},
      {"SideLights", [](TVekTarget& T) { T.SetSideLights(1); }, 1, 1},
      {"RaisedMask", [](TVekTarget& T) { T.SetRaisedMask(1); }, 1, 1},
      {"MovingMask", [](TVekTarget& T) { T.SetMovingMask(1); }, 1, 1},
      {"LitMask", [](TVekTarget& T) { T.SetLitMask(1); }, 1, 1},
  };
  // Each case starts from a fresh target numbered 5. Calling the setter a second time with the
  // same value must send nothing. Clear then frees the target, so every case runs against a list
  // of one.
  for (const auto& C : Cases) {
    TVekTarget* T = Host.Add(5, 1);
    Host.ResetCounts();
    C.Set(*T);
    EXPECT_EQ(Host.Repaints, C.Repaints) << C.Name;
    EXPECT_EQ(Host.States, C.States) << C.Name;
    Host.ResetCounts();
    C.Set(*T);
    EXPECT_EQ(Host.Repaints + Host.States, 0) << C.Name << " again";
    Host.List.Clear();
  }
}

TEST_F(GroundTarget, PostureKeepsTheBottomEdge) {
  TVekTarget* T = Host.Add(5, 1);
  T->SetBounds(100, 100, 19, 38);
  // Going down halves the height and keeps the bottom edge at 138: the top moves from 100 to 119.
  // Going back up restores the top at 100.
  T->SetPosture(tpsDown);
  EXPECT_EQ(T->BoundsRect(), Rect(100, 119, 119, 138));
  T->SetPosture(tpsUp);
  EXPECT_EQ(T->BoundsRect(), Rect(100, 100, 119, 138));
  // A late report of a movement does not undo its end.
  Host.ResetCounts();
  // Rises while already up and Descends while already down leave the posture as it is. Only the
  // step down at the next-but-one line sends a state notification, so the count is 1.
  T->SetPosture(tpsRises);
  EXPECT_EQ(T->Posture(), tpsUp);
  T->SetPosture(tpsDown);
  T->SetPosture(tpsDescends);
  EXPECT_EQ(T->Posture(), tpsDown);
  EXPECT_EQ(Host.States, 1);
  // Rising from down grows it upward at once.
  T->SetPosture(tpsRises);
  EXPECT_EQ(T->BoundsRect(), Rect(100, 100, 119, 138));
  // A car mirrors its movement without changing size.
  TVekTarget* Car = Host.Add(0, 2);
  // A moving car reports the up posture but keeps its 9-pixel height.
  Car->SetMoving(true);
  EXPECT_EQ(Car->Posture(), tpsUp);
  EXPECT_EQ(Car->Height(), 9);
}

TEST_F(GroundTarget, HitsAreCarriedOverResetsAndCountedByTheEntry) {
  TVekTarget* T = Host.Add(5, 1);
  T->SetZoneHits1(3);
  Host.ResetCounts();
  // A fall from 3 to 0 moves the 3 hits into CarriedHits. The text reads current/total, so it
  // shows 0/3, and one state notification is sent.
  T->SetZoneHits1(0);
  EXPECT_EQ(T->CarriedHits(), 3);
  EXPECT_EQ(T->GetHitsText(), "0/3");
  EXPECT_EQ(Host.States, 1);
  // 2 new hits on top of the 3 carried ones give a total of 5. This passage from 0 is the second
  // state notification.
  T->SetZoneHits1(2);
  EXPECT_EQ(T->GetHitsText(), "2/5");
  T->SetZoneHits1(4);  // 2 -> 4: no passage through 0, no state event
  EXPECT_EQ(Host.States, 2);
  EXPECT_TRUE(T->HasHits());

  // Ignored: negative counts, and any count while the device reports errors.
  T->SetZoneHits2(-1);
  T->SetErrors(2);
  T->SetZoneHits2(6);
  EXPECT_EQ(T->ZoneHits(2), 0);
  T->SetErrors(0);

  // Down on hit without an entry: zone 1 counts once, the other zones all.
  TVekTarget* D = Host.Add(6, 1);
  D->SetDownOnHit(true);
  // Without an entry, DownOnHit caps zone 1 at one hit, while zone 2 keeps all 4.
  D->SetZoneHits1(4);
  D->SetZoneHits2(4);
  EXPECT_EQ(D->ZoneHits(1), 1);
  EXPECT_EQ(D->ZoneHits(2), 4);
  // An entry that goes down on a hit makes every zone count once.
  TVekExerciseTarget Entry;
  Entry.DownOnHit = true;
  D->SetExerciseTarget(&Entry);
  D->SetZoneHits3(4);
  EXPECT_EQ(D->ZoneHits(3), 1);
  D->ClearHits();
  EXPECT_EQ(D->TotalHits(), 0);
}

// Battery is the mean of the samples taken so far: 50, then (50 + 60) / 2 = 55.
TEST_F(GroundTarget, BatteryIsTheMeanOfTheRing) {
  TVekTarget* T = Host.Add(5, 1);
  T->AddBatterySample(50);
  EXPECT_EQ(T->Battery(), 50);
  T->AddBatterySample(60);
  EXPECT_EQ(T->Battery(), 55);
  // After 20 samples the write index has wrapped back to slot 0.
  for (int I = 2; I < 20; ++I) T->AddBatterySample(55);
  EXPECT_EQ(T->Battery(), 55);
  EXPECT_EQ(T->BatteryIndex(), 0);
  T->AddBatterySample(0);  // slot 0 after the wrap ends the averaging at once
  EXPECT_EQ(T->Battery(), 0);
  EXPECT_EQ(T->GetBatteryText(), "розряджена");
  // The last 20 samples once the ring is full.
  for (int I = 0; I < 20; ++I) T->AddBatterySample(I < 10 ? 10 : 30);
  EXPECT_EQ(T->Battery(), 20);
}

TEST_F(GroundTarget, Texts) {
  TVekTarget* T = Host.Add(5, 1);
  struct TBattery {
    uint8_t Value;
    const char* Text;
  } Batteries[] = {{1, "1%"}, {99, "99%"}, {100, "заряджена"}, {200, "заряджена"}};
  // Each battery value fills all 20 slots, so Battery equals that value. 1 to 99 show as a
  // percentage, and 100 or more, even 200, show as charged.
  for (const auto& B : Batteries) {
    for (int I = 0; I < 20; ++I) T->AddBatterySample(B.Value);
    EXPECT_EQ(T->GetBatteryText(), B.Text);
  }
  T->SetSignal(40);
  EXPECT_EQ(T->GetSignalText(), "40% (хороший)");
  T->SetAuxLevel(12);
  EXPECT_EQ(T->GetAuxLevelText(), "12%");

  EXPECT_EQ(T->GetStateText(), "піднята");
  T->SetPosture(tpsDescends);
  EXPECT_EQ(T->GetStateText(), "опускається");
  // Two set bits give two error texts joined by a comma, and these replace the posture text.
  T->SetErrors(0x21);
  EXPECT_EQ(T->GetStateText(), "перевантаження двигуна, помилка датчика положення");
  T->SetErrors(0);
  T->SetDisconnected();
  EXPECT_EQ(T->GetStateText(), "немає зв’язку");

  TVekTarget* Car = Host.Add(0, 1);
  struct TCar {
    bool Moving;
    TVekTargetLocation Location;
    const char* Text;
  } Cars[] = {{true, tlcNearAbroad, "рухається до дальнього рубежу"},
              {true, tlcFarAbroad, "рухається до ближнього рубежу"},
              {false, tlcNearAbroad, "стоїть на ближньому рубежі"},
              {false, tlcFarAbroad, "стоїть на дальньому рубежі"}};
  // A moving car names the line it heads to, which is the opposite of the line it stands at. A
  // stopped car names the line at its location.
  for (const auto& C : Cars) {
    Car->SetMoving(C.Moving);
    Car->SetLocation(C.Location);
    EXPECT_EQ(Car->GetStateText(), C.Text);
  }

  TVekTarget* P = Host.Add(7, 1, ttPlatform);
  P->SetPlatformTargetCount(6);
  // Mask 0x5 has two bits set, so the text reads 2 of the 6 targets raised.
  P->SetRaisedMask(0x5);
  EXPECT_EQ(P->GetStateText(), "піднято мішеней: 2/6");
  const std::pair<uint8_t, const char*> Lights[] = {
      {0, "габаритні вогні виключено"}, {1, "габаритні вогні включено"}, {255, "габаритні вогні недоступні"}};
  for (const auto& [Value, Text] : Lights) {
    P->SetSideLights(Value);
    EXPECT_EQ(P->GetSideLightsText(), Text);
  }
  // The last side-lights value set was 255 (unavailable), so the platform is not lit; setting 1
  // makes it lit.
  EXPECT_FALSE(P->IsLit());
  P->SetSideLights(1);
  EXPECT_TRUE(P->IsLit());

  struct TKind {
    TNelpTargetType Type;
    TNelpTargetWeight Weight;
    const char* Name;
  } Kinds[] = {{ttTarget, twMedium, "мішень"},   {ttTarget, twHavy, "тяжка мішень"},
               {ttSwivel, twLight, "легка поворотна мішень"}, {ttLift, twHavy, "тяжка ліфтова мішень"},
               {ttCar, twMedium, "возик"},       {ttPlatform, twHavy, "платформа"},
               {ttUnknown, twLight, "unknown"}};
  // The kind name depends on the type, and for plain, swivel and lift targets on the weight too.
  // Medium adds no word, the weight is ignored for cars and platforms, and an unknown type gives
  // "unknown".
  for (const auto& K : Kinds) {
    T->SetTargetType(K.Type);
    T->SetWeight(K.Weight);
    EXPECT_EQ(T->GetKindName(), K.Name);
  }
}

TEST_F(GroundTarget, TemperatureAndTravelTimes) {
  TVekTarget* T = Host.Add(5, 1);
  // A raw reading of 255 means there is no temperature. SetTemperature limits what it stores: 175
  // reads back as 255 and -80 as 0.
  T->SetTemperatureRaw(255);
  EXPECT_FALSE(T->HasTemperature());
  T->SetTemperature(175);
  EXPECT_EQ(T->Temperature(), 255);
  T->SetTemperature(-80);
  EXPECT_EQ(T->Temperature(), 0);
  T->SetTemperature(21);
  EXPECT_EQ(T->GetTemperatureText(), "21°C");

  struct TTravel {
    TNelpTargetType Type;
    TNelpTargetWeight Weight;
    int32_t Seconds;
  } Travels[] = {{ttTarget, twLight, 5}, {ttTarget, twMedium, 5}, {ttTarget, twHavy, 10},
                 {ttSwivel, twHavy, 1},  {ttLift, twLight, 5},    {ttLift, twHavy, 10},
                 {ttCar, twLight, 0},    {ttPlatform, twLight, 5}, {ttUnknown, twLight, 0}};
  // Heavy plain targets and heavy lifts take 10 s, a swivel takes 1 s whatever its weight, and
  // cars and unknown types take 0 s.
  for (const auto& C : Travels) {
    T->SetTargetType(C.Type);
    T->SetWeight(C.Weight);
    EXPECT_EQ(T->TravelTime(), C.Seconds) << C.Type << "/" << C.Weight;
  }
}

TEST_F(GroundTarget, PlatformSizeAndTargets) {
  struct TCase {
    TVekPlatformDisposition Disposition;
    uint8_t Count;
    int32_t Width, Height;
  } Cases[] = {{pdOneRow, 4, 4 * 38 + 20, 38 + 20},
               {pdTwoRows, 5, 2 * 38 + 20, 76 + 20},  // Round(2.5) = 2
               {pdTwoRows, 6, 3 * 38 + 20, 76 + 20},
               {pdThreeRows, 7, 2 * 38 + 20, 114 + 20},
               {pdCross, 5, 3 * 38 + 20, 114 + 20}};
  TVekTarget* P = Host.Add(7, 1, ttPlatform);
  // Each cell is 38 px plus a 20 px frame. The column count follows the layout: the target count
  // for one row, and Round(count / 2) for two rows (5 gives 2 columns and 6 gives 3). Three rows
  // of 7 give 2 columns, and the cross takes 3 x 3.
  for (const auto& C : Cases) {
    P->SetPlatformDisposition(C.Disposition);
    P->SetPlatformTargetCount(C.Count);
    EXPECT_EQ(P->Width(), C.Width) << C.Disposition << "/" << int(C.Count);
    EXPECT_EQ(P->Height(), C.Height) << C.Disposition << "/" << int(C.Count);
  }
  // Raised bits are 0, 1 and 15; moving bits are 1 and 2. Indices outside 0 to 15 read as not
  // raised.
  P->SetRaisedMask(0x8003);
  P->SetMovingMask(0x0006);
  EXPECT_TRUE(P->IsPlatformTargetRaised(15));
  EXPECT_FALSE(P->IsPlatformTargetRaised(16));
  EXPECT_FALSE(P->IsPlatformTargetRaised(-1));
  // Posture combines the two masks: raised alone is up, raised and moving is descends, moving
  // alone is rises, and neither is down.
  EXPECT_EQ(P->GetPlatformTargetPosture(0), tpsUp);
  EXPECT_EQ(P->GetPlatformTargetPosture(1), tpsDescends);
  EXPECT_EQ(P->GetPlatformTargetPosture(2), tpsRises);
  EXPECT_EQ(P->GetPlatformTargetPosture(3), tpsDown);
  EXPECT_EQ(P->RaisedCount(), 3);
  Host.ResetCounts();
  // Index 4 sets bit 4 (0x10), and index 16 is out of range and ignored. Lighting sends no
  // notification at all.
  P->SetPlatformTargetLit(4, true);
  P->SetPlatformTargetLit(16, true);
  EXPECT_EQ(P->LitMask(), 0x10);
  EXPECT_EQ(P->LitCount(), 1);
  EXPECT_EQ(Host.Repaints + Host.States, 0);
}

TEST_F(GroundTarget, GeometryAndSelection) {
  TVekTarget* T = Host.Add(5, 1);
  T->SetBounds(10, 20, 19, 38);
  // The centre is at the halves of the size: (10 + 19 / 2, 20 + 38 / 2) = (19, 39). The right edge
  // at x = 29 lies outside the target.
  EXPECT_EQ(T->Center(), Point(19, 39));
  EXPECT_TRUE(T->ContainsPoint(Point(10, 20)));
  EXPECT_FALSE(T->ContainsPoint(Point(29, 20)));
  // Two corners given in either order are normalised into a rectangle. A rectangle that only
  // touches the edge at x = 29 does not intersect.
  EXPECT_TRUE(T->IntersectsRect(Point(30, 60), Point(28, 57)));  // normalised
  EXPECT_FALSE(T->IntersectsRect(Rect(29, 0, 40, 100)));         // touching edge
  // A move takes the direction from the new centre.
  T->MoveTo(250, 20);
  EXPECT_EQ(T->Direction(), 3);

  T->SetPlaced(false);
  Host.ResetCounts();
  // An unplaced target refuses selection and does not ask the host for focus. Once it is placed,
  // selecting it succeeds with one focus call.
  T->SetSelected(true);
  EXPECT_FALSE(T->Selected());
  EXPECT_EQ(Host.Focuses, 0);
  T->SetPlaced(true);
  T->SetSelected(true);
  EXPECT_TRUE(T->Selected());
  EXPECT_EQ(Host.Focuses, 1);
}

TEST_F(GroundTarget, ConnectionPowerOffAndSelfRemoval) {
  TVekTarget* Keep = Host.Add(1, 1);
  // Five missed polls mean the link is lost, but without AutoRemove the target stays listed.
  // Resetting the count to 0 reconnects it.
  for (int I = 0; I < 5; ++I) Keep->IncMissedPolls();
  EXPECT_FALSE(Keep->IsConnected());
  EXPECT_EQ(Host.List.Count(), 1) << "without AutoRemove it stays";
  Keep->SetMissedPolls(0);
  EXPECT_TRUE(Keep->IsConnected());

  TVekTarget* Gone = Host.Add(2, 1);
  Gone->AutoRemove = true;
  for (int I = 0; I < 4; ++I) Gone->IncMissedPolls();
  EXPECT_EQ(Host.List.Count(), 2);
  // Gone is only compared as a pointer value after being freed; it is never dereferenced.
  Gone->IncMissedPolls();  // the fifth frees it
  EXPECT_EQ(Host.List.Count(), 1);
  EXPECT_EQ(Host.Forgotten.back(), Gone);

  TVekTarget* Off = Host.Add(3, 1);
  Off->AutoRemove = true;
  // Switching off sets the missed polls straight to 5 without freeing the target. The next
  // increment frees it, which leaves Keep alone in the list.
  Off->SetPoweredOff(true);
  EXPECT_EQ(Off->MissedPolls(), 5);
  EXPECT_EQ(Host.List.Count(), 2) << "switching off does not free it";
  Off->IncMissedPolls();
  EXPECT_EQ(Host.List.Count(), 1);
  EXPECT_EQ(Host.List.First(), Keep);
}

TEST_F(GroundTarget, NewTargetsArePlacedFromTheExercise) {
  // Two free targets and a car on 100 and 200 m, one target mounted on the
  // car: the list reads T@100 T@100 T(on car)@200 C@200, three free entries.
  TVekExercise E;
  E.Targets.AddTarget(ttTarget, 100, 0, 1, 0, 0, 1, false, 0, irhrAuto);
  E.Targets.AddTarget(ttTarget, 100, 0, 2, 0, 0, 1, false, 0, irhrAuto);
  const int32_t CarIndex = E.Targets.AddCar(200, 50, 0, 0, 0);
  E.Targets.AddTargetEx(ttTarget, 200, 0, 3, 0, 0, 1, 1, false, 0, irhrAuto, CarIndex);
  TVekExerciseTarget* Car = E.Targets.FindByType(ttCar);
  TVekExerciseTarget* Mounted = E.Targets.FindNthByPurpose(tpOnCar, 0);
  Host.Exercise = &E;
  Host.Directions = 2;
  Host.StartID = 1;

  struct TCase {
    uint8_t Address;
    TVekTargetPurpose Purpose;
    TNelpTargetType Type;
    bool Placed;
    int32_t Direction;
    TVekExerciseTarget* Entry;
    int32_t Line;
  } Cases[] = {
      {1, tpGround, ttTarget, true, 1, E.Targets.GetItem(0), 100},
      {2, tpGround, ttTarget, true, 1, E.Targets.GetItem(1), 100},
      {3, tpGround, ttTarget, true, 1, Car, 200},  // the third free entry, not the mounted one
      {4, tpGround, ttTarget, true, 2, E.Targets.GetItem(0), 100},
      {7, tpGround, ttTarget, false, 0, nullptr, 0},  // direction 3 of 2
      {0, tpGround, ttUnknown, true, 1, Car, 200},    // a car by its number
      {20, tpGround, ttCar, true, 1, Car, 200},       // a car by its type
      {9, tpOnCar, ttTarget, true, 1, Mounted, 200},
  };
  // With three free entries per direction, numbers 1 to 3 fall in direction 1 and 4 to 6 in
  // direction 2. Number 7 would be in direction 3, so it is unplaced. A car found by its number 0
  // or by its type gets the car entry, and a target on a car gets the mounted entry.
  for (const auto& C : Cases) {
    Host.Placed.clear();
    TVekTarget T(Host, C.Address, 1, C.Purpose, C.Type);
    EXPECT_EQ(T.Placed(), C.Placed) << int(C.Address);
    EXPECT_EQ(T.Direction(), C.Direction) << int(C.Address);
    EXPECT_EQ(T.ExerciseTarget(), C.Entry) << int(C.Address);
    EXPECT_EQ(T.Line(), C.Line) << int(C.Address);
    EXPECT_EQ(Host.Placed.size(), C.Placed ? 1u : 0u) << int(C.Address);
  }

  // Without a free entry a placed target still stands at its stripe's foot.
  TVekExercise Empty;
  Host.Exercise = &Empty;
  Host.Placed.clear();
  // With no entries a placed target has no exercise entry, but it is still placed once.
  TVekTarget Lone(Host, 2, 1);
  EXPECT_TRUE(Lone.Placed());
  EXPECT_EQ(Lone.ExerciseTarget(), nullptr);
  EXPECT_EQ(Host.Placed.size(), 1u);

  // Lines must be milestones; directions must exist.
  Host.Exercise = &E;
  Host.Placed.clear();
  // 150 is not a milestone of E, so the line falls back to 0, while 200 is kept. Direction 3 of 2
  // unplaces the target, and direction 2 places it again, giving a second placement record.
  Lone.SetLine(150);
  EXPECT_EQ(Lone.Line(), 0);
  Lone.SetLine(200);
  EXPECT_EQ(Lone.Line(), 200);
  Lone.SetDirection(3);
  EXPECT_FALSE(Lone.Placed());
  EXPECT_EQ(Lone.Direction(), 0);
  Lone.SetDirection(2);
  EXPECT_TRUE(Lone.Placed());
  EXPECT_EQ(Host.Placed.size(), 2u);
}
