/*
 * Builds the range program's in-memory exercise from a read exercise document and keeps its
 * derived state consistent. LoadFromText and LoadFromDocument both end in LoadFromDoc, which
 * clears the exercise and then adds entries one by one through the target list. The list's
 * ItemNotify hook runs on each insertion and removal. It updates the exercise's milestone set and
 * the CarIndex links between mounted targets and their cars, so entries have to go in and out
 * through the list. The list's Clear frees the entries with that hook switched off and empties the
 * milestones itself.
 */
#include "vekExercise.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "keConvEncodingConvert.h"
#include "vekCommon.h"

namespace {

// Three-way comparison built from two boolean tests, so it cannot overflow the way A - B can: for
// A = INT32_MIN and B = 1 the difference overflows, while this gives -1.
int32_t CompareValues(int32_t A, int32_t B) { return (A > B) - (A < B); }

// 2 * Count, kept within 32 bits.
int32_t Doubled(int32_t Count) {
  // Widened to 64 bits before doubling, so a huge count saturates instead of wrapping: 3 gives 6,
  // while 2000000000 gives 2147483647.
  return static_cast<int32_t>(std::min<int64_t>(int64_t(Count) * 2, std::numeric_limits<int32_t>::max()));
}

}  // namespace

uint8_t ExerciseTargetImitation(const TVekExerciseDocTarget& Target, uint8_t SessionImitation) {
  // An own imitation outside 0..255, such as 300, is passed over rather than truncated, and the
  // lamp is tried next; an own imitation of 0 is taken as it stands.
  if (Target.Imitation && *Target.Imitation >= 0 && *Target.Imitation <= 255)
    return static_cast<uint8_t>(*Target.Imitation);
  if (!Target.Lamp) return SessionImitation;
  static constexpr uint8_t LampBits[] = {0, 1, 2, 4, 8};
  // Lamp 3 gives 4 from the table and lamp 0 gives 0, not the session value; lamp 5 or -1 falls
  // back to SessionImitation.
  return *Target.Lamp >= 0 && *Target.Lamp <= 4 ? LampBits[*Target.Lamp] : SessionImitation;
}

// --- Milestones ---------------------------------------------------------------------------

TVekMilestonesList::TVekMilestonesList() : TIntList(iltInt32) {
  // Ignoring duplicates and sorting make this a set of distinct ascending values: adding 100 twice
  // leaves a single 100, so several entries on one milestone add it only once.
  SetDuplicates(dupIgnore);
  SetSorted(true);
}

// --- Entries ------------------------------------------------------------------------------

TVekExerciseTargetList::TVekExerciseTargetList(TVekExercise& Exercise) : FExercise(Exercise) {
  // Duplicates are accepted because several entries may share a milestone; the sort keeps them
  // next to each other, which MaxTargetsPerMilestone relies on.
  SetDuplicates(dupAccept);
  SetSorted(true);
}

// The list owns its entries, so destroying it frees them through Clear.
TVekExerciseTargetList::~TVekExerciseTargetList() { Clear(); }

TVekExerciseTarget* TVekExerciseTargetList::GetItem(int32_t Index) const {
  return static_cast<TVekExerciseTarget*>(TCustomSortedList::GetItem(Index));
}

void TVekExerciseTargetList::Clear() {
  // Entries are freed first; the base Clear below then only drops the pointers.
  for (int32_t I = 0; I < Count(); ++I) delete GetItem(I);
  const bool Notify = NotifyEnabled();
  // Notification is switched off around the base Clear because the entries were freed above, and
  // ItemNotify dereferences its entry and would delete it again. The earlier setting is restored
  // rather than forced on.
  SetNotifyEnabled(false);
  TCustomSortedList::Clear();
  SetNotifyEnabled(Notify);
  // Since ItemNotify was silenced, the milestones it would have removed one by one are emptied
  // here in one go.
  FExercise.Milestones.Clear();
}

int32_t TVekExerciseTargetList::Compare(int32_t Index, const void* ValuePtr) {
  const TVekExerciseTarget* Value;
  // ValuePtr points at storage that holds an entry pointer; memcpy copies that pointer out without
  // a type-punning cast.
  std::memcpy(&Value, ValuePtr, sizeof Value);
  return CompareValues(static_cast<TVekExerciseTarget*>(ItemAt(Index))->Milestone, Value->Milestone);
}

void TVekExerciseTargetList::ItemNotify(void* Item, TListNotification Action) {
  auto* Entry = static_cast<TVekExerciseTarget*>(Item);
  // At is the list position NotifyIndex reports for this change. CarIndex values are positions in
  // this list, so every shift of positions has to be mirrored in them.
  const int32_t At = NotifyIndex();
  if (Action == lnAdded) {
    FExercise.Milestones.Add(Entry->Milestone);
    // Entries behind the insertion point move up by one, their cars too.
    for (int32_t I = 0; I < Count(); ++I) {
      TVekExerciseTarget* E = static_cast<TVekExerciseTarget*>(ItemAt(I));
      // The new entry is visited too. If a target is inserted at 0, ahead of its car at 0, the car
      // moves to 1 and the target's CarIndex goes from 0 to 1, so both stay linked.
      if (E->CarIndex >= At) ++E->CarIndex;
    }
    return;
  }
  // Every kind of removal passes here; the milestone leaves the set only when CountByMilestone
  // finds no listed entry on it.
  if (CountByMilestone(Entry->Milestone) == 0) FExercise.Milestones.Remove(Entry->Milestone);
  for (int32_t I = 0; I < Count(); ++I) {
    TVekExerciseTarget* E = static_cast<TVekExerciseTarget*>(ItemAt(I));
    // Entries after the removed position move down and lose their link if their car was the
    // removed entry. For example, removing index 2 turns CarIndex 5 into 4 and CarIndex 2 into -1
    // with purpose tpGround.
    if (E->CarIndex > At) {
      --E->CarIndex;
    } else if (E->CarIndex == At) {  // its car is gone
      E->CarIndex = -1;
      E->Purpose = tpGround;
    }
  }
  // Only a deletion frees the entry; any other removal leaves it to whoever took it out of the
  // list.
  if (Action == lnDeleted) delete Entry;
}

int32_t TVekExerciseTargetList::AddEntry(TVekExerciseTarget* Entry) {
  // Add may raise, and the entry is freed before rethrowing so the caller's new object does not
  // leak. On success the list owns it.
  try {
    return Add(Entry);
  } catch (...) {
    delete Entry;
    throw;
  }
}

int32_t TVekExerciseTargetList::AddTarget(TNelpTargetType Type, int32_t Milestone, int32_t Duration, int32_t Delay,
                                          int32_t Interval, int32_t Count, int32_t Rate, bool DownOnHit,
                                          uint8_t Imitation, TNelpHeaterRate Heater) {
  // Passes Rate as BRate and -1 as CarIndex, so the entry stays a free ground entry.
  return AddTargetEx(Type, Milestone, Duration, Delay, Interval, Count, Rate, Rate, DownOnHit, Imitation, Heater, -1);
}

int32_t TVekExerciseTargetList::AddTargetEx(TNelpTargetType Type, int32_t Milestone, int32_t Duration, int32_t Delay,
                                            int32_t Interval, int32_t Count, int32_t Rate, int32_t BRate,
                                            bool DownOnHit, uint8_t Imitation, TNelpHeaterRate Heater,
                                            int32_t CarIndex) {
  auto* E = new TVekExerciseTarget;
  E->TargetType = Type;
  E->Milestone = Milestone;
  E->Duration = Duration;
  E->Delay = Delay;
  E->Interval = Interval;
  E->Count = Count;
  E->Rate = Rate;
  E->BRate = BRate;
  E->DownOnHit = DownOnHit;
  E->Imitation = Imitation;
  E->Heater = Heater;
  // A negative CarIndex keeps the defaults -1 and tpGround. A given CarIndex may still be raised
  // by ItemNotify during this same Add, if the entry lands at or before its car.
  if (CarIndex >= 0) {
    E->CarIndex = CarIndex;
    E->Purpose = tpOnCar;
  }
  return AddEntry(E);
}

int32_t TVekExerciseTargetList::AddCar(int32_t Milestone, int32_t Speed, int32_t Delay, int32_t Interval,
                                       int32_t Count) {
  auto* E = new TVekExerciseTarget;
  // The car's own purpose stays the default tpGround, and its Rate, Duration and Imitation stay 0.
  E->TargetType = ttCar;
  E->Milestone = Milestone;
  E->CarSpeed = Speed <= 0 ? 50 : std::min(Speed, 255);
  E->Delay = Delay;
  E->Interval = Interval;
  E->Count = Count;
  return AddEntry(E);
}

TVekExerciseTarget* TVekExerciseTargetList::FindByType(TNelpTargetType Type) const {
  for (int32_t I = 0; I < Count(); ++I)
    if (GetItem(I)->TargetType == Type) return GetItem(I);
  return nullptr;
}

TVekExerciseTarget* TVekExerciseTargetList::FindByPurpose(TVekTargetPurpose Purpose) const {
  return FindNthByPurpose(Purpose, 0);
}

int32_t TVekExerciseTargetList::CountByPurpose(TVekTargetPurpose Purpose) const {
  int32_t N = 0;
  for (int32_t I = 0; I < Count(); ++I) N += GetItem(I)->Purpose == Purpose;
  return N;
}

TVekExerciseTarget* TVekExerciseTargetList::FindNthByPurpose(TVekTargetPurpose Purpose, int32_t N) const {
  // N is post-decremented on each match, so N = 1 skips the first match and returns the second; a
  // negative N never reaches 0 and gives null.
  for (int32_t I = 0; I < Count(); ++I)
    if (GetItem(I)->Purpose == Purpose && N-- == 0) return GetItem(I);
  return nullptr;
}

int32_t TVekExerciseTargetList::CountByMilestone(int32_t Milestone) const {
  int32_t N = 0;
  for (int32_t I = 0; I < Count(); ++I) N += GetItem(I)->Milestone == Milestone;
  return N;
}

int32_t TVekExerciseTargetList::MaxDelay() const {
  int32_t Max = 0;
  // The first entry seeds Max, so delays of -5 and -3 give -3, not 0; 0 comes back only when there
  // are no entries.
  for (int32_t I = 0; I < Count(); ++I) Max = I == 0 ? GetItem(I)->Delay : std::max(Max, GetItem(I)->Delay);
  return Max;
}

bool TVekExerciseTargetList::HasInterval() const {
  for (int32_t I = 0; I < Count(); ++I)
    if (GetItem(I)->Interval > 0) return true;
  return false;
}

// --- The exercise ----------------------------------------------------------------------------

TVekExercise::TVekExercise() : Targets(*this) {}

TVekExercise::~TVekExercise() {
  // Both lists are cleared in the body while Milestones, which Targets.Clear empties, is still
  // alive; members are destroyed only after the body.
  Ratings.Clear();
  Targets.Clear();
}

void TVekExercise::Start() {
  // StartTime is stored before Active. With the default sequentially consistent atomics, a thread
  // that reads Active as true and then reads StartTime sees this run's time.
  FStartTime.store(Now());
  FActive.store(true);
}

void TVekExercise::Clear() {
  Name.clear();
  SubUnitTypes.clear();
  WeaponTypes = 0;
  Duration = 0;
  Ratings.Clear();
  Targets.Clear();
  Milestones.Clear();
}

bool TVekExercise::LoadFromText(const std::string& Text, uint8_t SessionImitation) {
  if (Text.empty()) {
    Clear();
    // The same default milestone 100 that LoadFromDoc adds, so both paths leave at least one
    // milestone.
    Milestones.Add(100);
    return false;
  }
  THDocument Document;
  Document.LoadFromString(Text, "UTF-8");
  LoadFromDocument(Document, SessionImitation);
  return true;
}

void TVekExercise::LoadFromDocument(THDocument& Document, uint8_t SessionImitation) {
  TVekExerciseDoc Doc;
  static_cast<void>(ReadExerciseDoc(Document, Doc));  // no exercise: Doc stays empty
  LoadFromDoc(Doc, SessionImitation);
}

void TVekExercise::LoadFromDoc(const TVekExerciseDoc& Doc, uint8_t SessionImitation) {
  Clear();
  Name = Doc.Name;
  // Options are applied only when the document had an options tag. Clear does not touch TimesOfDay
  // and StopOn, so without that tag they keep their earlier values.
  if (Doc.HasOptions) {
    const TVekExerciseDocOptions& O = Doc.Options;
    // A present UNITTYPE, even an empty one, selects the wide format; only its absence falls back
    // to the legacy TYPE value.
    if (O.UnitType)
      ParseSubUnitTypesWide(SubUnitTypes, DecodeUtf8(*O.UnitType));
    else
      ParseLegacySubUnitTypes(SubUnitTypes, DecodeUtf8(O.LegacyType));
    WeaponTypes = WeaponTypesFromIdents(O.Weapons);
    TimesOfDay = TimesOfDayFromText(O.TimesOfDay);
    Duration = O.Duration;
    StopOn = StopOnSetFromText(O.StopOn);
    // A time limit with no stop condition gets timeout as its stop condition; with Duration 0,
    // StopOn stays as read.
    if (Duration > 0 && StopOn == 0) StopOn = VekSetOf(esoTimeout);
  }
  for (const TVekExerciseDocEntry& Entry : Doc.Targets) {
    // Entries are added in document order, and the sorted list places each one by milestone.
    if (const auto* T = std::get_if<TVekExerciseDocTarget>(&Entry)) {
      Targets.AddTarget(T->TargetType, T->Milestone, T->Duration, T->Delay, T->Interval, T->Count, T->Rate,
                        T->DownOnHit, ExerciseTargetImitation(*T, SessionImitation), T->Heater);
      continue;
    }
    const TVekExerciseDocCar& C = std::get<TVekExerciseDocCar>(Entry);
    // A bare car runs once a minute, once out and back, at the default speed.
    const int32_t Milestone = C.HasAttributes ? C.Milestone : 0;
    const int32_t Interval = C.HasAttributes ? C.Interval : 60;
    // Count is at least 1 and is doubled because each out-and-back run counts as two shows: Count
    // 3 gives 6, and 0 or a negative count gives 2.
    const int32_t Count = C.HasAttributes ? std::max(C.Count, 1) : 1;
    // A bare car passes speed 0, which AddCar turns into 50.
    int32_t CarAt = Targets.AddCar(Milestone, C.HasAttributes ? C.Speed : 0, C.HasAttributes ? C.Delay : 0,
                                   Interval, Doubled(Count));
    for (const TVekExerciseDocTarget& T : C.Targets) {
      // Mounted targets take the car's milestone, not their own, and are linked to CarAt, the
      // car's current position in the list.
      const int32_t I = Targets.AddTargetEx(T.TargetType, Milestone, T.Duration, T.Delay, T.Interval, T.Count,
                                            T.Rate, T.BRate, T.DownOnHit,
                                            ExerciseTargetImitation(T, SessionImitation), T.Heater, CarAt);
      CarAt = Targets.GetItem(I)->CarIndex;  // the car moves when a target goes before it
    }
  }
  for (const TVekExerciseDocRating& R : Doc.Ratings) Ratings.AddRange(R.Mark, R.ValueMin, R.ValueMax);
  // An exercise without entries still gets milestone 100.
  if (Milestones.Count() == 0) Milestones.Add(100);
}

int32_t TVekExercise::MaxTargetsPerMilestone() const {
  int32_t Max = 0, Run = 0;
  for (int32_t I = 0; I < Targets.Count(); ++I) {
    // This relies on the list being sorted by milestone so that equal milestones are adjacent:
    // milestones 50, 50, 100 give runs 1, 2, 1 and a result of 2.
    Run = I > 0 && Targets.GetItem(I)->Milestone == Targets.GetItem(I - 1)->Milestone ? Run + 1 : 1;
    Max = std::max(Max, Run);
  }
  return Max;
}

void TVekExercise::GetWeaponNames(std::string& Text) const { WeaponTypesToNames(Text, WeaponTypes); }

void TVekExercise::GetCaption(std::string& Text) const {
  GetWeaponNames(Text);
  // Appends to what GetWeaponNames wrote: weapon text W and name N give "W: N".
  Text += ": " + Name;
}
