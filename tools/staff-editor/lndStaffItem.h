// lndStaffItem: one entry of the staff editor's roster - a commander or a
// soldier with job title, rank, weapon and names - and the texts the
// editor's window shows of it.
#pragma once

#include <string>

class TLndStaffItem {
 public:
  std::string Post;  // job title
  std::string Rank;
  // A letter of WeaponTypeIdents ("AMRSPUOTCNW"); 0: no weapon type.
  // Commanders carry none.
  char WeaponType = 0;
  std::string WeaponModel;
  std::string FirstName;
  std::string MiddleName;  // patronymic
  std::string LastName;
  // Takes no part in the firing (soldiers only).
  bool Disabled = false;

  // Stores the seven values; Disabled stays.
  void SetData(char AWeaponType, const std::string& AWeaponModel, const std::string& APost,
               const std::string& ARank, const std::string& AFirstName, const std::string& AMiddleName,
               const std::string& ALastName);
  // SetData with no weapon type and an empty model.
  void SetCommanderData(const std::string& APost, const std::string& ARank, const std::string& AFirstName,
                        const std::string& AMiddleName, const std::string& ALastName);
  // The seven values.
  void GetData(char& AWeaponType, std::string& AWeaponModel, std::string& APost, std::string& ARank,
               std::string& AFirstName, std::string& AMiddleName, std::string& ALastName) const;

  // The name of the weapon type (a small letter counts as its capital); "?"
  // when WeaponType is no weapon letter.
  void GetWeaponTypeName(std::string& S) const;
  // The weapon type's name (empty for no weapon letter), then a blank and
  // the model when there is one: "Автомат АК-74", " АК-74".
  void GetWeaponText(std::string& S) const;
  // LastName, then FirstName and MiddleName, each after a blank when not empty.
  void GetFullName(std::string& S) const;
  // LastName with the initials: "Петренко І.М.", "Петренко М." (PersonShortName).
  void ShortName(std::string& S) const;
};
