// vekStaff: the shooters of a session in shooting order - who each one is,
// with which weapon, whether the shooter has fired yet, the targets hit and
// the mark - and the figures of the sub-unit as a whole: counts per mark, the
// share who passed, the sub-unit's mark and whether the session was left half
// done.
#pragma once

#include <cstdint>
#include <string>

#include "DateUtils.h"
#include "keListsBase.h"
#include "vekTypes.h"

// LastName, then " " and the first letter of FirstName and ".", then the
// first letter of MiddleName and "." (after a blank only when FirstName is
// empty): "Шевченко Т.Г.", "Шевченко Г.". Letters are whole characters, as
// written (a character outside the Basic Multilingual Plane stays whole).
[[nodiscard]] std::string PersonShortName(const std::string& LastName, const std::string& FirstName,
                                          const std::string& MiddleName);

// One shooter of the session.
class TVekStaffItem {
 public:
  int32_t StaffID = -1;  // key of the Staff row; -1 for a shooter known only from stored results
  std::string FirstName, MiddleName, LastName;
  std::string RankName;
  std::string JobTitle;
  int32_t WeaponType = 0;  // TVekWeaponType ordinal
  std::string WeaponModel;
  bool Completed = false;   // the shooter has a result
  TDateTime StartTime = 0;  // when the shooter's relay started
  TVekHitTargetDynArray HitTargets;
  TVekRatingMark Mark = rmBad;
  int32_t AmmoCount = 0;  // cartridges used
  std::string Comment;

  // PersonShortName of the three names.
  [[nodiscard]] std::string GetShortName() const;
  // The hits over all targets hit.
  [[nodiscard]] int32_t GetHitCount() const;
  // The targets hit in order, each followed by its hits in parentheses when
  // more than one, joined by ", ": "3(2), 7".
  [[nodiscard]] std::string GetHitTargetsText() const;
  // The display text of the mark.
  [[nodiscard]] std::string GetMarkText() const;
};

// The shooters in shooting order; the list owns them (deleting or clearing
// frees the items).
class TVekStaffList : public TCustomSortedList {
 public:
  TVekStaffList() = default;
  ~TVekStaffList() override;

  // Appends a shooter who has not fired yet; returns its index.
  int32_t Add(int32_t ID, int32_t WeaponType, const std::string& WeaponModel,
              const std::string& RankName, const std::string& JobTitle,
              const std::string& FirstName, const std::string& MiddleName,
              const std::string& LastName);
  // The shooter at Index; raises "List index (%d) out of bounds" outside the list.
  [[nodiscard]] TVekStaffItem* GetItem(int32_t Index) const;
  // The first shooter whose four texts equal these byte for byte; -1 when none.
  [[nodiscard]] int32_t IndexOfName(const std::string& FirstName, const std::string& MiddleName,
                                    const std::string& LastName, const std::string& RankName) const;

  // Shooters who have fired.
  [[nodiscard]] int32_t CompletedCount() const;
  // Shooters who have fired with that mark.
  [[nodiscard]] int32_t HighCount() const;
  [[nodiscard]] int32_t MiddleCount() const;
  [[nodiscard]] int32_t LowCount() const;
  // Shooters who have not fired or got rmBad.
  [[nodiscard]] int32_t BadCount() const;
  // Shooters who have fired with a mark above rmBad.
  [[nodiscard]] int32_t SuccessCount() const;
  // SuccessCount * 100 div Count; 0 for an empty list.
  [[nodiscard]] int32_t SuccessPercent() const;
  // The sub-unit's mark. With n shooters (those who have not fired count in n
  // only), p, h and hm the percentages (integer division) of marks low and
  // above, high, and middle and above: high when p >= 90 and h >= 50; else,
  // when p < 80 or hm < 50, low if p >= 70 and bad otherwise; else middle.
  // An empty list gets rmBad.
  [[nodiscard]] TVekRatingMark SubUnitMark() const;
  [[nodiscard]] std::string GetSubUnitMarkText() const;

  // Every shooter has fired (False for an empty list).
  [[nodiscard]] bool AllCompleted() const;
  // At least one shooter has fired.
  [[nodiscard]] bool AnyCompleted() const;
  // Some, but not all, shooters have fired.
  [[nodiscard]] bool IsUnfinished() const;
  // The two-line warning (each line ended by CR) when IsUnfinished, else "".
  [[nodiscard]] std::string GetUnfinishedWarning() const;

 protected:
  void ItemNotify(void* Item, TListNotification Action) override;

 private:
  // Completed shooters with exactly that mark.
  int32_t CountMark(TVekRatingMark Mark) const;
};
