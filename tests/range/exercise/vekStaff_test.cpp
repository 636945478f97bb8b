#include "vekStaff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SysUtils.h"
#include "TestEnv.h"

namespace {

// A shooter's state: fired or not, and the mark (which only counts once fired).
struct Shot {
  bool Completed;
  TVekRatingMark Mark;
};

// A list of shooters named "S1", "S2", ... in that state.
void Fill(TVekStaffList& L, const std::vector<Shot>& Shots) {
  for (const Shot& S : Shots) {
    const int32_t I = L.Add(L.Count() + 1, wtAutomat, "АК-74", "солдат", "стрілець", "Іван", "",
                            "S" + std::to_string(L.Count() + 1));
    L.GetItem(I)->Completed = S.Completed;
    L.GetItem(I)->Mark = S.Mark;
  }
}

// High, middle, low, bad (fired) and not fired, in that order of runs.
std::vector<Shot> Shots(int High, int Middle, int Low, int Bad, int NotFired) {
  std::vector<Shot> V;
  V.insert(V.end(), High, {true, rmHigh});
  V.insert(V.end(), Middle, {true, rmMiddle});
  V.insert(V.end(), Low, {true, rmLow});
  V.insert(V.end(), Bad, {true, rmBad});
  // A shooter who has not fired keeps whatever mark the item holds; it must not count.
  V.insert(V.end(), NotFired, {false, rmHigh});
  return V;
}

}  // namespace

TEST(VekStaffList, SubUnitMarkFollowsThePercentagesOfTheWholeSubUnit) {
  struct Case {
    int High, Middle, Low, Bad, NotFired;
    TVekRatingMark Expected;
    const char* Why;
  } Cases[] = {
      {5, 4, 0, 0, 1, rmHigh, "p 90, h 50"},
      {4, 5, 0, 0, 1, rmMiddle, "p 90, h 40, hm 90"},
      {2, 2, 3, 3, 0, rmLow, "p 70"},
      {2, 2, 2, 4, 0, rmBad, "p 60"},
      {0, 5, 3, 0, 2, rmMiddle, "p 80, hm 50: the lowest middle"},
      {0, 4, 4, 0, 2, rmLow, "p 80 but hm 40"},
      {9, 0, 0, 0, 1, rmHigh, "p 90, h 90"},
      {3, 3, 2, 0, 2, rmMiddle, "p 80, h 30, hm 60"},
      // 7 of 9 is 77.7: integer division gives 77, below 80.
      {4, 3, 0, 0, 2, rmLow, "p 77 by integer division"},
      {0, 0, 0, 0, 3, rmBad, "nobody has fired"},
  };
  for (const Case& C : Cases) {
    TVekStaffList L;
    Fill(L, Shots(C.High, C.Middle, C.Low, C.Bad, C.NotFired));
    EXPECT_EQ(C.Expected, L.SubUnitMark()) << C.Why;
  }
  TVekStaffList L;
  Fill(L, Shots(5, 4, 0, 0, 1));
  EXPECT_EQ("відмінно", L.GetSubUnitMarkText());
}

TEST(VekStaffList, CountsAndShareOfThoseWhoPassed) {
  TVekStaffList L;
  Fill(L, Shots(1, 2, 3, 1, 2));  // 9 shooters, 7 fired
  EXPECT_EQ(7, L.CompletedCount());
  EXPECT_EQ(1, L.HighCount());  // the two who have not fired hold rmHigh and are not counted
  EXPECT_EQ(2, L.MiddleCount());
  EXPECT_EQ(3, L.LowCount());
  EXPECT_EQ(3, L.BadCount());  // one fired with rmBad, two have not fired
  EXPECT_EQ(6, L.SuccessCount());
  EXPECT_EQ(66, L.SuccessPercent());  // 600 div 9
}

TEST(VekStaffList, EmptyList) {
  TVekStaffList L;
  EXPECT_EQ(0, L.SuccessPercent());
  EXPECT_EQ(rmBad, L.SubUnitMark());
  EXPECT_EQ("не задовільно", L.GetSubUnitMarkText());
  EXPECT_FALSE(L.AllCompleted());
  EXPECT_FALSE(L.AnyCompleted());
  EXPECT_FALSE(L.IsUnfinished());
  EXPECT_EQ("", L.GetUnfinishedWarning());
}

TEST(VekStaffList, UnfinishedOnlyWhenSomeButNotAllHaveFired) {
  struct Case {
    std::vector<Shot> Shots;
    bool All, Any, Unfinished;
  } Cases[] = {
      {Shots(0, 0, 0, 0, 2), false, false, false},
      {Shots(0, 0, 1, 0, 1), false, true, true},
      {Shots(0, 0, 1, 1, 0), true, true, false},
  };
  for (const Case& C : Cases) {
    TVekStaffList L;
    Fill(L, C.Shots);
    EXPECT_EQ(C.All, L.AllCompleted());
    EXPECT_EQ(C.Any, L.AnyCompleted());
    EXPECT_EQ(C.Unfinished, L.IsUnfinished());
    EXPECT_EQ(C.Unfinished ? "УВАГА: Поточний сеанс стрільб не завершено.\r"
                             "(Ви можете відновити цей сеанс під час наступного запуску програми)\r"
                           : "",
              L.GetUnfinishedWarning());
  }
}

TEST(VekStaffList, AddAndFindByNameExactly) {
  TVekStaffList L;
  EXPECT_EQ(0, L.Add(17, wtPistol, "ПМ", "лейтенант", "командир взводу", "Олена", "Петрівна", "Коваль"));
  EXPECT_EQ(1, L.Add(-1, wtRifle, "M14", "солдат", "стрілець", "Ігор", "", "Бондар"));
  EXPECT_EQ(2, L.Add(-1, wtRifle, "M14", "солдат", "стрілець", "Ігор", "", "Бондар"));

  const TVekStaffItem* P = L.GetItem(0);
  EXPECT_EQ(17, P->StaffID);
  EXPECT_EQ(wtPistol, P->WeaponType);
  EXPECT_EQ("ПМ", P->WeaponModel);
  EXPECT_EQ("лейтенант", P->RankName);
  EXPECT_EQ("командир взводу", P->JobTitle);
  EXPECT_EQ("Олена", P->FirstName);
  EXPECT_EQ("Петрівна", P->MiddleName);
  EXPECT_EQ("Коваль", P->LastName);
  EXPECT_FALSE(P->Completed);
  EXPECT_EQ(rmBad, P->Mark);
  EXPECT_TRUE(P->HitTargets.empty());

  EXPECT_EQ(0, L.IndexOfName("Олена", "Петрівна", "Коваль", "лейтенант"));
  EXPECT_EQ(1, L.IndexOfName("Ігор", "", "Бондар", "солдат"));  // the first of two
  EXPECT_EQ(-1, L.IndexOfName("олена", "Петрівна", "Коваль", "лейтенант"));  // case counts
  EXPECT_EQ(-1, L.IndexOfName("Олена", "Петрівна", "Коваль", "капітан"));

  // The list owns its shooters: deleting and clearing free them (the
  // sanitizer build sees a leak or a double free otherwise).
  L.Delete(1);
  EXPECT_EQ(1, L.IndexOfName("Ігор", "", "Бондар", "солдат"));
  EXPECT_EQ("List index (2) out of bounds", testenv::MessageOf<EListError>([&] { (void)L.GetItem(2); }));
  L.Clear();
  EXPECT_EQ(0, L.Count());
  L.Add(1, 0, "", "", "", "А", "", "Б");  // freed with the list
}

TEST(VekStaffItem, ShortNameTakesWholeCharactersAsWritten) {
  struct Case {
    const char *First, *Middle, *Last, *Expected;
  } Cases[] = {
      {"Тарас", "Григорович", "Шевченко", "Шевченко Т.Г."},
      {"Тарас", "", "Шевченко", "Шевченко Т."},
      {"", "Григорович", "Шевченко", "Шевченко Г."},
      {"", "", "Шевченко", "Шевченко"},
      {"ївга", "єлизаветівна", "Іваненко", "Іваненко ї.є."},  // no case change
      {"\xF0\x9D\x94\xB8rt", "", "Smith", "Smith \xF0\x9D\x94\xB8."},  // a character beyond U+FFFF
  };
  for (const Case& C : Cases) {
    TVekStaffItem P;
    P.FirstName = C.First;
    P.MiddleName = C.Middle;
    P.LastName = C.Last;
    EXPECT_EQ(C.Expected, P.GetShortName()) << C.Last;
  }
}

TEST(VekStaffItem, HitsAndTheirText) {
  struct Case {
    TVekHitTargetDynArray Hits;
    const char* Text;
    int32_t Count;
  } Cases[] = {
      {{}, "", 0},
      {{{3, 2, 10}, {7, 1, 10}}, "3(2), 7", 3},
      {{{5, 1, 0}}, "5", 1},
      {{{5, 0, 0}}, "5", 0},
      {{{255, 255, 1}, {254, 255, 1}}, "255(255), 254(255)", 510},
  };
  for (const Case& C : Cases) {
    TVekStaffItem P;
    P.HitTargets = C.Hits;
    EXPECT_EQ(C.Text, P.GetHitTargetsText());
    EXPECT_EQ(C.Count, P.GetHitCount());
  }
}

TEST(VekStaffItem, MarkText) {
  TVekStaffItem P;
  const char* Texts[] = {"не задовільно", "задовільно", "добре", "відмінно"};
  for (int M = rmBad; M <= rmHigh; ++M) {
    P.Mark = static_cast<TVekRatingMark>(M);
    EXPECT_EQ(Texts[M], P.GetMarkText());
  }
  // A mark read from a damaged row shows as the lowest one rather than
  // reading past the table.
  P.Mark = static_cast<TVekRatingMark>(7);
  EXPECT_EQ("не задовільно", P.GetMarkText());
}
