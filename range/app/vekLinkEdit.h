// vekLinkEdit: the dialog that asks for the numbers of two coupled target
// cars. It only collects the values; the caller stores the link in the link
// list (vekLink).
#pragma once

#include <cstdint>

#include "vekSmallDialog.h"

class QSpinBox;

class TfrmLinkEdit : public TVekSmallDialog {
  Q_OBJECT
 public:
  TfrmLinkEdit();

  QSpinBox* sedtTargetID1;
  QSpinBox* sedtTargetID2;

  void GetLinkData(uint8_t& TargetID1, uint8_t& TargetID2) const;
  void SetLinkData(uint8_t TargetID1, uint8_t TargetID2);
};

// Asks for the two car numbers. True on OK with both set; otherwise False
// and neither is touched.
bool AddTargetLinkDialog(uint8_t& TargetID1, uint8_t& TargetID2);
