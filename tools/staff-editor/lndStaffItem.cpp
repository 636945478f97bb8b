/*
 * Holds one roster entry's fields and derives its display texts. SetData and GetData copy the same
 * seven values but never Disabled; the weapon texts look up the type name through
 * WeaponTypeByIdent.
 */
#include "lndStaffItem.h"

#include "vekCommon.h"
#include "vekStaff.h"

void TLndStaffItem::SetData(char AWeaponType, const std::string& AWeaponModel, const std::string& APost,
                            const std::string& ARank, const std::string& AFirstName,
                            const std::string& AMiddleName, const std::string& ALastName) {
  WeaponType = AWeaponType;
  WeaponModel = AWeaponModel;
  Post = APost;
  Rank = ARank;
  FirstName = AFirstName;
  MiddleName = AMiddleName;
  LastName = ALastName;
}

void TLndStaffItem::SetCommanderData(const std::string& APost, const std::string& ARank,
                                     const std::string& AFirstName, const std::string& AMiddleName,
                                     const std::string& ALastName) {
  // Weapon type 0 is the value that no weapon letter matches.
  SetData(0, std::string(), APost, ARank, AFirstName, AMiddleName, ALastName);
}

void TLndStaffItem::GetData(char& AWeaponType, std::string& AWeaponModel, std::string& APost,
                            std::string& ARank, std::string& AFirstName, std::string& AMiddleName,
                            std::string& ALastName) const {
  AWeaponType = WeaponType;
  AWeaponModel = WeaponModel;
  APost = Post;
  ARank = Rank;
  AFirstName = FirstName;
  AMiddleName = MiddleName;
  ALastName = LastName;
}

void TLndStaffItem::GetWeaponTypeName(std::string& S) const {
  TVekWeaponType T;
  // Here an unknown letter shows as "?", whereas GetWeaponText leaves the name empty.
  S = WeaponTypeByIdent(WeaponType, T) ? std::string(WeaponTypeNames[static_cast<size_t>(T)]) : "?";
}

void TLndStaffItem::GetWeaponText(std::string& S) const {
  TVekWeaponType T;
  S = WeaponTypeByIdent(WeaponType, T) ? std::string(WeaponTypeNames[static_cast<size_t>(T)]) : std::string();
  if (!WeaponModel.empty()) S += " " + WeaponModel;
}

void TLndStaffItem::GetFullName(std::string& S) const {
  S = LastName;
  if (!FirstName.empty()) S += " " + FirstName;
  // The blanks do not depend on each other: a last name with only a middle name gives "LastName
  // MiddleName", and with no last name the text begins with a blank.
  if (!MiddleName.empty()) S += " " + MiddleName;
}

void TLndStaffItem::ShortName(std::string& S) const { S = PersonShortName(LastName, FirstName, MiddleName); }
