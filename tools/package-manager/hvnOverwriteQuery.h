// hvnOverwriteQuery: the question asked before a package is installed - what
// happens to exercises whose names already exist in the database.
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

class TfrmOverwriteMode : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmOverwriteMode(QWidget* Owner);

  QLabel* lblQuery;
  QRadioButton* rbtnOverwrite;
  QRadioButton* rbtnAskOverwrite;
  QRadioButton* rbtnNoOverwrite;
  QWidget* pnlButtons;
  QPushButton* bbtnOk;
  QPushButton* bbtnCancel;

  // The overwrite mode of the import (TOverwriteMode) that the buttons choose.
  [[nodiscard]] int32_t ChosenMode() const;
};

// Shows the question modally, owned by Owner. True exactly when it was
// closed with OK; Mode is then the chosen overwrite mode (omSkip, omAsk or
// omReplace), otherwise omReplace.
bool QueryOverwriteMode(QWidget* Owner, int32_t& Mode);
