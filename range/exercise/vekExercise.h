// vekExercise: the range program's model of one exercise - its header (name,
// sub-unit types, weapon types, times of day, duration, stop conditions), its
// entries (free targets, target cars and the targets mounted on them) in the
// order of their milestones, the set of milestones (the firing lines of the
// range view), its rating bands, and the run state.
//
// The model is loaded from an exercise document (vekExerciseDoc) by the
// range program's own reading: an entry without an imitation of its own
// follows the session's illumination, which the caller passes in; a car run
// out and back counts as two shows.
//
// An entry mounted on a car keeps the type its document gives it, has the
// purpose tpOnCar and the index of its car's entry in CarIndex; the car's
// entry itself is of type ttCar and purpose tpGround. So FindByType(ttCar)
// finds the car and FindNthByPurpose(tpOnCar, n) the targets on cars.
//
// The exercise is loaded and changed on the main thread; during a run the
// dispatcher thread reads the entries and both threads read and write the
// run state, which is therefore atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "DateUtils.h"
#include "keHDocReaderDocument.h"
#include "keListsBase.h"
#include "keListsNumbers.h"
#include "vekExerciseDoc.h"
#include "vekExerciseRating.h"
#include "vekNelp2Types.h"
#include "vekTargetPurpose.h"
#include "vekTypes.h"

class TVekExercise;

// One entry of an exercise.
class TVekExerciseTarget {
 public:
  TNelpTargetType TargetType = ttTarget;
  TVekTargetPurpose Purpose = tpGround;
  // Metres: the line the entry stands on.
  int32_t Milestone = 0;
  // Seconds a raised target stays up (passed to the raise command).
  int32_t Duration = 0;
  // Seconds from the start of the run to the first show.
  int32_t Delay = 0;
  // Seconds between shows (0 = shown once).
  int32_t Interval = 0;
  // Number of shows (0 = no limit when Interval > 0).
  int32_t Count = 0;
  // Cars: the speed byte of the drive command (1/25 m/s).
  int32_t CarSpeed = 0;
  // Points per hit, and per hit while the car retreats (targets on cars).
  int32_t Rate = 0;
  int32_t BRate = 0;
  bool DownOnHit = false;
  // Imitation flag bits.
  uint8_t Imitation = 0;
  TNelpHeaterRate Heater = irhrAuto;
  // A target on a car: the index of its car's entry in the list; -1 otherwise.
  int32_t CarIndex = -1;

  // The entry is mounted on a car.
  [[nodiscard]] bool IsOnCar() const { return CarIndex >= 0; }
  // Every hit counts: neither a car, nor on a car, nor going down on a hit.
  [[nodiscard]] bool CountsEveryHit() const { return TargetType != ttCar && !IsOnCar() && !DownOnHit; }
};

// The distinct milestones of an exercise, ascending.
class TVekMilestonesList : public TIntList {
 public:
  TVekMilestonesList();
  // The milestone at Index; raises "List index (%d) out of bounds" outside the list.
  [[nodiscard]] int32_t Milestone(int32_t Index) const { return static_cast<int32_t>(GetItem(Index)); }
};

// The entries, sorted by Milestone; an entry is inserted before the entries
// of its milestone already listed. The list owns its entries and keeps its
// exercise's milestones and the entries' CarIndex in step: an added entry
// adds its milestone; a removed one takes its milestone away when no other
// entry stands on it, and the targets of a removed car are mounted on none.
class TVekExerciseTargetList : public TCustomSortedList {
 public:
  explicit TVekExerciseTargetList(TVekExercise& Exercise);
  ~TVekExerciseTargetList() override;

  // The entry at Index; raises "List index (%d) out of bounds" outside the list.
  [[nodiscard]] TVekExerciseTarget* GetItem(int32_t Index) const;
  // Frees every entry and empties the exercise's milestones.
  void Clear() override;
  // Compares the entry at Index with the entry ValuePtr points to, by Milestone.
  int32_t Compare(int32_t Index, const void* ValuePtr) override;

  // A free entry (BRate = Rate); its index.
  int32_t AddTarget(TNelpTargetType Type, int32_t Milestone, int32_t Duration, int32_t Delay, int32_t Interval,
                    int32_t Count, int32_t Rate, bool DownOnHit, uint8_t Imitation, TNelpHeaterRate Heater);
  // An entry; with a CarIndex of 0 or more it is mounted on the car at that
  // index (purpose tpOnCar). Its index.
  int32_t AddTargetEx(TNelpTargetType Type, int32_t Milestone, int32_t Duration, int32_t Delay, int32_t Interval,
                      int32_t Count, int32_t Rate, int32_t BRate, bool DownOnHit, uint8_t Imitation,
                      TNelpHeaterRate Heater, int32_t CarIndex);
  // A car entry; its index. A speed of 0 or less gives 50 (2 m/s), one
  // above 255 gives 255 (the drive command's speed is one byte).
  int32_t AddCar(int32_t Milestone, int32_t Speed, int32_t Delay, int32_t Interval, int32_t Count);

  // The first entry of that type / purpose; null when none.
  [[nodiscard]] TVekExerciseTarget* FindByType(TNelpTargetType Type) const;
  [[nodiscard]] bool HasType(TNelpTargetType Type) const { return FindByType(Type) != nullptr; }
  [[nodiscard]] TVekExerciseTarget* FindByPurpose(TVekTargetPurpose Purpose) const;
  [[nodiscard]] bool HasPurpose(TVekTargetPurpose Purpose) const { return FindByPurpose(Purpose) != nullptr; }
  [[nodiscard]] int32_t CountByPurpose(TVekTargetPurpose Purpose) const;
  // The N-th entry (from 0) of that purpose; null when there are fewer.
  [[nodiscard]] TVekExerciseTarget* FindNthByPurpose(TVekTargetPurpose Purpose, int32_t N) const;
  // The entries on that milestone.
  [[nodiscard]] int32_t CountByMilestone(int32_t Milestone) const;
  // The largest Delay; 0 without entries.
  [[nodiscard]] int32_t MaxDelay() const;
  // Some entry has an Interval above 0.
  [[nodiscard]] bool HasInterval() const;

 protected:
  void ItemNotify(void* Item, TListNotification Action) override;

 private:
  int32_t AddEntry(TVekExerciseTarget* Entry);
  TVekExercise& FExercise;
};

class TVekExercise {
 public:
  TVekExercise();
  ~TVekExercise();
  TVekExercise(const TVekExercise&) = delete;
  TVekExercise& operator=(const TVekExercise&) = delete;

  // Declared first: the target list keeps them in step to its end.
  TVekMilestonesList Milestones;
  TVekExerciseTargetList Targets;
  TVekExerciseRatingList Ratings;

  std::string Name;
  // Sub-unit type ids the exercise is meant for; empty = any.
  TVekSubUnitTypeList SubUnitTypes;
  TVekWeaponTypeSet WeaponTypes = 0;
  TTimeOfDaySet TimesOfDay = 0;
  // Seconds; 0 = no time limit.
  int32_t Duration = 0;
  TVekExerciseStopOnSet StopOn = 0;

  // --- Run state (both threads) ---

  // An exercise run is in progress.
  [[nodiscard]] bool Active() const { return FActive.load(); }
  void SetActive(bool Value) { FActive.store(Value); }
  // The start of the current run.
  [[nodiscard]] TDateTime StartTime() const { return FStartTime.load(); }
  // Active := True, StartTime := now (the dispatcher thread).
  void Start();

  // --- Loading ---

  // Empties the name, sub-unit and weapon types, duration, entries,
  // milestones and ratings; the times of day, the stop conditions and the
  // run state stay.
  void Clear();
  // An empty Text clears and gives False. Otherwise the text is loaded as a
  // markup document (encoding by its mark or declaration, else UTF-8) and
  // read, and the result is True - also for a text that is no exercise
  // document, which leaves the exercise cleared. Either way an exercise
  // without milestones gets the milestone 100. SessionImitation is the
  // session's illumination (imitation flags) for entries without their own.
  // Errors of the markup reader raise.
  bool LoadFromText(const std::string& Text, uint8_t SessionImitation);
  // Clear, then the exercise of a loaded document (nothing more when it is
  // no exercise document).
  void LoadFromDocument(THDocument& Document, uint8_t SessionImitation);
  // Clear, then the exercise of a read document.
  void LoadFromDoc(const TVekExerciseDoc& Doc, uint8_t SessionImitation);

  // --- Queries ---

  // The largest number of entries on one milestone; 0 without entries.
  [[nodiscard]] int32_t MaxTargetsPerMilestone() const;
  // The names of the weapon types, joined by ", ".
  void GetWeaponNames(std::string& Text) const;
  // The weapon names, ": " and the name.
  void GetCaption(std::string& Text) const;

 private:
  std::atomic<bool> FActive{false};
  std::atomic<TDateTime> FStartTime{0};
};

// The range program's imitation of a document target: its own `imitation`
// when that is 0..255; else a `lamp` of 0..4 as the bits 0, 1, 2, 4, 8; else
// the session's illumination.
[[nodiscard]] uint8_t ExerciseTargetImitation(const TVekExerciseDocTarget& Target, uint8_t SessionImitation);
