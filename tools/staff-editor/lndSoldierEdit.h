// lndSoldierEdit: the person dialog of the staff editor - one roster entry
// with job title, rank, weapon type and model and names; for a commander the
// weapon rows are hidden and the ranks start with the sergeants. The rank
// list follows the branch that the main window has selected: with a branch
// of the armed forces, the border guard, the national guard or the police
// only that branch's ranks can be chosen; otherwise the rank may also be
// typed.
#pragma once

#include <QDialog>

#include <string>

#include "lndStaffItem.h"
#include "vekTypes.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmSoldierEdit : public QDialog {
  Q_OBJECT
 public:
  // Soldier mode, every field empty, OK disabled.
  explicit TfrmSoldierEdit(QWidget* Owner);

  QWidget* pnlJobTitle;
  QLabel* lblJobTitle;
  QComboBox* cmbJobTitle;
  QWidget* pnlRank;
  QLabel* lblRank;
  QComboBox* cmbRank;
  QWidget* pnlWeaponType;
  QLabel* lblWeaponType;
  QComboBox* cmbWeaponType;
  QWidget* pnlWeaponModel;
  QLabel* lblWeaponModel;
  QComboBox* cmbWeaponModel;
  QWidget* pnlLastName;
  QLabel* lblLastName;
  QLineEdit* edtLastName;
  QWidget* pnlFirstName;
  QLabel* lblFirstName;
  QLineEdit* edtFirstName;
  QWidget* pnlMiddleName;
  QLabel* lblMiddleName;
  QLineEdit* edtMiddleName;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  // Hides the weapon rows and lists the ranks of sergeants and officers.
  void SetCommanderMode();

  // Refills the rank box with the ranks of the categories Min..Max (and of
  // the main window's branch while it filters by one), each "name (code)";
  // then makes it a drop-down list or editable as told above.
  void FillRanks(TVekRankCategory MinCategory, TVekRankCategory MaxCategory);
  // The rank: the table name of the chosen rank (drop-down list), or the
  // box's text (editable).
  [[nodiscard]] std::string GetRankText() const;
  // Chooses the listed rank of that name (case ignored; nothing for none),
  // or sets the text of an editable box.
  void SetRankText(const std::string& Rank);

  // Refills the model box with the table's models of the chosen weapon type
  // (all of them with none), sorted. A model picked from the list that the
  // new list lacks is cleared; a typed model stays.
  void FillWeaponModels();
  // The index of the chosen weapon type; False when none is chosen.
  [[nodiscard]] bool GetWeaponTypeIndex(int32_t& Index) const;
  // Chooses the weapon type of that index; the models follow a change.
  void SelectWeaponType(int32_t Index);
  // The letter of the chosen weapon type; 0 for none.
  [[nodiscard]] char GetWeaponLetter() const;
  // Chooses the weapon type of a known letter (a small one counts as its capital).
  void SetWeaponLetter(char Letter);
  [[nodiscard]] std::string GetWeaponModel() const;
  // A model of the table gets the table's text, is chosen and chooses its
  // weapon type; another text is set as typed.
  void SetWeaponModel(const std::string& Model);
  // Sets the model box's text as it stands, choosing the item of exactly
  // that text when there is one.
  void SetModelText(const std::string& Model);

 public slots:
  void FormCreate();
  // OK is enabled exactly when the job title is given, the rank too (unless
  // it may be typed), the model too (unless the weapon rows are hidden) and
  // the first or the last name.
  void edt_Change();
  // OK: closes the dialog, unless a field's text holds a zero character,
  // which no document can carry (reported, and the field gets the focus).
  void btnOKClick();
  void cmbWeaponTypeChange();
  // Leaving the model box: a text that names a listed model chooses it and
  // its weapon type.
  void cmbWeaponModelExit();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// The entry points: each shows the dialog modally and returns True when it
// was closed with OK; only then are the values written back.
bool EditSoldier(char& WeaponType, std::string& WeaponModel, std::string& Post, std::string& Rank,
                 std::string& FirstName, std::string& MiddleName, std::string& LastName);
// EditSoldier on the entry's values; Disabled stays.
bool EditSoldierItem(TLndStaffItem* Item);
bool NewSoldier(char& WeaponType, std::string& WeaponModel, std::string& Post, std::string& Rank,
                std::string& FirstName, std::string& MiddleName, std::string& LastName);
bool NewSoldierItem(TLndStaffItem* Item);
bool EditCommander(std::string& Post, std::string& Rank, std::string& FirstName, std::string& MiddleName,
                   std::string& LastName);
bool EditCommanderItem(TLndStaffItem* Item);
bool NewCommander(std::string& Post, std::string& Rank, std::string& FirstName, std::string& MiddleName,
                  std::string& LastName);
bool NewCommanderItem(TLndStaffItem* Item);
