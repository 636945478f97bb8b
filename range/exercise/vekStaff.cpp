/*
 * Holds a session's shooters in an owning list, in the order they were added. Each item carries
 * names, weapon, result and mark. The per-shooter texts are built from the item's fields. The
 * sub-unit figures are recounted from the items on every call, and a shooter counts as having
 * fired only once Completed is set. The unfinished warning depends on some, but not all, shooters
 * having completed.
 */
#include "vekStaff.h"

#include <memory>

#include "keConvEncoding.h"

namespace {

// The display text of a mark; that of rmBad for a value outside the enumeration.
std::string MarkText(TVekRatingMark Mark) {
  // Values outside the enumeration fall back to rmBad, so the table is never indexed out of
  // bounds.
  const bool Known = Mark >= rmBad && Mark <= rmHigh;
  return std::string(RatingMarkTexts[static_cast<size_t>(Known ? Mark : rmBad)]);
}

// The first character of a UTF-8 name (a surrogate pair counts as one); ""
// for an empty name.
std::string FirstCharacter(const std::string& Name) {
  // Works on UTF-16 so that a high surrogate followed by a low one is taken as one character.
  const std::u16string W = DecodeUtf8(Name);
  if (W.empty()) return "";
  const bool Pair = W.size() > 1 && W[0] >= 0xD800 && W[0] <= 0xDBFF && W[1] >= 0xDC00 && W[1] <= 0xDFFF;
  return EncodeUtf8(std::u16string_view(W).substr(0, Pair ? 2 : 1));
}

const char* const UnfinishedWarning =
    "УВАГА: Поточний сеанс стрільб не завершено.\r"
    "(Ви можете відновити цей сеанс під час наступного запуску програми)\r";

}  // namespace

std::string PersonShortName(const std::string& LastName, const std::string& FirstName,
                            const std::string& MiddleName) {
  std::string S = LastName;
  if (!FirstName.empty()) S += " " + FirstCharacter(FirstName) + ".";
  if (!MiddleName.empty()) {
    // When FirstName is empty, S is still the bare LastName, so a blank has to separate it from
    // the middle initial.
    if (FirstName.empty()) S += " ";
    S += FirstCharacter(MiddleName) + ".";
  }
  return S;
}

// --- TVekStaffItem ------------------------------------------------------------

std::string TVekStaffItem::GetShortName() const { return PersonShortName(LastName, FirstName, MiddleName); }

int32_t TVekStaffItem::GetHitCount() const {
  int32_t N = 0;
  for (const TVekHitTargetRec& R : HitTargets) N += R.Hits;
  return N;
}

std::string TVekStaffItem::GetHitTargetsText() const {
  std::string S;
  for (const TVekHitTargetRec& R : HitTargets) {
    if (!S.empty()) S += ", ";
    S += std::to_string(R.TargetID);
    if (R.Hits > 1) S += "(" + std::to_string(R.Hits) + ")";
  }
  return S;
}

std::string TVekStaffItem::GetMarkText() const { return MarkText(Mark); }

// --- TVekStaffList --------------------------------------------------------------

TVekStaffList::~TVekStaffList() { Clear(); }

int32_t TVekStaffList::Add(int32_t ID, int32_t WeaponType, const std::string& WeaponModel,
                           const std::string& RankName, const std::string& JobTitle,
                           const std::string& FirstName, const std::string& MiddleName,
                           const std::string& LastName) {
  auto Item = std::make_unique<TVekStaffItem>();
  // Completed, Mark and the hit records keep their defaults, so the new shooter counts as not yet
  // fired.
  Item->StaffID = ID;
  Item->WeaponType = WeaponType;
  Item->WeaponModel = WeaponModel;
  Item->RankName = RankName;
  Item->JobTitle = JobTitle;
  Item->FirstName = FirstName;
  Item->MiddleName = MiddleName;
  Item->LastName = LastName;
  const int32_t Index = TCustomSortedList::Add(Item.get());
  Item.release();  // the list is never sorted, so the item is always taken
  return Index;
}

TVekStaffItem* TVekStaffList::GetItem(int32_t Index) const {
  return static_cast<TVekStaffItem*>(TCustomSortedList::GetItem(Index));
}

int32_t TVekStaffList::IndexOfName(const std::string& FirstName, const std::string& MiddleName,
                                   const std::string& LastName, const std::string& RankName) const {
  // The search is linear and the match exact, so a difference in letter case or spacing means the
  // name is not found.
  for (int32_t I = 0; I < Count(); ++I) {
    const TVekStaffItem* P = GetItem(I);
    if (P->FirstName == FirstName && P->MiddleName == MiddleName && P->LastName == LastName &&
        P->RankName == RankName)
      return I;
  }
  return -1;
}

int32_t TVekStaffList::CountMark(TVekRatingMark Mark) const {
  int32_t N = 0;
  for (int32_t I = 0; I < Count(); ++I)
    if (GetItem(I)->Completed && GetItem(I)->Mark == Mark) ++N;
  return N;
}

int32_t TVekStaffList::CompletedCount() const {
  int32_t N = 0;
  for (int32_t I = 0; I < Count(); ++I)
    if (GetItem(I)->Completed) ++N;
  return N;
}

int32_t TVekStaffList::HighCount() const { return CountMark(rmHigh); }
int32_t TVekStaffList::MiddleCount() const { return CountMark(rmMiddle); }
int32_t TVekStaffList::LowCount() const { return CountMark(rmLow); }

int32_t TVekStaffList::BadCount() const {
  int32_t N = 0;
  for (int32_t I = 0; I < Count(); ++I)
    if (!GetItem(I)->Completed || GetItem(I)->Mark == rmBad) ++N;
  return N;
}

int32_t TVekStaffList::SuccessCount() const {
  int32_t N = 0;
  for (int32_t I = 0; I < Count(); ++I)
    if (GetItem(I)->Completed && GetItem(I)->Mark > rmBad) ++N;
  return N;
}

int32_t TVekStaffList::SuccessPercent() const {
  if (Count() == 0) return 0;
  // The product is taken in 64 bits and the division truncates, so 7 of 9 gives 77.
  return static_cast<int32_t>(int64_t(SuccessCount()) * 100 / Count());
}

TVekRatingMark TVekStaffList::SubUnitMark() const {
  const int64_t N = Count();
  if (N == 0) return rmBad;
  const int64_t High = HighCount(), Middle = MiddleCount(), Low = LowCount();
  // Every shooter, fired or not, counts in N, so a shooter yet to fire lowers each percentage.
  // Example with 10 shooters: 5 high, 3 middle, 1 low and 1 not fired give P = 90 and H = 50,
  // which is high. With 2 high, 2 middle and 4 low, P = 80 and HM = 40 < 50; since P >= 70, the
  // mark is low.
  const int64_t P = (High + Middle + Low) * 100 / N;
  const int64_t H = High * 100 / N;
  const int64_t HM = (High + Middle) * 100 / N;
  if (P >= 90 && H >= 50) return rmHigh;
  if (P < 80 || HM < 50) return P >= 70 ? rmLow : rmBad;
  return rmMiddle;
}

std::string TVekStaffList::GetSubUnitMarkText() const { return MarkText(SubUnitMark()); }

// An empty list has CompletedCount 0 == Count, hence the separate check that Count is above 0.
bool TVekStaffList::AllCompleted() const { return Count() > 0 && CompletedCount() == Count(); }

bool TVekStaffList::AnyCompleted() const { return CompletedCount() > 0; }

bool TVekStaffList::IsUnfinished() const {
  // Both "nobody has fired" and "everyone has fired" give false.
  const int32_t Done = CompletedCount();
  return Done > 0 && Done < Count();
}

std::string TVekStaffList::GetUnfinishedWarning() const {
  return IsUnfinished() ? UnfinishedWarning : "";
}

void TVekStaffList::ItemNotify(void* Item, TListNotification Action) {
  // Frees each shooter the list drops, including every one cleared by the destructor.
  if (Action == lnDeleted) delete static_cast<TVekStaffItem*>(Item);
}
