// vekPurposeEdit: the dialog that asks for a target number and its purpose
// (on the ground or on a car). It only collects the values; the caller
// stores them in the purpose list (vekPurpose).
#pragma once

#include <cstdint>

#include "vekSmallDialog.h"

class QButtonGroup;
class QGroupBox;
class QSpinBox;

class TfrmPurposeEdit : public TVekSmallDialog {
  Q_OBJECT
 public:
  TfrmPurposeEdit();

  QSpinBox* sedtTargetID;
  QGroupBox* rgrpPurpose;
  // The purpose items; an item's id is its TVekTargetPurpose.
  QButtonGroup* rgrpPurposeItems;

  // The selected item, -1 when none is.
  [[nodiscard]] int32_t GetPurposeIndex() const;
  // Selects the item (none for an index outside the items).
  void SetPurposeIndex(int32_t Index);
  // Shows the number, which then cannot be changed, and selects the purpose.
  void SetPurposeData(uint8_t TargetID, int32_t Purpose);

 public slots:
  // Fills the purpose items, in the order of TVekTargetPurpose.
  void FormCreate();
};

// Asks for a new target number and its purpose (preset: on the ground).
// True on OK with both set; otherwise False and neither is touched.
bool AddTargetPurposeDialog(uint8_t& TargetID, int32_t& Purpose);
// Asks for another purpose of TargetID. True on OK with Purpose set;
// otherwise False and Purpose is untouched.
bool EditTargetPurposeDialog(uint8_t TargetID, int32_t& Purpose);
