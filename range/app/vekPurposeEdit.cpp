/*
 * A small modal dialog that takes a target number and picks one of two purposes in a radio group,
 * each button's id being its TVekTargetPurpose value. The two free functions create the dialog on
 * the stack, preset it, run it modally and copy the values out only on OK.
 */
#include "vekPurposeEdit.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <string>

#include "vekPurpose.h"
#include "vekQtGlue.h"

TfrmPurposeEdit::TfrmPurposeEdit() : TVekSmallDialog("Призначення") {
  setObjectName("frmPurposeEdit");
  // Number spin edit; the add dialog reads it, the edit dialog fixes it through SetPurposeData.
  sedtTargetID = AddTargetSpinEdit("sedtTargetID", "Номер Цілі", 1);

  rgrpPurpose = new QGroupBox("Призначення", this);
  rgrpPurpose->setObjectName("rgrpPurpose");
  KeepTitleWhole(rgrpPurpose);
  rgrpPurposeItems = new QButtonGroup(rgrpPurpose);
  new QVBoxLayout(rgrpPurpose);
  Body->addWidget(rgrpPurpose);

  FormCreate();
  PreviewKeys();
}

void TfrmPurposeEdit::FormCreate() {
  for (const TVekTargetPurpose P : {tpGround, tpOnCar}) {
    std::string Name;
    PurposeName(Name, P);
    auto* Item = new QRadioButton(QString::fromStdString(Name), rgrpPurpose);
    rgrpPurpose->layout()->addWidget(Item);
    // The button id is the purpose itself, so checkedId in GetPurposeIndex returns the purpose
    // value with no mapping, or -1 when nothing is checked.
    rgrpPurposeItems->addButton(Item, P);
  }
}

int32_t TfrmPurposeEdit::GetPurposeIndex() const { return rgrpPurposeItems->checkedId(); }

// For example, SetPurposeIndex(tpOnCar) checks the second button, while an index with no button
// clears the group.
void TfrmPurposeEdit::SetPurposeIndex(int32_t Index) {
  if (QAbstractButton* Item = rgrpPurposeItems->button(Index)) {
    Item->setChecked(true);
    return;
  }
  // No item: an exclusive group clears only while it is not exclusive.
  if (QAbstractButton* Checked = rgrpPurposeItems->checkedButton()) {
    rgrpPurposeItems->setExclusive(false);
    Checked->setChecked(false);
    rgrpPurposeItems->setExclusive(true);
  }
}

void TfrmPurposeEdit::SetPurposeData(uint8_t TargetID, int32_t Purpose) {
  sedtTargetID->setValue(TargetID);
  sedtTargetID->setEnabled(false);
  SetPurposeIndex(Purpose);
}

bool AddTargetPurposeDialog(uint8_t& TargetID, int32_t& Purpose) {
  TfrmPurposeEdit Form;
  Form.SetPurposeIndex(tpGround);
  if (Form.exec() != QDialog::Accepted) return false;
  // The spin value is cast to uint8_t, so its range must stay within 0..255.
  TargetID = static_cast<uint8_t>(Form.sedtTargetID->value());
  Purpose = Form.GetPurposeIndex();
  return true;
}

bool EditTargetPurposeDialog(uint8_t TargetID, int32_t& Purpose) {
  TfrmPurposeEdit Form;
  Form.SetPurposeData(TargetID, Purpose);
  if (Form.exec() != QDialog::Accepted) return false;
  // May give -1 if the user confirmed with no item checked.
  Purpose = Form.GetPurposeIndex();
  return true;
}
