// The staff editor's roster entries and lists.
#include <gtest/gtest.h>

#include <string>

#include "TestEnv.h"
#include "lndStaffList.h"

namespace {

// Builds an item through SetData with a fixed post and rank; the weapon letter defaults to 0 and
// the model to empty.
TLndStaffItem Person(const char* First, const char* Middle, const char* Last, char WeaponType = 0,
                     const char* Model = "") {
  TLndStaffItem P;
  // Argument order is weapon letter, model, post, rank, first, middle, last, as GetData returns
  // them below.
  P.SetData(WeaponType, Model, "стрілець", "солдат", First, Middle, Last);
  return P;
}

// The text that one of the item's text getters gives.
std::string Out(const TLndStaffItem& P, void (TLndStaffItem::*Getter)(std::string&) const) {
  std::string S;
  (P.*Getter)(S);
  return S;
}
std::string Short(const TLndStaffItem& P) { return Out(P, &TLndStaffItem::ShortName); }
std::string Full(const TLndStaffItem& P) { return Out(P, &TLndStaffItem::GetFullName); }
std::string Weapon(const TLndStaffItem& P) { return Out(P, &TLndStaffItem::GetWeaponText); }
std::string TypeName(const TLndStaffItem& P) { return Out(P, &TLndStaffItem::GetWeaponTypeName); }

// The short form is the last name followed by one initial plus a dot for each non-empty given
// name. With no last name a leading blank remains, e.g. " о.", and an initial keeps its case.
TEST(LndStaffItem, NamesShortAndFull) {
  const struct {
    TLndStaffItem P;
    const char* Short;
    const char* Full;
  } Cases[] = {
      {Person("Іван", "Миколайович", "Петренко"), "Петренко І.М.", "Петренко Іван Миколайович"},
      {Person("", "Миколайович", "Петренко"), "Петренко М.", "Петренко Миколайович"},
      {Person("Іван", "", "Петренко"), "Петренко І.", "Петренко Іван"},
      {Person("", "", "Петренко"), "Петренко", "Петренко"},
      {Person("олег", "", ""), " о.", " олег"},
      // A letter outside the Basic Multilingual Plane stays whole.
      {Person("\xF0\x9D\x90\x80x", "", "Z"), "Z \xF0\x9D\x90\x80.", "Z \xF0\x9D\x90\x80x"},
  };
  for (const auto& C : Cases) {
    // The full name is streamed as context, so a failing case shows which person it was.
    EXPECT_EQ(C.Short, Short(C.P)) << C.Full;
    EXPECT_EQ(C.Full, Full(C.P));
  }
}

// The letter picks the type name regardless of case, and an unknown letter or 0 gives "?". The
// text joins the name and model with a blank only when the type is known or a model is given.
TEST(LndStaffItem, WeaponTexts) {
  const struct {
    char Letter;
    const char* Model;
    const char* TypeName;
    const char* Text;
  } Cases[] = {
      {'A', "АК-74", "Автомат", "Автомат АК-74"},
      {'p', "", "Пістолет", "Пістолет"},  // a small letter names its type too
      {0, "АК-74", "?", " АК-74"},
      {'Z', "", "?", ""},
      {0, "", "?", ""},
  };
  for (const auto& C : Cases) {
    const TLndStaffItem P = Person("Іван", "", "Петренко", C.Letter, C.Model);
    EXPECT_EQ(C.TypeName, TypeName(P)) << C.Text;
    EXPECT_EQ(C.Text, Weapon(P));
  }
}

// SetData and SetCommanderData leave Disabled untouched; SetCommanderData also clears the weapon
// letter and model.
TEST(LndStaffItem, DataInAndOutKeepsDisabled) {
  TLndStaffItem P;
  P.Disabled = true;
  P.SetData('M', "РПК", "кулеметник", "сержант", "Ігор", "Петрович", "Бондар");
  char Letter;
  std::string Model, Post, Rank, First, Middle, Last;
  P.GetData(Letter, Model, Post, Rank, First, Middle, Last);
  EXPECT_EQ('M', Letter);
  EXPECT_EQ("РПК|кулеметник|сержант|Ігор|Петрович|Бондар",
            Model + "|" + Post + "|" + Rank + "|" + First + "|" + Middle + "|" + Last);
  EXPECT_TRUE(P.Disabled);
  P.SetCommanderData("командир роти", "капітан", "Олена", "", "Коваль");
  EXPECT_EQ(0, P.WeaponType);
  EXPECT_EQ("", P.WeaponModel);
  EXPECT_EQ("командир роти", P.Post);
  EXPECT_TRUE(P.Disabled);
}

// The summary names each known type once in the type table's order, not the order of adding; 'a'
// and 'A' merge, and '?' adds nothing.
TEST(LndStaffList, CountsAndWeaponSummaryLeaveOutTheDisabled) {
  TLndStaffList L;
  EXPECT_EQ(0, L.EnabledCount());
  L.AddSoldier('P', "ПМ", "", "", "А", "", "Б");
  L.AddSoldier('a', "", "", "", "В", "", "Г");
  L.AddSoldier('A', "АК-74", "", "", "Д", "", "Е");
  L.AddSoldier('?', "", "", "", "Є", "", "Ж");
  TLndStaffItem* Sniper = L.AddSoldier('S', "", "", "", "З", "", "И");
  std::string S;
  L.WeaponSummary(S);
  EXPECT_EQ("Автомат, Снайперська гвинтівка, Пістолет", S);  // table order, each once
  EXPECT_EQ(5, L.EnabledCount());

  Sniper->Disabled = true;
  L.WeaponSummary(S);
  EXPECT_EQ("Автомат, Пістолет", S);
  EXPECT_EQ(4, L.EnabledCount());
  for (int32_t I = 0; I < L.Count(); ++I) L.GetItem(I)->Disabled = true;
  L.WeaponSummary(S);
  EXPECT_EQ("", S);
  EXPECT_EQ(0, L.EnabledCount());

  // A commander is appended after the five soldiers, enabled and with no weapon.
  TLndStaffItem* C = L.AddCommander("командир", "капітан", "І", "", "П");
  EXPECT_EQ(0, C->WeaponType);
  EXPECT_FALSE(C->Disabled);
  EXPECT_EQ(C, L.GetItem(5));
  // With six items, index 6 is one past the end and raises EListError naming the index.
  EXPECT_EQ("List index (6) out of bounds", testenv::MessageOf<EListError>([&] { (void)L.GetItem(6); }));
}

// Move only reorders the same objects, while Delete, Clear and the destructor each free the items
// they remove.
TEST(LndStaffList, DeleteAndClearFreeTheEntriesMoveFreesNothing) {
  // Run under the address sanitizer, a leak or a double free fails this.
  TLndStaffList L;
  TLndStaffItem* A = L.AddCommander("", "", "А", "", "");
  TLndStaffItem* B = L.AddCommander("", "", "Б", "", "");
  L.AddCommander("", "", "В", "", "");
  L.Move(0, 2);
  EXPECT_EQ(B, L.GetItem(0));
  EXPECT_EQ(A, L.GetItem(2));
  EXPECT_EQ("А", A->FirstName);  // still alive
  L.Delete(0);
  EXPECT_EQ(2, L.Count());
  L.Clear();
  EXPECT_EQ(0, L.Count());
  L.AddSoldier('A', "", "", "", "Г", "", "");  // freed by the destructor
}

}  // namespace
