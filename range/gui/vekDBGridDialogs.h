// vekDBGridDialogs: the dialogs of the database grid (vekDBGrid.h) - the
// find dialog (TDBGridFindDialog), a tool window that stays open beside the
// grid; the filter dialog is TRxDBGrid::ShowFilterDialog (vekDBGridDialogs.cpp).
#pragma once

#include <QDialog>

#include "vekDBGrid.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The find dialog of a grid: a text, the field to look in (or all shown
// ones), letter case and partial match; "Знайти далі" moves the grid to the
// next match (TRxDBGrid::Find).
class TDBGridFindDialog : public QDialog {
 public:
  explicit TDBGridFindDialog(TRxDBGrid* Grid);

  // Fills the field list from the grid's shown columns and shows the dialog.
  void Open();

  // Finds the next match of the dialog's text; "Не знайдено" when there is none.
  void FindNext();

 private:
  TRxDBGrid* FGrid;
  QLineEdit* edtFindText;
  QComboBox* cmbFindField;
  QCheckBox* chkFindCaseSensitive;
  QCheckBox* chkFindPartial;
  QLabel* lblFindResult;
};
