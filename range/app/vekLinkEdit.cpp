/*
 * Asks for the numbers of two coupled target cars in a small dialog and hands them back to the
 * caller; a new dialog is created for each request and shown modally.
 */
#include "vekLinkEdit.h"

#include <QSpinBox>

TfrmLinkEdit::TfrmLinkEdit() : TVekSmallDialog("Зчеплення") {
  setObjectName("frmLinkEdit");
  sedtTargetID1 = AddTargetSpinEdit("sedtTargetID1", "Номер візка 1", 0);
  sedtTargetID2 = AddTargetSpinEdit("sedtTargetID2", "Номер візка 2", 1);
  PreviewKeys();
}

void TfrmLinkEdit::GetLinkData(uint8_t& TargetID1, uint8_t& TargetID2) const {
  TargetID1 = static_cast<uint8_t>(sedtTargetID1->value());
  TargetID2 = static_cast<uint8_t>(sedtTargetID2->value());
}

void TfrmLinkEdit::SetLinkData(uint8_t TargetID1, uint8_t TargetID2) {
  sedtTargetID1->setValue(TargetID1);
  sedtTargetID2->setValue(TargetID2);
}

bool AddTargetLinkDialog(uint8_t& TargetID1, uint8_t& TargetID2) {
  TfrmLinkEdit Form;
  // On any result but OK the function returns before GetLinkData, so the caller's two values are
  // left as they were.
  if (Form.exec() != QDialog::Accepted) return false;
  Form.GetLinkData(TargetID1, TargetID2);
  return true;
}
